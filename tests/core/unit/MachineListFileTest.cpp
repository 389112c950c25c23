#include <filesystem>

#include "../CoreFixture.h"
#include "MachineListFile.h"

namespace zent::test {
namespace {

using core::MachineList;

class MachineListFileTest : public CoreTest {
protected:
    platform::Codepage utf8{"UTF-8"};
};

TEST_F(MachineListFileTest, MissingFileIsCreatedWithTheSingleItemNG) {
    const std::string path = appFile("pcset.ini");
    core::createListFileIfMissing(path, utf8);
    EXPECT_EQ(readFileBytes(path), "\"NG\"\r\n");
    MachineList list;
    ASSERT_EQ(core::readListFile(path, list, utf8), platform::ReadStatus::Ok);
    EXPECT_EQ(list[0], "NG");
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_EQ(list[i], "");

    // An existing file is left alone.
    writeFileBytes(path, "\"OK\"\r\n\"PC1\"\r\n");
    core::createListFileIfMissing(path, utf8);
    EXPECT_EQ(readFileBytes(path), "\"OK\"\r\n\"PC1\"\r\n");
}

TEST_F(MachineListFileTest, WriterGivesExactly21QuotedLinesAndReadsBack) {
    MachineList list;
    list[0] = "OK";
    list[1] = "PC1";
    list[2] = "192.168.0.5";
    list[20] = "最後";
    const std::string path = appFile("pcset2.ini");
    ASSERT_TRUE(core::writeListFile(path, list, utf8));
    std::string expected = "\"OK\"\r\n\"PC1\"\r\n\"192.168.0.5\"\r\n";
    for (int i = 3; i < 20; ++i) expected += "\"\"\r\n";
    expected += "\"最後\"\r\n";
    EXPECT_EQ(readFileBytes(path), expected);
    MachineList back;
    ASSERT_EQ(core::readListFile(path, back, utf8), platform::ReadStatus::Ok);
    EXPECT_EQ(back, list);
}

TEST_F(MachineListFileTest, ReaderKeepsElementsTheFileDoesNotReachAndIgnoresSurplus) {
    const std::string path = appFile("pcset.ini");
    MachineList list;
    list.fill("old");
    writeFileBytes(path, "\"OK\"\r\n\"A\"\r\n");
    ASSERT_EQ(core::readListFile(path, list, utf8), platform::ReadStatus::Ok);
    EXPECT_EQ(list[0], "OK");
    EXPECT_EQ(list[1], "A");
    EXPECT_EQ(list[2], "old");

    std::string many;
    for (int i = 0; i < 30; ++i) many += "\"item" + std::to_string(i) + "\"\r\n";
    writeFileBytes(path, many);
    ASSERT_EQ(core::readListFile(path, list, utf8), platform::ReadStatus::Ok);
    EXPECT_EQ(list[20], "item20");

    EXPECT_EQ(core::readListFile(appFile("absent.ini"), list, utf8), platform::ReadStatus::Missing);
    EXPECT_EQ(list[20], "item20");
}

TEST(ListItemParserTest, QuotedUnquotedAndSeparators) {
    struct Case {
        std::string text;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases{
        {"\"OK\"\r\n\"PC 1\"\r\n", {"OK", "PC 1"}},
        {"\"a,b\"\r\n", {"a,b"}},
        {"  NG  \r\n pc2 , pc3\n", {"NG", "pc2", "pc3"}},
        {"\"\"\r\n\"\"\r\n", {"", ""}},
        {"\"unterminated", {"unterminated"}},
        {"\"x\" trailing\r\n\"y\"", {"x", "y"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(core::parseListItems(c.text), c.items) << c.text;
}

TEST_F(MachineListFileTest, BinaryOrCp932FilesNeverBreakTheReader) {
    const std::string path = appFile("pcset.ini");
    writeFileBytes(path, std::string("\"\x82\xa0\"\r\n\x00\xff,\"", 10));
    MachineList list;
    EXPECT_EQ(core::readListFile(path, list, utf8), platform::ReadStatus::Ok);
    EXPECT_FALSE(list[0].empty());

    platform::Codepage cp932("CP932");
    writeFileBytes(path, "\"\x82\xa0\"\r\n");  // あ in Shift-JIS
    EXPECT_EQ(core::readListFile(path, list, cp932), platform::ReadStatus::Ok);
    EXPECT_EQ(list[0], "あ");
}

// A list from a Japanese Windows machine, under a UTF-8 locale: read as CP932, and
// written back (the options dialog's OK with the entries untouched) byte for byte.
TEST_F(MachineListFileTest, ACp932FileKeepsItsTextThroughAReadAndAWrite) {
    const std::string path = appFile("pcset.ini");
    std::string before = "\"OK\"\r\n\"\x83\x54\x81\x5B\x83\x6F\"\r\n\"\xBB\xB0\xCA\xDE\"\r\n";  // サーバ, ｻｰﾊﾞ
    for (int k = 3; k < 21; ++k) before += "\"\"\r\n";
    writeFileBytes(path, before);
    MachineList list;
    ASSERT_EQ(core::readListFile(path, list, utf8), platform::ReadStatus::Ok);
    EXPECT_EQ(list[1], "サーバ");
    EXPECT_EQ(list[2], "ｻｰﾊﾞ");
    ASSERT_TRUE(core::writeListFile(path, list, utf8));
    EXPECT_EQ(readFileBytes(path), before);

    // A new entry that CP932 cannot hold: the whole file goes over to the locale's code set.
    list[3] = "PC😀";
    ASSERT_TRUE(core::writeListFile(path, list, utf8));
    EXPECT_TRUE(readFileBytes(path).starts_with("\"OK\"\r\n\"サーバ\"\r\n\"ｻｰﾊﾞ\"\r\n\"PC😀\"\r\n\"\"\r\n"));
    MachineList again;
    ASSERT_EQ(core::readListFile(path, again, utf8), platform::ReadStatus::Ok);
    EXPECT_EQ(again, list);
}

TEST_F(MachineListFileTest, AListThatIsALinkIsWrittenThroughIt) {
    std::filesystem::create_directory(appFile("shared"));
    writeFileBytes(appFile("shared/deny.ini"), "\"NG\"\r\n");
    std::filesystem::create_symlink("shared/deny.ini", appFile("pcset2.ini"));
    MachineList list;
    list[0] = "OK";
    list[1] = "BADPC";
    ASSERT_TRUE(core::writeListFile(appFile("pcset2.ini"), list, utf8));
    EXPECT_TRUE(std::filesystem::is_symlink(appFile("pcset2.ini")));
    EXPECT_TRUE(readFileBytes(appFile("shared/deny.ini")).starts_with("\"OK\"\r\n\"BADPC\"\r\n\"\"\r\n"));
}

}  // namespace
}  // namespace zent::test
