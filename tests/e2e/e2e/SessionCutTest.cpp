#include <gmock/gmock.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <thread>

#include "BuiltProgram.h"
#include "SambaServer.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::HasSubstr;

// The built binary against a real smbd of the test's own: a deny list naming one
// client gets that client cut, while the other stays connected.
class SessionCutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZENT_REQUIRE_SAMBA();
        server = std::make_unique<SambaServer>();
    }
    void TearDown() override {
        killBuiltProgram(program);
        server.reset();
    }

    std::vector<std::string> savedLog() {
        const QStringList files = QDir(QString::fromStdString(dir.file("LogData"))).entryList({"*-*.txt"}, QDir::Files);
        if (files.size() != 1) return {};
        const std::string text = readFileBytes(dir.file("LogData/" + files.first().toStdString()));
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            auto end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    TempDir dir;
    std::unique_ptr<SambaServer> server;
    QProcess program;
};

TEST_F(SessionCutTest, DeniedClientIsCutAndLoggedWhileTheOtherStays) {
    SambaClient& good = server->connect("GOODPC");
    SambaClient& bad = server->connect("BADPC");
    server->addFile("shared.txt", "hello");
    ASSERT_TRUE(good.openFile("shared.txt"));

    writeFileBytes(dir.file("setting.ini"), "[main]\r\ntime=1\r\nstart=1\r\nopen=0\r\nlogflag=1\r\nwindow=0\r\n");
    std::string deny = "\"OK\"\r\n\"BADPC\"\r\n";
    for (int i = 2; i <= 20; ++i) deny += "\"\"\r\n";
    writeFileBytes(dir.file("pcset2.ini"), deny);

    QProcessEnvironment env = builtProgramEnvironment(dir);
    env.insert("ZENT_SMB_CONF", QString::fromStdString(server->confPath()));
    ASSERT_TRUE(startBuiltProgram(program, env));

    // The first tick comes a second after start; the cut follows within 100 ms.
    SambaClient::Probe badState = SambaClient::Probe::Served;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(500ms);
        badState = bad.probe();
        if (badState != SambaClient::Probe::Served) break;
    }
    EXPECT_NE(badState, SambaClient::Probe::Served) << server->logTail();
    EXPECT_EQ(good.probe(), SambaClient::Probe::Served);

    ASSERT_EQ(program.state(), QProcess::Running);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitCode(), 0);

    const auto lines = savedLog();
    ASSERT_FALSE(lines.empty());
    auto has = [&](const std::string& piece) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(piece) != std::string::npos; });
    };
    EXPECT_TRUE(has("  PC : GOODPC USER : " + SambaServer::guestUser() + " OS : "));
    EXPECT_TRUE(has("  PC : BADPC USER : " + SambaServer::guestUser() + " OS : "));
    EXPECT_TRUE(has("  アクセス拒否違反の為､BADPCに対して切断処理を実行しました｡"));
    EXPECT_FALSE(has("  アクセス拒否違反の為､GOODPC"));
    EXPECT_TRUE(has("  使用中のﾌｧｲﾙ : "));
    EXPECT_TRUE(has("shared.txt USER : " + SambaServer::guestUser()));
    EXPECT_THAT(lines.back(), HasSubstr("Windowsが終了されました。"));
}

}  // namespace
}  // namespace zent::test
