#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "../CoreFixture.h"
#include "LogFiles.h"

// A process killed while it saves its log leaves no dated log file that is cut
// short; what it was writing is removed at the next start.
namespace zent::test {
namespace {

class LogFilesKillTest : public CoreTest {
protected:
    std::string logFolder() const { return appFile("LogData"); }

    // "YYYYMMDD-N.txt".
    static bool isDatedName(const std::string& name) {
        const auto digits = [&](std::size_t from, std::size_t to) {
            return to > from && std::all_of(name.begin() + static_cast<long>(from), name.begin() + static_cast<long>(to),
                                            [](char c) { return c >= '0' && c <= '9'; });
        };
        const auto dot = name.size() >= 4 ? name.size() - 4 : 0;
        return name.size() > 13 && digits(0, 8) && name[8] == '-' && digits(9, dot) && name.compare(dot, 4, ".txt") == 0;
    }

    // Dated files and other files in LogData.
    std::pair<std::vector<std::string>, std::vector<std::string>> logFolderFiles() const {
        std::vector<std::string> datedFiles, others;
        for (const auto& entry : std::filesystem::directory_iterator(logFolder())) {
            const std::string name = entry.path().filename().string();
            (isDatedName(name) ? datedFiles : others).push_back(name);
        }
        return {datedFiles, others};
    }

    // A child that saves the view to new dated files, one after the other, until killed.
    pid_t startSaver(const std::vector<std::string>& lines) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            platform::sim::SimEventPump pump;
            const platform::Codepage utf8("UTF-8");
            while (true) core::saveToNewDatedFile(core->g.AppDir, "20040612", lines, utf8, pump);
        }
        return pid;
    }
};

TEST_F(LogFilesKillTest, KillDuringASaveLeavesOnlyWholeDatedFilesAndTheNextStartRemovesTheRest) {
    std::vector<std::string> lines;
    for (int i = 0; i < 100000; ++i)
        lines.push_back("[2004/06/12 09:05:07]  使用中のﾌｧｲﾙ : /srv/共有/" + std::to_string(i) + ".xls USER : taro");
    const std::string whole = core::logFileText(lines, platform::Codepage("UTF-8"));
    ASSERT_TRUE(platform::ensureFolder(logFolder()));

    std::mt19937 random(12345);
    bool killedMidWrite = false;
    for (int round = 0; round < 12; ++round) {
        const pid_t saver = startSaver(lines);
        ASSERT_GT(saver, 0);
        // Once it has saved a file it is in its loop.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const std::size_t before = logFolderFiles().first.size();
        while (logFolderFiles().first.size() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (round % 2 == 0) {
            // Kill it the moment a file shows up under another name than a dated one: mid-write.
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (logFolderFiles().second.empty() && std::chrono::steady_clock::now() < deadline) {
            }
        } else {
            // Or anywhere in its next saves.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
        }
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);

        const auto [datedFiles, others] = logFolderFiles();
        ASSERT_FALSE(datedFiles.empty()) << "round " << round;
        for (const auto& name : datedFiles) {
            const std::string bytes = readFileBytes(logFolder() + "/" + name);
            ASSERT_TRUE(bytes == whole) << name << " holds " << bytes.size() << " of " << whole.size()
                                        << " bytes after the kill in round " << round;
        }
        killedMidWrite = killedMidWrite || !others.empty();
    }
    ASSERT_TRUE(killedMidWrite) << "no kill landed inside a write";

    const auto datedBefore = logFolderFiles().first;
    ASSERT_TRUE(core->Main(dir.path()));
    const auto [datedAfter, othersAfter] = logFolderFiles();
    EXPECT_THAT(othersAfter, ::testing::IsEmpty());
    EXPECT_EQ(datedAfter.size(), datedBefore.size());
}

}  // namespace
}  // namespace zent::test
