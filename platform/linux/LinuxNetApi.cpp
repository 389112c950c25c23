#include "LinuxNetApi.h"

#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "AnswerLater.h"
#include "LinuxSystem.h"
#include "NetbiosName.h"
#include "ProcessIdentity.h"
#include "RunAside.h"
#include "SmbclientMessage.h"
#include "Status.h"

namespace zent::platform::linuxos {
namespace {

// How long the open files of a session enumeration stand in for a new reading.
constexpr auto kFileSnapshotAge = std::chrono::seconds(2);

std::string confFromEnvironment() {
    const char* conf = std::getenv("ZENT_SMB_CONF");
    return conf != nullptr ? std::string(conf) : std::string();
}

bool sameName(std::string_view a, std::string_view b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) == 0;
}

// The sessions whose pid names a live smbd that started before smbstatus did, so
// that a pid reused since cannot be taken for it.
std::vector<LinuxNetApi::ServedSession> servedSessions(const SambaTools::StatusRead& read) {
    std::vector<LinuxNetApi::ServedSession> served;
    for (const auto& session : read.report.sessions) {
        if (session.serverPid <= 1 || session.serverPid == ::getpid()) continue;
        const auto pid = static_cast<pid_t>(session.serverPid);
        if (pid != session.serverPid) continue;
        const auto identity = readProcessIdentity(pid);
        if (!identity || identity->gone() || identity->comm.rfind("smbd", 0) != 0) continue;
        if (read.startTicks && identity->startTicks > *read.startTicks) continue;
        served.push_back({session.info.sesi2_cname.value_or(std::string()),
                          session.info.sesi2_username.value_or(std::string()), pid, identity->startTicks});
    }
    return served;
}

}  // namespace

SessionEnumPage LinuxNetApi::NetSessionEnum2(std::uint32_t, std::uint32_t& resumeHandle) {
    resumeHandle = 0;
    struct Enumerated {
        SambaTools::StatusRead read;
        std::vector<ServedSession> served;
    };
    const std::string conf = confFromEnvironment();
    Enumerated result = runAside(pump_, [this, conf] {
        Enumerated enumerated;
        enumerated.read = tools_.readStatus(conf);
        if (enumerated.read.status == NERR_Success) enumerated.served = servedSessions(enumerated.read);
        return enumerated;
    });
    served_ = std::make_shared<const std::vector<ServedSession>>(std::move(result.served));
    lastFiles_ = {};

    SessionEnumPage page;
    page.status = result.read.status;
    if (page.status != NERR_Success) return page;
    lastFiles_ = {std::move(result.read.report.openFiles), std::chrono::steady_clock::now(), true};
    page.records.reserve(result.read.report.sessions.size());
    for (auto& session : result.read.report.sessions) page.records.push_back(std::move(session.info));
    page.entriesread = page.totalentries = static_cast<std::uint32_t>(page.records.size());
    return page;
}

SessionEnum50Result LinuxNetApi::NetSessionEnum50(const std::string&, std::uint16_t) {
    SessionEnum50Result result;
    result.status = ERROR_NOT_SUPPORTED;
    return result;
}

FileEnumPage LinuxNetApi::NetFileEnum3(const std::string& basePath, const std::string& userName, std::uint32_t,
                                       std::uint32_t& resumeHandle) {
    resumeHandle = 0;
    std::vector<FileInfo3> files;
    FileEnumPage page;
    if (lastFiles_.fresh && std::chrono::steady_clock::now() - lastFiles_.taken < kFileSnapshotAge) {
        files = std::move(lastFiles_.files);
        lastFiles_ = {};
    } else {
        const std::string conf = confFromEnvironment();
        SambaTools::StatusRead read = runAside(pump_, [this, conf] { return tools_.readStatus(conf); });
        page.status = read.status;
        if (page.status != NERR_Success) return page;
        files = std::move(read.report.openFiles);
    }
    for (auto& file : files) {
        // The base path narrows to paths that begin with it; the user name to that user's opens.
        if (!basePath.empty() && file.fi3_pathname.value_or(std::string()).rfind(basePath, 0) != 0) continue;
        if (!userName.empty() && !sameName(file.fi3_username.value_or(std::string()), userName)) continue;
        page.records.push_back(std::move(file));
    }
    page.entriesread = page.totalentries = static_cast<std::uint32_t>(page.records.size());
    return page;
}

void LinuxNetApi::beginSessionDelRound() { rereadInRound_ = false; }

LinuxNetApi::Targets LinuxNetApi::liveTargets(const std::vector<ServedSession>& table, std::string_view machine,
                                              const std::string& userName) const {
    Targets found;
    for (const auto& session : table) {
        if (!sameName(session.machine, machine)) continue;
        if (!userName.empty() && !sameName(session.user, userName)) continue;
        const bool known = std::any_of(found.toEnd.begin(), found.toEnd.end(),
                                       [&](const ServedSession& target) { return target.pid == session.pid; });
        if (known || !sameProcessAlive(session.pid, session.startTicks)) continue;
        if (ending_.count(session.pid) != 0) {
            found.underWay = true;
        } else {
            found.toEnd.push_back(session);
        }
    }
    return found;
}

