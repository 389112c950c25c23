#include <gmock/gmock.h>

#include <filesystem>

#include "../CoreFixture.h"

namespace zent::test {
namespace {

using ::testing::ElementsAre;

class StartupTest : public CoreTest {
protected:
    bool runMain() { return core->Main(dir.path()); }
};

TEST_F(StartupTest, FreshFolderGetsItsFilesAndTheDefaultsStartMonitoring) {
    ASSERT_TRUE(runMain());
    EXPECT_EQ(readFileBytes(appFile("pcset.ini")), "\"NG\"\r\n");
    EXPECT_EQ(readFileBytes(appFile("pcset2.ini")), "\"NG\"\r\n");
    EXPECT_TRUE(platform::fileExists(appFile("setting.ini")));
    EXPECT_EQ(core->g.AllowList[0], "NG");
    EXPECT_EQ(core->g.DenyList[0], "NG");
    EXPECT_EQ(core->g.DenyList[1], "");
    EXPECT_EQ(core->g.AppDir, dir.path() + "/");
    EXPECT_EQ(core->g.OSFamily, "NT");
    EXPECT_EQ(core->form2.txtServerName, "SIMHOST");
    EXPECT_EQ(core->g.IconWanted, "zentnetoff.ico");
    EXPECT_EQ(core->g.IconShown, "zentnetoff.ico");
    EXPECT_TRUE(view.iconLoads.empty());
    EXPECT_EQ(view.caption, "Zent_Quonda2 v1.00");
    EXPECT_EQ(core->form2.Label1[3], "ﾛｸﾞ間隔 : 10 秒");
    EXPECT_EQ(core->form2.lblJuBackColor, 16777215);
    EXPECT_FALSE(view.visible);  // "open" 0
    ASSERT_EQ(logLines().size(), 2u);
    EXPECT_EQ(logLines()[0], "Zent_Quonda2 v1.00");
    EXPECT_EQ(core->form2.Timer1.interval(), 10000);
    EXPECT_EQ(core->form2.Timer3.interval(), 200);
    EXPECT_TRUE(machine.shell.trayPresent);
    // The load step put the built-in icon and an empty tip into the tray first.
    ASSERT_GE(machine.shell.trayCalls.size(), 2u);
    EXPECT_EQ(machine.shell.trayCalls[0].first, platform::NIM_ADD);
    EXPECT_EQ(machine.shell.trayCalls[0].second.szTip, "");
    EXPECT_EQ(machine.shell.trayCalls[0].second.iconFile, "");
    EXPECT_TRUE(machine.shell.messageBoxes.empty());
}

TEST_F(StartupTest, SecondInstanceIsRefusedBeforeAnyFileIsTouched) {
    machine.system.guardsHeldElsewhere.insert(dir.path());
    EXPECT_FALSE(runMain());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"既に起動されています。"});
    EXPECT_EQ(machine.shell.messageBoxes[0].style, platform::MB_OK);
    EXPECT_FALSE(platform::fileExists(appFile("setting.ini")));
    EXPECT_FALSE(platform::fileExists(appFile("pcset.ini")));
    EXPECT_TRUE(machine.shell.trayCalls.empty());
    EXPECT_TRUE(logLines().empty());
}

TEST_F(StartupTest, OpenFlagDecidesWhetherTheWindowShows) {
    struct Case {
        const char* open;
        bool shown;
    };
    const Case cases[] = {{"1", true}, {"01", true}, {"1.0", true}, {"0", false},
                          {"2", false}, {"", true},  {"abc", true}};
    for (const auto& c : cases) {
        TempDir folder;
        platform::sim::SimMachine sim;
        FakeView fake;
        core::MonitorCore monitor(sim.platform());
        monitor.setView(&fake);
        writeFileBytes(folder.file("setting.ini"), std::string("[main]\r\nopen=") + c.open + "\r\nstart=0\r\n");
        ASSERT_TRUE(monitor.Main(folder.path()));
        EXPECT_EQ(fake.visible, c.shown) << '"' << c.open << '"';
        EXPECT_TRUE(sim.shell.trayPresent);
    }
}

TEST_F(StartupTest, WithoutATrayTheWindowAlwaysShows) {
    machine.shell.trayAvailable = false;
    ASSERT_TRUE(runMain());
    EXPECT_TRUE(view.visible);
}

TEST_F(StartupTest, StartZeroLeavesEverythingStopped) {
    writeSettings("start=0\r\n");
    ASSERT_TRUE(runMain());
    EXPECT_EQ(core->form2.Timer1.interval(), 0);
    EXPECT_EQ(core->form2.Timer3.interval(), 0);
    EXPECT_TRUE(core->form2.buttons.Command4);
    EXPECT_EQ(logLines(), std::vector<std::string>{"Zent_Quonda2 v1.00"});
    EXPECT_EQ(core->form2.Label1[0], "");
    EXPECT_EQ(core->g.TrayTip, "");
}

TEST_F(StartupTest, UnreadableSettingsShowTheErrorTwiceAndStartUpCompletes) {
    writeFileBytes(appFile("setting.ini"), "garbage without a section");
    writeFileBytes(appFile("pcset.ini"), std::string("\x00\x01\x02", 3));
    ASSERT_TRUE(runMain());
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"読み込みエラー", "読み込みエラー"}));
    EXPECT_EQ(readFileBytes(appFile("setting.ini")), "garbage without a section");
    // The defaults stand in for what could not be read.
    EXPECT_EQ(core->form2.Timer1.interval(), 10000);
    EXPECT_EQ(core->form2.lblJuBackColor, 16777215);
}

