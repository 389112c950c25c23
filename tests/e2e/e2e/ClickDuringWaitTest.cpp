#include <gmock/gmock.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <chrono>
#include <string>
#include <thread>

#include "BuiltProgram.h"
#include "SambaServer.h"  // ZENT_REAL_TEST_CANNOT_RUN
#include "StandInSamba.h"
#include "TempDir.h"
#include "VirtualDisplay.h"

namespace zent::test {
namespace {

using namespace std::chrono_literals;

// The built binary in a real window on a virtual X display, ticking every second,
// with a stand-in smbstatus whose every read takes 1 s and notes its start. A click
// on "終了" during a read opens the exit's confirmation box and leaves it open: the
// read must still come back at once, so the reads of the next ticks go on while
// the box waits for its answer.
class ClickDuringWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                ZENT_REAL_TEST_CANNOT_RUN(std::string(tool) + " is not installed (scripts/setup installs it)");
        ASSERT_TRUE(samba.failure().empty()) << samba.failure();
        samba.tool("smbstatus", "echo read >> '" + dir.file("reads") +
                                    "'\nsleep 1\necho '{\"timestamp\": \"2026-12-31T00:00:00+0000\", "
                                    "\"sessions\": {}, \"open_files\": {}}'");
    }
    void TearDown() override {
        killBuiltProgram(program);
        display.stop();
    }
    int reads() const {
        const std::string text = readFileBytes(dir.file("reads"));
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    // Waits until a read starts after the ones seen so far; false after limit.
    bool awaitNextRead(std::chrono::milliseconds limit) const {
        const int seen = reads();
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (reads() == seen) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    TempDir dir;
    StandInSamba samba{dir};
    VirtualDisplay display;
    QProcess program;
};

TEST_F(ClickDuringWaitTest, AConfirmationBoxClickedOpenDuringASessionReadHoldsNoRead) {
    const std::string displayFailure = display.start("1024x768x24");
    ASSERT_TRUE(displayFailure.empty()) << displayFailure;
    writeFileBytes(dir.file("setting.ini"), "[main]\r\ntime=1\r\nopen=1\r\nstart=1\r\nlogflag=0\r\nwindow=0\r\n");
    QProcessEnvironment env = builtProgramEnvironment(dir);
    samba.addTo(env);
    putOnDisplay(env, display);
    ASSERT_TRUE(startBuiltProgram(program, env, QProcess::ForwardedChannels));
    const QString window = display.waitForWindow("^Zent_Quonda2 v1.00$", 15s);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    const int boxesBefore = static_cast<int>(display.visibleWindows("^Zent_Quonda2$").size());

    // "終了" stands at the right of the button row, 564 pixels from the left and 360
    // from the top, 73 wide and 25 high. The click comes just after a read started.
    ASSERT_EQ(display.xdotool({"mousemove", "--window", window, "600", "372"}), 0);
    ASSERT_TRUE(awaitNextRead(15s)) << "the session pass never ran smbstatus";
    ASSERT_EQ(display.xdotool({"click", "1"}), 0);

    const auto boxDeadline = std::chrono::steady_clock::now() + 15s;
    while (static_cast<int>(display.visibleWindows("^Zent_Quonda2$").size()) <= boxesBefore) {
        ASSERT_LT(std::chrono::steady_clock::now(), boxDeadline) << "the confirmation box did not open";
        std::this_thread::sleep_for(50ms);
    }
    // Ticks come every second and each read takes one: with the box open for five
    // seconds, a read held by the box lets no further read start.
    const int readsAtTheBox = reads();
    std::this_thread::sleep_for(5s);
    EXPECT_GE(reads() - readsAtTheBox, 2) << "the reads stopped while the box stood open";
    EXPECT_EQ(program.state(), QProcess::Running);
}

}  // namespace
}  // namespace zent::test
