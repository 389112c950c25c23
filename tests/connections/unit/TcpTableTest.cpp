#include <gtest/gtest.h>

#include "../ConnectionFixture.h"
#include "EventPump.h"
#include "TcpTable.h"

namespace zent::test {
namespace {

using connections::TcpRow;
using connections::TcpTable;
using platform::MibTcpExRow;

class NoPump final : public platform::EventPump {
public:
    int yields = 0;
    void yield() override { ++yields; }
};

class TcpTableTest : public ::testing::Test {
protected:
    void script(std::initializer_list<std::pair<std::uint32_t, int>> fetches) {
        for (const auto& [status, rows] : fetches) machine.ipHelper.tcpFetches.emplace_back(status, establishedRows(rows));
    }
    void copy() {
        connections::TimedYield yield(pump, {});
        table.recreateRows();
        table.FillConnectionArray(yield);
    }

    platform::sim::SimMachine machine;
    NoPump pump;
    TcpTable table{machine.ipHelper};
};

TEST_F(TcpTableTest, FetchAnswersWhetherTheRowCountChanged) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, int>> fetches;  // status, rows
        std::vector<bool> answers;
        std::int32_t count;
        std::int32_t previous;
    };
    const std::vector<Case> cases{
        {"a failure changes nothing", {{50, 40}}, {false}, 0, 0},
        {"an empty table", {{0, 0}}, {false}, 0, 0},
        {"the same count twice", {{0, 40}, {0, 40}}, {true, false}, 40, 40},
        {"an empty table between", {{0, 40}, {0, 0}, {0, 40}}, {true, false, false}, 40, 40},
        {"a failure between", {{0, 40}, {50, 12}, {0, 41}}, {true, false, true}, 41, 41},
        {"a count that drops", {{0, 40}, {0, 39}}, {true, true}, 39, 39},
    };
    for (const auto& c : cases) {
        platform::sim::SimMachine m;
        TcpTable t(m.ipHelper);
        for (const auto& [status, rows] : c.fetches) m.ipHelper.tcpFetches.emplace_back(status, establishedRows(rows));
        std::vector<bool> answers;
        for (std::size_t k = 0; k < c.fetches.size(); ++k) answers.push_back(t.FetchTcpTable());
        EXPECT_EQ(answers, c.answers) << c.name;
        EXPECT_EQ(t.TcpRowCount, c.count) << c.name;
        EXPECT_EQ(t.PrevTcpRowCount, c.previous) << c.name;
    }
}

TEST_F(TcpTableTest, AnEmptyFetchKeepsThePreviousCountAndItsCopyFillsNothing) {
    script({{0, 40}, {0, 0}});
    ASSERT_TRUE(table.FetchTcpTable());
    ASSERT_FALSE(table.FetchTcpTable());
    EXPECT_EQ(table.TcpRowCount, 0);
    EXPECT_EQ(table.PrevTcpRowCount, 40);
    EXPECT_EQ(table.TcpRowLimit(), -1);
    copy();
    for (const auto& row : table.TcpRows) EXPECT_EQ(row, TcpRow{});
}

TEST_F(TcpTableTest, AFailedFetchKeepsTheCurrentTable) {
    script({{0, 3}, {50, 0}});
    table.FetchTcpTable();
    table.FetchTcpTable();
    copy();
    EXPECT_EQ(table.TcpRowLimit(), 2);
    EXPECT_EQ(table.TcpRows[2].LocalPort, netPort(40002));
}

TEST_F(TcpTableTest, TheCopyStopsAtIndex2000) {
    script({{0, 2500}});
    ASSERT_TRUE(table.FetchTcpTable());
    EXPECT_EQ(table.TcpRowCount, 2500);
    EXPECT_EQ(table.TcpRowLimit(), 2000);
    copy();
    ASSERT_EQ(table.TcpRows.size(), 2001u);
    EXPECT_EQ(table.TcpRows[2000].LocalPort, netPort(42000));
    EXPECT_EQ(pump.yields, 2001);
    // Owners are looked for only among the rows that can be listed, once per fetched table.
    table.resolveOwners();
    table.resolveOwners();
    EXPECT_EQ(machine.ipHelper.ownerResolveRows, std::vector<std::size_t>{2001});
}

TEST_F(TcpTableTest, TheCopyTakesTheFieldsAsFetchedAndLeavesAllZeroRowsEmpty) {
    MibTcpExRow listen = tcpRow(platform::MIB_TCP_STATE_LISTEN, 445, 0, 0, 9);
    MibTcpExRow empty;  // local port, remote address, remote port and process id all 0
    empty.dwState = platform::MIB_TCP_STATE_TIME_WAIT;
    empty.dwLocalAddr = ipv4(127, 0, 0, 1);
    MibTcpExRow owned = tcpRow(platform::MIB_TCP_STATE_CLOSE_WAIT, 0, 0, 0, 5);
    owned.dwProcessId = 321;
    owned.dwLocalPort = 0x12340050;  // high bits carry no meaning and are kept
    machine.ipHelper.tcpFetches.emplace_back(0, std::vector<MibTcpExRow>{listen, empty, owned});
    table.FetchTcpTable();
    copy();
    EXPECT_EQ(table.TcpRows[0].State, "2");
    EXPECT_EQ(table.TcpRows[0].LocalPort, netPort(445));
    EXPECT_EQ(table.TcpRows[0].cookie, 1009u);
    EXPECT_EQ(table.TcpRows[1], TcpRow{});
    EXPECT_EQ(table.TcpRows[2].State, "8");
    EXPECT_EQ(table.TcpRows[2].ProcessId, 321);
    EXPECT_EQ(table.TcpRows[2].LocalPort, 0x12340050u);
    EXPECT_EQ(table.TcpRows[2].LocalAddr, ipv4(192, 168, 0, 10));
    EXPECT_EQ(table.TcpRows[2].Path, "");
}

TEST_F(TcpTableTest, CloseSendsTheRecordWithItsCookieAndReportsTheStatus) {
    script({{0, 3}});
    table.FetchTcpTable();
    EXPECT_FALSE(table.DeleteTcpConnection(table.row(1)));  // before the first copy: no record
    copy();
    EXPECT_FALSE(table.DeleteTcpConnection(table.row(2001)));
    EXPECT_FALSE(table.DeleteTcpConnection(table.row(-1)));
    EXPECT_TRUE(machine.ipHelper.setTcpCalls.empty());

    EXPECT_TRUE(table.DeleteTcpConnection(table.row(1)));
    ASSERT_EQ(machine.ipHelper.setTcpCalls.size(), 1u);
    const auto& sent = machine.ipHelper.setTcpCalls[0];
    EXPECT_EQ(sent.dwState, platform::MIB_TCP_STATE_DELETE_TCB);
    EXPECT_EQ(sent.dwLocalAddr, ipv4(192, 168, 0, 10));
    EXPECT_EQ(sent.dwLocalPort, netPort(40001));
    EXPECT_EQ(sent.dwRemoteAddr, ipv4(10, 0, 0, 1));
    EXPECT_EQ(sent.dwRemotePort, netPort(443));
    EXPECT_EQ(sent.cookie, 1002u);

    machine.ipHelper.setTcpResult = [](const platform::MibTcpRow&) { return platform::ERROR_FILE_NOT_FOUND; };
    EXPECT_FALSE(table.DeleteTcpConnection(table.row(1)));
}

}  // namespace
}  // namespace zent::test
