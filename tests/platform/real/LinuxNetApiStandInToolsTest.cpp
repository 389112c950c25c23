#include <gmock/gmock.h>

#include <algorithm>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "LinuxNetApi.h"
#include "Status.h"
#include "TempDir.h"

extern char** environ;

namespace zent::test {
namespace {

using namespace std::chrono_literals;
using platform::linuxos::LinuxNetApi;

// Runs the hook (once at a time) at each yield, as timer ticks would run.
class HookPump final : public platform::EventPump {
public:
    std::function<void()> hook;
    void yield() override {
        if (!hook || inHook) return;
        inHook = true;
        hook();
        inHook = false;
    }

private:
    bool inHook = false;
};

// The linux backend with stand-ins for Samba's tools on PATH: shell scripts that
// print what the test gives them and log how they were called. Shows how each
// outcome of a tool maps to a status, and which processes a delete may signal.
class LinuxNetApiStandInToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";
        std::filesystem::create_directory(bin());
        ::setenv("PATH", bin().c_str(), 1);
        ::setenv("ZENT_SMB_CONF", dir.file("smb.conf").c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        ::unsetenv("ZENT_SMB_CONF");
        for (const pid_t pid : sleepers) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        // The one that the stand-in smbstatus started is not our child.
        const std::string late = readFileBytes(dir.file("late.pid"));
        if (!late.empty()) ::kill(static_cast<pid_t>(std::atoi(late.c_str())), SIGKILL);
    }

    std::string bin() const { return dir.file("bin"); }

    // A stand-in tool: a script that logs its arguments and then runs body.
    void tool(const std::string& name, const std::string& body) const {
        const std::string path = bin() + "/" + name;
        writeFileBytes(path, "#!/bin/sh\nPATH=/usr/bin:/bin\necho \"$@\" >> '" + dir.file(name + ".calls") + "'\n" +
                                 body + "\n");
        ::chmod(path.c_str(), 0755);
    }
    // smbstatus printing the text of a file (so that the text needs no quoting).
    void statusPrints(const std::string& text) const {
        writeFileBytes(dir.file("status.json"), text);
        tool("smbstatus", "cat '" + dir.file("status.json") + "'");
    }
    std::string calls(const std::string& name) const { return readFileBytes(dir.file(name + ".calls")); }

    // A live process named "smbd" (a copy of sleep), as a served client's smbd would be.
    pid_t startFakeSmbd() {
        const std::string copy = dir.file("smbd");
        if (!std::filesystem::exists(copy)) {
            std::filesystem::copy_file("/bin/sleep", copy);
            ::chmod(copy.c_str(), 0755);
        }
        char* argv[] = {const_cast<char*>(copy.c_str()), const_cast<char*>("60"), nullptr};
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawn(&pid, copy.c_str(), nullptr, nullptr, argv, environ), 0);
        sleepers.push_back(pid);
        return pid;
    }

    static std::string session(const std::string& machine, const std::string& pid) {
        return "{\"remote_machine\": \"" + machine + "\", \"username\": \"guest\", \"server_id\": {\"pid\": \"" + pid +
               "\"}}";
    }

    TempDir dir;
    std::string savedPath;
    std::vector<pid_t> sleepers;
    HookPump pump;
    LinuxNetApi api{pump};
};

TEST_F(LinuxNetApiStandInToolsTest, EachWayOfFailingGivesItsStatus) {
    struct Case {
        const char* what;
        const char* smbstatus;  // nullptr: not installed
        std::uint32_t status;
    };
    const Case cases[] = {
        {"Samba not installed", nullptr, platform::NERR_ServiceNotInstalled},
        {"not root",
         "echo '{\"timestamp\": \"2026-12-21T21:46:20+0000\", \"version\": \"4.17.12-Debian\"}'\n"
         "echo 'smbstatus only works as root!' >&2; exit 1",
         platform::ERROR_ACCESS_DENIED},
        {"garbage", "echo 'Segmentation fault'; head -c 300 /dev/urandom", platform::ERROR_BAD_NETPATH},
        {"no sections", "echo '{}'", platform::ERROR_BAD_NETPATH},
        {"crash", "echo '{\"sessions\": {'; kill -SEGV $$", platform::ERROR_BAD_NETPATH},
        {"endless output", "cat /dev/zero", platform::ERROR_NOT_ENOUGH_MEMORY},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(bin() + "/smbstatus");
        if (c.smbstatus != nullptr) tool("smbstatus", c.smbstatus);
        std::uint32_t resume = 0;
        const auto sessions = api.NetSessionEnum2(0xFFFFFFFF, resume);
        EXPECT_EQ(sessions.status, c.status) << c.what;
        EXPECT_TRUE(sessions.records.empty()) << c.what;
        const auto files = api.NetFileEnum3("", "", 0xFFFFFFFF, resume);
        EXPECT_EQ(files.status, c.status) << c.what;
        EXPECT_TRUE(files.records.empty()) << c.what;
    }
}

