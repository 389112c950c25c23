#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "LinuxNetApi.h"
#include "SambaServer.h"
#include "Status.h"

namespace zent::test {
namespace {

using namespace std::chrono_literals;
using platform::FileInfo3;
using platform::SessionInfo2;
using platform::linuxos::LinuxNetApi;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::Optional;
using ::testing::StartsWith;

class CountingPump final : public platform::EventPump {
public:
    int yields = 0;
    void yield() override { ++yields; }
};

// The linux backend against a real smbd of the test's own, through ZENT_SMB_CONF.
class LinuxNetApiRealTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZENT_REQUIRE_SAMBA();
        server = std::make_unique<SambaServer>();
        ::setenv("ZENT_SMB_CONF", server->confPath().c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ZENT_SMB_CONF");
        server.reset();
    }

    // Sessions by machine name, from one enumeration that must succeed whole.
    std::map<std::string, SessionInfo2> sessions() {
        std::uint32_t resume = 7;
        const auto page = api.NetSessionEnum2(0xFFFFFFFF, resume);
        EXPECT_EQ(page.status, platform::NERR_Success);
        EXPECT_EQ(resume, 0u);
        EXPECT_EQ(page.entriesread, page.records.size());
        EXPECT_EQ(page.totalentries, page.records.size());
        std::map<std::string, SessionInfo2> byName;
        for (const auto& record : page.records) byName[record.sesi2_cname.value_or("")] = record;
        return byName;
    }

    // Waits until the server has cut the client (it may take a moment to go).
    static SambaClient::Probe probeUntilCut(SambaClient& client) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        SambaClient::Probe probe = client.probe();
        while (probe == SambaClient::Probe::Served && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
            probe = client.probe();
        }
        return probe;
    }

    std::unique_ptr<SambaServer> server;
    CountingPump pump;
    LinuxNetApi api{pump};
};

TEST_F(LinuxNetApiRealTest, ListsEachClientUnderItsNetbiosNameInUpperCaseWithItsUser) {
    server->connect("pcalpha");
    server->connect("PcBeta");

    const auto byName = sessions();
    ASSERT_EQ(byName.size(), 2u);
    for (const char* name : {"PCALPHA", "PCBETA"}) {
        ASSERT_EQ(byName.count(name), 1u) << name;
        const SessionInfo2& session = byName.at(name);
        EXPECT_EQ(session.sesi2_username, SambaServer::guestUser());
        EXPECT_THAT(session.sesi2_cltype_name, Optional(StartsWith("SMB")));
        EXPECT_LT(session.sesi2_time, 600u);
        EXPECT_EQ(session.sesi2_num_opens, 0u);
    }
    EXPECT_GT(pump.yields, 0) << "the UI thread must keep yielding while smbstatus runs";
}

TEST_F(LinuxNetApiRealTest, ListsFileHeldOpenWithTheUserOfItsSession) {
    server->addFile("report.txt", "figures\n");
    server->connect("pcidle");
    SambaClient& holder = server->connect("pcholder");
    ASSERT_TRUE(holder.openFile("report.txt")) << holder.output();

    std::uint32_t resume = 3;
    const auto page = api.NetFileEnum3("", "", 0xFFFFFFFF, resume);
    ASSERT_EQ(page.status, platform::NERR_Success);
    EXPECT_EQ(resume, 0u);
    EXPECT_EQ(page.entriesread, 1u);
    EXPECT_EQ(page.totalentries, 1u);
    EXPECT_THAT(page.records, ElementsAre(AllOf(Field(&FileInfo3::fi3_pathname, server->sharePath() + "/report.txt"),
                                                Field(&FileInfo3::fi3_username, SambaServer::guestUser()))));

    const auto byName = sessions();
    EXPECT_EQ(byName.at("PCHOLDER").sesi2_num_opens, 1u);
    EXPECT_EQ(byName.at("PCIDLE").sesi2_num_opens, 0u);
}

TEST_F(LinuxNetApiRealTest, DeleteDisconnectsThatClientWhileAnotherStaysConnected) {
    SambaClient& cut = server->connect("pccut");
    SambaClient& kept = server->connect("pckept");
    ASSERT_EQ(sessions().size(), 2u);

    EXPECT_EQ(api.NetSessionDel("\\\\PCCUT", SambaServer::guestUser()), platform::NERR_Success);

    EXPECT_EQ(probeUntilCut(cut), SambaClient::Probe::Disconnected) << cut.output();
    EXPECT_EQ(kept.probe(), SambaClient::Probe::Served) << kept.output();
    // The next tick finds the process gone, before any new enumeration.
    EXPECT_EQ(api.NetSessionDel("\\\\PCCUT", SambaServer::guestUser()), platform::NERR_ClientNameNotFound);
    const auto left = sessions();
    EXPECT_EQ(left.size(), 1u);
    EXPECT_EQ(left.count("PCKEPT"), 1u);
}

