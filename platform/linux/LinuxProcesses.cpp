#include "LinuxProcesses.h"

#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>

#include "ProcessIdentity.h"
#include "ProcessSockets.h"
#include "Status.h"

namespace zent::platform::linuxos {
namespace {

int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0u)); }

int pidfdSendSignal(int pidfd, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0u));
}

bool validPid(std::uint32_t pid) { return pid > 0 && pid <= static_cast<std::uint32_t>(INT_MAX); }

}  // namespace

std::string executablePathOfLink(std::string_view link) {
    constexpr std::string_view kDeleted = " (deleted)";
    std::string path(link);
    if (link.size() > kDeleted.size() && link.substr(link.size() - kDeleted.size()) == kDeleted &&
        ::access(path.c_str(), F_OK) != 0)
        path.resize(link.size() - kDeleted.size());
    return path;
}

std::uint32_t LinuxProcesses::EnumProcesses(std::vector<std::uint32_t>& pids) {
    DIR* dir = ::opendir("/proc");
    if (dir == nullptr) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_NOT_SUPPORTED;
    std::vector<std::uint32_t> found;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        const char* end = name + std::strlen(name);
        std::uint32_t pid = 0;
        const auto [ptr, ec] = std::from_chars(name, end, pid);
        if (ec == std::errc() && ptr == end && validPid(pid)) found.push_back(pid);
    }
    ::closedir(dir);
    pids.swap(found);
    return NERR_Success;
}

std::optional<ProcessImage> LinuxProcesses::QueryProcessImage(std::uint32_t pid) {
    if (!validPid(pid)) return std::nullopt;
    const auto identity = readProcessIdentity(static_cast<pid_t>(pid));
    if (!identity || identity->gone()) return std::nullopt;
    ProcessImage image;
    image.startTime = identity->startTicks;
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    std::string link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(exe.c_str(), link.data(), link.size());
    if (length > 0 && static_cast<std::size_t>(length) < link.size()) {
        link.resize(static_cast<std::size_t>(length));
        image.path = executablePathOfLink(link);
    }
    // The link was read after the start time: a process that replaced this one
    // meanwhile must not lend its path to it.
    if (!sameProcessAlive(static_cast<pid_t>(pid), image.startTime)) return std::nullopt;
    return image;
}

std::uint32_t LinuxProcesses::TerminateProcess(std::uint32_t pid, std::uint64_t startTime,
                                               std::uint64_t socketInode) {
    if (!validPid(pid)) return ERROR_INVALID_PARAMETER;
    const int pidfd = pidfdOpen(static_cast<pid_t>(pid));
    if (pidfd < 0) {
        switch (errno) {
            case ESRCH: return ERROR_INVALID_PARAMETER;
            case EPERM:
            case EACCES: return ERROR_ACCESS_DENIED;
            default: return ERROR_NOT_SUPPORTED;
        }
    }
    // The pidfd holds the process that had the pid when it was opened. If the pid
    // shows the expected start time now, that is the same process: one that started
    // before the pidfd was opened and still lives. Its descriptors are read last,
    // just before the signal.
    std::uint32_t status = sameProcessAlive(static_cast<pid_t>(pid), startTime) ? NERR_Success : ERROR_INVALID_PARAMETER;
    if (status == NERR_Success && socketInode != 0) {
        const FdSocketsReading reading = readFdSockets(static_cast<pid_t>(pid));
        const bool holds = std::any_of(reading.sockets.begin(), reading.sockets.end(),
                                       [socketInode](const FdSocket& socket) { return socket.inode == socketInode; });
        if (reading.outcome == FdSocketsReading::Outcome::Refused) status = ERROR_ACCESS_DENIED;
        else if (reading.outcome == FdSocketsReading::Outcome::Gone) status = ERROR_INVALID_PARAMETER;
        else if (!holds) status = ERROR_FILE_NOT_FOUND;
    }
    if (status == NERR_Success) {
        if (pidfdSendSignal(pidfd, SIGKILL) == 0) status = NERR_Success;
        else if (errno == EPERM || errno == EACCES) status = ERROR_ACCESS_DENIED;
        else if (errno == ESRCH) status = ERROR_INVALID_PARAMETER;
        else status = ERROR_NOT_SUPPORTED;
    }
    ::close(pidfd);
    return status;
}

std::vector<std::uint32_t> LinuxProcesses::SocketHolders(std::uint64_t socketInode) {
    std::vector<std::uint32_t> holders;
    for (const pid_t pid : socketHolders(socketInode)) holders.push_back(static_cast<std::uint32_t>(pid));
    return holders;
}

}  // namespace zent::platform::linuxos
