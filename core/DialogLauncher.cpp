#include "DialogLauncher.h"

#include <QGuiApplication>
#include <QScreen>

#include "MonitorCore.h"
#include "frmAbout.h"
#include "frmOPTION.h"

namespace zent::core {
namespace {

void centreOnScreen(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

void bringForward(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

DialogLauncher::DialogLauncher(MonitorCore& core, MainWindowView& mainWindow, QWidget* parent)
    : core_(core), mainWindow_(mainWindow), parent_(parent) {
    core_.showOptionsDialog = [this] { showOptionsDialog(); };
    core_.closeOptionsDialog = [this] { closeOptionsDialog(); };
    core_.showAboutBox = [this] { showAboutBox(); };
    core_.openMakerSite = [this] { openMakerSite(); };
}

DialogLauncher::~DialogLauncher() {
    core_.showOptionsDialog = nullptr;
    core_.closeOptionsDialog = nullptr;
    core_.showAboutBox = nullptr;
    core_.openMakerSite = nullptr;
    delete options_.data();
    delete about_.data();
}

frmOPTION* DialogLauncher::optionsDialog() const {
    frmOPTION* dialog = options_.data();
    return dialog != nullptr && !dialog->unloading() && dialog->isVisible() ? dialog : nullptr;
}

frmAbout* DialogLauncher::aboutBox() const {
    frmAbout* box = about_.data();
    return box != nullptr && box->isVisible() ? box : nullptr;
}

void DialogLauncher::showOptionsDialog() {
    // An open dialog comes forward with its edits; there is never a second one,
    // also while one is loading (its message box lets clicks through): that one
    // shows when its load is done.
    if (loadingOptions_) return;
    if (frmOPTION* open = optionsDialog()) {
        bringForward(*open);
        return;
    }
    auto* dialog = new frmOPTION(core_, mainWindow_, parent_);
    options_ = dialog;
    loadingOptions_ = true;
    dialog->Form_Load();
    loadingOptions_ = false;
    // Unloaded during its load (a tray click): it closes without being shown.
    if (options_.isNull() || dialog->unloading()) return;
    centreOnScreen(*dialog);
    bringForward(*dialog);
}

void DialogLauncher::closeOptionsDialog() {
    if (frmOPTION* dialog = options_.data()) dialog->unload();
}

void DialogLauncher::showAboutBox() {
    if (frmAbout* open = aboutBox()) {
        bringForward(*open);
        return;
    }
    auto* box = new frmAbout(core_, parent_);
    about_ = box;
    box->Form_Load();
    bringForward(*box);
}

void DialogLauncher::openMakerSite() { core_.platform.shell->OpenUrl(texts::MakerSite); }

}  // namespace zent::core
