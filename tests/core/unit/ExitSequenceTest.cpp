#include <gmock/gmock.h>

#include "../CoreFixture.h"

namespace zent::test {
namespace {

class ExitSequenceTest : public CoreTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(core->Main(dir.path()));
        view.visible = true;
    }
    std::string dated(unsigned n) const { return appFile("LogData/20040612-" + std::to_string(n) + ".txt"); }
};

TEST_F(ExitSequenceTest, AnsweringNoChangesNothing) {
    machine.shell.answers = {platform::IDNO};
    const auto lines = logLines();
    core->Command2_Click();
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.ended, 0);
    EXPECT_TRUE(machine.shell.trayPresent);
    EXPECT_EQ(logLines(), lines);
    EXPECT_FALSE(core->exiting());
    EXPECT_EQ(machine.shell.messageBoxes.back().text, "終了してもよろしいでしょうか");
    EXPECT_EQ(machine.shell.messageBoxes.back().style, platform::MB_YESNO | platform::MB_ICONQUESTION);
}

TEST_F(ExitSequenceTest, YesSavesCacheHidesWritesTheNextDatedFileRemovesTrayAndEnds) {
    platform::ensureFolder(appFile("LogData"));
    writeFileBytes(dated(1), "1");
    writeFileBytes(dated(2), "2");
    std::vector<std::string> order;
    core->writeHostCache = [&] { order.push_back(view.visible ? "cache while visible" : "cache while hidden"); };
    // A tick that logs during the name search is saved with the rest.
    machine.pump.hook = [&] { if (logLines().size() < 3) core->addStampedLine("  during the search"); };
    core->Command2_Click();
    EXPECT_EQ(order, std::vector<std::string>{"cache while visible"});
    EXPECT_FALSE(view.visible);
    const std::string saved = readFileBytes(dated(3));
    EXPECT_THAT(saved, ::testing::StartsWith("Zent_Quonda2 v1.00\r\n"));
    EXPECT_THAT(saved, ::testing::EndsWith("  during the search\r\n"));
    EXPECT_EQ(readFileBytes(dated(1)), "1");
    EXPECT_FALSE(machine.shell.trayPresent);
    EXPECT_EQ(view.ended, 1);
    EXPECT_FALSE(core->form2.Timer1.ticking());
}

TEST_F(ExitSequenceTest, WithoutLogFlagNoFileIsWrittenAndAMissingFolderIsCreatedWithIt) {
    core->g.settings.LogFlag = 0;
    core->ExitProgram();
    EXPECT_FALSE(platform::folderExists(appFile("LogData")));
    EXPECT_EQ(view.ended, 1);

    TempDir other;
    platform::sim::SimMachine sim;
    FakeView fake;
    core::MonitorCore second(sim.platform());
    second.setView(&fake);
    ASSERT_TRUE(second.Main(other.path()));
    second.ExitProgram();
    EXPECT_TRUE(platform::fileExists(other.file("LogData/20040612-1.txt")));
}

TEST_F(ExitSequenceTest, ASecondExitRequestDuringTheConfirmationIsIgnored) {
    int nested = 0;
    machine.shell.onMessageBox = [&](const platform::sim::MessageBoxCall&) {
        if (nested++ == 0) core->ExitProgram();
    };
    core->ExitProgram();
    EXPECT_EQ(machine.shell.messageBoxes.size(), 1u);
    EXPECT_EQ(view.ended, 1);
    EXPECT_TRUE(platform::fileExists(dated(1)));
    EXPECT_FALSE(platform::fileExists(dated(2)));
}

TEST_F(ExitSequenceTest, ClosingTheWindowOnlyHidesIt) {
    core->Form_Unload();
    EXPECT_FALSE(view.visible);
    EXPECT_TRUE(machine.shell.trayPresent);
    EXPECT_TRUE(core->form2.Timer1.ticking());
    EXPECT_EQ(view.ended, 0);
}

}  // namespace
}  // namespace zent::test

namespace zent::test {
namespace {

TEST_F(ExitSequenceTest, TicksDuringTheConfirmationStillRunAndTheirLinesAreSaved) {
    machine.netApi.sessions = {platform::SessionInfo2{std::string("PC1"), std::string("taro"), 0, 0, 0, 0,
                                                      std::string("SMB3_11")}};
    machine.shell.onMessageBox = [&](const platform::sim::MessageBoxCall&) { core->Timer1_Timer(); };
    core->ExitProgram();
    EXPECT_THAT(readFileBytes(dated(1)), ::testing::HasSubstr("  PC : PC1 USER : taro OS : SMB3_11"));
}

}  // namespace
}  // namespace zent::test
