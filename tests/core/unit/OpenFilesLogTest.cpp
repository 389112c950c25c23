#include <gmock/gmock.h>

#include "../CoreFixture.h"

namespace zent::test {
namespace {

using ::testing::ElementsAre;
using platform::FileInfo3;

FileInfo3 file(std::optional<std::string> path, std::optional<std::string> user) {
    FileInfo3 f;
    f.fi3_pathname = std::move(path);
    f.fi3_username = std::move(user);
    return f;
}

class OpenFilesLogTest : public CoreTest {};

TEST_F(OpenFilesLogTest, OneLinePerOpenFileInServerOrderAndTheLastLineSelected) {
    machine.netApi.openFiles = {file("/srv/share/report.xls", "taro"), file("/srv/share/report.xls", "hana"),
                                file("/srv/share/x", std::nullopt)};
    core->LogOpenFiles();
    EXPECT_THAT(logLines(), ElementsAre("[2004/06/12 09:05:07]  使用中のﾌｧｲﾙ : /srv/share/report.xls USER : taro",
                                        "[2004/06/12 09:05:07]  使用中のﾌｧｲﾙ : /srv/share/report.xls USER : hana",
                                        "[2004/06/12 09:05:07]  使用中のﾌｧｲﾙ : /srv/share/x USER : "));
    EXPECT_EQ(view.lastLineSelections, 1);

    machine.netApi.openFiles.clear();
    core->LogOpenFiles();
    EXPECT_EQ(logLines().size(), 3u);
    EXPECT_EQ(view.lastLineSelections, 2);
}

TEST_F(OpenFilesLogTest, PagesAndFailures) {
    struct Case {
        const char* name;
        std::deque<platform::FileEnumPage> pages;
        std::size_t lines;
        int selections;
    };
    const std::vector<Case> cases{
        {"moreThenDone",
         {{platform::ERROR_MORE_DATA, {file("a", "u")}, 1, 2}, {platform::NERR_Success, {file("b", "u")}, 1, 2}},
         2,
         1},
        {"moreThenFailure",
         {{platform::ERROR_MORE_DATA, {file("a", "u")}, 1, 2}, {platform::ERROR_ACCESS_DENIED, {}, 0, 0}},
         0,
         0},
        {"failureAtOnce", {{platform::NERR_NameNotFound, {}, 0, 0}}, 0, 0},
        {"moreWithNothingNew", {{platform::ERROR_MORE_DATA, {}, 0, 5}, {platform::ERROR_MORE_DATA, {}, 0, 5}}, 0, 1},
    };
    for (const auto& c : cases) {
        platform::sim::SimMachine sim;
        FakeView fake;
        core::MonitorCore monitor(sim.platform());
        monitor.setView(&fake);
        sim.netApi.filePages = c.pages;
        monitor.LogOpenFiles();
        EXPECT_EQ(monitor.form2.lblJu.size(), c.lines) << c.name;
        EXPECT_EQ(fake.lastLineSelections, c.selections) << c.name;
    }
}

TEST_F(OpenFilesLogTest, CapSavesEverythingThenLeavesTheBannerAndTheCapLine) {
    for (int i = 0; i < 49999; ++i) core->addLine("line " + std::to_string(i));
    machine.netApi.openFiles = {file("a", "u"), file("b", "u"), file("c", "u")};
    core->g.settings.LogFlag = 0;  // the cap saves whatever the setting says
    core->LogOpenFiles();
    EXPECT_THAT(logLines(), ElementsAre("Zent_Quonda2 v1.00", "[2004/06/12 09:05:07]  ログを自動保存しました。"));
    const std::string saved = readFileBytes(appFile("LogData/20040612-1.txt"));
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 50002);
    EXPECT_THAT(saved, ::testing::StartsWith("line 0\r\nline 1\r\n"));
    EXPECT_THAT(saved, ::testing::EndsWith("line 49998\r\n[2004/06/12 09:05:07]  使用中のﾌｧｲﾙ : a USER : u\r\n"
                                          "[2004/06/12 09:05:07]  使用中のﾌｧｲﾙ : b USER : u\r\n"
                                          "[2004/06/12 09:05:07]  使用中のﾌｧｲﾙ : c USER : u\r\n"));
    EXPECT_EQ(view.lastLineSelections, 1);
}

TEST_F(OpenFilesLogTest, ExactlyTheCapIsNotOverIt) {
    for (int i = 0; i < 49999; ++i) core->addLine("line");
    machine.netApi.openFiles = {file("a", "u")};
    core->LogOpenFiles();
    EXPECT_EQ(logLines().size(), 50000u);
    EXPECT_FALSE(platform::folderExists(appFile("LogData")));
}

TEST_F(OpenFilesLogTest, ACapThatCannotSaveKeepsTheViewAndSaysSo) {
    core->g.AppDir = appFile("blocker") + "/";
    writeFileBytes(appFile("blocker"), "a file where the folder should be");
    for (int i = 0; i < 50001; ++i) core->addLine("line");
    core->LogOpenFiles();
    EXPECT_EQ(logLines().size(), 50002u);
    EXPECT_EQ(logLines().back(), "[2004/06/12 09:05:07]  ログを自動保存できませんでした。");
}

TEST_F(OpenFilesLogTest, ACapThatKeepsFailingSaysSoOnceAndDropsTheOldestLinesPastTwiceTheCap) {
    core->g.AppDir = appFile("blocker") + "/";
    writeFileBytes(appFile("blocker"), "a file where the folder should be");
    for (int i = 0; i < 50001; ++i) core->addLine("old " + std::to_string(i));
    const std::string failed = "[2004/06/12 09:05:07]  ログを自動保存できませんでした。";
    const std::string dropped = "[2004/06/12 09:05:07]  ログを保存できないため古い行を削除しました。";
    core->LogOpenFiles();
    for (int tick = 0; tick < 3; ++tick) {
        for (int i = 0; i < 20000; ++i) core->addLine("new " + std::to_string(tick) + "-" + std::to_string(i));
        core->LogOpenFiles();
        if (tick < 2) {
            const auto now = logLines();
            EXPECT_EQ(std::count(now.begin(), now.end(), failed), 1) << tick;
        }
    }
    // 50001 + 1 + 60000 lines passed twice the cap once: the newest 50000 stay.
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 50001u);
    EXPECT_EQ(lines[0], "new 0-10000");
    EXPECT_EQ(lines[49999], "new 2-19999");
    EXPECT_EQ(lines.back(), dropped);

    // A later run of failures, after the view was back under the cap, says so again.
    core->form2.lblJu.replaceAll({"cleared"});
    core->LogOpenFiles();
    for (int i = 0; i < 50001; ++i) core->addLine("again");
    core->LogOpenFiles();
    core->LogOpenFiles();
    const auto again = logLines();
    EXPECT_EQ(std::count(again.begin(), again.end(), failed), 1);
}

TEST_F(OpenFilesLogTest, PathsCannotForgeLines) {
    machine.netApi.openFiles = {file("a\r\n[2004/06/12 09:05:07]  fake", "u\n")};
    core->LogOpenFiles();
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0], "[2004/06/12 09:05:07]  使用中のﾌｧｲﾙ : a  [2004/06/12 09:05:07]  fake USER : u ");
}

}  // namespace
}  // namespace zent::test
