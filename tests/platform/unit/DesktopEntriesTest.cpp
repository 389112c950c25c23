#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "DesktopEntries.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using platform::ProgramIcon;
using platform::linuxos::chooseProgramIcon;
using platform::linuxos::DesktopEntryIcons;
using platform::linuxos::parseDesktopEntry;
using platform::linuxos::programOfExec;

void writeEntry(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    writeFileBytes(path, text);
}

TEST(DesktopEntries, ProgramOfAnExecLine) {
    struct Case {
        const char* exec;
        const char* program;
    };
    const Case cases[] = {
        {"/usr/bin/gedit %U", "/usr/bin/gedit"},
        {"firefox-esr %u", "firefox-esr"},
        {"  \"/opt/My Tool/tool\" --flag", "/opt/My Tool/tool"},
        {"\"/opt/quo\\\"te/app\"", "/opt/quo\"te/app"},
        {"env GDK_BACKEND=x11 LANG=C /usr/bin/app --x", "/usr/bin/app"},
        {"/usr/bin/env -u FOO prog", "prog"},
        {"env ONLY=assignments", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(programOfExec(c.exec), c.program) << c.exec;
}

TEST(DesktopEntries, ReadsTheDesktopEntryGroupOnly) {
    const auto entry = parseDesktopEntry(
        "# comment\n[Desktop Entry]\nName=Tool\nExec=\"/opt/my\\stool/run\" %f\r\nTryExec=/opt/run\nIcon=tool-icon\n"
        "Icon[de]=werkzeug\n[Desktop Action new]\nExec=/usr/bin/other\nIcon=other\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->program, "/opt/my tool/run");
    EXPECT_EQ(entry->tryExec, "/opt/run");
    EXPECT_EQ(entry->icon, "tool-icon");
    EXPECT_FALSE(entry->hidden);

    EXPECT_TRUE(parseDesktopEntry("[Desktop Entry]\nHidden=true\nIcon=x\n")->hidden);
    EXPECT_FALSE(parseDesktopEntry("Exec=/bin/x\nIcon=x\n"));
    EXPECT_FALSE(parseDesktopEntry(std::string("\0\xff\xfe[", 4)));
    EXPECT_EQ(parseDesktopEntry("[Desktop Entry]\nExec\nIcon=\n=/x\n")->icon, "");
}

// Two data folders: the user's first, then the system's.
class DesktopFolders : public ::testing::Test {
protected:
    std::string user() const { return dir_.file("user"); }
    std::string system() const { return dir_.file("system"); }
    std::string file(const std::string& name) const { return dir_.file(name); }
    DesktopEntryIcons icons() const { return DesktopEntryIcons({user(), system(), dir_.file("missing")}); }

    TempDir dir_;
};

TEST_F(DesktopFolders, EntriesNameProgramsByPathLinkOrFileName) {
    const std::string program = file("bin/zent-tool");
    std::filesystem::create_directories(file("bin"));
    writeFileBytes(program, "#!/bin/sh\n");
    std::filesystem::create_symlink(program, file("bin/zent-link"));

    writeEntry(system() + "/applications/by-link.desktop", "[Desktop Entry]\nExec=" + file("bin/zent-link") + "\nIcon=by-link\n");
    writeEntry(system() + "/applications/bare.desktop", "[Desktop Entry]\nExec=zent-bare %U\nIcon=bare-icon\n");
    writeEntry(system() + "/applications/abs.desktop", "[Desktop Entry]\nExec=/usr/lib/zent/zent-other\nIcon=other-icon\n");
    writeEntry(system() + "/applications/try.desktop", "[Desktop Entry]\nExec=launcher\nTryExec=/opt/zent-try\nIcon=try-icon\n");
    writeEntry(system() + "/applications/gone.desktop", "[Desktop Entry]\nExec=/opt/zent-gone\nIcon=gone\nHidden=true\n");
    writeEntry(system() + "/applications/noicon.desktop", "[Desktop Entry]\nExec=/opt/zent-noicon\n");

    const auto entries = icons();
    struct Case {
        std::string path;
        std::optional<std::string> icon;
    };
    const Case cases[] = {
        {program, "by-link"},                      // an entry naming a link to the program
        {"/somewhere/else/zent-bare", "bare-icon"},  // the program named by file name alone
        {"/opt/other/zent-other", "other-icon"},     // an absolute program with the same file name
        {"/opt/zent-try", "try-icon"},
        {"/opt/zent-gone", std::nullopt},
        {"/opt/zent-noicon", std::nullopt},
        {"/opt/unknown", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(entries.iconFor(c.path), c.icon) << c.path;
}

TEST_F(DesktopFolders, TheUsersEntryHidesTheSystemsOfTheSameId) {
    writeEntry(system() + "/applications/tool.desktop", "[Desktop Entry]\nExec=/opt/zent-a\nIcon=system-icon\n");
    writeEntry(user() + "/applications/tool.desktop", "[Desktop Entry]\nExec=/opt/zent-a\nIcon=user-icon\n");
    // A user's Hidden entry deletes the system's one of its id.
    writeEntry(system() + "/applications/vendor/deleted.desktop", "[Desktop Entry]\nExec=/opt/zent-b\nIcon=b\n");
    writeEntry(user() + "/applications/vendor-deleted.desktop", "[Desktop Entry]\nHidden=true\n");
    // A file that is not a desktop entry is passed over.
    writeEntry(system() + "/applications/readme.txt", "[Desktop Entry]\nExec=/opt/zent-c\nIcon=c\n");

    const auto entries = icons();
    EXPECT_EQ(entries.iconFor("/opt/zent-a"), "user-icon");
    EXPECT_EQ(entries.iconFor("/opt/zent-b"), std::nullopt);
    EXPECT_EQ(entries.iconFor("/opt/zent-c"), std::nullopt);
}

TEST_F(DesktopFolders, IconChoiceFallsBackToTheThemeAndThenToNone) {
    const std::string iconFile = file("tool.png");
    writeFileBytes(iconFile, "png");
    writeEntry(system() + "/applications/a.desktop", "[Desktop Entry]\nExec=/opt/has-file\nIcon=" + iconFile + "\n");
    writeEntry(system() + "/applications/b.desktop", "[Desktop Entry]\nExec=/opt/missing-file\nIcon=" + file("no.png") + "\n");
    writeEntry(system() + "/applications/c.desktop", "[Desktop Entry]\nExec=/opt/themed\nIcon=themed-app.png\n");
    writeEntry(system() + "/applications/d.desktop", "[Desktop Entry]\nExec=/opt/unthemed\nIcon=not-in-theme\n");
    const auto entries = icons();
    const std::set<std::string> theme{"themed-app", "missing-file", "plain"};
    const auto themeHas = [&](const std::string& name) { return theme.contains(name); };

    struct Case {
        const char* path;
        std::string themeName;
        std::string file;
    };
    const Case cases[] = {
        {"/opt/has-file", "", iconFile},
        {"/opt/missing-file", "missing-file", ""},  // the entry's file is not there: the theme's by name
        {"/opt/themed", "themed-app", ""},
        {"/opt/unthemed", "", ""},
        {"/usr/bin/plain", "plain", ""},
        {"/usr/bin/nothing", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const ProgramIcon icon = chooseProgramIcon(c.path, entries, themeHas);
        EXPECT_EQ(icon.themeName, c.themeName) << c.path;
        EXPECT_EQ(icon.file, c.file) << c.path;
    }
}

TEST(DesktopEntries, DataFoldersFromTheEnvironment) {
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto home = keep("HOME"), dataHome = keep("XDG_DATA_HOME"), dataDirs = keep("XDG_DATA_DIRS");
    ::setenv("HOME", "/home/zent", 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(DesktopEntryIcons::dataFoldersFromEnvironment(),
              (std::vector<std::string>{"/home/zent/.local/share", "/usr/local/share", "/usr/share"}));
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    ::setenv("XDG_DATA_DIRS", "/a:relative::/b", 1);
    EXPECT_EQ(DesktopEntryIcons::dataFoldersFromEnvironment(), (std::vector<std::string>{"/data/home", "/a", "/b"}));
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    };
    restore("HOME", home);
    restore("XDG_DATA_HOME", dataHome);
    restore("XDG_DATA_DIRS", dataDirs);
}

}  // namespace
}  // namespace zent::test