TEST_F(LinuxNetApiRealTest, AClientThatReconnectsIsCutAgainByTheNextRoundsWithoutANewEnumeration) {
    SambaClient& allowed = server->connect("pcallow");
    server->connect("pcdeny");
    ASSERT_EQ(sessions().size(), 2u);  // the one reading the cutter starts from

    // One round of the cutter, as its 100 ms timer runs it.
    auto cutterRound = [&] {
        api.beginSessionDelRound();
        api.NetSessionDel("\\\\PCDENY", SambaServer::guestUser());
        std::this_thread::sleep_for(100ms);
    };
    cutterRound();
    for (int reconnect = 0; reconnect < 3; ++reconnect) {
        // Each time a new smbd serves the client, which the reading does not hold.
        SambaClient& again = server->connect("pcdeny");
        ASSERT_EQ(again.probe(), SambaClient::Probe::Served) << again.output();
        cutterRound();
        cutterRound();
        EXPECT_EQ(probeUntilCut(again), SambaClient::Probe::Disconnected) << "reconnect " << reconnect;
    }
    EXPECT_EQ(allowed.probe(), SambaClient::Probe::Served) << allowed.output();
}

TEST_F(LinuxNetApiRealTest, ARoundReadsTheSessionsAgainAtMostOnce) {
    server->connect("pcstay");
    ASSERT_EQ(sessions().size(), 1u);
    // Deletes that find nothing in the reading: only the first of a round reads again,
    // which the UI thread's yields while smbstatus runs show.
    api.beginSessionDelRound();
    pump.yields = 0;
    EXPECT_EQ(api.NetSessionDel("\\\\PCNONE", SambaServer::guestUser()), platform::NERR_ClientNameNotFound);
    EXPECT_GT(pump.yields, 0);
    pump.yields = 0;
    EXPECT_EQ(api.NetSessionDel("\\\\PCNONE2", SambaServer::guestUser()), platform::NERR_ClientNameNotFound);
    EXPECT_EQ(pump.yields, 0);
    api.beginSessionDelRound();
    EXPECT_EQ(api.NetSessionDel("\\\\PCNONE", SambaServer::guestUser()), platform::NERR_ClientNameNotFound);
    EXPECT_GT(pump.yields, 0);
}

TEST_F(LinuxNetApiRealTest, DeleteThatMatchesNoSessionCutsNothing) {
    SambaClient& client = server->connect("pcstay");
    ASSERT_EQ(sessions().size(), 1u);

    const std::pair<const char*, std::string> misses[] = {
        {"\\\\PCOTHER", SambaServer::guestUser()},  // no such machine
        {"\\\\PCSTAY", "someoneelse"},              // the machine, another user
        {"\\\\PCST", SambaServer::guestUser()},     // a prefix is not the name
    };
    for (const auto& [machine, user] : misses) {
        EXPECT_EQ(api.NetSessionDel(machine, user), platform::NERR_ClientNameNotFound) << machine << " " << user;
    }
    EXPECT_EQ(client.probe(), SambaClient::Probe::Served) << client.output();
    EXPECT_EQ(sessions().size(), 1u);
}

TEST_F(LinuxNetApiRealTest, EnumerationFailsOnceTheServerIsStopped) {
    server->connect("pcgone");
    ASSERT_EQ(sessions().size(), 1u);
    server->stop();

    std::uint32_t resume = 0;
    EXPECT_EQ(api.NetSessionEnum2(0xFFFFFFFF, resume).status, platform::NERR_ServiceNotInstalled);
    EXPECT_EQ(api.NetFileEnum3("", "", 0xFFFFFFFF, resume).status, platform::NERR_ServiceNotInstalled);
    // Nothing of the last successful enumeration is cut after a failed one.
    EXPECT_EQ(api.NetSessionDel("\\\\PCGONE", SambaServer::guestUser()), platform::NERR_ClientNameNotFound);
}

}  // namespace
}  // namespace zent::test
