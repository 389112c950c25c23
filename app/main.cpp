#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QSessionManager>
#include <QStandardPaths>
#include <cstdlib>
#include <memory>

#include "AppDirectory.h"
#include "CoreTexts.h"
#include "DialogLauncher.h"
#include "DisplayPlatform.h"
#include "Form2.h"
#include "LinuxBackend.h"
#include "MainWindowConnections.h"
#include "MonitorAlerts.h"
#include "MonitorCore.h"
#include "ProcessEnd.h"
#include "QtTranslations.h"
#include "RunningChildren.h"
#include "SessionEndSignals.h"
#include "SimDemo.h"
#include "SimMachine.h"
#include "ToolWindowHost.h"

namespace {

bool simDemo() { return zent::platform::backendNameFromEnvironment() == "sim"; }

std::unique_ptr<zent::platform::Backend> makeBackend() {
    if (simDemo()) return makeSimDemoBackend();
    return zent::platform::linuxos::makeLinuxBackend();
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
    // However the program ends, the tools that it is running end with it.
    zent::platform::setProcessEndHook(&zent::platform::linuxos::killRunningChildren);
    // Popups place themselves, which only X allows: on Wayland the program runs on XWayland.
    zent::alerts::preferX11OnWayland(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(zent::core::texts::AppTitle));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zentmonitor.ico")));
    // Qt's standard buttons and dialogs in the user's language (はい / いいえ on a Japanese desktop).
    zent::platform::linuxos::installQtTranslations(QLocale());

    auto backend = makeBackend();
    zent::core::MonitorCore core(backend->platform());
    zent::core::Form2 window(core);
    core.setView(&window);
    zent::core::DialogLauncher dialogs(core, window, &window);
    zent::connections::MainWindowConnections connections(core, window);
    core.raisePopup = zent::alerts::monitorAlertHook({backend->platform().system});
    // The network tools window, from the main window's tool button and the tray menu.
    zent::tools::ToolWindowHost toolWindow(backend->platform(), [&core] { return core.form2.txtServerName; });
    core.showToolWindow = [&toolWindow] { toolWindow.show(); };

    // The end of the desktop session (SIGTERM, SIGHUP, the application quitting):
    // log it, save, and end without asking. Before the instance guard is taken
    // nothing may be written, so then it only ends.
    bool guardTaken = false;
    bool ended = false;
    auto endSession = [&] {
        if (ended) return;
        ended = true;
        if (guardTaken) core.sessionEnding();
        zent::core::endProcessNow();
    };
    SessionEndSignals endSignals;
    QObject::connect(&endSignals, &SessionEndSignals::sessionEnding, &app, endSession);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, endSession);
    // A commit request asks for a save only: the log-out may still be cancelled, or
    // the session manager may only be taking a checkpoint.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [&](QSessionManager&) {
        if (guardTaken && !ended) core.sessionSaveRequested();
    });

    std::string appDir = zent::core::chooseAppDir(
        environment("ZENT_APPDIR"), QCoreApplication::applicationDirPath().toStdString(),
        QDir::homePath().toStdString() + "/.local/share/Zent_Quonda2");
    if (simDemo()) appDir = simDemoAppDir(appDir, !environment("ZENT_APPDIR").empty());
    if (!core.Main(appDir, [&] {
            guardTaken = true;
            zent::core::installIcons(core.g.AppDir);
            if (simDemo()) seedSimDemoFiles(core.g.AppDir);
        })) {
        zent::platform::runProcessEndHook();
        return 0;
    }
    QApplication::exec();
    endSession();  // ends the process
}
