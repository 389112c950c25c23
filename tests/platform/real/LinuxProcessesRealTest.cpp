#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "LinuxProcesses.h"
#include "NetnsLab.h"
#include "ProcessIdentity.h"
#include "Status.h"
#include "TempDir.h"

extern char** environ;

namespace zent::test {
namespace {

using platform::linuxos::executablePathOfLink;
using platform::linuxos::LinuxProcesses;
using platform::linuxos::readProcessIdentity;
using namespace std::chrono_literals;

std::string realPathOf(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? resolved : "";
}

// A child running `program 60` until it is killed; reaped when the object goes.
class Child {
public:
    // Inherits the descriptors not marked close-on-exec, but for withoutFd.
    explicit Child(const std::string& program, int withoutFd = -1) {
        std::string name = program, seconds = "60";
        char* argv[] = {name.data(), seconds.data(), nullptr};
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        if (withoutFd >= 0) ::posix_spawn_file_actions_addclose(&actions, withoutFd);
        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        ::posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    std::uint32_t id() const { return static_cast<std::uint32_t>(pid_); }
    // Waits for the child to end; its wait status.
    int reap() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return status;
    }
    // True while it runs (not ended, not a zombie).
    bool running() const {
        const auto identity = readProcessIdentity(pid_);
        return identity && !identity->gone();
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// Waits until the child has replaced our image with its program.
bool waitForExec(const Child& child, const std::string& program) {
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < deadline) {
        char link[PATH_MAX] = {};
        const std::string exe = "/proc/" + std::to_string(child.pid()) + "/exe";
        if (::readlink(exe.c_str(), link, sizeof link - 1) > 0 && realPathOf(program) == link) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

const char* const kSleep = "/bin/sleep";

TEST(LinuxProcessesReal, ListsAndDescribesTheTestAndItsChild) {
    Child child(kSleep);
    ASSERT_GT(child.pid(), 0);
    ASSERT_TRUE(waitForExec(child, kSleep));
    LinuxProcesses processes;
    std::vector<std::uint32_t> pids;
    ASSERT_EQ(processes.EnumProcesses(pids), platform::NERR_Success);
    for (const std::uint32_t pid : {static_cast<std::uint32_t>(::getpid()), child.id()})
        EXPECT_NE(std::find(pids.begin(), pids.end(), pid), pids.end()) << pid;

    const auto image = processes.QueryProcessImage(child.id());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->path, realPathOf(kSleep));
    EXPECT_EQ(image->startTime, readProcessIdentity(child.pid())->startTicks);
    const auto own = processes.QueryProcessImage(static_cast<std::uint32_t>(::getpid()));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->path, realPathOf("/proc/self/exe"));

    // Once ended and reaped, there is nothing to open.
    ::kill(child.pid(), SIGKILL);
    child.reap();
    EXPECT_FALSE(processes.QueryProcessImage(child.id()));
    for (const std::uint32_t invalid : {0u, 0x80000000u, 0xFFFFFFFFu}) EXPECT_FALSE(processes.QueryProcessImage(invalid));
}

TEST(LinuxProcessesReal, PathOfAnExecutableDeletedWhileItRunsIsItsOwnPath) {
    TempDir dir;
    const std::string copy = dir.file("sleep copy (deleted)");  // a name that ends like the kernel's mark
    std::filesystem::copy_file(kSleep, copy);
    ASSERT_EQ(::chmod(copy.c_str(), 0755), 0);
    {
        Child child(copy);
        ASSERT_TRUE(waitForExec(child, copy));
        LinuxProcesses processes;
        // Still there: the name is the name.
        EXPECT_EQ(processes.QueryProcessImage(child.id())->path, copy);
        ASSERT_EQ(::unlink(copy.c_str()), 0);
        EXPECT_EQ(processes.QueryProcessImage(child.id())->path, copy);
    }
    EXPECT_EQ(executablePathOfLink("/nowhere/zent-gone (deleted)"), "/nowhere/zent-gone");
    EXPECT_EQ(executablePathOfLink("/usr/bin/env"), "/usr/bin/env");
}

TEST(LinuxProcessesReal, TerminateEndsOnlyTheProcessThatStartedAtTheGivenTime) {
    Child child(kSleep);
    ASSERT_TRUE(waitForExec(child, kSleep));
    LinuxProcesses processes;
    const auto image = processes.QueryProcessImage(child.id());
    ASSERT_TRUE(image);

    // Another start time under the same pid: a process that reuses the pid of the one seen.
    for (const std::uint64_t other : {image->startTime + 1, image->startTime - 1, std::uint64_t{0}})
        EXPECT_EQ(processes.TerminateProcess(child.id(), other, 0), platform::ERROR_INVALID_PARAMETER) << other;
    EXPECT_TRUE(child.running());

    EXPECT_EQ(processes.TerminateProcess(child.id(), image->startTime, 0), platform::NERR_Success);
    const int status = child.reap();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(processes.TerminateProcess(child.id(), image->startTime, 0), platform::ERROR_INVALID_PARAMETER);
    for (const std::uint32_t invalid : {0u, 0x80000000u, 0xFFFFFFFFu})
        EXPECT_EQ(processes.TerminateProcess(invalid, 0, 0), platform::ERROR_INVALID_PARAMETER);
}

// Terminate with a socket ends the process only while the socket is among its
// descriptors; the holders of a socket are the processes that have it now.
TEST(LinuxProcessesReal, TerminateEndsAProcessOnlyWhileItHoldsTheSocket) {
    const int shared = ::socket(AF_INET, SOCK_STREAM, 0);  // inherited by the children
    ASSERT_GE(shared, 0);
    struct stat info{};
    ASSERT_EQ(::fstat(shared, &info), 0);
    const std::uint64_t inode = info.st_ino;
    Child holder(kSleep);
    Child other(kSleep, shared);
    ASSERT_TRUE(waitForExec(holder, kSleep));
    ASSERT_TRUE(waitForExec(other, kSleep));
    ::close(shared);
    LinuxProcesses processes;
    EXPECT_EQ(processes.SocketHolders(inode), std::vector<std::uint32_t>{holder.id()});
    const auto otherImage = processes.QueryProcessImage(other.id());
    const auto holderImage = processes.QueryProcessImage(holder.id());
    ASSERT_TRUE(otherImage && holderImage);

    EXPECT_EQ(processes.TerminateProcess(other.id(), otherImage->startTime, inode), platform::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(processes.TerminateProcess(holder.id(), holderImage->startTime + 1, inode),
              platform::ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(other.running());
    EXPECT_TRUE(holder.running());
    EXPECT_EQ(processes.TerminateProcess(holder.id(), holderImage->startTime, inode), platform::NERR_Success);
    const int status = holder.reap();
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(processes.SocketHolders(inode).empty());
    EXPECT_TRUE(processes.SocketHolders(0).empty());
}

// What another user sees of a process of ours: a start time but no path, and no way to end it.
TEST(LinuxProcessesReal, AnotherUserGetsNoPathAndCannotTerminate) {
    if (::geteuid() != 0) ZENT_REAL_TEST_CANNOT_RUN("taking another user's view needs root");
    Child child(kSleep);
    ASSERT_TRUE(waitForExec(child, kSleep));
    LinuxProcesses processes;
    const auto asOwner = processes.QueryProcessImage(child.id());
    ASSERT_TRUE(asOwner);
    runOnThread([&] {
        // The raw call changes this thread's ids only, not the whole test's.
        ASSERT_EQ(::syscall(SYS_setresuid, 65534, 65534, 65534), 0);
        const auto image = processes.QueryProcessImage(child.id());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->path, "");
        EXPECT_EQ(image->startTime, asOwner->startTime);
        EXPECT_EQ(processes.TerminateProcess(child.id(), asOwner->startTime, 0), platform::ERROR_ACCESS_DENIED);
    });
    EXPECT_TRUE(child.running());
}

}  // namespace
}  // namespace zent::test
