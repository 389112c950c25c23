#include <gmock/gmock.h>

#include <filesystem>

#include "../CoreFixture.h"
#include "LogFiles.h"
#include "PrivateTmpfs.h"
#include "SambaServer.h"  // realTestsRequired()

// Log saves on a filesystem that is full: a log file is written whole or not at
// all, the cap says once that it cannot save, and the view stays bounded.
namespace zent::test {
namespace {

using platform::FileInfo3;

constexpr std::size_t kCap = 50000;
const std::string kSaveFailed = "[2004/06/12 09:05:07]  ログを自動保存できませんでした。";
const std::string kOldLinesDropped = "[2004/06/12 09:05:07]  ログを保存できないため古い行を削除しました。";

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Compares file contents without printing megabytes when they differ.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the file holds " << actual.size() << " bytes, expected "
                                         << expected.size() << " bytes that differ";
}

class LogFilesFullDiskTest : public CoreTest {
protected:
    // Mounts the tmpfs and makes it the application folder, LogData in it.
    bool useTmpfs(std::size_t bytes) {
        fs = std::make_unique<PrivateTmpfs>(bytes);
        if (!fs->whyNot().empty()) return false;
        core->g.AppDir = fs->path() + "/";
        return platform::ensureFolder(fs->file("LogData"));
    }
    std::string whyNot() const { return fs ? fs->whyNot() : "no tmpfs"; }

    // Every line appended to the view, in order, even those dropped later.
    // Records every appended line: those the views are told of, and those that a
    // reset of the view takes in before they were told.
    void recordAppends() {
        auto& model = core->form2.lblJu;
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            for (int i = first; i <= last; ++i)
                appended.push_back(core->form2.lblJu.line(static_cast<std::size_t>(i)));
        });
        QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, [this] {
            auto& lines = core->form2.lblJu;
            for (auto i = static_cast<std::size_t>(lines.rowCount()); i < lines.size(); ++i)
                appended.push_back(lines.line(i));
        });
    }
    void logOpenFiles() {
        core->LogOpenFiles();
        core->form2.lblJu.publishAppended();
    }
    std::size_t appendedCount(const std::string& line) const {
        return static_cast<std::size_t>(std::count(appended.begin(), appended.end(), line));
    }

    std::unique_ptr<PrivateTmpfs> fs;
    std::vector<std::string> appended;
};

#define ZENT_REQUIRE_TMPFS(bytes)                                              \
    do {                                                                       \
        if (!useTmpfs(bytes)) {                                                \
            if (realTestsRequired()) FAIL() << whyNot();                       \
            GTEST_SKIP() << whyNot();                                          \
        }                                                                      \
    } while (false)

// Lines as wide as real ones, with multi-byte characters that a cut could split.
const std::string kOpenFileLine = "[2004/06/12 09:05:07]  使用中のﾌｧｲﾙ : /srv/共有/報告書.xls USER : taro";

TEST_F(LogFilesFullDiskTest, SessionEndOnAFullDiskLeavesNoDatedFile) {
    ZENT_REQUIRE_TMPFS(64 * 1024);
    for (int i = 0; i < 200; ++i) core->addLine(kOpenFileLine);
    fs->fill();
    core->g.settings.LogFlag = 1;
    core->sessionEnding();
    EXPECT_THAT(folderEntries(fs->file("LogData")), ::testing::IsEmpty());
}

TEST_F(LogFilesFullDiskTest, CapOnAFullDiskSaysSoOnceKeepsTheViewBoundedAndSavesWholeOnceItCan) {
    ZENT_REQUIRE_TMPFS(24u << 20);
    recordAppends();
    for (std::size_t i = 0; i <= kCap; ++i) core->addLine("line " + std::to_string(i));
    // Room for part of the log: a writer that creates the final name first
    // leaves a cut file here.
    const std::string filler = fs->fill(64 * 1024);
    machine.netApi.openFiles.assign(5000, FileInfo3{});
    for (auto& f : machine.netApi.openFiles) {
        f.fi3_pathname = "/srv/共有/報告書.xls";
        f.fi3_username = "taro";
    }

    for (int tick = 0; tick < 15; ++tick) {
        logOpenFiles();
        ASSERT_THAT(folderEntries(fs->file("LogData")), ::testing::IsEmpty()) << "tick " << tick;
        EXPECT_LE(core->form2.lblJu.size(), 2 * kCap + 5000 + 2) << "tick " << tick;
        // Whatever goes, the newest line stays.
        EXPECT_EQ(logLines().back(), appended.back()) << "tick " << tick;
    }
    EXPECT_EQ(appendedCount(kSaveFailed), 1u);
    EXPECT_GE(appendedCount(kOldLinesDropped), 1u);
    // The oldest lines went first.
    EXPECT_THAT(logLines(), ::testing::Not(::testing::Contains("line 0")));

    // Room again: the next tick saves the whole view to one dated file.
    std::vector<std::string> expected = logLines();
    expected.insert(expected.end(), 5000, kOpenFileLine);
    std::filesystem::remove(filler);
    logOpenFiles();
    EXPECT_THAT(folderEntries(fs->file("LogData")), ::testing::ElementsAre("20040612-1.txt"));
    EXPECT_TRUE(sameBytes(readFileBytes(fs->file("LogData/20040612-1.txt")),
                          core::logFileText(expected, platform::Codepage("UTF-8"))));
    EXPECT_THAT(logLines(), ::testing::ElementsAre("Zent_Quonda2 v1.00", "[2004/06/12 09:05:07]  ログを自動保存しました。"));

    // A new run of failures says so again, once.
    fs->fill(64 * 1024);
    for (std::size_t i = 0; i <= kCap; ++i) core->addLine(kOpenFileLine);
    logOpenFiles();
    logOpenFiles();
    EXPECT_EQ(appendedCount(kSaveFailed), 2u);
    EXPECT_THAT(folderEntries(fs->file("LogData")), ::testing::ElementsAre("20040612-1.txt"));
}

TEST_F(LogFilesFullDiskTest, SaveDialogOnAFullDiskKeepsTheChosenFileAsItWas) {
    ZENT_REQUIRE_TMPFS(1u << 20);
    writeFileBytes(fs->file("old.txt"), "old log\r\n");
    for (int i = 0; i < 20000; ++i) core->addLine(kOpenFileLine);
    fs->fill(16 * 1024);
    view.saveAnswers.push_back(fs->file("old.txt"));
    core->Command6_Click();
    EXPECT_TRUE(sameBytes(readFileBytes(fs->file("old.txt")), "old log\r\n"));
    EXPECT_THAT(folderEntries(fs->path()), ::testing::ElementsAre("LogData", "filler", "old.txt"));
}

}  // namespace
}  // namespace zent::test
