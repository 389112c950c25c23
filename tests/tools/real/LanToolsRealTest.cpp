#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "NetnsLab.h"
#include "SambaServer.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using namespace std::chrono_literals;

// The LAN tools on the real machine, run by the probe inside the clients'
// namespace of a LAN of the test's own: a Samba server (smbd and nmbd, the
// workgroup's master browser) on the other end of a veth pair whose MAC is fixed.
class LanToolsRealTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!sambaUnavailableReason().empty()) return;
        // nmbd's election is its own: a server that has not become the master browser
        // in a minute is started again (twice at most), and the last stuck one's log is
        // kept for the report.
        for (int attempt = 0; attempt < 3 && !mastered; ++attempt) {
            if (server) earlierLog = server->logTail();
            server.reset();
            server = std::make_unique<SambaServer>(SambaServerOptions{true, true});
            mastered = server->awaitMasterBrowser(60s);
        }
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        ZENT_REQUIRE_SAMBA();
        ASSERT_NE(server, nullptr);
        ASSERT_TRUE(mastered) << "nmbd did not become the master browser:\n"
                              << earlierLog << "\n(started again)\n" << server->logTail();
    }

    // Runs the probe in the clients' namespace with the clients' conf; what it
    // gave, or the reason it failed.
    struct ProbeRun {
        int exitCode = -1;
        std::string result;
        std::string printed;
    };
    ProbeRun probe(const std::vector<std::string>& args) const {
        const std::string file = dir.file("probe.out");
        std::vector<std::string> argv{"/usr/bin/env", "ZENT_SMB_CLIENT_CONF=" + server->clientConfPath(),
                                      "QT_QPA_PLATFORM=offscreen", "ip", "netns", "exec", server->clientNetns(),
                                      ZENT_TOOLS_PROBE, file};
        argv.insert(argv.end(), args.begin(), args.end());
        const CommandResult run = runCommand(argv, 150s);
        return {run.exitCode, readFileBytes(file), run.output};
    }

    TempDir dir;

    static std::unique_ptr<SambaServer> server;
    static bool mastered;
    static std::string earlierLog;
};

std::unique_ptr<SambaServer> LanToolsRealTest::server;
bool LanToolsRealTest::mastered = false;
std::string LanToolsRealTest::earlierLog;

std::string upper(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST_F(LanToolsRealTest, TheListShowsTheWorkgroupAndItsServerWithAddressAndMac) {
    // A browse list is complete a moment after the master browser is found.
    ProbeRun run;
    const std::string line = SambaServer::netbiosName() + "," + SambaServer::lanAddress() + "," +
                             upper(SambaServer::lanMac()) + "\r\n";
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    do {
        run = probe({"survey"});
        if (run.result.find(line) != std::string::npos) break;
        std::this_thread::sleep_for(2s);
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(run.exitCode, 0) << run.printed;
    EXPECT_EQ(run.result, "Microsoft Windows Network\r\n【" + SambaServer::workgroup() + "】\r\n" + line)
        << run.printed << server->logTail();
}

TEST_F(LanToolsRealTest, AMessageToTheServersNameArrives) {
    const ProbeRun run = probe({"send", SambaServer::netbiosName(), "LAN経由のメッセージ"});
    EXPECT_EQ(run.result, "0") << run.printed << server->logTail();
    // The sender is the computer name of the machine the probe runs on.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::string received;
    while (received.empty() && std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : std::filesystem::directory_iterator(server->sharePath())) {
            if (entry.path().filename().string().rfind("message-from-", 0) == 0)
                received = readFileBytes(entry.path().string());
        }
        if (received.empty()) std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(received, "LAN経由のメッセージ");
}

}  // namespace
}  // namespace zent::test
