#include <gmock/gmock.h>

#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "BuiltProgram.h"
#include "StandInSamba.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using namespace std::chrono_literals;

pid_t pidInFile(const std::string& path) { return static_cast<pid_t>(std::atoi(readFileBytes(path).c_str())); }

// Alive: it has a /proc entry and is no zombie.
bool alive(pid_t pid) {
    if (pid <= 0) return false;
    const std::string stat = readFileBytes("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return false;
    const char state = stat[close + 2];
    return state != 'Z' && state != 'X';
}

bool goneSoon(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (alive(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The built binary with stand-ins for Samba's tools on PATH, with an smbstatus
// that starts a child of its own and hangs. The end of the session ends the
// program; the stand-in and its child must not outlive it.
class HungToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(samba.failure().empty()) << samba.failure();
        samba.tool("smbstatus", "sleep 120 & echo $! > '" + dir.file("child.pid") + "'\necho $$ > '" +
                                    dir.file("tool.tmp") + "'\nmv '" + dir.file("tool.tmp") + "' '" +
                                    dir.file("tool.pid") + "'\nwait");
    }
    void TearDown() override {
        killBuiltProgram(program);
        for (const char* left : {"tool.pid", "child.pid"}) {
            if (const pid_t pid = pidInFile(dir.file(left)); alive(pid)) ::kill(pid, SIGKILL);
        }
    }

    TempDir dir;
    StandInSamba samba{dir};
    QProcess program;
};

TEST_F(HungToolTest, EndOfTheSessionEndsTheHungSmbstatusAndItsChild) {
    writeFileBytes(dir.file("setting.ini"), "[main]\r\ntime=1\r\nstart=1\r\nopen=0\r\nlogflag=1\r\nwindow=0\r\n");
    QProcessEnvironment env = builtProgramEnvironment(dir);
    samba.addTo(env);
    ASSERT_TRUE(startBuiltProgram(program, env));

    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!alive(pidInFile(dir.file("tool.pid"))) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
    }
    const pid_t hung = pidInFile(dir.file("tool.pid"));
    const pid_t child = pidInFile(dir.file("child.pid"));
    ASSERT_TRUE(alive(hung)) << "the session pass never ran smbstatus";
    ASSERT_TRUE(alive(child));

    program.terminate();  // SIGTERM: the end of the desktop session
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(goneSoon(hung)) << "the stand-in smbstatus outlived the program";
    EXPECT_TRUE(goneSoon(child)) << "its child outlived the program";
}

}  // namespace
}  // namespace zent::test
