#include <gmock/gmock.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "BuiltProgram.h"
#include "TempDir.h"

extern char** environ;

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

// The built binary with stand-ins for Samba's tools on PATH: a running "smbd" so
// that the session pass asks smbstatus, and an smbstatus that starts a child of
// its own and hangs. The end of the session ends the program; the stand-in and
// its child must not outlive it.
class HungToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.file("bin"));
        std::filesystem::create_directory(dir.file("run"));
        // smbd.pid names a live process called "smbd" (a copy of sleep).
        const std::string smbd = dir.file("smbd");
        std::filesystem::copy_file("/bin/sleep", smbd);
        char* argv[] = {const_cast<char*>(smbd.c_str()), const_cast<char*>("120"), nullptr};
        ASSERT_EQ(::posix_spawn(&fakeSmbd, smbd.c_str(), nullptr, nullptr, argv, environ), 0);
        writeFileBytes(dir.file("run/smbd.pid"), std::to_string(fakeSmbd) + "\n");
        tool("testparm", "echo '" + dir.file("run") + "'");
        tool("smbstatus", "sleep 120 & echo $! > '" + dir.file("child.pid") + "'\necho $$ > '" +
                              dir.file("tool.tmp") + "'\nmv '" + dir.file("tool.tmp") + "' '" + dir.file("tool.pid") +
                              "'\nwait");
    }
    void TearDown() override {
        killBuiltProgram(program);
        for (const char* left : {"tool.pid", "child.pid"}) {
            if (const pid_t pid = pidInFile(dir.file(left)); alive(pid)) ::kill(pid, SIGKILL);
        }
        if (fakeSmbd > 0) {
            ::kill(fakeSmbd, SIGKILL);
            ::waitpid(fakeSmbd, nullptr, 0);
        }
    }

    void tool(const std::string& name, const std::string& body) const {
        const std::string path = dir.file("bin/" + name);
        writeFileBytes(path, "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
    }

    TempDir dir;
    pid_t fakeSmbd = -1;
    QProcess program;
};

TEST_F(HungToolTest, EndOfTheSessionEndsTheHungSmbstatusAndItsChild) {
    writeFileBytes(dir.file("setting.ini"), "[main]\r\ntime=1\r\nstart=1\r\nopen=0\r\nlogflag=1\r\nwindow=0\r\n");
    QProcessEnvironment env = builtProgramEnvironment(dir);
    env.insert("PATH", QString::fromStdString(dir.file("bin")));
    env.insert("ZENT_SMB_CONF", QString::fromStdString(dir.file("smb.conf")));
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
