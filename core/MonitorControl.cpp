#include <cstdio>
#include <exception>

#include "LogStamp.h"
#include "MonitorCore.h"
#include "NumberText.h"

namespace zent::core {

std::string uptimeText(std::uint64_t ms) {
    const std::uint64_t hours = ms / 3600000u;
    const std::uint64_t minutes = (ms / 60000u) % 60u;
    const std::uint64_t seconds = (ms / 1000u) % 60u;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(hours),
                  static_cast<unsigned long long>(minutes), static_cast<unsigned long long>(seconds));
    return std::string(texts::UptimePrefix) + buffer;
}

long long monitorPeriod(const std::string& logInterval) {
    const double ms = roundHalfEven(leadingNumber(logInterval) * 1000.0);
    if (ms > 1e12) return 1000000000000LL;
    if (ms < -1e12) return -1000000000000LL;
    return static_cast<long long>(ms);
}

void MonitorCore::StartMonitoring() {
    ++monitorRun_;
    const std::string uptime = uptimeText(platform.system->GetTickCount64());
    g.TrayTip = texts::TipRunning;
    form2.buttons.Command4 = false;
    addStampedLine(std::string(" ") + texts::MonitoringStarted + uptime);
    form2.buttons.cmdOPTION = false;
    form2.buttons.Command6 = false;
    form2.buttons.Command7 = false;
    form2.buttons.Command5 = true;
    refreshView();
    if (view_ && view_->isWindowVisible()) view_->focusStopButton();
    // A period the timer refuses (over 65535 ms, negative) leaves the previous one.
    form2.Timer1.setInterval(monitorPeriod(g.settings.LogInterval));
    AddTrayIcon();
}

void MonitorCore::Command4_Click() {
    form2.Timer3.setInterval(200);
    applyLogColors();
    loadStateIcon(texts::IconOff);
    g.TrayTip = texts::TipRunning;
    AddTrayIcon();
    form2.Timer1.setEnabled(true);
    StartMonitoring();
}

void MonitorCore::Command5_Click() {
    ++monitorRun_;
    InOctetsDelta.reset();
    OutOctetsDelta.reset();
    loadStateIcon(texts::IconOff);
    g.TrayTip = texts::TipStopped;
    form2.buttons = ButtonStates{};
    addStampedLine(std::string(" ") + texts::MonitoringStopped);
    AddTrayIcon();
    form2.Timer1.setEnabled(false);
    refreshView();
}

void MonitorCore::Timer1_Timer() {
    // The session pass yields, so a tick can fall due inside a tick; it is dropped.
    if (inTick_) return;
    inTick_ = true;
    tickRun_ = monitorRun_;
    auto step = [](auto&& run) {
        try {
            run();
        } catch (const std::exception&) {
            // A failing step does not keep the later steps from running.
        }
    };
    step([this] { sampleTraffic(); });
    step([this] { MonitorTick(); });
    // A Stop while the pass waited on the server ends the tick: nothing runs while stopped.
    if (!tickOvertaken()) step([this] { LogOpenFiles(); });
    inTick_ = false;
    refreshView();
}

void MonitorCore::MonitorTick() {
    UpdateConnectionState();
    form2.Label1[2] = ConnectionState[2];
    RefreshSessions(form2.txtServerName);
    if (tickOvertaken()) return;

    const auto n = static_cast<std::uint32_t>(form2.ListView2.size());
    if (g.settings.WindowFlag != 1 || n == LastPopupCount) return;
    LastPopupCount = n;
    if (!raisePopup) return;
    // The rows are copied: raising a popup may yield and a tick may change the list.
    const auto rows = form2.ListView2;
    for (const auto& row : rows) {
        // Names from other machines reach the popup as plain text, one line each.
        const std::string text = texts::PopupMachineHeading + plainLogText(row.machine) + texts::PopupUserHeading +
                                 plainLogText(row.user) + "\r\n";
        try {
            raisePopup(text);
        } catch (const std::exception&) {
            // A popup that cannot be raised does not keep the next one back.
        }
    }
}

void MonitorCore::UpdateConnectionState() {
    std::uint32_t flags = 0;
    platform.inet->InternetGetConnectedState(flags, 0);
    if (flags & platform::INTERNET_CONNECTION_MODEM) ConnectionState[0] = texts::KindModem;
    if (flags & platform::INTERNET_CONNECTION_LAN) ConnectionState[0] = texts::KindLan;
    if (flags & platform::INTERNET_CONNECTION_PROXY) ConnectionState[0] = texts::KindProxy;
    if (flags & platform::INTERNET_CONNECTION_OFFLINE)
        ConnectionState[2] = texts::Offline;
    else
        ConnectionState[2] = std::string(texts::OnlinePrefix) + ConnectionState[0];
}

void MonitorCore::ShowLocalIP() {
    auto& sockets = *platform.sockets;
    sockets.WSAStartup(0x0101);
    if (const auto name = sockets.gethostname()) {
        if (const auto host = sockets.gethostbyname(*name)) {
            // The first address that is not loopback: the host name often maps to 127.0.1.1.
            for (const auto& a : host->h_addr_list) {
                if (a[0] == 127) continue;
                form2.Label1[4] = std::string(texts::LocalIpPrefix) + std::to_string(a[0]) + "." +
                                  std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
                break;
            }
        }
    }
    sockets.WSACleanup();
}

}  // namespace zent::core
