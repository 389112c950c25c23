#include "SimMachine.h"

#include <QCoreApplication>
#include <algorithm>

namespace zent::platform::sim {

std::uint64_t SimPending::add(int delayYields, std::function<void()> answer) {
    entries_.push_back({++lastId_, delayYields, std::move(answer)});
    return lastId_;
}

bool SimPending::drop(std::uint64_t id) {
    for (auto& entry : delivering_) {
        if (entry.id == id && entry.answer) {
            entry.answer = nullptr;
            return true;
        }
    }
    return std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; }) != 0;
}

int SimPending::deliver(bool all) {
    std::vector<Entry> due;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (all || it->yieldsLeft <= 0) {
            due.push_back(std::move(*it));
            it = entries_.erase(it);
        } else {
            --it->yieldsLeft;
            ++it;
        }
    }
    // Answers run after the list is settled: an answer may start further calls,
    // or drop one that is due with it.
    const std::size_t first = delivering_.size();
    for (auto& entry : due) delivering_.push_back(std::move(entry));
    int ran = 0;
    for (std::size_t i = first; i < delivering_.size(); ++i) {
        auto answer = std::move(delivering_[i].answer);
        delivering_[i].answer = nullptr;
        if (!answer) continue;
        answer();
        ++ran;
    }
    delivering_.resize(first);
    return ran;
}

bool SimSystem::GetVersionEx(OsVersionInfo& info) {
    if (!versionOk) return false;
    info.dwPlatformId = platformId;
    info.dwMajorVersion = platformId == VER_PLATFORM_WIN32_NT ? 5 : 4;
    info.dwMinorVersion = minorVersion;
    info.windowEffects = windowEffects;
    return true;
}

std::optional<std::string> SimSystem::GetComputerName(std::size_t bufferSize) {
    if (!computerName || computerName->size() + 1 > bufferSize) return std::nullopt;
    return computerName;
}

LocalTime SimSystem::LocalNow() {
    ++clockReads;
    return clock ? clock() : now;
}

bool SimSystem::AcquireInstanceGuard(const std::string& key) {
    if (guardsHeldElsewhere.count(key) != 0) return false;
    guardsTaken.push_back(key);
    return true;
}

std::optional<HostEnt> SimSockets::gethostbyname(const std::string& name) {
    const auto it = hosts.find(name);
    if (it == hosts.end()) return std::nullopt;
    return it->second;
}

std::optional<HostEnt> SimSockets::gethostbyaddr(const std::array<std::uint8_t, 4>& address) {
    const auto it = reverse.find(address);
    if (it == reverse.end()) return std::nullopt;
    return it->second;
}

void SimSockets::startReverseLookup(const std::array<std::uint8_t, 4>& address,
                                    std::function<void(const ReverseLookup&)> done) {
    lookupCalls.push_back(address);
    const auto delay = lookupDelayYields.find(address);
    pending_.push_back({address, std::move(done), delay != lookupDelayYields.end() ? delay->second : 0});
}

int SimSockets::deliverLookups(bool all) {
    std::vector<PendingLookup> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (all || it->yieldsLeft <= 0) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            --it->yieldsLeft;
            ++it;
        }
    }
    // Answers run after the list is settled: an answer may start further lookups.
    for (auto& lookup : due) {
        const auto answer = lookupAnswers.find(lookup.address);
        lookup.done(answer != lookupAnswers.end() ? answer->second : ReverseLookup{WSAHOST_NOT_FOUND, {}});
    }
    return static_cast<int>(due.size());
}

ProgramIcon SimShell::SHGetFileInfoIcon(const std::string& path) {
    iconCalls.push_back(path);
    const auto it = programIcons.find(path);
    return it != programIcons.end() ? it->second : ProgramIcon{};
}