void LinuxNetApi::rereadSessions() {
    const std::string conf = confFromEnvironment();
    auto served = runAside(pump_, [this, conf] {
        const SambaTools::StatusRead read = tools_.readStatus(conf);
        return read.status == NERR_Success ? servedSessions(read) : std::vector<ServedSession>();
    });
    served_ = std::make_shared<const std::vector<ServedSession>>(std::move(served));
}

std::uint32_t LinuxNetApi::NetSessionDel(const std::string& uncClientName, const std::string& userName) {
    std::string_view machine = uncClientName;
    while (!machine.empty() && machine.front() == '\\') machine.remove_prefix(1);
    // Every delete names a user; never every session.
    if (machine.empty() && userName.empty()) return ERROR_INVALID_PARAMETER;

    // Only processes that are still the ones read are candidates; a session already
    // cut costs a /proc read and nothing more.
    Targets found = liveTargets(*served_, machine, userName);
    if (found.toEnd.empty() && !found.underWay && !rereadInRound_) {
        // The client may have reconnected to a new smbd since the last reading: read
        // the live sessions again, once a round, and cut what serves them now.
        rereadInRound_ = true;
        rereadSessions();
        found = liveTargets(*served_, machine, userName);
    }
    // The delete under way reports how it ends; this one has nothing more to do.
    if (found.toEnd.empty()) return found.underWay ? NERR_Success : NERR_ClientNameNotFound;
    const std::vector<ServedSession>& targets = found.toEnd;

    // Marked as being ended for as long as this call runs, however it leaves.
    struct Ending {
        std::set<pid_t>& ending;
        const std::vector<ServedSession>& targets;
        Ending(std::set<pid_t>& set, const std::vector<ServedSession>& list) : ending(set), targets(list) {
            for (const auto& target : targets) ending.insert(target.pid);
        }
        ~Ending() {
            for (const auto& target : targets) ending.erase(target.pid);
        }
    } marked(ending_, targets);

    const std::string conf = confFromEnvironment();
    return runAside(pump_, [this, &targets, &conf] {
        bool cut = false;
        std::uint32_t failure = NERR_Success;
        for (const auto& target : targets) {
            if (!sameProcessAlive(target.pid, target.startTicks)) continue;
            const std::uint32_t outcome = tools_.shutdownServer(target.pid, conf);
            if (outcome == NERR_Success) {
                cut = true;
            } else if (sameProcessAlive(target.pid, target.startTicks)) {
                failure = outcome;
            }
        }
        if (cut) return NERR_Success;
        return failure != NERR_Success ? failure : NERR_ClientNameNotFound;
    });
}

namespace {

// The message to send, or the status that refuses it.
std::variant<SmbclientMessage, std::uint32_t> messageToSend(const std::string& serverName, const std::string& msgName,
                                                            const std::string& fromName, const std::string& text) {
    if (!serverName.empty()) return ERROR_NOT_SUPPORTED;
    if (!isMessengerRecipient(msgName)) return NERR_NameNotFound;
    const std::optional<std::string> computerName = LinuxSystem().GetComputerName(16);
    if (!computerName) return ERROR_ACCESS_DENIED;
    if (!fromName.empty() && !sameName(fromName, *computerName)) return ERROR_ACCESS_DENIED;
    const char* clientConf = std::getenv("ZENT_SMB_CLIENT_CONF");
    return SmbclientMessage{msgName, *computerName, text, clientConf != nullptr ? clientConf : ""};
}

}  // namespace

// The message goes from this machine to one recipient, through the client conf
// (ZENT_SMB_CLIENT_CONF) when one is named. The sender is this computer's name:
// empty stands for it, another name is refused. A recipient that is neither a
// NetBIOS name nor an IPv4 address is not found, and nothing is sent.
std::uint32_t LinuxNetApi::NetMessageBufferSend(const std::string& serverName, const std::string& msgName,
                                                const std::string& fromName, const std::string& text) {
    auto message = messageToSend(serverName, msgName, fromName, text);
    if (const auto* refused = std::get_if<std::uint32_t>(&message)) return *refused;
    return runAside(pump_, [message = std::get<SmbclientMessage>(std::move(message))] {
        return sendSmbclientMessage(message);
    });
}

void LinuxNetApi::startMessageBufferSend(const std::string& serverName, const std::string& msgName,
                                         const std::string& fromName, const std::string& text,
                                         std::function<void(std::uint32_t)> done) {
    auto message = messageToSend(serverName, msgName, fromName, text);
    answerLater<std::uint32_t>(
        [message = std::move(message)]() -> std::uint32_t {
            if (const auto* refused = std::get_if<std::uint32_t>(&message)) return *refused;
            return sendSmbclientMessage(std::get<SmbclientMessage>(message));
        },
        std::move(done));
}

}  // namespace zent::platform::linuxos
