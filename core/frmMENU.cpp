#include "frmMENU.h"

#include <QCursor>

#include "MonitorCore.h"

namespace zent::core {

frmMENU::frmMENU(MonitorCore& core, MainWindowView& mainWindow) : core_(core) {
    mnuTray.setTitle(QStringLiteral("ViewMenu"));
    mnuAbout = mnuTray.addAction(QString::fromUtf8(texts::MenuOpen), [&mainWindow] { mainWindow.showWindow(); });
    mnuTool = mnuTray.addAction(QString::fromUtf8(texts::MenuTool), [this] {
        if (core_.showToolWindow) core_.showToolWindow();
    });
    mnuTray.addSeparator();
    // The entry's action runs after the menu has closed.
    mnuEnd = mnuTray.addAction(QString::fromUtf8(texts::MenuExit), this, [this] { core_.ExitProgram(); },
                               Qt::QueuedConnection);
    mnuTray.addSeparator();
    mnuweb = mnuTray.addAction(QString::fromUtf8(texts::MenuWeb), [this] {
        if (core_.openMakerSite) core_.openMakerSite();
    });
    mnuVer = mnuTray.addAction(QString::fromUtf8(texts::MenuVersion), [this] {
        if (core_.showAboutBox) core_.showAboutBox();
    });

    PopMenu.setTitle(QString::fromUtf8(texts::MenuPopup));
    CloseConnection = PopMenu.addAction(QString::fromUtf8(texts::MenuCloseConnection));
    CloseProgram = PopMenu.addAction(QString::fromUtf8(texts::MenuCloseProgram));
}

void frmMENU::popUp() {
    mnuTool->setEnabled(static_cast<bool>(core_.showToolWindow));
    mnuweb->setEnabled(static_cast<bool>(core_.openMakerSite));
    mnuVer->setEnabled(static_cast<bool>(core_.showAboutBox));
    mnuTray.popup(QCursor::pos());
}

}  // namespace zent::core