int SimShell::MessageBox(const std::string& text, const std::string& title, std::uint32_t style) {
    messageBoxes.push_back({text, title, style});
    if (onMessageBox) onMessageBox(messageBoxes.back());
    if ((style & 0x0Fu) != MB_YESNO) return IDOK;
    if (answers.empty()) return defaultAnswer;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

bool SimShell::Shell_NotifyIcon(std::uint32_t message, const NotifyIconData& data) {
    trayCalls.emplace_back(message, data);
    switch (message) {
    case NIM_ADD:
        if (trayPresent) return false;
        trayPresent = true;
        trayShown = data;
        return true;
    case NIM_MODIFY:
        if (!trayPresent) return false;
        trayShown = data;
        return true;
    case NIM_DELETE:
        if (!trayPresent) return false;
        trayPresent = false;
        return true;
    default:
        return false;
    }
}

std::optional<std::string> SimSettings::GetSetting(const std::string& app, const std::string& section,
                                                   const std::string& key) {
    const auto it = values.find(app + "/" + section + "/" + key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void SimEventPump::yield() {
    ++yields;
    if (machine) machine();
    if (hook) hook();
    if (processQtEvents && QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

void SimEventPump::runAside(const std::function<void()>& work) {
    ++asideRuns;
    yield();
    work();
}

SessionEnumPage SimNetApi::NetSessionEnum2(std::uint32_t, std::uint32_t& resumeHandle) {
    sessionResumeHandlesSeen.push_back(resumeHandle);
    if (!sessionPages.empty()) {
        SessionEnumPage page = sessionPages.front();
        sessionPages.pop_front();
        ++resumeHandle;
        return page;
    }
    SessionEnumPage page;
    page.status = sessionStatus;
    if (sessionStatus == NERR_Success || sessionStatus == ERROR_MORE_DATA) {
        page.records = sessions;
        page.entriesread = static_cast<std::uint32_t>(sessions.size());
        page.totalentries = page.entriesread;
    }
    resumeHandle = 0;
    return page;
}

SessionEnum50Result SimNetApi::NetSessionEnum50(const std::string& serverName, std::uint16_t bufferSize) {
    level50Calls.emplace_back(serverName, bufferSize);
    if (level50Results.empty()) return {};
    SessionEnum50Result result = level50Results.front();
    level50Results.pop_front();
    return result;
}

FileEnumPage SimNetApi::NetFileEnum3(const std::string&, const std::string&, std::uint32_t,
                                     std::uint32_t& resumeHandle) {
    fileResumeHandlesSeen.push_back(resumeHandle);
    if (!filePages.empty()) {
        FileEnumPage page = filePages.front();
        filePages.pop_front();
        ++resumeHandle;
        return page;
    }
    FileEnumPage page;
    page.status = fileStatus;
    if (fileStatus == NERR_Success) {
        page.records = openFiles;
        page.entriesread = static_cast<std::uint32_t>(openFiles.size());
        page.totalentries = page.entriesread;
    }
    resumeHandle = 0;
    return page;
}

std::uint32_t SimNetApi::NetSessionDel(const std::string& uncClientName, const std::string& userName) {
    deleteCalls.push_back({uncClientName, userName});
    if (deleteStatus) return deleteStatus(uncClientName, userName);
    const std::string client = uncClientName.rfind("\\\\", 0) == 0 ? uncClientName.substr(2) : uncClientName;
    const auto before = sessions.size();
    std::erase_if(sessions, [&](const SessionInfo2& s) {
        return s.sesi2_cname.value_or("") == client && s.sesi2_username.value_or("") == userName;
    });
    return sessions.size() != before ? NERR_Success : NERR_ClientNameNotFound;
}

std::uint32_t SimNetApi::NetMessageBufferSend(const std::string& serverName, const std::string& msgName,
                                              const std::string& fromName, const std::string& text) {
    messageCalls.push_back({serverName, msgName, fromName, text});
    if (duringMessageSend) duringMessageSend();
    return messageStatus;
}

void SimNetApi::startMessageBufferSend(const std::string& serverName, const std::string& msgName,
                                       const std::string& fromName, const std::string& text,
                                       std::function<void(std::uint32_t)> done) {
    const std::uint32_t status = NetMessageBufferSend(serverName, msgName, fromName, text);
    messageAnswers.add(messageDelayYields, [done = std::move(done), status] { done(status); });
}

std::uint32_t SimIpHelper::GetIfTable(std::vector<MibIfRow>& out, bool sorted) {
    ++tableCalls;
    out.clear();
    if (tableStatus != NERR_Success) return tableStatus;
    out = table;
    if (sorted)
        std::stable_sort(out.begin(), out.end(), [](const MibIfRow& a, const MibIfRow& b) { return a.dwIndex < b.dwIndex; });
    return NERR_Success;
}

std::uint32_t SimIpHelper::GetIfEntry(MibIfRow& row) {
    entryCalls.push_back(row.dwIndex);
    if (const auto it = entryStatus.find(row.dwIndex); it != entryStatus.end() && it->second != NERR_Success)
        return it->second;
    const auto known = std::find_if(table.begin(), table.end(), [&](const MibIfRow& r) { return r.dwIndex == row.dwIndex; });
    if (known == table.end()) return ERROR_INVALID_PARAMETER;
    row.description = known->description;
    row.counterBits = known->counterBits;
    auto& readings = counters[row.dwIndex];
    if (readings.empty()) {
        row.inOctets = known->inOctets;
        row.outOctets = known->outOctets;
        return NERR_Success;
    }
    row.inOctets = readings.front().first;
    row.outOctets = readings.front().second;
    if (readings.size() > 1) readings.pop_front();
    return NERR_Success;
}

std::uint32_t SimIpHelper::AllocateAndGetTcpExTableFromStack(std::vector<MibTcpExRow>& out) {
    ++tcpFetchCalls;
    return nextTcpTable(out);
}

std::uint32_t SimIpHelper::GetCurrentTcpExTable(std::vector<MibTcpExRow>& out) {
    ++currentTcpFetchCalls;
    return nextTcpTable(out);
}

std::uint32_t SimIpHelper::nextTcpTable(std::vector<MibTcpExRow>& out) {
    if (!tcpFetches.empty()) {
        auto [status, rows] = std::move(tcpFetches.front());
        tcpFetches.pop_front();
        if (status == NERR_Success) out = std::move(rows);
        return status;
    }
    if (tcpStatus == NERR_Success) out = tcpTable;
    return tcpStatus;
}

void SimIpHelper::ResolveTcpOwners(std::vector<MibTcpExRow>& rows) {
    ++ownerResolves;
    ownerResolveRows.push_back(rows.size());
    if (duringOwnerResolve) duringOwnerResolve();
    for (auto& row : rows) {
        const auto owner = socketOwners.find(row.inode);
        row.dwProcessId = row.inode != 0 && owner != socketOwners.end() ? owner->second : 0;
    }
}

std::uint32_t SimIpHelper::SetTcpEntry(const MibTcpRow& row) {
    setTcpCalls.push_back(row);
    return setTcpResult ? setTcpResult(row) : NERR_Success;
}

std::uint32_t SimProcesses::EnumProcesses(std::vector<std::uint32_t>& pids) {
    ++enumCalls;
    if (enumStatus != NERR_Success) return enumStatus;
    pids.clear();
    for (const auto& [pid, image] : processes) pids.push_back(pid);
    return NERR_Success;
}

std::optional<ProcessImage> SimProcesses::QueryProcessImage(std::uint32_t pid) {
    queryCalls.push_back(pid);
    if (refusedOpens.count(pid) != 0) return std::nullopt;
    const auto it = processes.find(pid);
    if (it == processes.end()) return std::nullopt;
    return it->second;
}

std::uint32_t SimProcesses::TerminateProcess(std::uint32_t pid, std::uint64_t startTime, std::uint64_t socketInode) {
    terminateCalls.emplace_back(pid, startTime);
    if (refusedKills.count(pid) != 0) return ERROR_ACCESS_DENIED;
    const auto it = processes.find(pid);
    if (it == processes.end() || it->second.startTime != startTime) return ERROR_INVALID_PARAMETER;
    if (socketInode != 0) {
        const auto held = socketHolders.find(socketInode);
        if (held == socketHolders.end() || held->second.count(pid) == 0) return ERROR_FILE_NOT_FOUND;
    }
    processes.erase(it);
    for (auto& [inode, pids] : socketHolders) pids.erase(pid);
    return NERR_Success;
}

std::vector<std::uint32_t> SimProcesses::SocketHolders(std::uint64_t socketInode) {
    holderQueries.push_back(socketInode);
    const auto held = socketHolders.find(socketInode);
    if (held == socketHolders.end()) return {};
    return {held->second.begin(), held->second.end()};
}

// ---- The network tools' calls

std::uint64_t SimInet::startOpenURL(const UrlRequest& request, std::function<void(const UrlAnswer&)> done) {
    fetchCalls.push_back(request);
    const auto page = pages.find(request.url);
    UrlAnswer answer = page != pages.end() ? page->second : UrlAnswer{false, 0, {}, "no such page"};
    if (answer.ok && answer.body.size() > request.maxBodyBytes) answer.body.resize(request.maxBodyBytes);
    return fetchAnswers.add(fetchDelayYields, [done = std::move(done), answer] { done(answer); });
}

void SimInet::cancelOpenURL(std::uint64_t id) {
    cancelledFetches.push_back(id);
    fetchAnswers.drop(id);
}

int SimSockets::listenTest(std::uint16_t port) {
    ++listenTests;
    if (duringListenTest) duringListenTest(port);
    if (portsInUse.count(port) != 0) return WSAEADDRINUSE;
    const auto refused = listenErrors.find(port);
    return refused != listenErrors.end() ? refused->second : 0;
}

void SimSockets::startMachineLookup(const std::string& name, std::function<void(std::optional<HostEnt>)> done) {
    machineLookupCalls.push_back(name);
    const auto found = machines.find(name);
    std::optional<HostEnt> answer;
    if (found != machines.end()) answer = found->second;
    machineAnswers.add(machineDelayYields, [done = std::move(done), answer] { done(answer); });
}

void SimIpHelper::SendARP(std::uint32_t destIp, std::uint32_t, std::uint32_t phyAddrLen,
                          std::function<void(std::uint32_t, std::vector<std::uint8_t>)> done) {
    arpCalls.push_back(destIp);
    std::uint32_t status = ERROR_BAD_NET_NAME;
    std::vector<std::uint8_t> address;
    if (const auto failing = arpStatus.find(destIp); failing != arpStatus.end()) {
        status = failing->second;
    } else if (const auto known = neighbours.find(destIp); known != neighbours.end()) {
        status = known->second.size() <= phyAddrLen ? NERR_Success : ERROR_INSUFFICIENT_BUFFER;
        if (status == NERR_Success) address = known->second;
    }
    arpAnswers.add(arpDelayYields, [done = std::move(done), status, address] { done(status, address); });
}

NetResource SimMpr::domainEntry(const std::string& name) {
    return NetResource{RESOURCE_GLOBALNET, RESOURCETYPE_ANY, RESOURCEDISPLAYTYPE_DOMAIN, RESOURCEUSAGE_CONTAINER,
                       std::nullopt, name, std::nullopt, std::string(kWindowsNetworkProvider)};
}

NetResource SimMpr::machineEntry(const std::string& name) {
    return NetResource{RESOURCE_GLOBALNET, RESOURCETYPE_ANY, RESOURCEDISPLAYTYPE_SERVER, RESOURCEUSAGE_CONTAINER,
                       std::nullopt, "\\\\" + name, std::nullopt, std::string(kWindowsNetworkProvider)};
}

void SimMpr::WNetOpenEnum(std::uint32_t dwScope, std::uint32_t dwType, std::uint32_t dwUsage,
                          const NetResource& container, std::function<void(std::uint32_t, EnumHandle)> done) {
    openCalls.push_back({dwScope, dwType, dwUsage, container});
    const std::string name = container.lpRemoteName.value_or(std::string());
    std::uint32_t status = NERR_Success;
    std::vector<NetResource> entries;
    if (const auto failing = openStatus.find(name); failing != openStatus.end()) {
        status = failing->second;
    } else if (name.empty()) {
        entries = topLevel;
    } else if (const auto domain = domainMachines.find(name); domain != domainMachines.end()) {
        entries = domain->second;
    }
    openAnswers.add(openDelayYields, [this, done = std::move(done), status, entries]() mutable {
        done(status, status == NERR_Success ? enumerations.open(std::move(entries)) : 0);
    });
}

std::uint32_t SimMpr::WNetEnumResource(EnumHandle handle, std::uint32_t& count, std::vector<NetResource>& entries,
                                       std::uint32_t bufferSize) {
    ++enumCalls;
    return enumerations.next(handle, count, entries, bufferSize);
}

std::uint32_t SimMpr::WNetCloseEnum(EnumHandle handle) {
    closeCalls.push_back(handle);
    return enumerations.close(handle);
}

void SimMachine::deliverToolAnswers(bool all) {
    sockets.machineAnswers.deliver(all);
    ipHelper.arpAnswers.deliver(all);
    inet.fetchAnswers.deliver(all);
    mpr.openAnswers.deliver(all);
    netApi.messageAnswers.deliver(all);
}

SimMachine::SimMachine() {
    platform_.system = &system;
    platform_.inet = &inet;
    platform_.sockets = &sockets;
    platform_.shell = &shell;
    platform_.settings = &settings;
    platform_.pump = &pump;
    platform_.netApi = &netApi;
    platform_.ipHelper = &ipHelper;
    platform_.processes = &processes;
    platform_.mpr = &mpr;
    pump.machine = [this] {
        sockets.deliverLookups();
        deliverToolAnswers();
    };
    platform_.codepage = Codepage("UTF-8");
}

}  // namespace zent::platform::sim
