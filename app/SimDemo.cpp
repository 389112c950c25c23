#include "SimDemo.h"

#include <QDateTime>
#include <QTimer>
#include <chrono>

#include "GlobalAddress.h"

namespace {

zent::platform::SessionInfo2 demoSession(const char* machine, const char* user) {
    zent::platform::SessionInfo2 s;
    s.sesi2_cname = machine;
    s.sesi2_username = user;
    s.sesi2_cltype_name = "SMB3_11";
    return s;
}

}  // namespace

void setUpSimDemo(zent::platform::sim::SimMachine& machine) {
    using zent::platform::MibIfRow;
    // The demo runs on the real clocks.
    machine.system.clock = [] {
        const QDateTime now = QDateTime::currentDateTime();
        return zent::platform::LocalTime{now.date().year(), now.date().month(), now.date().day(),
                                         now.time().hour(),  now.time().minute(), now.time().second()};
    };
    machine.system.tickCount64 = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    machine.ipHelper.table = {MibIfRow{1, "lo", 0, 0, 64}, MibIfRow{2, "eth0", 0, 0, 64}};
    machine.sockets.hosts["simhost"] = zent::platform::HostEnt{"simhost", {}, 4, {{192, 168, 10, 2}}};
    machine.netApi.sessions = {demoSession("KEIRI-PC", "taro"), demoSession("SOUMU-PC", "hana")};
    zent::platform::FileInfo3 open;
    open.fi3_pathname = "/srv/share/月次報告.xlsx";
    open.fi3_username = "taro";
    machine.netApi.openFiles = {open};
    // Counters move by an uneven amount every second so the graph has something to draw.
    auto* traffic = new QTimer();
    QObject::connect(traffic, &QTimer::timeout, [&machine, step = 0u]() mutable {
        step = (step * 1103515245u + 12345u) & 0x7FFFFFFFu;
        auto& row = machine.ipHelper.table[1];
        row.inOctets += 2000 + step % 90000;
        row.outOctets += 500 + step % 20000;
    });
    traffic->start(1000);

    // The tool window's LAN: one workgroup of three machines (one without a MAC, one
    // that does not resolve), a few ports in use, the address-echo page, and answers
    // that take a moment, delivered every 100 ms.
    using zent::platform::sim::SimMpr;
    machine.mpr.topLevel = {SimMpr::domainEntry("WORKGROUP")};
    machine.mpr.domainMachines["WORKGROUP"] = {SimMpr::machineEntry("KEIRI-PC"), SimMpr::machineEntry("SOUMU-PC"),
                                               SimMpr::machineEntry("OLD-PC")};
    machine.sockets.machines["KEIRI-PC"] = zent::platform::HostEnt{"KEIRI-PC", {}, 4, {{192, 168, 10, 21}}};
    machine.sockets.machines["SOUMU-PC"] = zent::platform::HostEnt{"SOUMU-PC", {}, 4, {{192, 168, 10, 22}}};
    machine.ipHelper.neighbours[0x150AA8C0] = {0x00, 0x1B, 0x21, 0x3A, 0x4C, 0x05};  // 192.168.10.21
    machine.sockets.portsInUse = {22, 139, 445, 631};
    machine.inet.pages[zent::tools::kAddressEchoPage] = {true, 200, "203.0.113.7\n", {}};
    machine.mpr.openDelayYields = 5;
    machine.sockets.machineDelayYields = 3;
    machine.ipHelper.arpDelayYields = 2;
    machine.inet.fetchDelayYields = 8;
    auto* answers = new QTimer();
    QObject::connect(answers, &QTimer::timeout, [&machine] { machine.deliverToolAnswers(); });
    answers->start(100);
}
