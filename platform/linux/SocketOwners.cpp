#include "SocketOwners.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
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

std::vector<pid_t> listProcesses() {
    std::vector<pid_t> pids;
    DIR* dir = ::opendir("/proc");
    if (dir == nullptr) return pids;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        const char* end = name + std::char_traits<char>::length(name);
        pid_t pid = 0;
        const auto [ptr, ec] = std::from_chars(name, end, pid);
        if (ec == std::errc() && ptr == end && pid > 0) pids.push_back(pid);
    }
    ::closedir(dir);
    return pids;
}

void removeHolder(std::unordered_map<std::uint64_t, std::vector<pid_t>>& holders, std::uint64_t inode, pid_t pid) {
    const auto it = holders.find(inode);
    if (it == holders.end()) return;
    std::erase(it->second, pid);
    if (it->second.empty()) holders.erase(it);
}

}  // namespace

std::uint64_t socketInodeOfLink(std::string_view link) {
    constexpr std::string_view prefix = "socket:[";
    if (link.size() < prefix.size() + 2 || link.substr(0, prefix.size()) != prefix || link.back() != ']') return 0;
    const std::string_view digits = link.substr(prefix.size(), link.size() - prefix.size() - 1);
    std::uint64_t inode = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), inode);
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return 0;
    return inode;
}

long long openFileCount(pid_t pid) {
    const std::string folder = fdFolder(pid);
    if (folderSizeCountsFiles()) {
        struct stat info{};
        if (::stat(folder.c_str(), &info) != 0) return -1;
        return static_cast<long long>(info.st_size);
    }
    return countEntries(folder);
}

void SocketOwners::setSockets(pid_t pid, Process& process, std::vector<std::uint64_t> sockets) {
    for (const auto inode : process.sockets) removeHolder(holders_, inode, pid);
    process.sockets = std::move(sockets);
    for (const auto inode : process.sockets) {
        auto& pids = holders_[inode];
        if (std::find(pids.begin(), pids.end(), pid) == pids.end()) pids.push_back(pid);
    }
}

void SocketOwners::forget(pid_t pid) {
    const auto it = processes_.find(pid);
    if (it == processes_.end()) return;
    for (const auto inode : it->second.sockets) removeHolder(holders_, inode, pid);
    processes_.erase(it);
}

void SocketOwners::read(pid_t pid, std::uint64_t startTicks) {
    readThisPass_.insert(pid);
    lastPass_.processesRead.push_back(pid);
    Process& process = processes_[pid];
    process.startTicks = startTicks;
    // Counted before the links are read, so a change while they are read shows next time.
    process.openFiles = openFileCount(pid);

    const std::string folder = fdFolder(pid);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        const int error = errno;
        if (error == EACCES || error == EPERM) {
            process.readable = false;
            setSockets(pid, process, {});
        } else {
            forget(pid);  // gone meanwhile
        }
        return;
    }
    process.readable = true;
    std::vector<std::uint64_t> sockets;
    const int dirFd = ::dirfd(dir);
    char link[64];
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const ssize_t length = ::readlinkat(dirFd, entry->d_name, link, sizeof link);
        if (length < 0 && (errno == EACCES || errno == EPERM)) {
            process.readable = false;  // the folder lists, but its links are refused
            sockets.clear();
            break;
        }
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link) continue;
        if (const auto inode = socketInodeOfLink(std::string_view(link, static_cast<std::size_t>(length))))
            sockets.push_back(inode);
    }
    ::closedir(dir);
    setSockets(pid, process, std::move(sockets));
}

bool SocketOwners::ownersUnchanged(const std::unordered_set<std::uint64_t>& table) const {
    std::unordered_set<pid_t> checked;
    for (const auto inode : table) {
        const auto it = holders_.find(inode);
        if (it == holders_.end()) continue;
        for (const pid_t pid : it->second) {
            if (!checked.insert(pid).second) continue;
            const auto process = processes_.find(pid);
            if (process == processes_.end() || !sameProcessAlive(pid, process->second.startTicks) ||
                openFileCount(pid) != process->second.openFiles)
                return false;
        }
    }
    return true;
}

void SocketOwners::listAndRead(const std::unordered_set<pid_t>& suspects,
                               const std::unordered_set<std::uint64_t>& table) {
    const std::vector<pid_t> pids = listProcesses();
    lastPass_.processesListed = pids.size();
    const std::unordered_set<pid_t> listed(pids.begin(), pids.end());
    std::vector<pid_t> gone;
    for (const auto& [pid, process] : processes_)
        if (!listed.contains(pid)) gone.push_back(pid);
    for (const pid_t pid : gone) forget(pid);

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

    bool missing = false;
    for (const auto inode : table)
        if (!holders_.contains(inode) && !unowned_.contains(inode)) {
            missing = true;
            break;
        }
    if (!missing) return;
    lastPass_.sweep = true;
    std::vector<std::pair<pid_t, std::uint64_t>> others;
    for (const auto& [pid, process] : processes_)
        if (process.readable && !readThisPass_.contains(pid)) others.emplace_back(pid, process.startTicks);
    for (const auto& [pid, startTicks] : others) read(pid, startTicks);
    for (const auto inode : table)
        if (!holders_.contains(inode)) unowned_.insert(inode);
}

std::unordered_map<std::uint64_t, std::uint32_t> SocketOwners::resolve(std::span<const std::uint64_t> inodes) {
    lastPass_ = {};
    readThisPass_.clear();
    std::unordered_set<std::uint64_t> table;
    table.reserve(inodes.size());
    for (const auto inode : inodes)
        if (inode != 0) table.insert(inode);

    // Holders of sockets that have left the table closed them: their fd numbers may be reused.
    std::unordered_set<pid_t> suspects;
    for (const auto inode : lastTable_) {
        if (table.contains(inode)) continue;
        if (const auto it = holders_.find(inode); it != holders_.end()) suspects.insert(it->second.begin(), it->second.end());
    }
    bool needRead = !suspects.empty();
    if (!needRead)
        for (const auto inode : table)
            if (!holders_.contains(inode) && !unowned_.contains(inode)) {
                needRead = true;
                break;
            }
    if (needRead || !ownersUnchanged(table)) listAndRead(suspects, table);

    std::erase_if(unowned_, [&](std::uint64_t inode) { return !table.contains(inode); });
    std::unordered_map<std::uint64_t, std::uint32_t> owners;
    owners.reserve(table.size());
    for (const auto inode : table)
        if (const auto it = holders_.find(inode); it != holders_.end() && !it->second.empty())
            owners.emplace(inode, static_cast<std::uint32_t>(*std::min_element(it->second.begin(), it->second.end())));
    lastTable_ = std::move(table);
    return owners;
}

}  // namespace zent::platform::linuxos
