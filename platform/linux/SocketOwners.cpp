#include "SocketOwners.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "ProcessIdentity.h"

namespace zent::platform::linuxos {
namespace {

std::string fdFolder(pid_t pid) { return "/proc/" + std::to_string(pid) + "/fd"; }

// Since Linux 6.2 the size of a /proc/<pid>/fd folder is its number of entries.
bool folderSizeCountsFiles() {
    static const bool counts = [] {
        const int fd = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat info{};
        const bool sized = ::fstat(fd, &info) == 0 && info.st_size > 0;  // this folder is open: at least 1
        ::close(fd);
        return sized;
    }();
    return counts;
}

long long countEntries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return -1;
    long long count = 0;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(dir);
    return count;
}

}  // namespace

long long openFileCount(pid_t pid) {
    const std::string folder = fdFolder(pid);
    if (folderSizeCountsFiles()) {
        struct stat info{};
        if (::stat(folder.c_str(), &info) != 0) return -1;
        return static_cast<long long>(info.st_size);
    }
    return countEntries(folder);
}

void SocketOwners::setSockets(pid_t pid, Process& process, std::vector<FdSocket> sockets) {
    for (const auto& socket : process.sockets) {
        const auto it = holders_.find(socket.inode);
        if (it == holders_.end()) continue;
        std::erase_if(it->second, [pid](const Claim& claim) { return claim.pid == pid; });
        if (it->second.empty()) holders_.erase(it);
    }
    process.sockets = std::move(sockets);
    for (const auto& socket : process.sockets) {
        auto& claims = holders_[socket.inode];
        // A socket under two numbers of one process: the first number stands for both.
        if (std::none_of(claims.begin(), claims.end(), [pid](const Claim& claim) { return claim.pid == pid; }))
            claims.push_back(Claim{pid, socket.fd});
    }
}

void SocketOwners::forget(pid_t pid) {
    const auto it = processes_.find(pid);
    if (it == processes_.end()) return;
    setSockets(pid, it->second, {});
    processes_.erase(it);
}

void SocketOwners::read(pid_t pid, std::uint64_t startTicks) {
    readThisPass_.insert(pid);
    lastPass_.processesRead.push_back(pid);
    Process& process = processes_[pid];
    process.startTicks = startTicks;
    // Counted before the links are read, so a change while they are read shows next time.
    process.openFiles = openFileCount(pid);

    FdSocketsReading reading = readFdSockets(pid);
    switch (reading.outcome) {
        case FdSocketsReading::Outcome::Gone:
            forget(pid);  // ended meanwhile
            return;
        case FdSocketsReading::Outcome::Refused:
            process.readable = false;
            setSockets(pid, process, {});
            return;
        case FdSocketsReading::Outcome::Read:
            process.readable = true;
            setSockets(pid, process, std::move(reading.sockets));
            return;
    }
}

const SocketOwners::Claim* SocketOwners::answeringClaim(std::uint64_t inode) const {
    const auto it = holders_.find(inode);
    if (it == holders_.end() || it->second.empty()) return nullptr;
    return &*std::min_element(it->second.begin(), it->second.end(),
                              [](const Claim& a, const Claim& b) { return a.pid < b.pid; });
}

bool SocketOwners::confirm(std::uint64_t inode, const Claim& claim) {
    if (readThisPass_.contains(claim.pid)) return true;  // just read: the claim is fresh
    if (const auto it = confirmedThisPass_.find(inode); it != confirmedThisPass_.end() && it->second == claim.pid)
        return true;
    ++lastPass_.claimsConfirmed;
    if (!fdIsSocket(claim.pid, claim.fd, inode)) return false;
    confirmedThisPass_[inode] = claim.pid;
    return true;
}

// One link read per socket of the table, with each holder's fd folder opened once:
// the holders whose claim fails become suspects.
void SocketOwners::confirmClaims(const std::unordered_set<std::uint64_t>& table,
                                 std::unordered_set<pid_t>& suspects) {
    std::unordered_map<pid_t, std::vector<FdSocket>> byHolder;
    for (const auto inode : table)
        if (const Claim* claim = answeringClaim(inode); claim != nullptr && !suspects.contains(claim->pid))
            byHolder[claim->pid].push_back(FdSocket{claim->fd, inode});
    for (const auto& [pid, claims] : byHolder) {
        const std::vector<bool> stand = fdsAreSockets(pid, claims);
        lastPass_.claimsConfirmed += claims.size();
        for (std::size_t i = 0; i < claims.size(); ++i) {
            if (stand[i]) confirmedThisPass_[claims[i].inode] = pid;
            else suspects.insert(pid);
        }
    }
}

// Until every socket's answering claim stands: a holder whose claim fails is read again,
// and the next holder answers.
void SocketOwners::settleClaims(const std::unordered_set<std::uint64_t>& table) {
    for (const auto inode : table) {
        while (const Claim* claim = answeringClaim(inode)) {
            const Claim tried = *claim;
            if (confirm(inode, tried)) break;
            const auto process = processes_.find(tried.pid);
            if (process == processes_.end()) break;  // cannot happen: a claim belongs to a known process
            read(tried.pid, process->second.startTicks);
        }
    }
}

