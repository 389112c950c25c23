#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "LinuxSystem.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using platform::linuxos::LinuxSystem;

// Whether a fresh process could take the guard for key; it answers through its exit status.
bool otherProcessTakesGuard(const std::string& key) {
    const pid_t child = ::fork();
    if (child == 0) {
        LinuxSystem other;
        ::_exit(other.AcquireInstanceGuard(key) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(LinuxSystemRealTest, InstanceGuardRefusesASecondHolderOfTheSameFolderOnly) {
    TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const std::string folder = runtime.path() + "/app/";
    {
        LinuxSystem first;
        ASSERT_TRUE(first.AcquireInstanceGuard(folder));
        EXPECT_FALSE(otherProcessTakesGuard(folder));
        EXPECT_TRUE(otherProcessTakesGuard(runtime.path() + "/another/"));
    }
    // Once the holder is gone the guard is free again.
    EXPECT_TRUE(otherProcessTakesGuard(folder));

    // A holder that died without cleaning up does not keep the guard.
    const pid_t crashed = ::fork();
    if (crashed == 0) {
        auto* leaked = new LinuxSystem;
        leaked->AcquireInstanceGuard(folder);
        ::_exit(0);
    }
    ::waitpid(crashed, nullptr, 0);
    EXPECT_TRUE(otherProcessTakesGuard(folder));
    ::unsetenv("XDG_RUNTIME_DIR");
}

TEST(LinuxSystemRealTest, NamesClocksAndVersion) {
    LinuxSystem system;
    platform::OsVersionInfo info;
    ASSERT_TRUE(system.GetVersionEx(info));
    EXPECT_EQ(info.dwPlatformId, platform::VER_PLATFORM_WIN32_NT);
    // Whatever the kernel's version, popups get the gradient and transparency.
    EXPECT_EQ(info.windowEffects, platform::WINDOW_EFFECTS_GRADIENT_TRANSPARENCY);

    const auto name = system.GetComputerName(16);
    ASSERT_TRUE(name);
    EXPECT_LE(name->size(), 15u);
    for (const char c : *name) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << *name;
    EXPECT_FALSE(system.GetComputerName(1));

    const std::uint64_t before = system.GetTickCount64();
    ::usleep(20000);
    EXPECT_GE(system.GetTickCount64() - before, 20u);
    const auto now = system.LocalNow();
    EXPECT_GE(now.year, 2024);
    EXPECT_EQ(system.GetTempPath().back(), '/');
}

}  // namespace
}  // namespace zent::test
