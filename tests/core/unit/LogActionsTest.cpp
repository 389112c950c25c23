#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>

#include <sys/stat.h>

#include <filesystem>

#include "../CoreFixture.h"
#include "ChildRun.h"

namespace zent::test {
namespace {

using ::testing::ElementsAre;

class LogActionsTest : public CoreTest {
protected:
    void SetUp() override {
        core->addLine("Zent_Quonda2 v1.00");
        core->addStampedLine("  one");
    }
};

TEST_F(LogActionsTest, ClearAsksAndLeavesOnlyTheBanner) {
    machine.shell.answers = {platform::IDNO, platform::IDYES};
    core->Command1_Click();
    EXPECT_EQ(logLines().size(), 2u);
    core->Command1_Click();
    EXPECT_THAT(logLines(), ElementsAre("Zent_Quonda2 v1.00"));
    ASSERT_EQ(machine.shell.messageBoxes.size(), 2u);
    EXPECT_EQ(machine.shell.messageBoxes[0].text, "ﾛｸﾞをｸﾘｱにしますか");
    EXPECT_EQ(machine.shell.messageBoxes[0].style, 36u);
}

TEST_F(LogActionsTest, SaveProposesTheDatedNameAndAppliesTheTxtRule) {
    struct Case {
        std::string chosen;
        std::string written;
    };
    const std::vector<Case> cases{{"log", "log.txt"}, {"log.txt", "log.txt"}, {"LOG.TXT", "LOG.TXT.txt"}};
    for (const auto& c : cases) {
        view.saveAnswers.push_back(appFile(c.chosen));
        core->Command6_Click();
        EXPECT_EQ(readFileBytes(appFile(c.written)), "Zent_Quonda2 v1.00\r\n[2004/06/12 09:05:07]  one\r\n")
            << c.chosen;
        EXPECT_EQ(core->dialogFileName(), "");
    }
    EXPECT_EQ(view.saveDialogs[0].first, appFile("LogData"));
    EXPECT_EQ(view.saveDialogs[0].second, appFile("LogData/20040612-1.txt"));
    EXPECT_EQ(logLines().size(), 2u);

    // An existing file chosen in the dialog is replaced without a question.
    writeFileBytes(appFile("old.txt"), "old");
    view.saveAnswers.push_back(appFile("old.txt"));
    core->Command6_Click();
    EXPECT_EQ(readFileBytes(appFile("old.txt")), "Zent_Quonda2 v1.00\r\n[2004/06/12 09:05:07]  one\r\n");
    EXPECT_TRUE(machine.shell.messageBoxes.empty());
}

TEST_F(LogActionsTest, CancelledSaveWritesNothingAndEmptiesTheDialogName) {
    view.saveAnswers.push_back(std::nullopt);
    core->Command6_Click();
    EXPECT_EQ(core->dialogFileName(), "");
    EXPECT_FALSE(platform::fileExists(appFile("LogData/20040612-1.txt")));
    EXPECT_TRUE(platform::folderExists(appFile("LogData")));
}

TEST_F(LogActionsTest, LoadReplacesTheViewWithTheFileLinesAsTheyAre) {
    writeFileBytes(appFile("saved.txt"), "a, \"quoted\" ,b\r\n  spaced\r\n");
    view.openAnswers.push_back(appFile("saved.txt"));
    core->Command7_Click();
    EXPECT_THAT(logLines(), ElementsAre("a, \"quoted\" ,b", "  spaced"));
    EXPECT_EQ(core->dialogFileName(), appFile("saved.txt"));

    // Cancelled, or a file that cannot be opened: the view stays.
    view.openAnswers.push_back(std::nullopt);
    view.openAnswers.push_back(appFile("missing.txt"));
    core->Command7_Click();
    core->Command7_Click();
    EXPECT_THAT(logLines(), ElementsAre("a, \"quoted\" ,b", "  spaced"));
    // The Open dialog starts with the file last loaded.
    EXPECT_EQ(view.openDialogs[1].second, appFile("saved.txt"));

    // An empty file gives an empty view, and saving that gives an empty file.
    writeFileBytes(appFile("empty.txt"), "");
    view.openAnswers.push_back(appFile("empty.txt"));
    core->Command7_Click();
    EXPECT_TRUE(logLines().empty());
    view.saveAnswers.push_back(appFile("again.txt"));
    core->Command6_Click();
    EXPECT_EQ(readFileBytes(appFile("again.txt")), "");
}

TEST_F(LogActionsTest, LoadReadsOffTheUiThreadAndASecondLoadMeanwhileIsIgnored) {
    writeFileBytes(appFile("saved.txt"), "a\r\nb\r\n");
    view.openAnswers.push_back(appFile("saved.txt"));
    view.openAnswers.push_back(appFile("saved.txt"));
    machine.pump.hook = [&] { core->Command7_Click(); };
    core->Command7_Click();
    EXPECT_EQ(machine.pump.asideRuns, 1);
    EXPECT_EQ(view.openDialogs.size(), 1u);
    EXPECT_THAT(logLines(), ElementsAre("a", "b"));
}

struct RefusedLoad {
    const char* name;
    std::function<void(const std::string& path)> make;
};

void PrintTo(const RefusedLoad& c, std::ostream* os) { *os << c.name; }

class LogLoadRefused : public LogActionsTest, public ::testing::WithParamInterface<RefusedLoad> {};

// In a child with a time limit: a load that waits on a FIFO or reads a device for
// ever fails the test instead of hanging it.
TEST_P(LogLoadRefused, SaysSoAndLeavesTheView) {
    const std::string path = appFile("chosen.txt");
    GetParam().make(path);
    view.openAnswers.push_back(path);
    const auto outcome = runTimedInChild(
        [&] {
            core->Command7_Click();
            std::string report;
            for (const auto& box : machine.shell.messageBoxes)
                report += box.title + ":" + box.text + ":" + std::to_string(box.style) + "|";
            for (const auto& line : logLines()) report += line + "|";
            return report;
        },
        std::chrono::seconds(10));
    ASSERT_TRUE(outcome.finished) << "the load did not return";
    EXPECT_EQ(outcome.output, "Zent_Quonda2:ファイルを読み込めませんでした。:48|Zent_Quonda2 v1.00|[2004/06/12 09:05:07]  one|");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogLoadRefused,
    ::testing::Values(RefusedLoad{"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
                      RefusedLoad{"linkToDevZero",
                                  [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
                      RefusedLoad{"folder", [](const std::string& p) { std::filesystem::create_directory(p); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LogActionsTest, LoadOfAFileOverTheLimitKeepsTheWholeLinesBeforeTheCutAndSaysSo) {
    // Past its two lines the file runs on without a line end beyond the limit.
    const std::string path = appFile("huge.txt");
    writeFileBytes(path, "line 1\r\nline 2\r\n");
    std::filesystem::resize_file(path, platform::kReadLimit + 100);
    view.openAnswers.push_back(path);
    core->Command7_Click();
    EXPECT_THAT(logLines(), ElementsAre("line 1", "line 2"));
    ASSERT_EQ(messageTexts(), std::vector<std::string>{"ファイルが大きすぎるため、先頭の64MBまでを読み込みました。"});
    EXPECT_EQ(machine.shell.messageBoxes[0].title, "Zent_Quonda2");
}

TEST_F(LogActionsTest, SessionEndLogsAndSavesOnlyWithLogFlag) {
    core->g.settings.LogFlag = 0;
    core->sessionEnding();
    EXPECT_EQ(logLines().size(), 2u);
    EXPECT_FALSE(platform::folderExists(appFile("LogData")));

    core->g.settings.LogFlag = 2;  // any value but 0 counts as on
    core->sessionEnding();
    EXPECT_EQ(logLines().back(), "[2004/06/12 09:05:07]  Windowsが終了されました。");
    EXPECT_EQ(readFileBytes(appFile("LogData/20040612-1.txt")),
              "Zent_Quonda2 v1.00\r\n[2004/06/12 09:05:07]  one\r\n[2004/06/12 09:05:07]  Windowsが終了されました。\r\n");
    EXPECT_EQ(core->dialogFileName(), appFile("LogData/20040612-1.txt"));
}

TEST_F(LogActionsTest, ASaveRequestSavesTheEndOnceAndTheProgramRunsOn) {
    core->form2.Timer1.setInterval(1000);
    core->form2.Timer3.setInterval(200);
    core->sessionSaveRequested();
    const std::string endLine = "[2004/06/12 09:05:07]  Windowsが終了されました。";
    auto endLines = [&] {
        const auto lines = logLines();
        return std::count(lines.begin(), lines.end(), endLine);
    };
    EXPECT_EQ(logLines().back(), endLine);
    EXPECT_THAT(readFileBytes(appFile("LogData/20040612-1.txt")), ::testing::EndsWith(endLine + "\r\n"));
    // The log-out may be cancelled: monitoring goes on.
    EXPECT_TRUE(core->form2.Timer1.ticking());
    EXPECT_TRUE(core->form2.Timer3.ticking());
    EXPECT_EQ(view.ended, 0);

    // A second request, then the real end, with nothing logged meanwhile: nothing twice.
    core->sessionSaveRequested();
    core->sessionEnding();
    EXPECT_EQ(endLines(), 1);
    EXPECT_FALSE(platform::fileExists(appFile("LogData/20040612-2.txt")));

    // Lines logged after a cancelled log-out are saved by the next end, with its own line.
    core->addStampedLine("  later");
    core->sessionEnding();
    EXPECT_EQ(endLines(), 2);
    EXPECT_THAT(readFileBytes(appFile("LogData/20040612-2.txt")), ::testing::EndsWith("  later\r\n" + endLine + "\r\n"));
}

TEST_F(LogActionsTest, ASessionEndSaveThatFailedIsWrittenByTheNextWithoutASecondLine) {
    writeFileBytes(appFile("LogData"), "a file where the folder should be");
    core->sessionSaveRequested();
    const auto linesAfterFirst = logLines().size();
    ::unlink(appFile("LogData").c_str());
    core->sessionEnding();
    EXPECT_EQ(logLines().size(), linesAfterFirst);
    EXPECT_THAT(readFileBytes(appFile("LogData/20040612-1.txt")), ::testing::EndsWith("Windowsが終了されました。\r\n"));
}

TEST_F(LogActionsTest, EachStampReadsTheClockOnce) {
    const int before = machine.system.clockReads;
    core->addStampedLine("  x");
    EXPECT_EQ(machine.system.clockReads, before + 1);
}

}  // namespace
}  // namespace zent::test

namespace zent::test {
namespace {

TEST_F(LogActionsTest, SessionEndStopsTheTimersSoTheFileEndsWithItsLine) {
    core->form2.Timer1.setInterval(1000);
    core->form2.Timer2.setInterval(100);
    core->sessionEnding();
    EXPECT_FALSE(core->form2.Timer1.ticking());
    EXPECT_FALSE(core->form2.Timer2.ticking());
    EXPECT_THAT(readFileBytes(appFile("LogData/20040612-1.txt")),
                ::testing::EndsWith("  Windowsが終了されました。\r\n"));
}

}  // namespace
}  // namespace zent::test
