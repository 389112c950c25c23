#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <sys/types.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ProcessSockets.h"

namespace zent::platform::linuxos {

// Which process holds a socket, from the links in /proc/<pid>/fd.
//
// Reading every link of every process costs as much as the machine has open files,
// so the links each process held are kept between calls (each claim with its
// descriptor number), and a call reads again only the processes that may have changed:
//   - a process not seen before, or one whose pid now names a process with another
//     start time;
//   - one whose number of open files differs from the last reading;
//   - one that held a socket of the previous call's table that has left the table
//     (a closed socket whose file number was reused at once leaves the count as it was);
//   - one whose claim to a socket of the table no longer stands: the claim that
//     answers for each socket is confirmed with one link read, since a process that
//     put another file on that number (dup2) has as many open files as before.
// When a socket of the table is still without an owner after that (a file replaced
// by a socket under the same number), every other readable process is read once
// more; a socket that no readable process holds (another user's, or one in flight)
// is remembered, so it does not cause that again while it stays in the table; at
// later calls only the processes that are new or whose number of open files changed
// are read for it (the others are only counted). A call that finds every socket of the table known only confirms
// the claims and checks that their holders still live with the same number of open
// files. Not thread-safe.
class SocketOwners {
public:
    // The owner of each socket inode: the lowest pid of the processes that hold it.
    // Inodes without a known owner (0 included) are not in the answer.
    std::unordered_map<std::uint64_t, std::uint32_t> resolve(std::span<const std::uint64_t> inodes);

    // What the last call did, to show what it cost.
    struct Pass {
        std::size_t processesListed = 0;   // 0 when /proc was not listed at all
        std::vector<pid_t> processesRead;  // those whose links were read
        std::size_t claimsConfirmed = 0;   // single links read to confirm a claim
        bool sweep = false;                // every readable process was read
    };
    const Pass& lastPass() const { return lastPass_; }

private:
    struct Process {
        std::uint64_t startTicks = 0;
        long long openFiles = -1;  // at the last reading
        bool readable = true;      // false: its links are refused (another user's)
        std::vector<FdSocket> sockets;
    };
    struct Claim {
        pid_t pid = 0;
        int fd = -1;
    };

    bool ownersUnchanged(const std::unordered_set<std::uint64_t>& table) const;
    bool anyUnknown(const std::unordered_set<std::uint64_t>& table, bool includingUnowned) const;
    const Claim* answeringClaim(std::uint64_t inode) const;
    bool confirm(std::uint64_t inode, const Claim& claim);
    void confirmClaims(const std::unordered_set<std::uint64_t>& table, std::unordered_set<pid_t>& suspects);
    void settleClaims(const std::unordered_set<std::uint64_t>& table);
    // Lists the running processes and forgets those that have ended.
    std::vector<pid_t> listAndForgetEnded();
    void listAndRead(const std::unordered_set<pid_t>& suspects, const std::unordered_set<std::uint64_t>& table);
    void readNewAndChanged();
    void read(pid_t pid, std::uint64_t startTicks);
    void forget(pid_t pid);
    void setSockets(pid_t pid, Process& process, std::vector<FdSocket> sockets);

    std::unordered_map<pid_t, Process> processes_;
    std::unordered_map<std::uint64_t, std::vector<Claim>> holders_;  // socket inode -> who holds it, and where
    std::unordered_set<std::uint64_t> unowned_;     // searched for in every readable process in vain
    std::unordered_set<std::uint64_t> lastTable_;   // the inodes of the previous call
    std::unordered_set<pid_t> readThisPass_;
    std::unordered_map<std::uint64_t, pid_t> confirmedThisPass_;  // socket inode -> the holder whose link was read
    Pass lastPass_;
};

// The number of open files of a process, from the size of its fd folder (or by
// counting its entries on kernels that report no size); -1 when it cannot be read.
long long openFileCount(pid_t pid);

}  // namespace zent::platform::linuxos
