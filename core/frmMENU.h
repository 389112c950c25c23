#pragma once
#include <QMenu>
#include <QObject>

namespace zent::core {

class MonitorCore;
class MainWindowView;

// The tray menu.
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

private:
    MonitorCore& core_;
};

}  // namespace zent::core
