#include <gmock/gmock.h>

#include "../CoreFixture.h"
#include "LogFiles.h"

namespace zent::test {
namespace {

using ::testing::ElementsAre;

class LogFilesTest : public CoreTest {
protected:
    void SetUp() override { platform::ensureFolder(appFile("LogData")); }
    std::string dated(unsigned n) const { return appFile("LogData/20040612-" + std::to_string(n) + ".txt"); }
    platform::Codepage utf8{"UTF-8"};
};

TEST_F(LogFilesTest, SearchTakesTheFirstFreeNumberAndYieldsPerCandidate) {
    writeFileBytes(dated(1), "one");
    writeFileBytes(dated(3), "three");
    EXPECT_EQ(core::findFreeDatedName(core->g.AppDir, "20040612", machine.pump), dated(2));
    EXPECT_EQ(machine.pump.yields, 2);
    writeFileBytes(dated(2), "two");
    EXPECT_EQ(core::findFreeDatedName(core->g.AppDir, "20040612", machine.pump), dated(4));
    // Another day starts again at 1.
    EXPECT_EQ(core::findFreeDatedName(core->g.AppDir, "20040613", machine.pump),
              appFile("LogData/20040613-1.txt"));
}

TEST_F(LogFilesTest, SaveNeverReplacesAFileThatAppearsDuringTheSearch) {
    // Another writer takes number 1 while the search yields.
    machine.pump.hook = [&] {
        if (!platform::fileExists(dated(1))) writeFileBytes(dated(1), "theirs");
    };
    const auto written =
        core::saveToNewDatedFile(core->g.AppDir, "20040612", {"a", "b"}, utf8, machine.pump);
    ASSERT_TRUE(written);
    EXPECT_EQ(readFileBytes(dated(1)), "theirs");
    EXPECT_EQ(*written, dated(2));
    EXPECT_EQ(readFileBytes(dated(2)), "a\r\nb\r\n");
}

TEST_F(LogFilesTest, SaveCreatesTheLogFolderAndFailsQuietlyWhenItCannot) {
    TempDir other;
    const std::string appDir = other.path() + "/";
    ASSERT_TRUE(core::saveToNewDatedFile(appDir, "20040612", {}, utf8, machine.pump));
    EXPECT_EQ(readFileBytes(other.file("LogData/20040612-1.txt")), "");

    writeFileBytes(other.file("blocker"), "a file where the app folder should be");
    EXPECT_FALSE(core::saveToNewDatedFile(other.file("blocker") + "/", "20040612", {"x"}, utf8, machine.pump));
}

TEST_F(LogFilesTest, FileFormatIsOneCodePageLinePerViewLine) {
    const std::vector<std::string> lines{"[2004/06/12 09:05:07]  使用中のﾌｧｲﾙ : a,\"b\"", "", "last"};
    EXPECT_EQ(core::logFileText(lines, utf8), "[2004/06/12 09:05:07]  使用中のﾌｧｲﾙ : a,\"b\"\r\n\r\nlast\r\n");
    platform::Codepage cp932("CP932");
    const std::string narrow = core::logFileText({"ｵﾌﾟｼｮﾝ"}, cp932);
    EXPECT_EQ(narrow, "\xb5\xcc\xdf\xbc\xae\xdd\r\n");

    writeFileBytes(appFile("in.txt"), narrow + "LF only\nno end");
    EXPECT_EQ(core::readLogFile(appFile("in.txt"), cp932).lines,
              (std::vector<std::string>{"ｵﾌﾟｼｮﾝ", "LF only", "no end"}));
    writeFileBytes(appFile("empty.txt"), "");
    const auto empty = core::readLogFile(appFile("empty.txt"), utf8);
    EXPECT_EQ(empty.status, platform::ReadStatus::Ok);
    EXPECT_EQ(empty.lines, std::vector<std::string>{});
    EXPECT_EQ(core::readLogFile(appFile("missing.txt"), utf8).status, platform::ReadStatus::Missing);

    // A log written on a Japanese Windows machine, loaded under a UTF-8 locale.
    EXPECT_EQ(core::readLogFile(appFile("in.txt"), utf8).lines,
              (std::vector<std::string>{"ｵﾌﾟｼｮﾝ", "LF only", "no end"}));
}

}  // namespace
}  // namespace zent::test
