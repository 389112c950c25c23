#pragma once
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zent::platform::linuxos {

// The sockets a process holds, from the links in /proc/<pid>/fd.

// A socket under one of a process's descriptor numbers.
struct FdSocket {
    int fd = -1;
    std::uint64_t inode = 0;

    bool operator==(const FdSocket&) const = default;
};

struct FdSocketsReading {
    enum class Outcome { Read, Refused, Gone };
    Outcome outcome = Outcome::Gone;
    std::vector<FdSocket> sockets;  // when Read
};

// Every socket link of the process. Refused: its links are not ours to read
// (another user's process); Gone: it has ended, or has no such folder.
FdSocketsReading readFdSockets(pid_t pid);

// True when descriptor fd of the process is still the socket with this inode.
bool fdIsSocket(pid_t pid, int fd, std::uint64_t inode);
// The same for several descriptors of one process, with its fd folder opened once:
// whether each still is its socket, in order.
std::vector<bool> fdsAreSockets(pid_t pid, std::span<const FdSocket> claims);

// True when the socket is among the process's descriptors.
bool holdsSocket(pid_t pid, std::uint64_t inode);

// The readable processes that hold the socket now, lowest pid first.
std::vector<pid_t> socketHolders(std::uint64_t inode);

// The pids listed in /proc, in the order listed.
std::vector<pid_t> listProcesses();

// The inode of a /proc fd link text "socket:[N]"; 0 for any other text.
std::uint64_t socketInodeOfLink(std::string_view link);

}  // namespace zent::platform::linuxos