bool SocketOwners::ownersUnchanged(const std::unordered_set<std::uint64_t>& table) const {
    std::unordered_set<pid_t> checked;
    for (const auto inode : table) {
        const auto it = holders_.find(inode);
        if (it == holders_.end()) continue;
        for (const Claim& claim : it->second) {
            if (!checked.insert(claim.pid).second) continue;
            const auto process = processes_.find(claim.pid);
            if (process == processes_.end() || !sameProcessAlive(claim.pid, process->second.startTicks) ||
                openFileCount(claim.pid) != process->second.openFiles)
                return false;
        }
    }
    return true;
}

bool SocketOwners::anyUnknown(const std::unordered_set<std::uint64_t>& table, bool includingUnowned) const {
    return std::any_of(table.begin(), table.end(), [&](std::uint64_t inode) {
        return !holders_.contains(inode) && (includingUnowned || !unowned_.contains(inode));
    });
}

std::vector<pid_t> SocketOwners::listAndForgetEnded() {
    const std::vector<pid_t> pids = listProcesses();
    lastPass_.processesListed = pids.size();
    const std::unordered_set<pid_t> listed(pids.begin(), pids.end());
    std::vector<pid_t> gone;
    for (const auto& [pid, process] : processes_)
        if (!listed.contains(pid)) gone.push_back(pid);
    for (const pid_t pid : gone) forget(pid);
    return pids;
}

void SocketOwners::listAndRead(const std::unordered_set<pid_t>& suspects,
                               const std::unordered_set<std::uint64_t>& table) {
    const std::vector<pid_t> pids = listAndForgetEnded();

    for (const pid_t pid : pids) {
        const auto identity = readProcessIdentity(pid);
        if (!identity || identity->gone()) {
            forget(pid);  // ended meanwhile, or a zombie that holds no files
            continue;
        }
        const auto known = processes_.find(pid);
        if (known == processes_.end() || known->second.startTicks != identity->startTicks) {
            forget(pid);
            read(pid, identity->startTicks);
            continue;
        }
        if (!known->second.readable) continue;
        if (suspects.contains(pid) || openFileCount(pid) != known->second.openFiles) read(pid, identity->startTicks);
    }
    settleClaims(table);

    if (!anyUnknown(table, false)) return;
    lastPass_.sweep = true;
    std::vector<std::pair<pid_t, std::uint64_t>> others;
    for (const auto& [pid, process] : processes_)
        if (process.readable && !readThisPass_.contains(pid)) others.emplace_back(pid, process.startTicks);
    for (const auto& [pid, startTicks] : others) read(pid, startTicks);
    for (const auto inode : table)
        if (!holders_.contains(inode)) unowned_.insert(inode);
}

// A socket that nobody was found holding may have been received since (it was in
// flight, passed with SCM_RIGHTS): only the processes that are new or whose number
// of open files changed can hold it now, and only those are read, or even identified.
void SocketOwners::readNewAndChanged() {
    const std::vector<pid_t> pids = listAndForgetEnded();

    for (const pid_t pid : pids) {
        const auto known = processes_.find(pid);
        if (known != processes_.end() && (!known->second.readable || openFileCount(pid) == known->second.openFiles))
            continue;
        const auto identity = readProcessIdentity(pid);
        if (!identity || identity->gone()) {
            forget(pid);
            continue;
        }
        if (known != processes_.end() && known->second.startTicks != identity->startTicks) forget(pid);
        read(pid, identity->startTicks);
    }
}

std::unordered_map<std::uint64_t, std::uint32_t> SocketOwners::resolve(std::span<const std::uint64_t> inodes) {
    lastPass_ = {};
    readThisPass_.clear();
    confirmedThisPass_.clear();
    std::unordered_set<std::uint64_t> table;
    table.reserve(inodes.size());
    for (const auto inode : inodes)
        if (inode != 0) table.insert(inode);

    // Holders of sockets that have left the table closed them: their fd numbers may be reused.
    std::unordered_set<pid_t> suspects;
    for (const auto inode : lastTable_) {
        if (table.contains(inode)) continue;
        if (const auto it = holders_.find(inode); it != holders_.end())
            for (const Claim& claim : it->second) suspects.insert(claim.pid);
    }
    confirmClaims(table, suspects);
    if (!suspects.empty() || anyUnknown(table, false) || !ownersUnchanged(table)) listAndRead(suspects, table);
    else if (anyUnknown(table, true)) readNewAndChanged();

    std::erase_if(unowned_, [&](std::uint64_t inode) { return !table.contains(inode) || holders_.contains(inode); });
    std::unordered_map<std::uint64_t, std::uint32_t> owners;
    owners.reserve(table.size());
    for (const auto inode : table)
        if (const Claim* claim = answeringClaim(inode)) owners.emplace(inode, static_cast<std::uint32_t>(claim->pid));
    lastTable_ = std::move(table);
    return owners;
}

}  // namespace zent::platform::linuxos
