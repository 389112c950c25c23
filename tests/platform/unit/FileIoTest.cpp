#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "FileIo.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> fileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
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
    ASSERT_TRUE(platform::writeFile(dir.file("log.txt"), "new"));
    EXPECT_EQ(readFileBytes(dir.file("log.txt")), "new");
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("log.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_THAT(fileNames(dir.path()), ::testing::ElementsAre("log.txt"));

    // A link chosen in the dialog: the file it points to is written, the link stays.
    std::filesystem::create_directory(dir.file("real"));
    writeFileBytes(dir.file("real/target.txt"), "old");
    std::filesystem::create_symlink(dir.file("real/target.txt"), dir.file("link.txt"));
    ASSERT_TRUE(platform::writeFile(dir.file("link.txt"), "through"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt")));
    EXPECT_EQ(readFileBytes(dir.file("real/target.txt")), "through");
}

TEST(WriteFileTest, RefusesWhatIsNoRegularFileWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo.txt").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.file("folder.txt"));
    const auto outcome = runTimedInChild(
        [&] {
            return std::string(platform::writeFile(dir.file("fifo.txt"), "x") ? "written" : "refused") + " " +
                   (platform::writeFile(dir.file("folder.txt"), "x") ? "written" : "refused");
        },
        5s);
    ASSERT_TRUE(outcome.finished) << "the write waited for a reader";
    EXPECT_EQ(outcome.output, "refused refused");
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo.txt")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.txt")));
}

}  // namespace
}  // namespace zent::test
