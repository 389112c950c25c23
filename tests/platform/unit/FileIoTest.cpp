#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "FileIo.h"
#include "ReadStatusName.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using platform::ReadStatus;
using namespace std::chrono_literals;

const char* statusName(ReadStatus status) { return platform::readStatusName(status); }

std::vector<std::string> fileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A file of size bytes that starts with head and holds no data after it.
void makeSparseFile(const std::string& path, const std::string& head, std::size_t size) {
    writeFileBytes(path, head);
    std::filesystem::resize_file(path, size);
}

// ---------------------------------------------------------------------------
// Reading

struct RefusedCase {
    const char* name;
    std::function<void(const TempDir&, const std::string& path)> make;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class ReadRefusesWhatIsNoRegularFile : public ::testing::TestWithParam<RefusedCase> {};

// Each read runs in a child with a time limit: a read that waits for a FIFO's
// writer, or reads a device for ever, fails the test instead of hanging it.
TEST_P(ReadRefusesWhatIsNoRegularFile, AtOnceWithoutReading) {
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    GetParam().make(dir, path);
    const auto outcome = runTimedInChild([&] { return std::string(statusName(platform::readWholeFile(path).status)); }, 5s);
    ASSERT_TRUE(outcome.finished) << "the read did not return";
    EXPECT_EQ(outcome.output, "NotRegular");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRefusesWhatIsNoRegularFile,
    ::testing::Values(
        RefusedCase{"fifoWithoutWriter", [](const TempDir&, const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        RefusedCase{"linkToDevZero", [](const TempDir&, const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        RefusedCase{"folder", [](const TempDir&, const std::string& p) { std::filesystem::create_directory(p); }},
        RefusedCase{"linkToFifo",
                    [](const TempDir& d, const std::string& p) {
                        ASSERT_EQ(::mkfifo(d.file("fifo").c_str(), 0644), 0);
                        std::filesystem::create_symlink(d.file("fifo"), p);
                    }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ReadWholeFileTest, TakesUpToTheLimitAndSaysWhenThereIsMore) {
    TempDir dir;
    struct Case {
        std::size_t size;
        platform::Oversize oversize;
        ReadStatus status;
        std::size_t bytes;
    };
    const std::size_t limit = 1000;
    using platform::Oversize;
    for (const Case& c : {Case{999, Oversize::Refuse, ReadStatus::Ok, 999},
                          Case{1000, Oversize::Refuse, ReadStatus::Ok, 1000},
                          Case{1001, Oversize::Refuse, ReadStatus::TooLarge, 0},
                          Case{0, Oversize::Refuse, ReadStatus::Ok, 0},
                          Case{1000, Oversize::TakeFirst, ReadStatus::Ok, 1000},
                          Case{1001, Oversize::TakeFirst, ReadStatus::TooLarge, 1000}}) {
        const std::string path = dir.file("f" + std::to_string(c.size));
        writeFileBytes(path, std::string(c.size, 'x'));
        const auto read = platform::readWholeFile(path, limit, c.oversize);
        EXPECT_EQ(read.status, c.status) << c.size;
        EXPECT_EQ(read.bytes, std::string(c.bytes, 'x')) << c.size;
    }
}

// Bytes this process has read so far, as the kernel counts them.
std::size_t bytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::size_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

TEST(ReadWholeFileTest, AFileOverTheLimitIsRefusedByItsSizeWithoutReadingIt) {
    TempDir dir;
    const std::string path = dir.file("setting.ini");
    makeSparseFile(path, "[main]\r\ntime=10\r\n", std::size_t{100} << 20);
    const auto outcome = runTimedInChild(
        [&] {
            const std::size_t before = bytesReadByThisProcess();
            const auto read = platform::readWholeFile(path);
            const std::size_t taken = bytesReadByThisProcess() - before;
            return std::string(statusName(read.status)) + " " + std::to_string(read.bytes.size()) + " " +
                   (taken < (std::size_t{1} << 20) ? "unread" : std::to_string(taken) + " bytes read");
        },
        20s);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.output, "TooLarge 0 unread");
}

TEST(ReadWholeFileTest, AFileOverTheLimitGivesItsFirst64MiBWhenAsked) {
    TempDir dir;
    const std::string path = dir.file("huge.txt");
    makeSparseFile(path, "first line\r\n", platform::kReadLimit + (std::size_t{1} << 30));
    const auto outcome = runTimedInChild(
        [&] {
            const auto read = platform::readWholeFile(path, platform::kReadLimit, platform::Oversize::TakeFirst);
            return std::string(statusName(read.status)) + " " + std::to_string(read.bytes.size()) + " " +
                   read.bytes.substr(0, 10);
        },
        20s);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.output, "TooLarge " + std::to_string(platform::kReadLimit) + " first line");
}

TEST(ReadWholeFileTest, MissingAndUnopenable) {
    TempDir dir;
    writeFileBytes(dir.file("plain"), "x");
    EXPECT_EQ(platform::readWholeFile(dir.file("absent")).status, ReadStatus::Missing);
    EXPECT_EQ(platform::readWholeFile(dir.file("plain/below")).status, ReadStatus::Missing);
    std::filesystem::create_symlink("loop", dir.file("loop"));
    EXPECT_EQ(platform::readWholeFile(dir.file("loop")).status, ReadStatus::CannotOpen);
    const std::string content = platform::readWholeFile(dir.file("plain")).bytes;
    EXPECT_EQ(content, "x");
}

// ---------------------------------------------------------------------------
// Writing through a temporary file

TEST(StagedFileTest, TakesOnlyAFreeNameAndLeavesNoTemporary) {
    TempDir dir;
    writeFileBytes(dir.file("taken.txt"), "theirs");
    {
        platform::StagedFile staged;
        ASSERT_TRUE(staged.write(dir.file("log"), "mine"));
        EXPECT_EQ(staged.takeNewName(dir.file("taken.txt")), platform::StagedFile::Taken::Exists);
        EXPECT_EQ(readFileBytes(dir.file("taken.txt")), "theirs");
        EXPECT_EQ(staged.takeNewName(dir.file("free.txt")), platform::StagedFile::Taken::Yes);
    }
    EXPECT_EQ(readFileBytes(dir.file("free.txt")), "mine");
    EXPECT_THAT(fileNames(dir.path()), ::testing::ElementsAre("free.txt", "taken.txt"));

    // One that never gets a name leaves nothing.
    {
        platform::StagedFile staged;
        ASSERT_TRUE(staged.write(dir.file("log"), "lost"));
        EXPECT_EQ(fileNames(dir.path()).size(), 3u);
    }
    EXPECT_THAT(fileNames(dir.path()), ::testing::ElementsAre("free.txt", "taken.txt"));
}

TEST(StagedFileTest, AWriteThatFailsHalfWayLeavesNothing) {
    TempDir dir;
    const auto outcome = runTimedInChild(
        [&] {
            ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing us
            const rlimit limit{4096, 4096};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
            const auto created = platform::createFileExclusively(dir.file("new.txt"), std::string(8000, 'x'));
            return std::string(created == platform::CreateResult::Failed ? "failed" : "written");
        },
        10s);
    EXPECT_EQ(outcome.output, "failed");
    EXPECT_THAT(fileNames(dir.path()), ::testing::IsEmpty());
}

TEST(TemporaryNamesTest, OnlyOurPatternIsRecognised) {
    struct Case {
        const char* name;
        std::optional<std::string> base;
    };
    for (const Case& c : {Case{"setting.ini.tmp1234-56789", "setting.ini"}, Case{"20040612.tmp7-0", "20040612"},
                          Case{"a.tmp.tmp1-2", "a.tmp"}, Case{"setting.ini.tmp", std::nullopt},
                          Case{"setting.ini.tmp12-", std::nullopt}, Case{"setting.ini.tmp-12", std::nullopt},
                          Case{"setting.ini.tmpx-1", std::nullopt}, Case{".tmp1-2", std::nullopt},
                          Case{"setting.ini.tmp1-2.txt", std::nullopt}, Case{"notes.txt", std::nullopt}})
        EXPECT_EQ(platform::temporaryNameBase(c.name), c.base) << c.name;

    TempDir dir;
    const std::string made = platform::temporaryPathFor(dir.file("pcset.ini"));
    EXPECT_EQ(platform::temporaryNameBase(std::filesystem::path(made).filename().string()), "pcset.ini");
}

TEST(TemporaryNamesTest, RemovesOnlyOurOwnLeftovers) {
    TempDir dir;
    for (const char* name : {"setting.ini.tmp1-2", "pcset.ini.tmp33-4", "other.ini.tmp1-2", "setting.ini.tmp1-2x",
                             "setting.ini", "setting.ini.bak"})
        writeFileBytes(dir.file(name), "x");
    std::filesystem::create_directory(dir.file("setting.ini.tmp5-6"));
    std::filesystem::create_symlink(dir.file("setting.ini"), dir.file("pcset.ini.tmp7-8"));
    const auto ours = [](const std::string& base) { return base == "setting.ini" || base == "pcset.ini"; };
    EXPECT_EQ(platform::removeTemporaryFiles(dir.path(), ours), 2u);
    EXPECT_THAT(fileNames(dir.path()),
                ::testing::ElementsAre("other.ini.tmp1-2", "pcset.ini.tmp7-8", "setting.ini", "setting.ini.bak",
                                       "setting.ini.tmp1-2x", "setting.ini.tmp5-6"));
    EXPECT_EQ(platform::removeTemporaryFiles(dir.file("absent"), ours), 0u);
}

// The Save dialog's write: the user's choice may be replaced, but never left cut.
TEST(WriteFileTest, ReplacesTheChosenFileThroughATemporaryKeepingItsMode) {
    TempDir dir;
    writeFileBytes(dir.file("log.txt"), "old");
    ASSERT_EQ(::chmod(dir.file("log.txt").c_str(), 0600), 0);
    ASSERT_TRUE(platform::replaceFileAtomically(dir.file("log.txt"), "new"));
    EXPECT_EQ(readFileBytes(dir.file("log.txt")), "new");
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("log.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_THAT(fileNames(dir.path()), ::testing::ElementsAre("log.txt"));

    // A link chosen in the dialog: the file it points to is written, the link stays.
    std::filesystem::create_directory(dir.file("real"));
    writeFileBytes(dir.file("real/target.txt"), "old");
    std::filesystem::create_symlink(dir.file("real/target.txt"), dir.file("link.txt"));
    ASSERT_TRUE(platform::replaceFileAtomically(dir.file("link.txt"), "through"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt")));
    EXPECT_EQ(readFileBytes(dir.file("real/target.txt")), "through");
}

// Settings, list and cache files that are links: the file at the end of the links
// gets the new text, and the links stay.
struct LinkCase {
    const char* name;
    // Makes dir/setting.ini a link; returns the file it leads to.
    std::function<std::string(const TempDir& dir)> make;
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class ReplaceThroughLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ReplaceThroughLink, WritesTheTargetAndKeepsTheLink) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("real"));
    const std::string target = GetParam().make(dir);
    ASSERT_TRUE(platform::replaceFileAtomically(dir.file("setting.ini"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("setting.ini")));
    EXPECT_EQ(readFileBytes(target), "new");
    EXPECT_EQ(readFileBytes(dir.file("setting.ini")), "new");
    for (const auto& folder : {dir.path(), dir.file("real")})
        for (const auto& name : fileNames(folder)) EXPECT_EQ(platform::temporaryNameBase(name), std::nullopt) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceThroughLink,
    ::testing::Values(
        LinkCase{"absolute",
                 [](const TempDir& d) {
                     writeFileBytes(d.file("real/setting.ini"), "old");
                     std::filesystem::create_symlink(d.file("real/setting.ini"), d.file("setting.ini"));
                     return d.file("real/setting.ini");
                 }},
        LinkCase{"relative",
                 [](const TempDir& d) {
                     writeFileBytes(d.file("real/mine.ini"), "old");
                     std::filesystem::create_symlink("real/mine.ini", d.file("setting.ini"));
                     return d.file("real/mine.ini");
                 }},
        LinkCase{"chainOfLinks",
                 [](const TempDir& d) {
                     writeFileBytes(d.file("real/mine.ini"), "old");
                     std::filesystem::create_symlink("mine.ini", d.file("real/second"));
                     std::filesystem::create_symlink(d.file("real/second"), d.file("setting.ini"));
                     return d.file("real/mine.ini");
                 }},
        LinkCase{"toAFileNotThereYet",
                 [](const TempDir& d) {
                     std::filesystem::create_symlink("real/new.ini", d.file("setting.ini"));
                     return d.file("real/new.ini");
                 }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(WriteFileTest, ALinkLoopIsRefused) {
    TempDir dir;
    std::filesystem::create_symlink("other", dir.file("setting.ini"));
    std::filesystem::create_symlink("setting.ini", dir.file("other"));
    EXPECT_FALSE(platform::replaceFileAtomically(dir.file("setting.ini"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("setting.ini")));
    EXPECT_THAT(fileNames(dir.path()), ::testing::ElementsAre("other", "setting.ini"));
}

// A user who may write the folder but not the file: the rename alone would replace
// it; the file's own mode refuses the write.
struct PermissionCase {
    const char* name;
    mode_t mode;
    bool ownedByTheUser;
    bool throughALink;
    bool written;
};
void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }

class ReplaceForAnOrdinaryUser : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(ReplaceForAnOrdinaryUser, OnlyAFileTheUserMayWriteIsReplaced) {
    const PermissionCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.file("pcset.ini");
    writeFileBytes(file, "\"NG\"\r\n");
    if (!c.ownedByTheUser && ::geteuid() != 0) GTEST_SKIP() << "only root can make a file someone else's";
    ASSERT_TRUE(giveToOrdinaryUser(dir.path()));
    if (c.ownedByTheUser) {
        ASSERT_TRUE(giveToOrdinaryUser(file));
    }
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    std::string path = file;
    if (c.throughALink) {
        path = dir.file("link.ini");
        std::filesystem::create_symlink(file, path);
    }
    const auto outcome = runAsOrdinaryUser(
        [&] { return std::string(platform::replaceFileAtomically(path, "\"OK\"\r\n") ? "written" : "refused"); }, 10s);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.output, c.written ? "written" : "refused");
    EXPECT_EQ(readFileBytes(file), c.written ? "\"OK\"\r\n" : "\"NG\"\r\n");
    for (const auto& name : fileNames(dir.path())) EXPECT_EQ(platform::temporaryNameBase(name), std::nullopt) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceForAnOrdinaryUser,
                         ::testing::Values(PermissionCase{"ownReadOnlyFile", 0444, true, false, false},
                                           PermissionCase{"someoneElsesFile", 0644, false, false, false},
                                           PermissionCase{"readOnlyFileBehindALink", 0444, true, true, false},
                                           PermissionCase{"ownWritableFile", 0644, true, false, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TemporaryNamesTest, LeftoversBesideALinksTargetGoToo) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("real"));
    writeFileBytes(dir.file("real/mine.ini"), "x");
    std::filesystem::create_symlink("real/mine.ini", dir.file("setting.ini"));
    for (const char* name : {"setting.ini.tmp1-2", "real/mine.ini.tmp3-4", "real/setting.ini.tmp5-6"})
        writeFileBytes(dir.file(name), "partial");
    EXPECT_EQ(platform::removeTemporariesOf(dir.file("setting.ini")), 2u);
    EXPECT_THAT(fileNames(dir.path()), ::testing::ElementsAre("real", "setting.ini"));
    EXPECT_THAT(fileNames(dir.file("real")), ::testing::ElementsAre("mine.ini", "setting.ini.tmp5-6"));
}

TEST(WriteFileTest, RefusesWhatIsNoRegularFileWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo.txt").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.file("folder.txt"));
    const auto outcome = runTimedInChild(
        [&] {
            return std::string(platform::replaceFileAtomically(dir.file("fifo.txt"), "x") ? "written" : "refused") + " " +
                   (platform::replaceFileAtomically(dir.file("folder.txt"), "x") ? "written" : "refused");
        },
        5s);
    ASSERT_TRUE(outcome.finished) << "the write waited for a reader";
    EXPECT_EQ(outcome.output, "refused refused");
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo.txt")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.txt")));
}

}  // namespace
}  // namespace zent::test
