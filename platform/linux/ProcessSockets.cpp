#include "ProcessSockets.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>

namespace zent::platform::linuxos {
namespace {

std::string fdFolder(pid_t pid) { return "/proc/" + std::to_string(pid) + "/fd"; }

// A link text "socket:[N]" is at most 8 + 20 + 1 characters.
constexpr std::size_t kLinkBuffer = 64;

std::uint64_t socketOfLinkAt(int dirFd, const char* name) {
    char link[kLinkBuffer];
    const ssize_t length = ::readlinkat(dirFd, name, link, sizeof link);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link) return 0;
    return socketInodeOfLink(std::string_view(link, static_cast<std::size_t>(length)));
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

FdSocketsReading readFdSockets(pid_t pid) {
    FdSocketsReading reading;
    DIR* dir = ::opendir(fdFolder(pid).c_str());
    if (dir == nullptr) {
        reading.outcome = errno == EACCES || errno == EPERM ? FdSocketsReading::Outcome::Refused
                                                            : FdSocketsReading::Outcome::Gone;
        return reading;
    }
    reading.outcome = FdSocketsReading::Outcome::Read;
    const int dirFd = ::dirfd(dir);
    char link[kLinkBuffer];
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const ssize_t length = ::readlinkat(dirFd, entry->d_name, link, sizeof link);
        if (length < 0 && (errno == EACCES || errno == EPERM)) {
            reading.outcome = FdSocketsReading::Outcome::Refused;  // the folder lists, but its links are refused
            reading.sockets.clear();
            break;
        }
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link) continue;
        const auto inode = socketInodeOfLink(std::string_view(link, static_cast<std::size_t>(length)));
        if (inode == 0) continue;
        int fd = -1;
        const char* end = entry->d_name + std::char_traits<char>::length(entry->d_name);
        if (std::from_chars(entry->d_name, end, fd).ptr != end) continue;
        reading.sockets.push_back(FdSocket{fd, inode});
    }
    ::closedir(dir);
    return reading;
}

bool fdIsSocket(pid_t pid, int fd, std::uint64_t inode) {
    if (inode == 0 || fd < 0) return false;
    const std::string path = fdFolder(pid) + "/" + std::to_string(fd);
    return socketOfLinkAt(AT_FDCWD, path.c_str()) == inode;
}

std::vector<bool> fdsAreSockets(pid_t pid, std::span<const FdSocket> claims) {
    std::vector<bool> stand(claims.size(), false);
    const int dirFd = ::open(fdFolder(pid).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return stand;
    for (std::size_t i = 0; i < claims.size(); ++i) {
        if (claims[i].inode == 0 || claims[i].fd < 0) continue;
        stand[i] = socketOfLinkAt(dirFd, std::to_string(claims[i].fd).c_str()) == claims[i].inode;
    }
    ::close(dirFd);
    return stand;
}

bool holdsSocket(pid_t pid, std::uint64_t inode) {
    if (inode == 0) return false;
    const FdSocketsReading reading = readFdSockets(pid);
    return std::any_of(reading.sockets.begin(), reading.sockets.end(),
                       [inode](const FdSocket& socket) { return socket.inode == inode; });
}

std::vector<pid_t> socketHolders(std::uint64_t inode) {
    std::vector<pid_t> holders;
    if (inode == 0) return holders;
    for (const pid_t pid : listProcesses())
        if (holdsSocket(pid, inode)) holders.push_back(pid);
    std::sort(holders.begin(), holders.end());
    return holders;
}

}  // namespace zent::platform::linuxos
