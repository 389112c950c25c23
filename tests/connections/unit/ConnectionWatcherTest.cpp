#include <gmock/gmock.h>

#include "../ConnectionFixture.h"

namespace zent::test {
namespace {

using ::testing::ElementsAre;

class ConnectionWatcherTest : public ConnectionTest {
protected:
    std::vector<std::string> applications() const {
        std::vector<std::string> names;
        for (const auto& row : view.rows) names.push_back(row.application);
        return names;
    }
};

TEST_F(ConnectionWatcherTest, OfflineEmptiesAndDisablesTheListAndBackOnlineItWaitsForANewCount) {
    tickWith(establishedRows(3));
    ASSERT_EQ(view.rows.size(), 3u);

    machine.inet.online = false;
    core.Timer3_Timer();
    EXPECT_TRUE(view.rows.empty());
    EXPECT_FALSE(view.enabled);
    EXPECT_FALSE(core.form2.LastOnline);
    core.Timer3_Timer();
    EXPECT_FALSE(view.enabled);

    machine.inet.online = true;
    const int fetches = machine.ipHelper.tcpFetchCalls;
    core.Timer3_Timer();
    EXPECT_TRUE(view.enabled);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(machine.ipHelper.tcpFetchCalls, fetches);  // no fetch on the tick that comes back

    core.Timer3_Timer();  // the same count as before the offline period
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(machine.ipHelper.tcpFetchCalls, fetches + 1);
    tickWith(establishedRows(4));
    EXPECT_EQ(view.rows.size(), 4u);
    EXPECT_EQ(view.rebuilds, 2);
}

TEST_F(ConnectionWatcherTest, TheListShowsConnectionsButNoListeningOrEmptyRecords) {
    auto rows = establishedRows(2);
    rows.push_back(tcpRow(platform::MIB_TCP_STATE_LISTEN, 22, 0, 0, 50));
    platform::MibTcpExRow empty;  // all tested fields 0: the copy leaves its record empty
    empty.dwState = platform::MIB_TCP_STATE_TIME_WAIT;
    rows.push_back(empty);
    rows.push_back(tcpRow(platform::MIB_TCP_STATE_TIME_WAIT, 40100, ipv4(10, 9, 9, 9), 80, 0));
    ownedBy(1, 100, "/usr/bin/ssh");
    ownedBy(50, 200, "/usr/sbin/sshd");
    tickWith(rows);
    EXPECT_THAT(applications(), ElementsAre("ssh", "Unknown", "Unknown"));
    std::vector<int> tags;
    for (const auto& row : view.rows) tags.push_back(row.tag);
    EXPECT_THAT(tags, ElementsAre(0, 1, 4));
    EXPECT_EQ(view.rows[2].cells(),
              (std::array<std::string, 6>{"Unknown", "40100", "10.9.9.9", "80", "TIME_WAIT", ""}));
    EXPECT_TRUE(viewer.table.TcpRows[2].Path.empty());  // LISTEN rows get no path
}

TEST_F(ConnectionWatcherTest, OwnersAreResolvedOnlyForARebuild) {
    ownedBy(1, 100, "/usr/bin/ssh");
    tickWith(establishedRows(5));
    EXPECT_EQ(machine.ipHelper.ownerResolves, 1);
    for (int k = 0; k < 5; ++k) core.Timer3_Timer();  // same count: fetches, no rebuild
    EXPECT_EQ(machine.ipHelper.ownerResolves, 1);
    EXPECT_EQ(machine.ipHelper.tcpFetchCalls, 6);
    // A click on the check box lists the table as it is now, with its owners.
    viewer.ResolveHostchk_Click();
    viewer.ResolveHostchk_Click();
    EXPECT_EQ(view.rebuilds, 3);
    EXPECT_EQ(machine.ipHelper.ownerResolves, 3);
    EXPECT_EQ(machine.ipHelper.tcpFetchCalls, 6);
    EXPECT_EQ(machine.ipHelper.currentTcpFetchCalls, 2);
    EXPECT_EQ(view.rows[0].application, "ssh");
}

// A connection closed and another opened leave the row count as it was, so the
// watcher does not rebuild; a click on the check box shows the new one.
TEST_F(ConnectionWatcherTest, ACheckBoxClickListsTheTableAsItIsNow) {
    auto rows = establishedRows(3);
    tickWith(rows);
    rows[1] = tcpRow(platform::MIB_TCP_STATE_ESTAB, 41000, ipv4(10, 7, 7, 7), 8080, 90);
    tickWith(rows);
    ASSERT_EQ(view.rebuilds, 1);
    EXPECT_EQ(view.rows[1].localPort, 40001u);

    viewer.ResolveHostchk_Click();
    EXPECT_EQ(view.rebuilds, 2);
    ASSERT_EQ(view.rows.size(), 3u);
    EXPECT_EQ(view.rows[1].localPort, 41000u);
    EXPECT_EQ(view.rows[1].remoteHost, "10.7.7.7");

    // A fetch that fails lists the table last fetched.
    machine.ipHelper.tcpFetches.push_back({platform::ERROR_ACCESS_DENIED, {}});
    viewer.ResolveHostchk_Click();
    EXPECT_EQ(view.rebuilds, 3);
    EXPECT_EQ(view.rows.size(), 3u);
    EXPECT_EQ(view.rows[1].localPort, 41000u);
    EXPECT_EQ(machine.ipHelper.currentTcpFetchCalls, 2);

    // Offline the disabled list is rebuilt from the table last fetched.
    machine.inet.online = false;
    core.Timer3_Timer();
    machine.ipHelper.tcpTable = establishedRows(3);
    viewer.ResolveHostchk_Click();
    EXPECT_EQ(view.rows.size(), 3u);
    EXPECT_EQ(view.rows[1].localPort, 41000u);
    EXPECT_EQ(machine.ipHelper.currentTcpFetchCalls, 2);
}

TEST_F(ConnectionWatcherTest, TicksClicksAndOfflineInsideARebuildStartNothing) {
    ownedBy(1, 100, "/usr/bin/ssh");
    ownedBy(2, 200, "/usr/bin/curl");
    view.hostAddress = false;
    struct Seen {
        int copy = 0, scan = 0, rows = 0, hostPass = 0;
    } seen;
    machine.pump.hook = [&] {
        if (view.rowsFinished) ++seen.hostPass;
        else if (!view.rows.empty()) ++seen.rows;
        else if (!machine.processes.queryCalls.empty()) ++seen.scan;
        else ++seen.copy;
        machine.inet.online = false;
        machine.ipHelper.tcpTable = establishedRows(9);
        core.Timer3_Timer();
        viewer.ResolveHostchk_Click();
        EXPECT_TRUE(viewer.Refreshing);
    };
    tickWith(establishedRows(6));
    machine.pump.hook = nullptr;
    EXPECT_GE(seen.copy, 6);
    EXPECT_GE(seen.scan, 1);
    EXPECT_GE(seen.rows, 5);
    EXPECT_GE(seen.hostPass, 6);
    EXPECT_FALSE(viewer.Refreshing);
    EXPECT_EQ(view.rebuilds, 1);
    EXPECT_EQ(machine.ipHelper.tcpFetchCalls, 1);
    EXPECT_EQ(view.rows.size(), 6u);
    EXPECT_TRUE(view.enabled);
    // The offline state is seen by the first tick after the rebuild.
    core.Timer3_Timer();
    EXPECT_TRUE(view.rows.empty());
    EXPECT_FALSE(view.enabled);
}

TEST_F(ConnectionWatcherTest, ACheckBoxClickWithoutAnyTableListsNothing) {
    viewer.ResolveHostchk_Click();
    EXPECT_EQ(view.rebuilds, 1);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(machine.ipHelper.tcpFetchCalls, 0);
    EXPECT_EQ(machine.ipHelper.ownerResolves, 0);
}

TEST_F(ConnectionWatcherTest, AFailingStepDoesNotLeaveTheListRebuilding) {
    machine.ipHelper.duringOwnerResolve = [] { throw std::runtime_error("no memory"); };
    tickWith(establishedRows(2));
    EXPECT_FALSE(viewer.Refreshing);
    EXPECT_FALSE(view.rebuilding);
    EXPECT_EQ(view.rows.size(), 2u);
}

}  // namespace
}  // namespace zent::test
