#pragma once
#include <QMenu>
#include <QObject>

namespace zent::core {

class MonitorCore;
class MainWindowView;

// The menu host: the tray menu, and the connection list's popup menu (whose
// commands the connection viewer connects).
class frmMENU final : public QObject {
    Q_OBJECT
public:
    frmMENU(MonitorCore& core, MainWindowView& mainWindow);

    void popUp();

    QMenu mnuTray;
    QAction* mnuAbout = nullptr;
    QAction* mnuTool = nullptr;
    QAction* mnuEnd = nullptr;
    QAction* mnuweb = nullptr;
    QAction* mnuVer = nullptr;

    QMenu PopMenu;
    QAction* CloseConnection = nullptr;
    QAction* CloseProgram = nullptr;

private:
    MonitorCore& core_;
};

}  // namespace zent::core