TEST_F(StartupTest, FilesThatAreNotReadAreNamedInTheLogAfterTheBanner) {
    std::filesystem::create_directory(appFile("setting.ini"));
    std::filesystem::create_directory(appFile("pcset.ini"));
    writeFileBytes(appFile("pcset2.ini"), "\"OK\"\r\n\"PC1\"\r\n");
    std::filesystem::resize_file(appFile("pcset2.ini"), platform::kReadLimit + 1);
    ASSERT_TRUE(runMain());
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"読み込みエラー", "読み込みエラー"}));
    const auto lines = logLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Zent_Quonda2 v1.00");
    EXPECT_EQ(lines[1], "[2004/06/12 09:05:07]  setting.ini は通常のファイルではないため読み込みませんでした。既定の設定を使います。");
    EXPECT_EQ(lines[2], "[2004/06/12 09:05:07]  pcset.ini は通常のファイルではないため読み込みませんでした。");
    EXPECT_EQ(lines[3], "[2004/06/12 09:05:07]  pcset2.ini は大きすぎるため読み込みませんでした。");
    // The program runs on the defaults: monitoring starts, both lists stay off.
    EXPECT_EQ(core->form2.Timer1.interval(), 10000);
    EXPECT_EQ(core->g.DenyList[0], "");
    EXPECT_EQ(core->g.DenyList[1], "");
    EXPECT_TRUE(std::filesystem::is_directory(appFile("setting.ini")));
}

TEST_F(StartupTest, TemporariesThatAnInterruptedWriteLeftAreRemoved) {
    std::filesystem::create_directory(appFile("LogData"));
    const std::vector<std::string> leftovers{"setting.ini.tmp4242-17", "pcset.ini.tmp1-99999", "pcset2.ini.tmp77-0",
                                             "LogData/20040611.tmp4242-5"};
    const std::vector<std::string> kept{"notes.tmp1-2", "setting.ini.tmp", "setting.ini.bak", "pcset.ini.tmp1-2.txt",
                                        "LogData/20040611-1.txt", "LogData/mine.txt.tmp1-2", "LogData/2004061.tmp1-2"};
    for (const auto& name : leftovers) writeFileBytes(appFile(name), "partial");
    for (const auto& name : kept) writeFileBytes(appFile(name), "keep");
    ASSERT_TRUE(runMain());
    for (const auto& name : leftovers) EXPECT_FALSE(std::filesystem::exists(appFile(name))) << name;
    for (const auto& name : kept) EXPECT_EQ(readFileBytes(appFile(name)), "keep") << name;
}

TEST_F(StartupTest, TemporariesBesideTheFileALinkLeadsToAreRemovedToo) {
    std::filesystem::create_directory(appFile("shared"));
    writeFileBytes(appFile("shared/deny.ini"), "\"NG\"\r\n");
    std::filesystem::create_symlink("shared/deny.ini", appFile("pcset2.ini"));
    writeFileBytes(appFile("shared/deny.ini.tmp4242-17"), "partial");
    writeFileBytes(appFile("shared/notes.txt.tmp4242-17"), "keep");
    ASSERT_TRUE(runMain());
    EXPECT_FALSE(std::filesystem::exists(appFile("shared/deny.ini.tmp4242-17")));
    EXPECT_EQ(readFileBytes(appFile("shared/notes.txt.tmp4242-17")), "keep");
}

TEST_F(StartupTest, ASecondInstanceLeavesTheTemporariesOfTheFirstAlone) {
    writeFileBytes(appFile("setting.ini.tmp4242-17"), "being written");
    machine.system.guardsHeldElsewhere.insert(dir.path());
    EXPECT_FALSE(runMain());
    EXPECT_EQ(readFileBytes(appFile("setting.ini.tmp4242-17")), "being written");
}

TEST_F(StartupTest, MissingAppFolderKeepsTheProgramRunning) {
    ASSERT_TRUE(core->Main(dir.path() + "/does/not/exist"));
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"読み込みエラー", "読み込みエラー"}));
    EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(StartupTest, PlatformProbeAndTheToolButton) {
    machine.system.platformId = platform::VER_PLATFORM_WIN32_WINDOWS;
    ASSERT_TRUE(runMain());
    EXPECT_EQ(core->g.OSFamily, "");
    int toolWindows = 0;
    core->showToolWindow = [&] { ++toolWindows; };
    core->cmdVER_Click();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"OS Ver Windows2000以降有効です。"});
    EXPECT_EQ(toolWindows, 0);

    core->g.OSFamily = "NT";
    core->cmdVER_Click();
    EXPECT_EQ(toolWindows, 1);
    EXPECT_EQ(machine.shell.messageBoxes.size(), 1u);
}

TEST_F(StartupTest, LongComputerNameLeavesTheServerNameEmpty) {
    machine.system.computerName = std::string(16, 'X');
    ASSERT_TRUE(runMain());
    EXPECT_EQ(core->form2.txtServerName, "");
}

}  // namespace
}  // namespace zent::test
