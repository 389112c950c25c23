#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "Codepage.h"

namespace zent::test {
namespace {

using platform::Codepage;
using platform::sanitizeUtf8;

using namespace std::string_literals;

// Text and its bytes in the code page, both ways.
struct RoundTripCase {
    const char* name;
    const char* codeset;
    std::string utf8;
    std::string narrow;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class CodepageRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CodepageRoundTrip, ConvertsBothWays) {
    const RoundTripCase& c = GetParam();
    const Codepage codepage(c.codeset);
    EXPECT_EQ(codepage.toNarrow(c.utf8), c.narrow);
    EXPECT_EQ(codepage.toUtf8(c.narrow), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodepageRoundTrip,
    ::testing::Values(
        RoundTripCase{"utf8Ascii", "UTF-8", "time=10", "time=10"},
        RoundTripCase{"utf8Japanese", "UTF-8", "既に起動されています。", "既に起動されています。"},
        RoundTripCase{"utf8EmbeddedNul", "UTF-8", "a\0b"s, "a\0b"s},
        RoundTripCase{"cp932HalfWidthKana", "CP932", "ｵﾌﾟｼｮﾝ(&O)", "\xB5\xCC\xDF\xBC\xAE\xDD(&O)"},
        RoundTripCase{"cp932Kanji", "CP932", "終了してもよろしいでしょうか",
                      "\x8F\x49\x97\xB9\x82\xB5\x82\xC4\x82\xE0\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5"
                      "\x82\xB5\x82\xE5\x82\xA4\x82\xA9"},
        // Characters where the Windows code page differs from plain Shift-JIS.
        RoundTripCase{"cp932WindowsOnlyCharacters", "CP932", "①～－∥￢", "\x87\x40\x81\x60\x81\x7C\x81\x61\x81\xCA"},
        RoundTripCase{"cp932EmbeddedNul", "CP932", "ｱ\0ｲ"s, "\xB1\0\xB2"s},
        RoundTripCase{"cp932Empty", "CP932", "", ""}),
    [](const auto& param) { return std::string(param.param.name); });

// Bytes that are not text in the code page read as U+FFFD, and the rest still converts.
struct BadInputCase {
    const char* name;
    const char* codeset;
    std::string narrow;
    std::string utf8;
};
void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class CodepageBadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(CodepageBadInput, BecomesReplacementCharacters) {
    const BadInputCase& c = GetParam();
    const std::string text = Codepage(c.codeset).toUtf8(c.narrow);
    EXPECT_EQ(text, c.utf8);
    EXPECT_EQ(sanitizeUtf8(text), text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodepageBadInput,
    ::testing::Values(
        BadInputCase{"utf8StrayByte", "UTF-8", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        BadInputCase{"utf8Overlong", "UTF-8", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        BadInputCase{"utf8Surrogate", "UTF-8", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        BadInputCase{"utf8TruncatedAtTheEnd", "UTF-8", "x\xE3\x81", "x\xEF\xBF\xBD\xEF\xBF\xBD"},
        BadInputCase{"utf8AboveUnicode", "UTF-8", "\xF4\x90\x80\x80",
                     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        BadInputCase{"cp932LeadByteAtTheEnd", "CP932", "\xB1\x82", "ｱ\xEF\xBF\xBD"},
        BadInputCase{"cp932BadTrailByte", "CP932", "\x82\x0A\xB1", "\xEF\xBF\xBD\nｱ"},
        BadInputCase{"cp932UnassignedByte", "CP932", "\xA0\xB1", "\xEF\xBF\xBDｱ"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Codepage, CharactersTheCodePageCannotHoldBecomeQuestionMarks) {
    const Codepage cp932("CP932");
    EXPECT_EQ(cp932.toNarrow("ｱ€ｲ😀ｳ"), "\xB1?\xB2?\xB3");
    // Input that is not UTF-8 is marked the same way.
    EXPECT_EQ(cp932.toNarrow("ｱ\xFF\xB2"), "\xB1??");
}

TEST(Codepage, NamesTheCodeSet) {
    struct NameCase {
        const char* given;
        const char* codeset;
        bool utf8;
    };
    for (const NameCase& c : {NameCase{"UTF-8", "UTF-8", true}, NameCase{"utf8", "UTF-8", true},
                              NameCase{"ANSI_X3.4-1968", "UTF-8", true}, NameCase{"C", "UTF-8", true},
                              NameCase{"POSIX", "UTF-8", true}, NameCase{"", "UTF-8", true},
                              NameCase{"SHIFT_JIS", "CP932", false}, NameCase{"Shift-JIS", "CP932", false},
                              NameCase{"sjis", "CP932", false}, NameCase{"WINDOWS-31J", "CP932", false},
                              NameCase{"cp932", "CP932", false}, NameCase{"EUC-JP", "EUC-JP", false}}) {
        const Codepage codepage(c.given);
        EXPECT_EQ(codepage.codeset(), c.codeset) << c.given;
        EXPECT_EQ(codepage.isUtf8(), c.utf8) << c.given;
    }
    // A Shift-JIS name converts as the Windows code page: ① and ～ exist only there.
    EXPECT_EQ(Codepage("SHIFT_JIS").toNarrow("①～"), "\x87\x40\x81\x60");
}

TEST(Codepage, UnknownCodeSetStillGivesValidText) {
    const Codepage unknown("NO-SUCH-CODESET");
    EXPECT_EQ(unknown.toUtf8("ab\xFF"), "ab\xEF\xBF\xBD");
    EXPECT_EQ(unknown.toUtf8("abc"), "abc");
}

// Sets LC_ALL for the scope of one case and puts the process locale back afterwards.
class LocaleScope {
public:
    explicit LocaleScope(const char* lcAll) {
        if (const char* old = std::getenv("LC_ALL")) saved_ = old;
        if (const char* current = std::setlocale(LC_CTYPE, nullptr)) ctype_ = current;
        ::setenv("LC_ALL", lcAll, 1);
    }
    ~LocaleScope() {
        if (saved_) ::setenv("LC_ALL", saved_->c_str(), 1);
        else ::unsetenv("LC_ALL");
        std::setlocale(LC_CTYPE, ctype_.c_str());
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    std::optional<std::string> saved_;
    std::string ctype_ = "C";
};

TEST(Codepage, PlainLocalesCountAsUtf8) {
    for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
        LocaleScope scope(locale);
        const Codepage codepage = Codepage::fromLocale();
        EXPECT_TRUE(codepage.isUtf8()) << locale;
        EXPECT_EQ(codepage.codeset(), "UTF-8") << locale;
        EXPECT_EQ(codepage.toNarrow("ｵﾌﾟｼｮﾝ"), "ｵﾌﾟｼｮﾝ") << locale;
    }
}

}  // namespace
}  // namespace zent::test

namespace zent::test {
namespace {

// Which code page a file's bytes are read in.
struct FileTextCase {
    const char* name;
    const char* locale;
    std::string bytes;
    const char* readAs;
};
void PrintTo(const FileTextCase& c, std::ostream* os) { *os << c.name; }

class CodepageForFileText : public ::testing::TestWithParam<FileTextCase> {};

TEST_P(CodepageForFileText, TakesTheLocaleUnlessCp932ReadsTheBytesBetter) {
    const FileTextCase& c = GetParam();
    EXPECT_EQ(platform::Codepage(c.locale).forFileText(c.bytes).codeset(), c.readAs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodepageForFileText,
    ::testing::Values(
        FileTextCase{"asciiUnderUtf8", "UTF-8", "\"NG\"\r\n", "UTF-8"},
        FileTextCase{"utf8UnderUtf8", "UTF-8", "\"サーバ\"\r\n", "UTF-8"},
        FileTextCase{"cp932UnderUtf8", "UTF-8", "\"\x83\x54\x81\x5B\x83\x6F\"\r\n", "CP932"},  // "サーバ"
        FileTextCase{"cp932HalfWidthKanaUnderUtf8", "UTF-8", "10.0.0.1,\xBB\xB0\xCA\xDE\r\n", "CP932"},  // ｻｰﾊﾞ
        FileTextCase{"utf8WithOneStrayByteStaysUtf8", "UTF-8", "サーバ\xFF", "UTF-8"},
        FileTextCase{"cp932WithAByteNeitherHolds", "UTF-8", "\x83\x54\x81\x5B\x83\x6F\xA0", "CP932"},
        FileTextCase{"anythingUnderCp932", "CP932", "サーバ", "CP932"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Codepage, CanHoldTellsWhetherTextSurvivesTheCodePage) {
    const Codepage cp932("CP932");
    EXPECT_TRUE(cp932.canHold("ｻｰﾊﾞ①～"));
    EXPECT_FALSE(cp932.canHold("PC😀"));
    EXPECT_FALSE(cp932.canHold("a\xFF"));
    EXPECT_TRUE(Codepage("UTF-8").canHold("PC😀"));
    EXPECT_EQ(cp932.invalidSequences("\x83\x54\xA0\x83"), 2u);
    EXPECT_EQ(Codepage("UTF-8").invalidSequences("a\xFF\xC3"), 2u);
}

}  // namespace
}  // namespace zent::test