TEST_F(LinuxNetApiStandInToolsTest, ServerThatDoesNotRunIsNotAskedAtAll) {
    const std::string pidDir = dir.file("pid");
    std::filesystem::create_directory(pidDir);
    tool("testparm", "echo '" + pidDir + "'");
    statusPrints(R"({"sessions": {}, "tcons": {}, "open_files": {}})");
    std::uint32_t resume = 0;

    EXPECT_EQ(api.NetSessionEnum2(0xFFFFFFFF, resume).status, platform::NERR_ServiceNotInstalled) << "no pid file";
    writeFileBytes(pidDir + "/smbd.pid", std::to_string(::getpid()) + "\n");
    EXPECT_EQ(api.NetSessionEnum2(0xFFFFFFFF, resume).status, platform::NERR_ServiceNotInstalled)
        << "the pid file names a process that is no smbd";
    EXPECT_EQ(calls("smbstatus"), "");

    writeFileBytes(pidDir + "/smbd.pid", std::to_string(startFakeSmbd()) + "\n");
    EXPECT_EQ(api.NetSessionEnum2(0xFFFFFFFF, resume).status, platform::NERR_Success);
    EXPECT_EQ(calls("smbstatus"), "-s " + dir.file("smb.conf") + " --json\n");
    // The pid directory is asked once, for the conf in ZENT_SMB_CONF.
    EXPECT_EQ(calls("testparm"), "-s --parameter-name=pid directory " + dir.file("smb.conf") + "\n");
}

// A tick asks for sessions and then for open files: smbstatus runs once for both,
// and a file enumeration on its own reads afresh.
TEST_F(LinuxNetApiStandInToolsTest, OpenFilesOfTheSessionReadingServeTheFileStepThatFollows) {
    statusPrints(R"({"sessions": {}, "tcons": {}, "open_files": {"/srv/a": {"service_path": "/srv",
                    "filename": "a", "opens": {}}}})");
    auto runs = [&] {
        const std::string log = calls("smbstatus");
        return std::count(log.begin(), log.end(), '\n');
    };
    std::uint32_t resume = 0;
    ASSERT_EQ(api.NetSessionEnum2(0xFFFFFFFF, resume).status, platform::NERR_Success);
    const auto first = api.NetFileEnum3("", "", 0xFFFFFFFF, resume);
    EXPECT_EQ(first.status, platform::NERR_Success);
    EXPECT_EQ(runs(), 1);
    const auto second = api.NetFileEnum3("", "", 0xFFFFFFFF, resume);
    EXPECT_EQ(runs(), 2);
    EXPECT_EQ(first.records.size(), second.records.size());

    // A failed session reading leaves nothing to reuse.
    tool("smbstatus", "exit 3");
    EXPECT_NE(api.NetSessionEnum2(0xFFFFFFFF, resume).status, platform::NERR_Success);
    EXPECT_NE(api.NetFileEnum3("", "", 0xFFFFFFFF, resume).status, platform::NERR_Success);
}

