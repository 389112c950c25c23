#pragma once
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "../core/CoreFixture.h"
#include "ConnectionListView.h"
#include "ConnectionViewer.h"
#include "MonitorCore.h"
#include "SimMachine.h"
#include "TempDir.h"

namespace zent::test {

// An IPv4 address and a port as the TCP table holds them (network byte order).
inline std::uint32_t ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    const std::array<std::uint8_t, 4> bytes{a, b, c, d};
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data(), 4);
    return value;
}
inline std::uint32_t netPort(std::uint16_t port) { return htons(port); }

// One table row: local 192.168.0.10:localPort to remote:remotePort, owned through
// its socket's inode (the cookie is the inode + 1000, so each row has its own).
inline platform::MibTcpExRow tcpRow(std::uint32_t state, std::uint16_t localPort, std::uint32_t remote,
                                    std::uint16_t remotePort, std::uint64_t inode) {
    platform::MibTcpExRow row;
    row.dwState = state;
    row.dwLocalAddr = ipv4(192, 168, 0, 10);
    row.dwLocalPort = netPort(localPort);
    row.dwRemoteAddr = remote;
    row.dwRemotePort = netPort(remotePort);
    row.inode = inode;
    row.cookie = inode + 1000;
    return row;
}

// n established rows to 10.0.x.y:443 from local ports 40000 + k, inodes 1 + k.
inline std::vector<platform::MibTcpExRow> establishedRows(int n) {
    std::vector<platform::MibTcpExRow> rows;
    for (int k = 0; k < n; ++k)
        rows.push_back(tcpRow(platform::MIB_TCP_STATE_ESTAB, static_cast<std::uint16_t>(40000 + k),
                              ipv4(10, 0, static_cast<std::uint8_t>(k / 256), static_cast<std::uint8_t>(k % 256)),
                              443, static_cast<std::uint64_t>(1 + k)));
    return rows;
}

// A connection list that records what the viewer asks of it.
class FakeListView final : public connections::ConnectionListView {
public:
    bool enabled = true;
    bool hostAddress = true;
    bool rebuilding = false;
    bool rowsFinished = false;  // the rows of the running rebuild are all in
    int rebuilds = 0;
    int clears = 0;
    std::vector<connections::ConnectionListRow> rows;  // in list order (as added)
    struct Menu {
        std::string closeConnection;
        std::string closeProgram;
        bool closeProgramEnabled = false;
    };
    std::vector<Menu> menus;

    void clearRows() override {
        ++clears;
        rows.clear();
    }
    void setListEnabled(bool on) override { enabled = on; }
    bool hostAddressShown() const override { return hostAddress; }
    void beginRebuild() override {
        ++rebuilds;
        rebuilding = true;
        rowsFinished = false;
        clearRows();
    }
    void addRow(const connections::ConnectionListRow& row) override { rows.push_back(row); }
    void finishRows() override { rowsFinished = true; }
    void endRebuild() override { rebuilding = false; }
    int rowCount() const override { return static_cast<int>(rows.size()); }
    int rowTag(int position) const override {
        return position >= 0 && position < rowCount() ? rows[static_cast<std::size_t>(position)].tag : -1;
    }
    void setRemoteHost(int tag, const std::string& text) override {
        for (auto& row : rows)
            if (row.tag == tag) row.remoteHost = text;
    }
    void popupMenu(const std::string& closeConnection, const std::string& closeProgram, bool programEnabled) override {
        menus.push_back({closeConnection, closeProgram, programEnabled});
    }

    std::vector<std::string> remoteHosts() const {
        std::vector<std::string> hosts;
        for (const auto& row : rows) hosts.push_back(row.remoteHost);
        return hosts;
    }
};

// A connection viewer on the simulated machine, online, with a recording list, an
// application folder of its own, and yields at every row, so the pump's hook runs
// inside each walk.
class ConnectionTest : public SimMachineTest {
protected:
    ConnectionTest() : core(machine.platform()), viewer(core) {
        core.g.AppDir = dir.path() + "/";
        core.form2.LastOnline = true;
        viewer.setView(&view);
        viewer.yieldEvery = {};
    }

    // The watcher's tick on a given table.
    void tickWith(std::vector<platform::MibTcpExRow> rows) {
        machine.ipHelper.tcpTable = std::move(rows);
        core.Timer3_Timer();
    }
    void ownedBy(std::uint64_t inode, std::uint32_t pid, const std::string& path, std::uint64_t startTime = 7) {
        machine.ipHelper.socketOwners[inode] = pid;
        machine.processes.socketHolders[inode] = {pid};
        machine.processes.processes[pid] = platform::ProcessImage{path, startTime};
    }

    core::MonitorCore core;
    FakeListView view;
    connections::ConnectionViewer viewer;
};

}  // namespace zent::test
