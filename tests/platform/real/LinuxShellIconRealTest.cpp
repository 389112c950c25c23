#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "LinuxShell.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using platform::linuxos::LinuxShell;

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(LinuxShellIcons, ProgramIconsComeFromDesktopEntriesAndAreKeptByPath) {
    TempDir dir;
    const ScopedEnvironment home("XDG_DATA_HOME", dir.file("home"));
    const ScopedEnvironment dirs("XDG_DATA_DIRS", dir.file("system"));
    const std::string iconFile = dir.file("zent-tool.png");
    writeFileBytes(iconFile, "png");
    const std::string entry = dir.file("system/applications/zent-tool.desktop");
    std::filesystem::create_directories(dir.file("system/applications"));
    writeFileBytes(entry, "[Desktop Entry]\nType=Application\nExec=/opt/zent/zent-tool %U\nIcon=" + iconFile + "\n");

    LinuxShell shell;
    const auto icon = shell.SHGetFileInfoIcon("/opt/zent/zent-tool");
    EXPECT_EQ(icon.file, iconFile);
    EXPECT_EQ(icon.themeName, "");
    // Another install of the same program, found by its file name.
    EXPECT_EQ(shell.SHGetFileInfoIcon("/usr/local/bin/zent-tool").file, iconFile);
    const auto unknown = shell.SHGetFileInfoIcon("/opt/zent/zent-no-such-program-4711");
    EXPECT_EQ(unknown.file, "");
    EXPECT_EQ(unknown.themeName, "");
    EXPECT_EQ(shell.SHGetFileInfoIcon("").file, "");

    // Entries are read once, and an icon once found stays with its path.
    std::filesystem::remove(entry);
    EXPECT_EQ(shell.SHGetFileInfoIcon("/opt/zent/zent-tool").file, iconFile);
}

}  // namespace
}  // namespace zent::test
