#pragma once
#include <QPointer>

class QWidget;

namespace zent::core {

class MainWindowView;
class MonitorCore;
class frmAbout;
class frmOPTION;

// Opens the options dialog and the About box on the monitor core's hooks, one
// instance of each at a time, and opens the maker's web site for the About box's
// link and the tray menu. The hooks are cleared again when it goes.
class DialogLauncher final {
public:
    // parent: the main window, which owns the dialogs as windows of its own.
    DialogLauncher(MonitorCore& core, MainWindowView& mainWindow, QWidget* parent);
    ~DialogLauncher();
    DialogLauncher(const DialogLauncher&) = delete;
    DialogLauncher& operator=(const DialogLauncher&) = delete;

    frmOPTION* optionsDialog() const;  // null when not open
    frmAbout* aboutBox() const;

private:
    void showOptionsDialog();
    void closeOptionsDialog();
    void showAboutBox();
    void openMakerSite();

    MonitorCore& core_;
    MainWindowView& mainWindow_;
    QWidget* parent_;
    QPointer<frmOPTION> options_;
    bool loadingOptions_ = false;
    QPointer<frmAbout> about_;
};

}  // namespace zent::core
