#include <filesystem>

#include "../CoreFixture.h"
#include "OptionsModel.h"

namespace zent::test {
namespace {

using core::OptionsModel;

struct EntryCase {
    const char* name;
    std::string entry;
    bool refused;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class ListEntryTable : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ListEntryTable, RefusesWhatWouldBreakAQuotedListLine) {
    EXPECT_EQ(OptionsModel::breaksListFile(GetParam().entry), GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListEntryTable,
    ::testing::Values(EntryCase{"machineName", "KEIRI-PC01", false}, EntryCase{"address", "192.168.0.10", false},
                      EntryCase{"empty", "", false}, EntryCase{"japanese", "経理のＰＣ", false},
                      EntryCase{"commaAndBlanks", " a, b ", false}, EntryCase{"noBreakSpace", "a\u00A0b", false},
                      EntryCase{"lineSeparatorIsNoLineEnd", "a\u2028b", false},
                      EntryCase{"doubleQuote", "a\"b", true}, EntryCase{"lineFeed", "a\nb", true},
                      EntryCase{"carriageReturn", "a\rb", true}, EntryCase{"tab", "a\tb", true},
                      EntryCase{"nul", std::string("a\0b", 3), true}, EntryCase{"unitSeparator", "a\x1F", true},
                      EntryCase{"delete", "a\x7F", true}, EntryCase{"nextLine", "a\u0085b", true},
                      EntryCase{"lastC1", "\u009F", true}),
    [](const auto& param) { return std::string(param.param.name); });

class OptionsModelTest : public CoreTest {
protected:
    void SetUp() override { ASSERT_TRUE(core->Main(dir.path())); machine.shell.messageBoxes.clear(); }
};

TEST_F(OptionsModelTest, AListFileThatCannotBeReadOrWrittenKeepsTheListInMemory) {
    core->g.DenyList[0] = "OK";
    core->g.DenyList[1] = "BAD-PC";
    std::filesystem::remove(appFile("pcset2.ini"));
    std::filesystem::create_directory(appFile("pcset2.ini"));  // in the way of the file
    OptionsModel model(*core);
    core::OptionsFields fields = model.Form_Load();
    EXPECT_TRUE(fields.ckPCNG);  // shows what is enforced now
    EXPECT_EQ(fields.txtPC2[0], "BAD-PC");

    fields.txtPC2[0] = "OTHER";
    fields.txtPC[0] = "GOOD";
    const core::OptionsOkResult result = model.Command1_Click(fields);
    EXPECT_TRUE(result.allowWritten);
    EXPECT_FALSE(result.denyWritten);
    EXPECT_TRUE(result.settingsWritten);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"INIファイル書き込みエラー"});
    EXPECT_EQ(core->g.DenyList[1], "BAD-PC");
    EXPECT_EQ(core->g.AllowList[1], "GOOD");
    EXPECT_TRUE(std::filesystem::is_directory(appFile("pcset2.ini")));
}

TEST_F(OptionsModelTest, ARefusedEntryWritesNoFileAtAll) {
    OptionsModel model(*core);
    core::OptionsFields fields = model.Form_Load();
    std::filesystem::remove(appFile("setting.ini"));
    std::filesystem::remove(appFile("pcset.ini"));
    fields.txtPC2[7] = "a\"b";
    const core::OptionsOkResult result = model.Command1_Click(fields);
    ASSERT_TRUE(result.refused);
    EXPECT_TRUE(result.refused->denyList);
    EXPECT_EQ(result.refused->box, 7u);
    EXPECT_FALSE(std::filesystem::exists(appFile("setting.ini")));
    EXPECT_FALSE(std::filesystem::exists(appFile("pcset.ini")));
    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_NE(messageTexts()[0].find("拒否マシンリストの 8 番目"), std::string::npos);
}

}  // namespace
}  // namespace zent::test
