#include <gmock/gmock.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <set>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ProcessIdentity.h"
#include "RunningChildren.h"
#include "TempDir.h"

namespace zent::platform::linuxos {
namespace {

using namespace std::chrono_literals;
using End = ChildResult::End;

ChildResult runFor(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = 10s,
                   std::size_t maxOutput = 1u << 20) {
    return runChild(argv, ChildLimits{timeout, maxOutput});
}

TEST(ChildProcessTest, ReadsBothStreamsAndTheExitCode) {
    const ChildResult run = runFor({"sh", "-c", "printf 'to out'; printf 'to err' >&2; exit 3"});
    EXPECT_EQ(run.end, End::Exited);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "to out");
    EXPECT_EQ(run.err, "to err");
    EXPECT_TRUE(run.startTicks.has_value());
}

TEST(ChildProcessTest, PassesArgumentsAsTheyAreWithoutAShell) {
    const ChildResult run = runFor({"printf", "%s|", "a b", "$(id)", "*", "; rm -rf x", "'"});
    EXPECT_TRUE(run.exitedWith(0));
    EXPECT_EQ(run.out, "a b|$(id)|*|; rm -rf x|'|");
}

TEST(ChildProcessTest, MissingProgramDoesNotStart) {
    const ChildResult run = runFor({"zent-no-such-program"});
    EXPECT_EQ(run.end, End::NotStarted);
    EXPECT_EQ(run.startError, ENOENT);
    EXPECT_EQ(runFor({}).end, End::NotStarted);
}

TEST(ChildProcessTest, ChildGetsNoInputAndNoOtherDescriptors) {
    // A descriptor of ours without close-on-exec must not reach the child.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 3);
    const ChildResult input = runFor({"cat"}, 5s);
    const ChildResult fds = runFor({"ls", "/proc/self/fd"});
    ::close(leaked);
    EXPECT_TRUE(input.exitedWith(0)) << "cat must read /dev/null and end";
    EXPECT_EQ(input.out, "");
    ASSERT_TRUE(fds.exitedWith(0));
    std::set<std::string> open;
    std::istringstream names(fds.out);
    for (std::string name; names >> name;) open.insert(name);
    // 0 to 2, and the one that ls reads /proc/self/fd through.
    EXPECT_THAT(open, ::testing::IsSubsetOf({"0", "1", "2", "3"}));
}

// A child that runs too long is killed with everything it started, and the call
// returns soon after the limit.
TEST(ChildProcessTest, TimeOutKillsTheChildAndItsGroup) {
    const auto started = std::chrono::steady_clock::now();
    const ChildResult run = runFor({"sh", "-c", "sleep 30 & echo $!; wait"}, 300ms);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.end, End::TimedOut);
    EXPECT_LT(took, 5s);
    const pid_t grandchild = static_cast<pid_t>(std::atoi(run.out.c_str()));
    ASSERT_GT(grandchild, 0) << run.out;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::optional<ProcessIdentity> left = readProcessIdentity(grandchild);
    while (left && !left->gone() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        left = readProcessIdentity(grandchild);
    }
    EXPECT_TRUE(!left || left->gone()) << "the child's own child must be killed too";
}

TEST(ChildProcessTest, OutputBeyondTheLimitStopsTheChild) {
    const auto started = std::chrono::steady_clock::now();
    const ChildResult run = runFor({"cat", "/dev/zero"}, 10s, 100000);
    EXPECT_EQ(run.end, End::OutputTooLarge);
    EXPECT_LE(run.out.size(), 100000u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST(ChildProcessTest, SignalledChildIsReportedAsSuch) {
    const ChildResult run = runFor({"sh", "-c", "kill -SEGV $$"});
    EXPECT_EQ(run.end, End::Signalled);
    EXPECT_EQ(run.signal, SIGSEGV);
}

// Waits until the process is gone (or a zombie); false when it is still alive
// after five seconds.
bool goneSoon(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
        const std::optional<ProcessIdentity> left = readProcessIdentity(pid);
        if (!left || left->gone()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
}

pid_t pidInFile(const std::string& path) { return static_cast<pid_t>(std::atoi(zent::test::readFileBytes(path).c_str())); }

// The end of the program kills the tools that hang on its workers, each with the
// child that it started, and only those: a tool that has ended is forgotten.
TEST(ChildProcessTest, KillingTheRunningChildrenEndsHungToolsAndTheirChildren) {
    zent::test::TempDir dir;
    // More ended tools than the table holds: each must have left it.
    for (int i = 0; i < 80; ++i) ASSERT_TRUE(runFor({"true"}).exitedWith(0));
    struct Hung {
        std::string name;
        std::thread worker;
        ChildResult run;
    };
    std::vector<Hung> tools(2);
    for (std::size_t i = 0; i < tools.size(); ++i) {
        Hung& tool = tools[i];
        tool.name = dir.file("tool" + std::to_string(i));
        const std::string script = "sleep 60 & echo $! > '" + tool.name + ".child'; echo $$ > '" + tool.name +
                                   ".tmp'; mv '" + tool.name + ".tmp' '" + tool.name + ".pid'; wait";
        tool.worker = std::thread([&tool, script] { tool.run = runFor({"sh", "-c", script}, 60s); });
    }
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    auto allStarted = [&] {
        for (const Hung& tool : tools) {
            if (pidInFile(tool.name + ".pid") <= 0) return false;
        }
        return true;
    };
    while (!allStarted() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(allStarted());

    killRunningChildren();
    for (Hung& tool : tools) {
        tool.worker.join();
        EXPECT_EQ(tool.run.end, End::Signalled);
        EXPECT_EQ(tool.run.signal, SIGKILL);
        EXPECT_TRUE(goneSoon(pidInFile(tool.name + ".pid"))) << "the tool";
        EXPECT_TRUE(goneSoon(pidInFile(tool.name + ".child"))) << "the tool's own child";
    }
}

// A tool started as the program ends, and noted only after the sweep, goes too.
TEST(ChildProcessTest, AToolNotedAfterTheEndIsKilledAsWell) {
    killRunningChildren();
    const ChildResult run = runFor({"sleep", "30"}, 60s);
    EXPECT_EQ(run.end, End::Signalled);
    EXPECT_EQ(run.signal, SIGKILL);
}

// An ended process that is not reaped yet still has its /proc entry: it counts as gone.
TEST(ChildProcessTest, ZombieCountsAsGone) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    const auto zombie = readProcessIdentity(child);
    ASSERT_TRUE(zombie.has_value());
    EXPECT_TRUE(zombie->gone());
    EXPECT_FALSE(sameProcessAlive(child, zombie->startTicks));
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(readProcessIdentity(child), std::nullopt);
}

}  // namespace
}  // namespace zent::platform::linuxos
