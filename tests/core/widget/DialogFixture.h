#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <string>
#include <vector>

#include "../CoreFixture.h"
#include "DialogLauncher.h"
#include "FileIo.h"
#include "Form2.h"
#include "MonitorCore.h"
#include "SimMachine.h"
#include "TempDir.h"

namespace zent::test {

// The setting.ini lines tests start with: the defaults, with monitoring not started.
inline constexpr const char* kSettings =
    "time=10\r\nopen=0\r\nstart=0\r\npacket=1\r\nbeep=0\r\nlogflag=1\r\n"
    "backcolor=16777215\r\nfontcolor=0\r\nwindow=1\r\n";

// The main window and the monitor core on the simulated machine, with the options
// dialog and the About box on their hooks, as the program wires them.
class DialogTest : public SimMachineTest {
protected:
    DialogTest() : core(machine.platform()), window(core), dialogs(core, window, &window) {
        core.setView(&window);
        machine.ipHelper.table = {platform::MibIfRow{1, "lo", 0, 0, 64}, platform::MibIfRow{2, "eth0", 0, 0, 64},
                                  platform::MibIfRow{3, "wlan0", 0, 0, 64}};
    }

    // Starts the program with these setting.ini body lines (monitoring stopped).
    void start(const std::string& settingsBody = kSettings) {
        writeFileBytes(appFile("setting.ini"), "[main]\r\n" + settingsBody);
        ASSERT_TRUE(core.Main(dir.path()));
        machine.shell.messageBoxes.clear();
    }

    std::string appFile(const std::string& name) const { return dir.file(name); }
    std::string bytes(const std::string& name) const { return readFileBytes(appFile(name)); }

    // Lets closed windows go, as the event loop does.
    static void deleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    template <class Window>
    static int openWindows() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Window*>(w) != nullptr && w->isVisible()) ++n;
        return n;
    }

    core::MonitorCore core;
    core::Form2 window;
    core::DialogLauncher dialogs;
};

}  // namespace zent::test
