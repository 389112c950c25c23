#include <sys/stat.h>

#include <filesystem>

#include "../CoreFixture.h"
#include "ChildRun.h"
#include "ReadStatusName.h"
#include "SettingsFile.h"
#include "SplitString.h"

namespace zent::test {
namespace {

using core::ReadSettings;
using core::SettingsGlobals;
using core::WriteSettings;
using namespace std::chrono_literals;

class SettingsFileTest : public CoreTest {};

TEST_F(SettingsFileTest, MissingFileIsCreatedWithTheNineDefaultsInOrder) {
    ReadSettings(core->g, machine.platform());
    EXPECT_EQ(readFileBytes(appFile("setting.ini")),
              "[main]\r\ntime=10\r\nopen=0\r\nstart=1\r\npacket=1\r\nbeep=0\r\nlogflag=1\r\n"
              "backcolor=16777215\r\nfontcolor=0\r\nwindow=1\r\n");
    const SettingsGlobals& s = core->g.settings;
    EXPECT_EQ(s.LogInterval, "10");
    EXPECT_EQ(s.OpenFlag, "0");
    EXPECT_EQ(s.StartFlag, 1);
    EXPECT_EQ(s.PacketFlag, 1);
    EXPECT_EQ(s.BeepFlag, 0);
    EXPECT_EQ(s.LogFlag, 1);
    EXPECT_EQ(s.LogColors[0], 16777215);
    EXPECT_EQ(s.LogColors[1], 0);
    EXPECT_EQ(s.WindowFlag, 1);
    EXPECT_TRUE(machine.shell.messageBoxes.empty());
}

struct ReadCase {
    const char* name;
    std::string body;
    std::string time;
    int start;
    int window;
    std::int32_t backcolor;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SettingsReadTable : public SettingsFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadTable, AppliesKeysUpToTheFirstBadValue) {
    const ReadCase& c = GetParam();
    writeSettings(c.body);
    core->g.settings.WindowFlag = 7;  // a previous value that must survive where noted
    ReadSettings(core->g, machine.platform());
    EXPECT_EQ(core->g.settings.LogInterval, c.time);
    EXPECT_EQ(core->g.settings.StartFlag, c.start);
    EXPECT_EQ(core->g.settings.WindowFlag, c.window);
    EXPECT_EQ(core->g.settings.LogColors[0], c.backcolor);
    EXPECT_TRUE(machine.shell.messageBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsReadTable,
    ::testing::Values(
        ReadCase{"all", "time=5\r\nstart=0\r\nwindow=0\r\nbackcolor=255\r\n", "5", 0, 0, 255},
        ReadCase{"capitalKeyIgnored", "Time=5\r\n", "10", 1, 7, 16777215},
        ReadCase{"secondEqualsPassedOver", "time=5=6\r\nstart=0\r\n", "10", 0, 7, 16777215},
        ReadCase{"lettersEndTheReading", "time=3\r\nstart=abc\r\nwindow=0\r\n", "3", 1, 7, 16777215},
        ReadCase{"byteOutOfRangeEndsTheReading", "start=300\r\nwindow=0\r\n", "10", 1, 7, 16777215},
        ReadCase{"lastOfTwiceWins", "time=4\r\ntime=6\r\n", "6", 1, 7, 16777215},
        ReadCase{"negativeColourKept", "backcolor=-2147483633\r\n", "10", 1, 7, -2147483633},
        ReadCase{"colourOutOfRange", "backcolor=99999999999\r\nwindow=0\r\n", "10", 1, 7, 16777215},
        ReadCase{"missingKeysKeepDefaults", "unknown=1\r\n", "10", 1, 7, 16777215},
        ReadCase{"lfOnlyLines", "time=8\nstart=0\n", "8", 0, 7, 16777215}),
    [](const auto& param) { return std::string(param.param.name); });

struct BrokenCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class SettingsBrokenTable : public SettingsFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(SettingsBrokenTable, ShowsTheReadErrorAndKeepsFileAndSettings) {
    writeFileBytes(appFile("setting.ini"), GetParam().bytes);
    core->g.settings.LogInterval = "30";
    ReadSettings(core->g, machine.platform());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"読み込みエラー"});
    EXPECT_EQ(machine.shell.messageBoxes[0].title, "Zent_Quonda2");
    EXPECT_EQ(core->g.settings.LogInterval, "30");
    EXPECT_EQ(readFileBytes(appFile("setting.ini")), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsBrokenTable,
                         ::testing::Values(BrokenCase{"empty", ""}, BrokenCase{"sectionWithoutKeys", "[main]\r\n"},
                                           BrokenCase{"noSection", "time=5\r\nstart=0\r\n"},
                                           BrokenCase{"otherSection", "[other]\r\ntime=5\r\n"},
                                           BrokenCase{"binary", std::string("\x00\xff\x13[ma\x00in\r\n", 11)},
                                           BrokenCase{"truncatedHeader", "[mai"}),
                         [](const auto& param) { return std::string(param.param.name); });

struct RefusedCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    platform::ReadStatus status;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class SettingsRefusedTable : public SettingsFileTest, public ::testing::WithParamInterface<RefusedCase> {};

// The read runs in a child with a time limit: one that waits on a FIFO or reads a
// device for ever fails the test instead of hanging it.
TEST_P(SettingsRefusedTable, IsNotReadAndTheSettingsStayAsTheyWere) {
    const std::string path = appFile("setting.ini");
    GetParam().make(path);
    core->g.settings.LogInterval = "30";
    const auto outcome = runTimedInChild(
        [&] {
            const auto status = ReadSettings(core->g, machine.platform());
            const SettingsGlobals& s = core->g.settings;
            std::string report = platform::readStatusName(status);
            for (const auto& text : messageTexts()) report += "|" + text;
            return report + "|" + s.LogInterval + "," + s.OpenFlag + "," + std::to_string(s.StartFlag) + "," +
                   std::to_string(s.LogFlag) + "," + std::to_string(s.LogColors[0]) + "," +
                   std::to_string(s.WindowFlag);
        },
        std::chrono::seconds(10));
    ASSERT_TRUE(outcome.finished) << "ReadSettings did not return";
    EXPECT_EQ(outcome.output,
              std::string(platform::readStatusName(GetParam().status)) + "|読み込みエラー|30,0,1,1,16777215,1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRefusedTable,
    ::testing::Values(
        RefusedCase{"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                    platform::ReadStatus::NotRegular},
        RefusedCase{"linkToDevZero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
                    platform::ReadStatus::NotRegular},
        RefusedCase{"folder", [](const std::string& p) { std::filesystem::create_directory(p); },
                    platform::ReadStatus::NotRegular},
        RefusedCase{"overTheLimit",
                    [](const std::string& p) {
                        writeFileBytes(p, "[main]\r\ntime=5\r\nstart=0\r\n");
                        std::filesystem::resize_file(p, platform::kReadLimit + 1);
                    },
                    platform::ReadStatus::TooLarge}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingsFileTest, WriteReplacesSectionMainKeepingOtherSectionsByteForByte) {
    const std::string before = "[dns]\nMaxSize = 10 ; kept as it is\n\n[main]\r\ntime=3\r\nstray=1\r\n[tail]\r\nx=1";
    writeFileBytes(appFile("setting.ini"), before);
    core->g.settings.LogInterval = "20";
    core->g.settings.LogColors[0] = static_cast<std::int32_t>(0x80000005u);
    WriteSettings(core->g, machine.platform());
    EXPECT_EQ(readFileBytes(appFile("setting.ini")),
              "[dns]\nMaxSize = 10 ; kept as it is\n\n[main]\r\ntime=20\r\nopen=0\r\nstart=1\r\npacket=1\r\n"
              "beep=0\r\nlogflag=1\r\nbackcolor=-2147483643\r\nfontcolor=0\r\nwindow=1\r\n[tail]\r\nx=1");
    EXPECT_TRUE(machine.shell.messageBoxes.empty());

    // What was written reads back the same.
    core::Globals reread;
    reread.AppDir = core->g.AppDir;
    reread.settings.LogInterval = "";
    ReadSettings(reread, machine.platform());
    EXPECT_EQ(reread.settings.LogInterval, "20");
    EXPECT_EQ(reread.settings.LogColors[0], static_cast<std::int32_t>(0x80000005u));
}

TEST_F(SettingsFileTest, FailedWriteShowsItsMessageAndLeavesTheFile) {
    writeFileBytes(appFile("setting.ini"), "[main]\r\ntime=3\r\n");
    if (::geteuid() == 0) {
        // Root writes anywhere: make the target a folder's name instead.
        core->g.AppDir = dir.path() + "/missing-folder/";
    } else {
        ::chmod(dir.path().c_str(), 0500);
    }
    WriteSettings(core->g, machine.platform());
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"INIファイル書き込みエラー"});
    EXPECT_EQ(readFileBytes(appFile("setting.ini")), "[main]\r\ntime=3\r\n");
}

// What an ordinary user sees: the folder is theirs, setting.ini is read-only.
TEST_F(SettingsFileTest, AFileTheUserMayNotWriteShowsTheWriteErrorAndStaysAsItWas) {
    const std::string before = "[main]\r\ntime=3\r\n";
    writeFileBytes(appFile("setting.ini"), before);
    ASSERT_TRUE(giveToOrdinaryUser(dir.path()));
    ASSERT_TRUE(giveToOrdinaryUser(appFile("setting.ini")));
    ASSERT_EQ(::chmod(appFile("setting.ini").c_str(), 0444), 0);
    core->g.settings.LogInterval = "20";
    const auto outcome = runAsOrdinaryUser(
        [&] {
            WriteSettings(core->g, machine.platform());
            std::string shown;
            for (const auto& text : messageTexts()) shown += text + ";";
            return shown;
        },
        10s);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.output, "INIファイル書き込みエラー;");
    EXPECT_EQ(readFileBytes(appFile("setting.ini")), before);
}

TEST(SplitStringTest, CountsDelimitersAndKeepsEmptyPieces) {
    struct Case {
        std::string text;
        int count;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases{
        {"a=b=c", 2, {"a", "b", "c"}},
        {"word=", 1, {"word", ""}},
        {"", 0, {""}},
        {"plain", 0, {"plain"}},
        {std::string("k=v\0x=y\0", 8), 2, {"k=v", "x=y", ""}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> pieces;
        const std::string delimiter = c.text.find('\0') != std::string::npos ? std::string(1, '\0') : "=";
        EXPECT_EQ(core::SplitString(c.text, delimiter, pieces), c.count) << c.text;
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    std::vector<std::string> many;
    EXPECT_EQ(core::SplitString(std::string(600, ','), ",", many), 600);
    EXPECT_EQ(many.size(), 601u);
}

}  // namespace
}  // namespace zent::test
