#include "EnumerationLimits.h"
#include "LogStamp.h"
#include "MonitorCore.h"
#include "SessionTexts.h"

namespace zent::core {
namespace {

bool listNames(const MachineList& list, const std::string& machine) {
    for (std::size_t i = 1; i < list.size(); ++i)
        if (!list[i].empty() && list[i] == machine) return true;
    return false;
}

}  // namespace

void MonitorCore::noteUnreadSessions(std::uint32_t status) {
    // Said once while the reads keep failing, so the count of 0 is not taken for
    // "nobody connected" (smbstatus refuses an ordinary user, for one).
    if (sessionsUnreadable_) return;
    sessionsUnreadable_ = true;
    addStampedLine(texts::SessionsUnreadable + std::to_string(status) + texts::SessionsUnreadableEnd);
}

std::string MonitorCore::trafficFigures(const char* sentLabel, const char* receivedLabel) const {
    return std::string(sentLabel) + FormatByteSize(countCellBytes(form2.lblSoJu[1])) + receivedLabel +
           FormatByteSize(countCellBytes(form2.lblSoJu[0]));
}

void MonitorCore::handleSession(const std::string& machine, const std::string& user, const std::string& clientType,
                                SessionPassState& pass) {
    ++pass.count;
    if (g.settings.BeepFlag == 1) platform.shell->Beep();
    const std::string shownMachine = plainLogText(machine);
    addStampedLine(texts::SessionMachine + shownMachine + texts::SessionUser + plainLogText(user) +
                   texts::SessionClientType + plainLogText(clientType) +
                   trafficFigures(texts::SessionSent, texts::SessionReceived));
    form2.ListView2.push_back({machine, user});
    g.TrayTip += "[" + shownMachine + "]";

    auto queueCut = [&](const char* reason) {
        addStampedLine(reason + shownMachine + texts::CutExecuted);
        form2.ListView1.push_back({machine, user});
        form2.Timer2.setInterval(100);
        pass.queuedCut = true;
    };
    if (g.DenyList[0] == "OK" && listNames(g.DenyList, machine)) queueCut(texts::DenyViolation);
    if (g.AllowList[0] == "OK" && !listNames(g.AllowList, machine)) queueCut(texts::AllowViolation);
}

void MonitorCore::RefreshSessions(const std::string& serverName) {
    SessionPassState pass;
    form2.Timer2.setInterval(0);
    form2.ListView1.clear();
    form2.ListView2.clear();
    g.TrayTip.clear();

    if (g.OSFamily == "NT") {
        std::uint32_t resume = 0;
        for (int call = 0; call < kMaxEnumerationCalls; ++call) {
            platform.pump->yield();
            if (tickOvertaken()) break;
            const platform::SessionEnumPage page = platform.netApi->NetSessionEnum2(platform::MAX_PREFERRED_LENGTH, resume);
            if (tickOvertaken()) break;
            if (page.status != platform::NERR_Success && page.status != platform::ERROR_MORE_DATA) {
                noteUnreadSessions(page.status);
                break;
            }
            sessionsUnreadable_ = false;
            const std::size_t read = std::min<std::size_t>(page.entriesread, page.records.size());
            if (g.settings.PacketFlag == 1 && read == 0 && form2.lblSoJu[0] != "0")
                addStampedLine(trafficFigures(texts::TrafficSent, texts::TrafficReceived));
            for (std::size_t i = 0; i < read; ++i) {
                const auto& record = page.records[i];
                const std::string user = record.sesi2_username.value_or("");
                if (user.empty()) continue;
                handleSession(record.sesi2_cname.value_or(""), user, record.sesi2_cltype_name.value_or(""), pass);
            }
            // Done when the server says so, when it has given all it counts, or
            // when "more" brings nothing new.
            if (page.status == platform::NERR_Success || read == 0 || page.entriesread == page.totalentries) break;
        }
        if (tickOvertaken()) {
            // Stopped (or restarted) while the server answered: the pass leaves
            // the state as Stop made it and queues nothing.
            form2.ListView1.clear();
            form2.ListView2.clear();
            form2.Timer2.setInterval(0);
            return;
        }
        form2.Label1[1] = std::string(texts::SessionCountPrefix) + std::to_string(pass.count);
        if (pass.count == 0) {
            g.IconWanted = texts::IconOff;
            g.TrayTip = texts::TipRunning;
        } else {
            g.IconWanted = pass.queuedCut ? texts::IconCut : texts::IconOn;
        }
        form2.Label1[0] = std::string(texts::ServerPrefix) + serverName;
    } else {
        const platform::SessionEnum50Result result = platform.netApi->NetSessionEnum50(serverName, 2600);
        form2.Label1[1] = std::string(texts::SessionCountPrefix) + std::to_string(result.pcTotalAvail);
        if (result.pcTotalAvail == 0) {
            g.IconWanted = texts::IconOff;
            g.TrayTip = texts::TipRunning;
        } else {
            g.IconWanted = texts::IconOn;
        }
        form2.Label1[0] = std::string(texts::ServerPrefix) + serverName;
        if (result.pcTotalAvail == 0 && g.settings.PacketFlag == 1 && form2.lblSoJu[0] != "0")
            addStampedLine(trafficFigures(texts::Session50Sent, texts::Session50Received));
        const std::size_t read = std::min<std::size_t>(result.pcEntriesRead, result.records.size());
        for (std::size_t i = 0; i < read; ++i) {
            const auto& record = result.records[i];
            if (g.settings.BeepFlag == 1) platform.shell->Beep();
            const std::string machine = plainLogText(record.sesi50_cname.value_or(""));
            addStampedLine(texts::Session50Machine + machine + texts::Session50User +
                           plainLogText(record.sesi50_username.value_or("")) + texts::Session50Time +
                           FormatSeconds(static_cast<std::int32_t>(record.sesi50_time)) +
                           trafficFigures(texts::Session50Sent, texts::Session50Received));
            g.TrayTip += "[" + machine + "]";
        }
    }
    reloadIcon();
    AddTrayIcon();
    refreshView();
}

}  // namespace zent::core
