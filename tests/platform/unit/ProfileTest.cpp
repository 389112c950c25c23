#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "Codepage.h"
#include "Profile.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using platform::Codepage;
using platform::GetPrivateProfileSection;
using platform::WritePrivateProfileSection;
using platform::WritePrivateProfileString;

using namespace std::string_literals;

const Codepage kUtf8{"UTF-8"};

// Names of the files in folder, so that a failed write can be shown to leave no temporary behind.
std::vector<std::string> fileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs body in a child process and returns its exit status (-1 when it did not exit).
// Used for what must not leak into the test process: a lowered file size limit, a
// changed user.
int runInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// ---------------------------------------------------------------------------
// Reading a section

struct ReadCase {
    const char* name;
    std::optional<std::string> file;  // empty: no file at all
    const char* section;
    std::string expected;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ProfileReadTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadTable, ReturnsTheSectionLinesEachEndedByNul) {
    const ReadCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    if (c.file) writeFileBytes(path, *c.file);
    EXPECT_EQ(GetPrivateProfileSection(c.section, 32767, path, kUtf8), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileReadTable,
    ::testing::Values(
        ReadCase{"crlf", "[main]\r\ntime=10\r\nopen=0\r\n"s, "main", "time=10\0open=0\0"s},
        ReadCase{"sectionNameIgnoresCase", "[Main]\r\ntime=10\r\n"s, "MAIN", "time=10\0"s},
        ReadCase{"stopsAtTheNextSection", "[a]\r\nx=1\r\n[main]\r\ny=2\r\n[b]\r\nz=3\r\n"s, "main", "y=2\0"s},
        ReadCase{"firstOfTwoSameNamedSections", "[main]\r\nx=1\r\n[main]\r\ny=2\r\n"s, "main", "x=1\0"s},
        ReadCase{"lfOnly", "[main]\ntime=10\nopen=0\n"s, "main", "time=10\0open=0\0"s},
        ReadCase{"lastLineWithoutEnd", "[main]\r\ntime=10"s, "main", "time=10\0"s},
        ReadCase{"blankAndCommentLinesLeftOut", "[main]\r\n\r\n; note\r\n  time=10  \r\n\r\n"s, "main",
                 "time=10\0"s},
        ReadCase{"headerWithBlanks", "  [ main ]  \r\ntime=10\r\n"s, "main", "time=10\0"s},
        ReadCase{"utf8ByteOrderMarkBeforeTheHeader", "\xEF\xBB\xBF[main]\r\ntime=10\r\n"s, "main", "time=10\0"s},
        ReadCase{"invalidBytesBecomeReplacement", "[main]\r\nname=a\xFF\r\n"s, "main", "name=a\xEF\xBF\xBD\0"s},
        ReadCase{"sectionWithoutLines", "[main]\r\n[other]\r\nx=1\r\n"s, "main", ""},
        ReadCase{"missingSection", "[other]\r\ntime=10\r\n"s, "main", ""},
        ReadCase{"noSectionAtAll", "time=10\r\nopen=0\r\n"s, "main", ""},
        ReadCase{"headerNotClosed", "[main\r\ntime=10\r\n"s, "main", ""},
        ReadCase{"emptyFile", ""s, "main", ""},
        ReadCase{"binary", "\x00\xFF\xFE[\x01\x02]\r\n\x80=\x00\r\n"s, "main", ""},
        ReadCase{"missingFile", std::nullopt, "main", ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ProfileRead, CutsTheResultToTheBufferSizeLessTwo) {
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    writeFileBytes(path, "[main]\r\ntime=10\r\nopen=0\r\n");
    const std::string whole = "time=10\0open=0\0"s;  // 15 characters

    EXPECT_EQ(GetPrivateProfileSection("main", 17, path, kUtf8), whole);
    EXPECT_EQ(GetPrivateProfileSection("main", 16, path, kUtf8), whole.substr(0, 14));
    EXPECT_EQ(GetPrivateProfileSection("main", 5, path, kUtf8), "tim");
    EXPECT_EQ(GetPrivateProfileSection("main", 2, path, kUtf8), "");
    EXPECT_EQ(GetPrivateProfileSection("main", 0, path, kUtf8), "");
}

TEST(ProfileRead, CutNeverSplitsACharacter) {
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    writeFileBytes(path, "[main]\r\nname=\xE3\x81\x82\xE3\x81\x84\r\n");  // name=あい
    // Room for "name=" and one byte of "あ": the partial character is left out.
    const std::string cut = GetPrivateProfileSection("main", 8, path, kUtf8);
    EXPECT_EQ(cut, "name=");
    EXPECT_EQ(platform::sanitizeUtf8(cut), cut);
    EXPECT_EQ(GetPrivateProfileSection("main", 10, path, kUtf8), "name=\xE3\x81\x82");
}

TEST(ProfileRead, ConvertsFromTheCodePage) {
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    writeFileBytes(path, "[\x83\x81\x83\x43\x83\x93]\r\nkey=\xB5\xCC\xDF\xBC\xAE\xDD\r\n");  // [メイン] key=ｵﾌﾟｼｮﾝ
    EXPECT_EQ(GetPrivateProfileSection("メイン", 32767, path, Codepage("CP932")), "key=ｵﾌﾟｼｮﾝ\0"s);
}

// A file from a Japanese Windows machine, under a UTF-8 locale: its text is read as
// CP932, and a write keeps the file in CP932, lines it does not touch byte for byte.
TEST(ProfileRead, AFileNotValidInTheLocaleIsReadAsCp932AndWrittenBackInIt) {
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    const std::string other = "[\x83\x81\x83\x82]\r\n\x83\x7A\x83\x58\x83\x67=\x82\xA0\r\n";  // [メモ] ホスト=あ
    writeFileBytes(path, other + "[main]\r\ntime=\x82\x50\x82\x4F\r\n");                      // time=１０
    EXPECT_EQ(GetPrivateProfileSection("main", 32767, path, kUtf8), "time=１０\0"s);
    EXPECT_EQ(GetPrivateProfileSection("メモ", 32767, path, kUtf8), "ホスト=あ\0"s);

    ASSERT_TRUE(WritePrivateProfileString("main", "open", "ｵﾌﾟｼｮﾝ", path, kUtf8));
    EXPECT_EQ(readFileBytes(path), other + "[main]\r\ntime=\x82\x50\x82\x4F\r\nopen=\xB5\xCC\xDF\xBC\xAE\xDD\r\n");
    ASSERT_TRUE(WritePrivateProfileSection("main", "time=２０\0"s, path, kUtf8));
    EXPECT_EQ(readFileBytes(path), other + "[main]\r\ntime=\x82\x51\x82\x4F\r\n");
}

// ---------------------------------------------------------------------------
// Writing a whole section

struct SectionCase {
    const char* name;
    std::optional<std::string> before;
    const char* section;
    std::string text;
    std::string after;
};
void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class ProfileSectionWriteTable : public ::testing::TestWithParam<SectionCase> {};

TEST_P(ProfileSectionWriteTable, ReplacesTheSectionAndKeepsTheRest) {
    const SectionCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    if (c.before) writeFileBytes(path, *c.before);
    ASSERT_TRUE(WritePrivateProfileSection(c.section, c.text, path, kUtf8));
    EXPECT_EQ(readFileBytes(path), c.after);
    EXPECT_EQ(fileNames(dir.path()), std::vector<std::string>{"setting.ini"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileSectionWriteTable,
    ::testing::Values(
        SectionCase{"createsAMissingFile", std::nullopt, "main", "time=10\0open=0\0"s,
                    "[main]\r\ntime=10\r\nopen=0\r\n"},
        SectionCase{"replacesEveryLineOfTheSection", "[main]\r\ntime=5\r\nextra=1\r\n; c\r\n"s, "main",
                    "time=10\0open=0\0"s, "[main]\r\ntime=10\r\nopen=0\r\n"},
        // Other sections keep their own line ends, blanks, comments and odd spacing.
        SectionCase{"otherSectionsByteForByte", "[a]\nx = 1 \n;c\n[MAIN]\r\ntime=5\r\n[b]\r\n  y=2\r\n\r\n"s, "main",
                    "time=10\0"s, "[a]\nx = 1 \n;c\n[MAIN]\r\ntime=10\r\n[b]\r\n  y=2\r\n\r\n"},
        SectionCase{"appendsAMissingSection", "[a]\r\nx=1\r\n"s, "main", "time=10\0"s,
                    "[a]\r\nx=1\r\n[main]\r\ntime=10\r\n"},
        SectionCase{"endsAnUnendedLastLineFirst", "[a]\r\nx=1"s, "main", "time=10\0"s,
                    "[a]\r\nx=1\r\n[main]\r\ntime=10\r\n"},
        SectionCase{"headerOnTheUnendedLastLine", "[a]\r\nx=1\r\n[main]"s, "main", "time=10\0"s,
                    "[a]\r\nx=1\r\n[main]\r\ntime=10\r\n"},
        SectionCase{"keepsAByteOrderMark", "\xEF\xBB\xBF[main]\r\ntime=5\r\n"s, "main", "time=10\0"s,
                    "\xEF\xBB\xBF[main]\r\ntime=10\r\n"},
        SectionCase{"emptyPiecesLeftOut", "[main]\r\ntime=5\r\n"s, "main", "\0time=10\0\0"s,
                    "[main]\r\ntime=10\r\n"},
        SectionCase{"noSectionInTheFile", "garbage\x01\r\n"s, "main", "time=10\0"s,
                    "garbage\x01\r\n[main]\r\ntime=10\r\n"},
        SectionCase{"emptyFile", ""s, "main", "time=10\0"s, "[main]\r\ntime=10\r\n"}),
    [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------
// Writing one key

struct KeyCase {
    const char* name;
    std::optional<std::string> before;
    const char* key;
    const char* value;
    std::string after;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ProfileKeyWriteTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ProfileKeyWriteTable, SetsTheKeyInPlaceOrAtTheEndOfItsSection) {
    const KeyCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    if (c.before) writeFileBytes(path, *c.before);
    ASSERT_TRUE(WritePrivateProfileString("main", c.key, c.value, path, kUtf8));
    EXPECT_EQ(readFileBytes(path), c.after);
    EXPECT_EQ(fileNames(dir.path()), std::vector<std::string>{"setting.ini"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileKeyWriteTable,
    ::testing::Values(
        KeyCase{"createsAMissingFile", std::nullopt, "time", "10", "[main]\r\ntime=10\r\n"},
        KeyCase{"inPlace", "[main]\r\ntime=5\r\nopen=0\r\n"s, "time", "10", "[main]\r\ntime=10\r\nopen=0\r\n"},
        KeyCase{"keyNameIgnoresCase", "[main]\r\n  TIME = 5\r\nopen=0\r\n"s, "time", "10",
                "[main]\r\ntime=10\r\nopen=0\r\n"},
        KeyCase{"sameKeyInAnotherSectionUntouched", "[a]\r\ntime=1\r\n[main]\r\ntime=5\r\n"s, "time", "10",
                "[a]\r\ntime=1\r\n[main]\r\ntime=10\r\n"},
        KeyCase{"appendedAfterTheLastKeyBeforeBlanksAndTheNextSection",
                "[main]\r\ntime=10\r\n\r\n[b]\nx=1\n"s, "open", "0", "[main]\r\ntime=10\r\nopen=0\r\n\r\n[b]\nx=1\n"},
        KeyCase{"appendedToAnEmptySection", "[main]\r\n[b]\r\n"s, "open", "0", "[main]\r\nopen=0\r\n[b]\r\n"},
        KeyCase{"appendedAfterAnUnendedLastLine", "[main]\r\ntime=10"s, "open", "0", "[main]\r\ntime=10\r\nopen=0\r\n"},
        KeyCase{"commentThatLooksLikeTheKeyIsNotTheKey", "[main]\r\n;time=1\r\n"s, "time", "10",
                "[main]\r\ntime=10\r\n;time=1\r\n"},
        KeyCase{"lfOnlyFileKeepsItsOtherLines", "[main]\ntime=5\nopen=0\n"s, "open", "1",
                "[main]\ntime=5\nopen=1\r\n"},
        KeyCase{"sectionAppendedWhenMissing", "[a]\r\nx=1\r\n"s, "time", "10", "[a]\r\nx=1\r\n[main]\r\ntime=10\r\n"},
        KeyCase{"binaryFileWithoutSection", "\x00\xFF\x01"s, "time", "10", "\x00\xFF\x01\r\n[main]\r\ntime=10\r\n"s},
        KeyCase{"emptyFile", ""s, "time", "10", "[main]\r\ntime=10\r\n"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ProfileKeyWrite, SuccessiveWritesBuildTheSectionInOrder) {
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    for (const auto& [key, value] : {std::pair{"time", "10"}, {"open", "0"}, {"start", "1"}})
        ASSERT_TRUE(WritePrivateProfileString("main", key, value, path, kUtf8));
    EXPECT_EQ(readFileBytes(path), "[main]\r\ntime=10\r\nopen=0\r\nstart=1\r\n");
    EXPECT_EQ(GetPrivateProfileSection("main", 32767, path, kUtf8), "time=10\0open=0\0start=1\0"s);
}

TEST(ProfileKeyWrite, WritesInTheCodePage) {
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    const Codepage cp932("CP932");
    ASSERT_TRUE(WritePrivateProfileString("main", "name", "ｵﾌﾟｼｮﾝ€", path, cp932));
    EXPECT_EQ(readFileBytes(path), "[main]\r\nname=\xB5\xCC\xDF\xBC\xAE\xDD?\r\n");
    EXPECT_EQ(GetPrivateProfileSection("main", 32767, path, cp932), "name=ｵﾌﾟｼｮﾝ?\0"s);
}

// ---------------------------------------------------------------------------
// Failures leave the file that was there

using Writer = std::function<bool(const std::string& path)>;

struct WriterCase {
    const char* name;
    Writer write;
};
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

const WriterCase kWriters[] = {
    {"section", [](const std::string& p) { return WritePrivateProfileSection("main", "time=1\0"s, p, kUtf8); }},
    {"key", [](const std::string& p) { return WritePrivateProfileString("main", "time", "1", p, kUtf8); }},
};

class ProfileWriteFailure : public ::testing::TestWithParam<WriterCase> {};

TEST_P(ProfileWriteFailure, PathThatIsAFolderOrInAMissingFolder) {
    TempDir dir;
    const std::string folder = dir.file("setting.ini");
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(GetParam().write(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(GetParam().write(dir.file("missing/setting.ini")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST_P(ProfileWriteFailure, UnwritableFolderReturnsFalseAndKeepsTheFile) {
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    const std::string original = "[main]\r\ntime=5\r\n";
    writeFileBytes(path, original);
    ::chmod(path.c_str(), 0644);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    // Root writes anywhere: the child gives up root for an unprivileged user first.
    const int status = runInChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
        return GetParam().write(path) ? 1 : 0;
    });
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(status, 0) << "1: the write reported success, 2: could not drop root";
    EXPECT_EQ(readFileBytes(path), original);
    EXPECT_EQ(fileNames(dir.path()), std::vector<std::string>{"setting.ini"});
}

TEST_P(ProfileWriteFailure, WriteThatFailsHalfWayKeepsTheOldBytes) {
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    // Long enough that the new file cannot be written under the size limit set below.
    const std::string original = "[main]\r\ntime=5\r\n[pad]\r\n" + std::string(8000, 'x') + "=1\r\n";
    writeFileBytes(path, original);
    const int status = runInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing us
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        return GetParam().write(path) ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "1: the write reported success, 2: no size limit";
    EXPECT_EQ(readFileBytes(path), original);
    EXPECT_EQ(fileNames(dir.path()), std::vector<std::string>{"setting.ini"});
}

TEST_P(ProfileWriteFailure, ReplacementKeepsTheFileMode) {
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    writeFileBytes(path, "[main]\r\ntime=5\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(GetParam().write(path));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readFileBytes(path), "[main]\r\ntime=1\r\n");
}

TEST_P(ProfileWriteFailure, AFileTheUserMayNotWriteIsLeftAsItWas) {
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    const std::string original = "[main]\r\ntime=5\r\n";
    writeFileBytes(path, original);
    // The folder is the user's own, the file read-only: only the file's mode refuses.
    ASSERT_TRUE(giveToOrdinaryUser(dir.path()));
    ASSERT_TRUE(giveToOrdinaryUser(path));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const int status = runInChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
        return GetParam().write(path) ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "1: the write reported success, 2: could not drop root";
    EXPECT_EQ(readFileBytes(path), original);
    EXPECT_EQ(fileNames(dir.path()), std::vector<std::string>{"setting.ini"});
}

TEST_P(ProfileWriteFailure, ALinkIsWrittenThroughToItsTarget) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("shared"));
    writeFileBytes(dir.file("shared/setting.ini"), "[main]\r\ntime=5\r\n");
    std::filesystem::create_symlink("shared/setting.ini", dir.file("setting.ini"));
    ASSERT_TRUE(GetParam().write(dir.file("setting.ini")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("setting.ini")));
    EXPECT_EQ(readFileBytes(dir.file("shared/setting.ini")), "[main]\r\ntime=1\r\n");
    EXPECT_EQ(fileNames(dir.file("shared")), std::vector<std::string>{"setting.ini"});
}

INSTANTIATE_TEST_SUITE_P(Writers, ProfileWriteFailure, ::testing::ValuesIn(kWriters),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zent::test
