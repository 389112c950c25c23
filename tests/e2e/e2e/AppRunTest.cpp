#include <gmock/gmock.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "BuiltProgram.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The real binary, headless, in a folder of the test's own.
class AppRunTest : public ::testing::Test {
protected:
    void start() {
        ASSERT_TRUE(startBuiltProgram(process, builtProgramEnvironment(dir)));
    }
    // Ends the session afterMs after the program holds its instance guard (its icon
    // files appear then), however long a loaded machine took to get there.
    void endSession(int afterMs) {
        for (int i = 0; i < 600 && readFileBytes(dir.file("zentnetdie.ico")).empty(); ++i) QThread::msleep(50);
        QThread::msleep(static_cast<unsigned long>(afterMs));
        ASSERT_EQ(process.state(), QProcess::Running) << "the program ended by itself";
        process.terminate();  // SIGTERM: the end of the desktop session
        ASSERT_TRUE(process.waitForFinished(15000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
    std::vector<std::string> logFile() {
        const QStringList files = QDir(QString::fromStdString(dir.file("LogData"))).entryList({"*-*.txt"}, QDir::Files);
        EXPECT_EQ(files.size(), 1);
        if (files.isEmpty()) return {};
        const std::string text = readFileBytes(dir.file("LogData/" + files.first().toStdString()));
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            const auto end = text.find("\r\n", start);
            if (end == std::string::npos) {
                ADD_FAILURE() << "unterminated last line";
                break;
            }
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    TempDir dir;
    QProcess process;
};

TEST_F(AppRunTest, FirstRunCreatesItsFilesAndSessionEndSavesTheLog) {
    start();
    endSession(1500);
    EXPECT_EQ(readFileBytes(dir.file("setting.ini")),
              "[main]\r\ntime=10\r\nopen=0\r\nstart=1\r\npacket=1\r\nbeep=0\r\nlogflag=1\r\n"
              "backcolor=16777215\r\nfontcolor=0\r\nwindow=1\r\n");
    EXPECT_EQ(readFileBytes(dir.file("pcset.ini")), "\"NG\"\r\n");
    EXPECT_EQ(readFileBytes(dir.file("pcset2.ini")), "\"NG\"\r\n");
    for (const char* icon : {"zentneton.ico", "zentnetoff.ico", "zentnetdie.ico"})
        EXPECT_FALSE(readFileBytes(dir.file(icon)).empty()) << icon;
    const auto lines = logFile();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Zent_Quonda2 v1.00");
    EXPECT_THAT(lines[1], HasSubstr("]  監視を開始しました。Windows起動の経過時間 "));
    EXPECT_THAT(lines[2], HasSubstr("]  Windowsが終了されました。"));
}

TEST_F(AppRunTest, TicksEverySecondAndKeepsRunningUntilTheSessionEnds) {
    writeFileBytes(dir.file("setting.ini"), "[main]\r\ntime=1\r\nstart=1\r\nopen=0\r\nlogflag=1\r\n");
    start();
    endSession(3500);
    const auto lines = logFile();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "Zent_Quonda2 v1.00");
    EXPECT_THAT(lines[1], StartsWith("["));
    EXPECT_THAT(lines[1], HasSubstr("監視を開始しました。"));
    EXPECT_THAT(lines.back(), HasSubstr("Windowsが終了されました。"));
}

TEST_F(AppRunTest, LogFlagOffLeavesNoLogFile) {
    writeFileBytes(dir.file("setting.ini"), "[main]\r\ntime=1\r\nstart=1\r\nlogflag=0\r\n");
    start();
    endSession(1200);
    EXPECT_FALSE(QDir(QString::fromStdString(dir.file("LogData"))).exists());
}

}  // namespace
}  // namespace zent::test

namespace zent::test {
namespace {

TEST_F(AppRunTest, SecondInstanceTouchesNoFileEvenWhenTheSessionEndsUnderIt) {
    writeFileBytes(dir.file("setting.ini"), "[main]\r\ntime=10\r\nstart=1\r\nlogflag=1\r\n");
    start();
    // The list files appear once the first instance holds the guard.
    for (int i = 0; i < 200 && readFileBytes(dir.file("pcset2.ini")).empty(); ++i) QThread::msleep(50);
    ASSERT_FALSE(readFileBytes(dir.file("pcset2.ini")).empty());

    TempDir elsewhere;  // the second instance's working folder
    QProcess second;
    second.setProcessEnvironment(process.processEnvironment());
    second.setWorkingDirectory(QString::fromStdString(elsewhere.path()));
    second.start(ZENT_BINARY_PATH, {});
    ASSERT_TRUE(second.waitForStarted(10000));
    // It shows "既に起動されています。" and waits for OK; the session ends meanwhile.
    QThread::msleep(800);
    EXPECT_EQ(second.state(), QProcess::Running);
    second.terminate();
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QDir(QString::fromStdString(elsewhere.path())).isEmpty());
    EXPECT_FALSE(QDir(QString::fromStdString(dir.file("LogData"))).exists());

    endSession(100);
    const auto lines = logFile();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[2], HasSubstr("Windowsが終了されました。"));
}

}  // namespace
}  // namespace zent::test
