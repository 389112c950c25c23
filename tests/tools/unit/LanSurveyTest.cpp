#include <gmock/gmock.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>

#include "LanSurvey.h"
#include "SimMachine.h"

namespace zent::tools {
namespace {

using platform::sim::SimMpr;
using ::testing::ElementsAre;

platform::HostEnt host(std::array<std::uint8_t, 4> address) { return platform::HostEnt{"", {}, 4, {address}}; }

// A survey on the simulated machine; its text and its end are recorded.
class LanSurveyTest : public ::testing::Test {
protected:
    LanSurveyTest() {
        survey = std::make_unique<LanSurvey>(
            machine.platform(),
            LanSurvey::Events{[this](const std::string& piece) { text += piece; }, [this] { ++finished; }});
    }
    // Starts the survey and lets the machine answer until it ends (or nothing is left).
    void runToEnd() {
        survey->start();
        for (int yields = 0; finished == 0 && yields < 10000; ++yields) machine.pump.yield();
    }
    void lan(const std::string& domain, const std::vector<std::string>& machines) {
        machine.mpr.topLevel.push_back(SimMpr::domainEntry(domain));
        auto& listed = machine.mpr.domainMachines[domain];
        for (const auto& name : machines) listed.push_back(SimMpr::machineEntry(name));
    }
    void addressOf(const std::string& name, std::array<std::uint8_t, 4> address, std::vector<std::uint8_t> mac = {}) {
        machine.sockets.machines[name] = host(address);
        std::uint32_t target = 0;
        std::memcpy(&target, address.data(), 4);
        if (!mac.empty()) machine.ipHelper.neighbours[target] = std::move(mac);
    }

