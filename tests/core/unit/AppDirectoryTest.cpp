#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "AppDirectory.h"
#include "TempDir.h"

namespace zent::test {
namespace {

class AppDirectoryTest : public ::testing::Test {
protected:
    std::string userData() const { return dir.file("user-data"); }
    TempDir dir;
};

TEST_F(AppDirectoryTest, TheEnvironmentWinsAndIsCreated) {
    EXPECT_EQ(core::chooseAppDir(dir.file("chosen"), "/usr/bin", userData()), dir.file("chosen") + "/");
    EXPECT_EQ(::access(dir.file("chosen").c_str(), F_OK), 0);
}

TEST_F(AppDirectoryTest, AWritableOwnFolderHoldsTheFiles) {
    EXPECT_EQ(core::chooseAppDir("", dir.path(), userData()), dir.path() + "/");
    // A folder of ours whose name merely contains a system folder's name is ours.
    const std::string lookalike = dir.file("usr");
    ASSERT_EQ(::mkdir(lookalike.c_str(), 0700), 0);
    EXPECT_EQ(core::chooseAppDir("", lookalike, userData()), lookalike + "/");
}

TEST_F(AppDirectoryTest, SystemFoldersSendTheFilesToTheUserFolder) {
    // Run as root these are writable; the program must still not write into them.
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin", "/sbin", "/opt", "/etc", "/", "/usr/lib/x"}) {
        EXPECT_EQ(core::chooseAppDir("", folder, userData()), userData() + "/") << folder;
    }
    EXPECT_EQ(::access(userData().c_str(), F_OK), 0);
}

TEST_F(AppDirectoryTest, ALinkIntoASystemFolderCountsAsThatFolder) {
    const std::string link = dir.file("bin-link");
    ASSERT_EQ(::symlink("/usr/bin", link.c_str()), 0);
    EXPECT_EQ(core::chooseAppDir("", link, userData()), userData() + "/");
}

TEST_F(AppDirectoryTest, AnUnwritableFolderSendsTheFilesToTheUserFolder) {
    EXPECT_EQ(core::chooseAppDir("", dir.file("missing"), userData()), userData() + "/");
}

}  // namespace
}  // namespace zent::test