// Only a live smbd that the enumeration read, and that started before smbstatus
// did, is ever signalled; and once it is gone a delete signals nothing.
TEST_F(LinuxNetApiStandInToolsTest, DeleteSignalsOnlyTheSmbdThatServedTheSession) {
    const pid_t served = startFakeSmbd();
    writeFileBytes(dir.file("status.json"),
                   "{\"sessions\": [" + session("pclive", std::to_string(served)) + ", " +
                       session("pcself", std::to_string(::getpid())) + ", " + session("pcinit", "1") + ", " +
                       session("pcbogus", "-7") + ", " + session("pclate", "LATE") + "]}");
    // smbstatus starts another "smbd" while it runs: a process that it cannot have seen.
    tool("smbstatus", "sleep 0.1; '" + dir.file("smbd") + "' 60 >/dev/null 2>&1 &\necho $! > '" +
                          dir.file("late.pid") + "'\nsed \"s/LATE/$!/\" '" + dir.file("status.json") + "'");
    tool("smbcontrol", "exit 0");

    std::uint32_t resume = 0;
    const auto page = api.NetSessionEnum2(0xFFFFFFFF, resume);
    ASSERT_EQ(page.status, platform::NERR_Success);
    ASSERT_EQ(page.entriesread, 5u);

    for (const char* machine : {"\\\\PCSELF", "\\\\PCINIT", "\\\\PCBOGUS", "\\\\PCLATE", "\\\\PCNONE"}) {
        EXPECT_EQ(api.NetSessionDel(machine, "guest"), platform::NERR_ClientNameNotFound) << machine;
    }
    EXPECT_EQ(calls("smbcontrol"), "");

    EXPECT_EQ(api.NetSessionDel("\\\\PCLIVE", "guest"), platform::NERR_Success);
    EXPECT_EQ(api.NetSessionDel("\\\\pclive", ""), platform::NERR_Success) << "any user of the machine";
    const std::string once = "-s " + dir.file("smb.conf") + " " + std::to_string(served) + " shutdown\n";
    EXPECT_EQ(calls("smbcontrol"), once + once);

    ::kill(served, SIGKILL);
    ::waitpid(served, nullptr, 0);
    sleepers.clear();
    EXPECT_EQ(api.NetSessionDel("\\\\PCLIVE", "guest"), platform::NERR_ClientNameNotFound);
    EXPECT_EQ(calls("smbcontrol"), once + once) << "a process that is gone is not signalled";
}

TEST_F(LinuxNetApiStandInToolsTest, DeleteRefusedBySmbcontrolIsAccessDenied) {
    const pid_t served = startFakeSmbd();
    statusPrints("{\"sessions\": [" + session("pcone", std::to_string(served)) + "]}");
    tool("smbcontrol", "echo 'Could not init messaging context, not root?' >&2; exit 1");
    std::uint32_t resume = 0;
    ASSERT_EQ(api.NetSessionEnum2(0xFFFFFFFF, resume).status, platform::NERR_Success);

    EXPECT_EQ(api.NetSessionDel("\\\\PCONE", "guest"), platform::ERROR_ACCESS_DENIED);
    EXPECT_EQ(api.NetSessionDel("\\\\", ""), platform::ERROR_INVALID_PARAMETER) << "never every session at once";
}

// A delete that runs while another yields (the next 100 ms tick) leaves the
// process that the first one is ending to it, instead of signalling it again.
TEST_F(LinuxNetApiStandInToolsTest, DeleteDuringAnotherDeleteSignalsNothingMore) {
    const pid_t served = startFakeSmbd();
    statusPrints("{\"sessions\": [" + session("pcone", std::to_string(served)) + "]}");
    tool("smbcontrol", "sleep 0.3");
    std::uint32_t resume = 0;
    ASSERT_EQ(api.NetSessionEnum2(0xFFFFFFFF, resume).status, platform::NERR_Success);

    std::vector<std::uint32_t> inner;
    pump.hook = [&] {
        if (inner.size() < 3) inner.push_back(api.NetSessionDel("\\\\PCONE", "guest"));
    };
    EXPECT_EQ(api.NetSessionDel("\\\\PCONE", "guest"), platform::NERR_Success);
    EXPECT_EQ(inner, std::vector<std::uint32_t>(3, platform::NERR_Success));
    EXPECT_EQ(calls("smbcontrol"), "-s " + dir.file("smb.conf") + " " + std::to_string(served) + " shutdown\n");
}

}  // namespace
}  // namespace zent::test