    platform::sim::SimMachine machine;
    std::string text;
    int finished = 0;
    std::unique_ptr<LanSurvey> survey;
};

TEST_F(LanSurveyTest, ListsEachDomainWithItsMachinesNamesAddressesAndMacs) {
    lan("WORKGROUP", {"KEIRI-PC", "NONAME", "NOARP"});
    lan("SOUMU", {"SOUMU01"});
    addressOf("KEIRI-PC", {192, 168, 0, 5}, {0x00, 0x1A, 0x2B, 0x0C, 0x0D, 0xFF});
    addressOf("NOARP", {192, 168, 0, 9});
    addressOf("SOUMU01", {10, 0, 0, 1}, {0x02, 0x5A, 0x45, 0x4E, 0x54, 0x01});
    machine.sockets.machineDelayYields = 2;
    machine.ipHelper.arpDelayYields = 3;
    machine.mpr.openDelayYields = 1;
    runToEnd();
    EXPECT_EQ(text,
              "Microsoft Windows Network\r\n"
              "【WORKGROUP】\r\n"
              "KEIRI-PC,192.168.0.5,00:1A:2B:0C:0D:FF\r\n"
              "NONAME,,\r\n"
              "NOARP,192.168.0.9,(SendARP call failed)\r\n"
              "【SOUMU】\r\n"
              "SOUMU01,10.0.0.1,02:5A:45:4E:54:01\r\n");
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(survey->running());
    // A name that did not resolve is not asked for its hardware address.
    EXPECT_EQ(machine.ipHelper.arpCalls.size(), 3u);
    // The sockets library started and ended once per machine.
    EXPECT_EQ(machine.sockets.startups, 4);
    EXPECT_EQ(machine.sockets.cleanups, 4);
    EXPECT_EQ(machine.mpr.enumerations.openCount(), 0u);
}

TEST_F(LanSurveyTest, EnumerationsAreOpenedAsTheProviderExpects) {
    lan("WORKGROUP", {});
    runToEnd();
    ASSERT_EQ(machine.mpr.openCalls.size(), 2u);
    for (const auto& call : machine.mpr.openCalls) {
        EXPECT_EQ(call.dwScope, platform::RESOURCE_GLOBALNET);
        EXPECT_EQ(call.dwType, platform::RESOURCETYPE_ANY);
        EXPECT_EQ(call.dwUsage, 0u);
        EXPECT_EQ(call.container.dwDisplayType, platform::RESOURCEDISPLAYTYPE_DOMAIN);
        EXPECT_EQ(call.container.dwUsage, platform::RESOURCEUSAGE_CONTAINER);
        EXPECT_EQ(call.container.lpProvider, "Microsoft Windows Network");
        EXPECT_FALSE(call.container.lpLocalName.has_value());
    }
    EXPECT_EQ(machine.mpr.openCalls[0].container.lpRemoteName, "");  // empty, not null
    EXPECT_EQ(machine.mpr.openCalls[1].container.lpRemoteName, "WORKGROUP");
}

TEST_F(LanSurveyTest, NoDomainsLeavesTheProviderLineAlone) {
    runToEnd();
    EXPECT_EQ(text, "Microsoft Windows Network\r\n");
    EXPECT_EQ(finished, 1);
}

TEST_F(LanSurveyTest, ATopLevelThatCannotBeOpenedListsNothing) {
    lan("WORKGROUP", {"PC1"});
    machine.mpr.openStatus[""] = platform::ERROR_NO_NETWORK;
    runToEnd();
    EXPECT_EQ(text, "Microsoft Windows Network\r\n");
    EXPECT_EQ(finished, 1);
}

TEST_F(LanSurveyTest, ADomainWithoutMachinesOrThatCannotBeOpenedGivesItsLineOnly) {
    lan("EMPTY", {});
    lan("CLOSED", {"PC1"});
    lan("LAST", {"PC2"});
    machine.mpr.openStatus["CLOSED"] = platform::ERROR_BAD_NETPATH;
    runToEnd();
    EXPECT_EQ(text, "Microsoft Windows Network\r\n【EMPTY】\r\n【CLOSED】\r\n【LAST】\r\nPC2,,\r\n");
}

TEST_F(LanSurveyTest, AtMostAHundredDomainsAreListed) {
    for (int n = 0; n < 150; ++n) lan("WG" + std::to_string(n), {});
    runToEnd();
    std::size_t lines = 0;
    for (std::size_t at = text.find("【"); at != std::string::npos; at = text.find("【", at + 1)) ++lines;
    EXPECT_EQ(lines, 100u);
    EXPECT_NE(text.find("【WG99】"), std::string::npos);
    EXPECT_EQ(text.find("【WG100】"), std::string::npos);
    EXPECT_EQ(machine.mpr.openCalls.size(), 101u);
}

TEST_F(LanSurveyTest, NamesAreCutAtTheirNulAndShownWithoutControlCharacters) {
    machine.mpr.topLevel.push_back(SimMpr::domainEntry(std::string("WORK\nGROUP\0junk", 15)));
    machine.mpr.domainMachines["WORK\nGROUP"] = {SimMpr::machineEntry(std::string("PC\r1\0junk", 9))};
    addressOf("PC\r1", {192, 168, 0, 7});
    runToEnd();
    EXPECT_EQ(text, "Microsoft Windows Network\r\n【WORK GROUP】\r\nPC 1,192.168.0.7,(SendARP call failed)\r\n");
    // Looked up under the name the network gave.
    EXPECT_THAT(machine.sockets.machineLookupCalls, ElementsAre("PC\r1"));
}

TEST_F(LanSurveyTest, AMachineWithACommentTooLongForTheBufferHidesNoOtherMachine) {
    lan("WORKGROUP", {"PC-A", "PC-LONG", "PC-B", "PC-C"});
    // Nothing shows the comment; a whole one would not fit the 1000-byte buffer.
    machine.mpr.domainMachines["WORKGROUP"][1].lpComment = std::string(1000, 'c');
    runToEnd();
    EXPECT_EQ(text, "Microsoft Windows Network\r\n【WORKGROUP】\r\nPC-A,,\r\nPC-LONG,,\r\nPC-B,,\r\nPC-C,,\r\n");
    EXPECT_EQ(finished, 1);
}

TEST_F(LanSurveyTest, AMachineWhoseSocketsStartFailsGetsTwoCommas) {
    lan("WORKGROUP", {"PC1", "PC2"});
    addressOf("PC1", {192, 168, 0, 7}, {0x02, 0, 0, 0, 0, 1});
    machine.sockets.startupStatus = 10091;  // the network is not ready
    runToEnd();
    EXPECT_EQ(text, "Microsoft Windows Network\r\n【WORKGROUP】\r\nPC1,,\r\nPC2,,\r\n");
    EXPECT_TRUE(machine.sockets.machineLookupCalls.empty());
    EXPECT_EQ(machine.sockets.cleanups, 0);
    EXPECT_EQ(finished, 1);
}

TEST_F(LanSurveyTest, AFailedCleanupShowsErrorAndTheRunGoesOn) {
    lan("WORKGROUP", {"PC1", "PC2"});
    machine.sockets.cleanupStatus = 10093;
    runToEnd();
    ASSERT_EQ(machine.shell.messageBoxes.size(), 2u);
    EXPECT_EQ(machine.shell.messageBoxes[0].text, "エラー");
    EXPECT_EQ(machine.shell.messageBoxes[0].title, "Zent_Quonda2");
    EXPECT_EQ(machine.shell.messageBoxes[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(text, "Microsoft Windows Network\r\n【WORKGROUP】\r\nPC1,,\r\nPC2,,\r\n");
    EXPECT_EQ(finished, 1);
}

TEST_F(LanSurveyTest, DroppingTheSurveyEndsItAndClosesItsEnumerations) {
    lan("WORKGROUP", {"PC1", "PC2"});
    addressOf("PC1", {192, 168, 0, 7});
    machine.sockets.machineDelayYields = 5;
    survey->start();
    while (machine.sockets.machineLookupCalls.empty()) machine.pump.yield();
    const std::string before = text;
    ASSERT_EQ(machine.mpr.enumerations.openCount(), 1u);  // the domain's, open while its machines are asked for
    survey.reset();
    EXPECT_EQ(machine.mpr.enumerations.openCount(), 0u);
    machine.deliverToolAnswers(true);
    EXPECT_EQ(text, before);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(machine.ipHelper.arpCalls.empty());
}

TEST_F(LanSurveyTest, AnEnumerationOpenedAfterTheSurveyWasDroppedIsClosed) {
    lan("WORKGROUP", {"PC1"});
    machine.mpr.openDelayYields = 3;
    survey->start();
    survey.reset();
    machine.deliverToolAnswers(true);
    EXPECT_EQ(machine.mpr.closeCalls.size(), 1u);
    EXPECT_EQ(machine.mpr.enumerations.openCount(), 0u);
    EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace zent::tools
