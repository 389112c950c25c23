#include "SimDemo.h"

#include <arpa/inet.h>

#include <QDateTime>
#include <QTimer>
#include <array>
#include <chrono>
#include <cstring>
#include <vector>

#include "Codepage.h"
#include "FileIo.h"
#include "LinuxSettings.h"
#include "LinuxShell.h"

#include "GlobalAddress.h"

namespace {

using zent::platform::SessionInfo2;

SessionInfo2 demoSession(const char* machine, const char* user) {
    SessionInfo2 s;
    s.sesi2_cname = machine;
    s.sesi2_username = user;
    s.sesi2_cltype_name = "SMB3_11";
    return s;
}

// The machine on the demo's deny list.
constexpr const char* kDeniedMachine = "GUEST-PC";

// The sessions of each stage; a stage lasts a few monitor ticks.
std::vector<std::vector<SessionInfo2>> demoStages() {
    const SessionInfo2 keiri = demoSession("KEIRI-PC", "taro");
    const SessionInfo2 soumu = demoSession("SOUMU-PC", "hana");
    const SessionInfo2 eigyo = demoSession("EIGYO-PC", "jiro");
    const SessionInfo2 guest = demoSession(kDeniedMachine, "guest");
    return {{keiri, soumu}, {keiri, soumu, eigyo}, {keiri, eigyo}, {keiri, eigyo, guest}, {}};
}

constexpr int kStageMilliseconds = 8000;

class SimDemoBackend final : public zent::platform::Backend {
public:
    SimDemoBackend() {
        setUpSimDemo(machine_);
        platform_ = machine_.platform();
        platform_.shell = &shell_;
        platform_.settings = &settings_;
        platform_.codepage = zent::platform::Codepage::fromLocale();
        // Yields let the desktop's events and timers run, as on the real machine.
        machine_.pump.processQtEvents = true;
    }
    zent::platform::Platform& platform() override { return platform_; }

private:
    zent::platform::sim::SimMachine machine_;
    zent::platform::linuxos::LinuxShell shell_;
    zent::platform::linuxos::LinuxSettings settings_;
    zent::platform::Platform platform_;
};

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
    zent::platform::FileInfo3 open;
    open.fi3_pathname = "/srv/share/月次報告.xlsx";
    open.fi3_username = "taro";
    machine.netApi.openFiles = {open};
    // TCP connections: a browser's two, a shell's one, one whose owner is unknown, and
    // a listening server that the list leaves out. The browser's peer has a name.
    using zent::platform::MibTcpExRow;
    auto connection = [](std::uint32_t state, std::uint16_t localPort, std::array<std::uint8_t, 4> remote,
                         std::uint16_t remotePort, std::uint64_t inode) {
        MibTcpExRow row;
        row.dwState = state;
        const std::array<std::uint8_t, 4> local{192, 168, 10, 2};
        std::memcpy(&row.dwLocalAddr, local.data(), 4);
        std::memcpy(&row.dwRemoteAddr, remote.data(), 4);
        row.dwLocalPort = htons(localPort);
        row.dwRemotePort = htons(remotePort);
        row.inode = inode;
        row.cookie = inode + 100;
        return row;
    };
    machine.ipHelper.tcpTable = {
        connection(zent::platform::MIB_TCP_STATE_ESTAB, 51512, {93, 184, 216, 34}, 443, 1),
        connection(zent::platform::MIB_TCP_STATE_ESTAB, 51514, {93, 184, 216, 34}, 443, 2),
        connection(zent::platform::MIB_TCP_STATE_ESTAB, 40022, {192, 168, 10, 5}, 22, 3),
        connection(zent::platform::MIB_TCP_STATE_TIME_WAIT, 40100, {192, 168, 10, 7}, 80, 0),
        connection(zent::platform::MIB_TCP_STATE_LISTEN, 445, {0, 0, 0, 0}, 0, 4),
    };
    machine.ipHelper.socketOwners = {{1, 2100}, {2, 2100}, {3, 2200}, {4, 900}};
    machine.processes.socketHolders = {{1, {2100}}, {2, {2100}}, {3, {2200}}, {4, {900}}};
    machine.processes.processes = {{2100, {"/usr/lib/firefox-esr/firefox-esr", 5000}},
                                   {2200, {"/usr/bin/ssh", 6000}},
                                   {900, {"/usr/sbin/smbd", 100}}};
    machine.shell.programIcons["/usr/lib/firefox-esr/firefox-esr"] = {"firefox-esr", ""};
    machine.sockets.lookupAnswers[{93, 184, 216, 34}] = {0, "example.com"};
    // The demo's resolver answers from the event loop, not only at yields.
    auto* resolver = new QTimer();
    QObject::connect(resolver, &QTimer::timeout, [&machine] { machine.sockets.deliverLookups(); });
    resolver->start(100);
    machine.netApi.sessions = demoStages().front();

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
    // The sessions go from stage to stage; a cut session stays away until its stage comes again.
    auto* stages = new QTimer();
    QObject::connect(stages, &QTimer::timeout, [&machine, all = demoStages(), stage = std::size_t{0}]() mutable {
        stage = (stage + 1) % all.size();
        machine.netApi.sessions = all[stage];
    });
    stages->start(kStageMilliseconds);
}

std::unique_ptr<zent::platform::Backend> makeSimDemoBackend() { return std::make_unique<SimDemoBackend>(); }

std::string simDemoAppDir(const std::string& appDir, bool chosenByEnvironment) {
    if (chosenByEnvironment) return appDir;
    std::string dir = appDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + "demo/";
}

void seedSimDemoFiles(const std::string& appDir) {
    std::string dir = appDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    zent::platform::ensureFolder(dir);
    zent::platform::createFileExclusively(dir + "setting.ini",
                                          "[main]\r\ntime=3\r\nopen=1\r\nstart=1\r\npacket=1\r\nbeep=0\r\n"
                                          "logflag=1\r\nbackcolor=16777215\r\nfontcolor=0\r\nwindow=1\r\n");
    std::string deny = "\"OK\"\r\n\"" + std::string(kDeniedMachine) + "\"\r\n";
    for (int i = 2; i <= 20; ++i) deny += "\"\"\r\n";
    zent::platform::createFileExclusively(dir + "pcset2.ini", deny);
}
