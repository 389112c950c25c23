#include <gmock/gmock.h>

#include "../CoreFixture.h"

namespace zent::test {
namespace {

using ::testing::ElementsAre;
using platform::MibIfRow;

class TrafficSampleTest : public CoreTest {
protected:
    void SetUp() override {
        machine.ipHelper.table = {MibIfRow{1, "lo", 0, 0, 64}, MibIfRow{2, "Intel(R) Ethernet", 0, 0, 64}};
        core->graphSetValue = [this](float value) {
            graph.push_back(value);
            return true;
        };
        core->LoadInterfaceTable();
    }
    void readings(std::uint32_t index, std::deque<std::pair<std::uint64_t, std::uint64_t>> values) {
        machine.ipHelper.counters[index] = std::move(values);
    }
    std::pair<std::string, std::string> sample() {
        core->sampleTraffic();
        return {core->form2.lblSoJu[0], core->form2.lblSoJu[1]};
    }
    std::vector<float> graph;
};

TEST_F(TrafficSampleTest, LoadWatchesTheLastRowOfTheTable) {
    EXPECT_EQ(core->form2.lblSoJu[3], "1: Intel(R) Ethernet");
    EXPECT_EQ(core->form2.IfRows.size(), 2u);

    // A failing table read leaves the cell as it was created.
    platform::sim::SimMachine sim;
    core::MonitorCore other(sim.platform());
    sim.ipHelper.tableStatus = platform::ERROR_NOT_SUPPORTED;
    other.LoadInterfaceTable();
    EXPECT_EQ(other.form2.lblSoJu[3], "Label2");
    EXPECT_TRUE(other.form2.IfRows.empty());
}

TEST_F(TrafficSampleTest, CountsAreDifferencesModuloTheCounterWidth) {
    struct Case {
        const char* name;
        unsigned bits;
        std::uint64_t before;
        std::uint64_t after;
        const char* count;
        float graphed;
    };
    const Case cases[] = {
        {"simple", 32, 1000, 3500, "2500", 2500},
        {"past2to31", 32, (1ULL << 31) - 648, (1ULL << 31) + 648, "1296", 1296},
        {"wrapAt2to32", 32, (1ULL << 32) - 1000, 500, "1500", 1500},
        {"bigCountGraphCapped", 32, 0, 250000, "250000", 100000},
        {"noChange", 32, 77, 77, "0", 0},
        {"fastLink64", 64, 10, 10 + (5ULL << 32), "21474836480", 100000},
        {"wrapAt2to64", 64, UINT64_MAX - 9, 10, "20", 20},
    };
    for (const auto& c : cases) {
        machine.ipHelper.table[1].counterBits = c.bits;
        core->Command5_Click();  // back to "no sample yet"
        graph.clear();
        readings(2, {{c.before, c.before}, {c.after, c.after}});
        EXPECT_EQ(sample(), std::make_pair(std::string("0"), std::string("0"))) << c.name;
        EXPECT_TRUE(graph.empty()) << c.name;
        EXPECT_EQ(sample(), std::make_pair(std::string(c.count), std::string(c.count))) << c.name;
        EXPECT_THAT(graph, ElementsAre(c.graphed)) << c.name;
    }
}

TEST_F(TrafficSampleTest, CellNumberPicksThePositionAndAChangeStartsAgain) {
    machine.ipHelper.table.resize(13);
    for (std::uint32_t i = 2; i < 13; ++i) machine.ipHelper.table[i] = MibIfRow{i + 1, "if" + std::to_string(i), 0, 0, 64};
    core->LoadInterfaceTable();
    EXPECT_EQ(core->form2.lblSoJu[3], "12: if12");
    readings(13, {{100, 10}, {400, 40}});
    readings(2, {{5000, 5000}, {9000, 9000}});
    sample();
    EXPECT_EQ(sample().first, "300");
    EXPECT_EQ(machine.ipHelper.entryCalls.back(), 13u);

    core->form2.lblSoJu[3] = "1: Intel(R) Ethernet";
    EXPECT_EQ(sample().first, "0");  // another interface: its first sample
    EXPECT_EQ(sample().first, "4000");
}

TEST_F(TrafficSampleTest, UnreadableInterfaceReportsZeroAndRecoversWithoutASpike) {
    readings(2, {{1000, 100}, {2000, 200}, {3000, 300}, {3500, 350}});
    sample();
    EXPECT_EQ(sample().first, "1000");
    machine.ipHelper.entryStatus[2] = platform::ERROR_INVALID_PARAMETER;
    graph.clear();
    EXPECT_EQ(sample(), std::make_pair(std::string("0"), std::string("0")));
    EXPECT_TRUE(graph.empty());
    machine.ipHelper.entryStatus.clear();
    EXPECT_EQ(sample().first, "0");  // starts again: no jump of the whole counter
    EXPECT_TRUE(graph.empty());
    EXPECT_EQ(sample().first, "500");

    for (const char* cell : {"7: nowhere", "Label2", ""}) {
        core->form2.lblSoJu[3] = cell;
        EXPECT_EQ(sample(), std::make_pair(std::string("0"), std::string("0"))) << cell;
    }
    platform::sim::SimMachine sim;
    core::MonitorCore empty(sim.platform());
    empty.LoadInterfaceTable();
    empty.sampleTraffic();
    EXPECT_EQ(empty.form2.lblSoJu[0], "0");
}

TEST_F(TrafficSampleTest, FirstTickAfterStartAndAfterStopReportsZero) {
    readings(2, {{10, 1}, {20, 2}, {40, 4}, {80, 8}});
    core->Timer1_Timer();
    EXPECT_EQ(core->form2.lblSoJu[0], "0");
    core->Timer1_Timer();
    EXPECT_EQ(core->form2.lblSoJu[0], "10");
    EXPECT_EQ(core->form2.lblSoJu[1], "1");
    core->Command5_Click();
    core->Command4_Click();
    core->Timer1_Timer();
    EXPECT_EQ(core->form2.lblSoJu[0], "0");
    core->Timer1_Timer();
    EXPECT_EQ(core->form2.lblSoJu[0], "40");
    EXPECT_THAT(graph, ElementsAre(10.0f, 40.0f));
}

}  // namespace
}  // namespace zent::test
