#include <gtest/gtest.h>

#include <unistd.h>

#include <set>

#include "../ConnectionFixture.h"
#include "ProcessNames.h"

namespace zent::test {
namespace {

using connections::FillProcessNames;
using connections::KillProcess;
using connections::TcpRow;

TcpRow owned(const char* state, std::int32_t pid) {
    TcpRow row;
    row.State = state;
    row.ProcessId = pid;
    row.LocalPort = netPort(5000);
    return row;
}

class ProcessNamesTest : public ::testing::Test {
protected:
    void scan(int limit) {
        connections::TimedYield yield(machine.pump, {});
        FillProcessNames(rows, limit, machine.processes, yield);
    }
    platform::sim::SimMachine machine;
    std::vector<TcpRow> rows;
};

TEST_F(ProcessNamesTest, RowsTakeThePathAndStartTimeOfTheirProcess) {
    machine.processes.processes = {{100, {"/usr/bin/ssh", 11}},
                                   {200, {"/opt/アプリ/監視ツール", 22}},
                                   {300, {"/usr/sbin/sshd", 33}},
                                   {400, {"/usr/bin/refused", 44}},
                                   {500, {"/usr/bin/elsewhere", 55}}};
    machine.processes.refusedOpens = {400};
    rows = {owned("5", 100), owned("2", 300), owned("5", 200), owned("5", 400),
            owned("5", 999),  // no such process
            owned("5", 100), owned("", 0), owned("5", 500)};
    scan(6);  // the last row is past the limit
    std::vector<std::string> paths;
    for (const auto& row : rows) paths.push_back(row.Path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/usr/bin/ssh", "", "/opt/アプリ/監視ツール", "", "", "/usr/bin/ssh", "",
                                               ""}));
    EXPECT_EQ(rows[0].startTime, 11u);
    EXPECT_EQ(rows[2].startTime, 22u);
    EXPECT_EQ(rows[2].Path.size(), std::string("/opt/アプリ/監視ツール").size());  // nothing after its last character
    // Only the owners of rows that can take a path are opened, once each.
    EXPECT_EQ(machine.processes.queryCalls, (std::vector<std::uint32_t>{100, 200, 400}));
    EXPECT_GE(machine.pump.yields, 2);
}

TEST_F(ProcessNamesTest, AFailingProcessListGivesNoPaths) {
    machine.processes.processes = {{100, {"/usr/bin/ssh", 11}}};
    machine.processes.enumStatus = platform::ERROR_ACCESS_DENIED;
    rows = {owned("5", 100)};
    scan(0);
    EXPECT_EQ(rows[0].Path, "");
    EXPECT_TRUE(machine.processes.queryCalls.empty());
}

TEST_F(ProcessNamesTest, ARowRecreatedDuringTheScanIsNotGivenAStalePath) {
    machine.processes.processes = {{100, {"/usr/bin/a", 1}}, {200, {"/usr/bin/b", 2}}};
    rows = {owned("5", 100), owned("5", 200)};
    machine.pump.hook = [&] { rows[1] = owned("5", 300); };
    scan(1);
    EXPECT_EQ(rows[0].Path, "/usr/bin/a");
    EXPECT_EQ(rows[1].Path, "");
}

TEST_F(ProcessNamesTest, KillEndsOnlyTheProcessThatStartedAtTheRecordedTime) {
    machine.processes.processes = {{100, {"/usr/bin/a", 11}}, {200, {"/usr/bin/b", 22}}};
    machine.processes.socketHolders = {{5, {100}}, {6, {200}}};
    machine.processes.refusedKills = {200};
    EXPECT_FALSE(KillProcess(machine.processes, 100, 12, 5, "/usr/bin/a"));  // pid reused since the scan
    EXPECT_EQ(machine.processes.processes.count(100), 1u);
    EXPECT_TRUE(KillProcess(machine.processes, 100, 11, 5, "/usr/bin/a"));
    EXPECT_EQ(machine.processes.processes.count(100), 0u);
    EXPECT_FALSE(KillProcess(machine.processes, 100, 11, 5, "/usr/bin/a"));  // gone
    EXPECT_FALSE(KillProcess(machine.processes, 200, 22, 6, "/usr/bin/b"));  // not allowed
    EXPECT_EQ(machine.processes.terminateCalls.size(), 4u);
    EXPECT_TRUE(machine.processes.holderQueries.empty());
}

// The process the row names may have let go of the socket (a server whose forked
// child keeps the connection): the command ends whoever runs that program and
// holds the socket now, or nothing.
TEST_F(ProcessNamesTest, KillEndsTheProcessOfTheProgramThatHoldsTheSocketNow) {
    const std::string server = "/usr/sbin/server";
    struct Case {
        const char* how;
        std::set<std::uint32_t> holders;  // of socket 5, when the command runs
        bool ended;
        std::set<std::uint32_t> left;     // the processes still running after it
    };
    const Case cases[] = {
        {"still held by the process the row names", {100, 150}, true, {120, 150}},
        {"let go of; its child keeps it", {150}, true, {100, 120}},
        {"let go of; another program holds it before the child", {120, 150}, true, {100, 120}},
        {"let go of; only another program holds it", {120}, false, {100, 120, 150}},
        {"held by nobody", {}, false, {100, 120, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        machine.processes.processes = {{100, {server, 11}}, {120, {"/usr/bin/other", 12}}, {150, {server, 15}}};
        machine.processes.socketHolders = {{5, c.holders}};
        EXPECT_EQ(KillProcess(machine.processes, 100, 11, 5, server), c.ended);
        std::set<std::uint32_t> left;
        for (const auto& [pid, image] : machine.processes.processes) left.insert(pid);
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(ProcessNamesTest, KillRefusesNoPidNoSocketAndItsOwnWithoutAsking) {
    const auto self = static_cast<std::int32_t>(::getpid());
    machine.processes.processes = {{static_cast<std::uint32_t>(self), {"/self", 1}}, {100, {"/usr/bin/a", 11}}};
    machine.processes.socketHolders = {{5, {static_cast<std::uint32_t>(self), 100}}};
    for (const std::int32_t pid : {0, -1, -2147483647 - 1, self})
        EXPECT_FALSE(KillProcess(machine.processes, pid, 1, 5, "/self"));
    EXPECT_FALSE(KillProcess(machine.processes, 100, 11, 0, "/usr/bin/a"));  // a row without a socket
    EXPECT_TRUE(machine.processes.terminateCalls.empty());
    // Nor is it the holder found when the process named let go of the socket.
    machine.processes.socketHolders = {{5, {static_cast<std::uint32_t>(self)}}};
    EXPECT_FALSE(KillProcess(machine.processes, 100, 11, 5, "/self"));
    EXPECT_EQ(machine.processes.processes.size(), 2u);
}

}  // namespace
}  // namespace zent::test
