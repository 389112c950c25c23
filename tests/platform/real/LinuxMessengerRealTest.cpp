#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include "LinuxNetApi.h"
#include "LinuxSystem.h"
#include "SambaServer.h"
#include "Status.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using namespace std::chrono_literals;
using platform::linuxos::LinuxNetApi;

class CountingPump final : public platform::EventPump {
public:
    int yields = 0;
    void yield() override { ++yields; }
};

// smbclient as PATH finds it before the test puts its stand-in first.
std::string realSmbclient() {
    static const std::string found = [] {
        const char* path = std::getenv("PATH");
        std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
        std::string dir;
        while (std::getline(dirs, dir, ':')) {
            const std::string candidate = dir + "/smbclient";
            if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        return std::string();
    }();
    return found;
}

// Messenger sends of the linux backend to a real smbd of the test's own, which
// writes each message it takes into its share. smbclient is reached on PATH
// through a stand-in that runs the real one inside the server's namespace and
// notes each start; the client conf comes from ZENT_SMB_CLIENT_CONF.
class LinuxMessengerRealTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!sambaUnavailableReason().empty() || realSmbclient().empty()) return;
        server = std::make_unique<SambaServer>(SambaServerOptions{true, false});
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        ZENT_REQUIRE_SAMBA();  // smbclient on PATH among the rest
        ASSERT_NE(server, nullptr);
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";
        std::filesystem::create_directory(dir.file("bin"));
        const std::string standIn = dir.file("bin/smbclient");
        writeFileBytes(standIn, "#!/bin/sh\necho started >> '" + dir.file("starts") + "'\nexec ip netns exec '" +
                                    server->netns() + "' '" + realSmbclient() + "' \"$@\"\n");
        ::chmod(standIn.c_str(), 0755);
        ::setenv("PATH", (dir.file("bin") + ":" + savedPath).c_str(), 1);
        ::setenv("ZENT_SMB_CLIENT_CONF", server->clientConfPath().c_str(), 1);
        computerName = platform::linuxos::LinuxSystem().GetComputerName(16).value_or("");
        ASSERT_FALSE(computerName.empty());
        std::filesystem::remove(server->messageFile(computerName));
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        ::unsetenv("ZENT_SMB_CLIENT_CONF");
    }

    std::uint32_t send(const std::string& to, const std::string& text, const std::string& from = "") {
        return api.NetMessageBufferSend("", to, from, text);
    }
    int smbclientStarts() const {
        const std::string log = readFileBytes(dir.file("starts"));
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }
    // The message the server wrote, once it is there.
    std::string receivedFrom(const std::string& sender) const {
        const std::string file = server->messageFile(sender);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        return readFileBytes(file);
    }

    static std::unique_ptr<SambaServer> server;
    TempDir dir;
    std::string savedPath;
    std::string computerName;
    CountingPump pump;
    LinuxNetApi api{pump};
};

std::unique_ptr<SambaServer> LinuxMessengerRealTest::server;

TEST_F(LinuxMessengerRealTest, AMessageToAnAddressArrivesWithItsTextAndTheComputerAsSender) {
    const std::string text = "会議は3時からです\r\n第2会議室 (50 characters at most)";
    ASSERT_EQ(send("127.0.0.1", text), platform::NERR_Success) << server->logTail();
    // Line ends travel as CR LF; the server stores them as LF.
    EXPECT_EQ(receivedFrom(computerName), "会議は3時からです\n第2会議室 (50 characters at most)");
    EXPECT_GT(pump.yields, 0);  // the UI thread went on while smbclient ran
}

TEST_F(LinuxMessengerRealTest, TheSenderCanOnlyBeThisComputer) {
    EXPECT_EQ(send("127.0.0.1", "hello", "SOMEONEELSE"), platform::ERROR_ACCESS_DENIED);
    EXPECT_EQ(smbclientStarts(), 0);
    // Its own name in any case is this computer.
    std::string lower = computerName;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(send("127.0.0.1", "from me", lower), platform::NERR_Success);
    EXPECT_EQ(receivedFrom(computerName), "from me");
}

TEST_F(LinuxMessengerRealTest, NoServerAtTheAddressOrNoSuchNameIsNameNotFound) {
    EXPECT_EQ(send("127.0.0.2", "hello"), platform::NERR_NameNotFound);  // nothing listens there
    EXPECT_EQ(send("NOSUCHPC", "hello"), platform::NERR_NameNotFound);   // nobody answers for the name
    EXPECT_EQ(smbclientStarts(), 2);
}

TEST_F(LinuxMessengerRealTest, ARecipientThatIsNoNameNorAddressStartsNothing) {
    for (const char* recipient : {"", "bad*name", "-Uroot", "a/b", "MUCH-TOO-LONG-NAME", "PC\n1"})
        EXPECT_EQ(send(recipient, "hello"), platform::NERR_NameNotFound) << recipient;
    EXPECT_EQ(smbclientStarts(), 0);
}

TEST_F(LinuxMessengerRealTest, OnlyTheLocalComputerSends) {
    EXPECT_EQ(api.NetMessageBufferSend("\\\\OTHER", "127.0.0.1", "", "hello"), platform::ERROR_NOT_SUPPORTED);
    EXPECT_EQ(smbclientStarts(), 0);
}

}  // namespace
}  // namespace zent::test
