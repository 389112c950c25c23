#include "LinuxIpHelper.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <unordered_set>

#include "NetlinkLink.h"
#include "RunAside.h"
#include "Status.h"
#include "TcpTableRows.h"

namespace zent::platform::linuxos {
namespace {

using Clock = std::chrono::steady_clock;

// An entry is read on every monitor tick on the UI thread: a short limit keeps a
// kernel that is slow to answer (rtnl lock held elsewhere) from freezing the window.
constexpr auto kEntryTimeLimit = std::chrono::milliseconds(1000);
constexpr auto kTableTimeLimit = std::chrono::milliseconds(3000);
// How long the rows of a TCP dump stand while the kernel's count says nothing came
// or went but counters have moved (states may have changed); and how often a request
// socket, which can expire without moving any counter, is looked for.
constexpr auto kDumpedTableAge = std::chrono::seconds(1);
// A dump that the kernel marks as interrupted (links came or went meanwhile) is retried.
constexpr int kDumpAttempts = 3;

std::uint32_t statusFromErrno(int error) {
    switch (error) {
        case 0:
            return NERR_Success;
        case EPERM:
        case EACCES:
            return ERROR_ACCESS_DENIED;
        case ENOMEM:
        case ENOBUFS:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ETIMEDOUT:
            return ERROR_TIMEOUT;
        case ENODEV:
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        default:
            return ERROR_NOT_SUPPORTED;
    }
}

void fillRow(MibIfRow& row, const LinkRecord& link) {
    row.dwIndex = link.index;
    row.description = link.alias.empty() ? link.name : link.alias;
    row.inOctets = link.rxBytes;
    row.outOctets = link.txBytes;
    row.counterBits = link.counterBits;
}

}  // namespace

std::uint32_t LinuxIpHelper::nextSequence() {
    if (++sequence_ == 0) ++sequence_;
    return sequence_;
}

int LinuxIpHelper::dumpLinks(std::vector<LinkRecord>& links, bool& interrupted) {
    links.clear();
    interrupted = false;
    if (!socket_.isOpen())
        if (const int error = socket_.open()) return error;
    const std::uint32_t sequence = nextSequence();
    if (const int error = socket_.send(makeGetLinkRequest(sequence, std::nullopt))) {
        socket_.close();
        return error;
    }
    const auto deadline = Clock::now() + kTableTimeLimit;
    std::vector<unsigned char> datagram;
    for (;;) {
        if (const int error = socket_.receive(datagram, deadline)) {
            socket_.close();  // drops whatever of this reply is still to come
            return error;
        }
        auto part = parseLinkReply(datagram, sequence);
        std::move(part.links.begin(), part.links.end(), std::back_inserter(links));
        interrupted = interrupted || part.interrupted;
        if (part.malformed) {
            socket_.close();
            return EPROTO;
        }
        if (part.finished) return part.error;
    }
}

int LinuxIpHelper::requestLink(std::uint32_t index, LinkRecord& link) {
    if (!socket_.isOpen())
        if (const int error = socket_.open()) return error;
    const std::uint32_t sequence = nextSequence();
    if (const int error = socket_.send(makeGetLinkRequest(sequence, index))) {
        socket_.close();
        return error;
    }
    const auto deadline = Clock::now() + kEntryTimeLimit;
    std::vector<unsigned char> datagram;
    for (;;) {
        if (const int error = socket_.receive(datagram, deadline)) {
            socket_.close();
            return error;
        }
        const auto part = parseLinkReply(datagram, sequence);
        const auto found = std::find_if(part.links.begin(), part.links.end(),
                                        [index](const LinkRecord& l) { return l.index == index; });
        if (found != part.links.end()) {
            link = *found;
            return 0;
        }
        if (part.malformed) {
            socket_.close();
            return EPROTO;
        }
        if (part.finished) return part.error ? part.error : ENODEV;
    }
}

std::uint32_t LinuxIpHelper::GetIfTable(std::vector<MibIfRow>& table, bool sorted) {
    table.clear();
    std::vector<LinkRecord> links;
    bool interrupted = false;
    for (int attempt = 1;; ++attempt) {
        if (const int error = dumpLinks(links, interrupted)) return statusFromErrno(error);
        if (!interrupted || attempt == kDumpAttempts) break;
    }
    // An interrupted dump may name a link twice; each index is listed once.
    std::unordered_set<std::uint32_t> seen;
    for (const auto& link : links) {
        if (!seen.insert(link.index).second) continue;
        MibIfRow row;
        fillRow(row, link);
        table.push_back(std::move(row));
    }
    if (sorted)
        std::stable_sort(table.begin(), table.end(),
                         [](const MibIfRow& a, const MibIfRow& b) { return a.dwIndex < b.dwIndex; });
    return NERR_Success;
}

std::uint32_t LinuxIpHelper::GetIfEntry(MibIfRow& row) {
    if (row.dwIndex == 0 || row.dwIndex > static_cast<std::uint32_t>(INT_MAX)) return ERROR_INVALID_PARAMETER;
    LinkRecord link;
    if (const int error = requestLink(row.dwIndex, link)) return statusFromErrno(error);
    // Without counters the row would read as 0 and the next delta would be a false spike.
    if (!link.hasCounters) return ERROR_NOT_SUPPORTED;
    fillRow(row, link);
    return NERR_Success;
}

std::uint32_t LinuxIpHelper::AllocateAndGetTcpExTableFromStack(std::vector<MibTcpExRow>& table) {
    // The watcher fetches five times a second and compares row counts. While none of
    // the namespace's counters moved since the last dump, its rows are the table;
    // a request socket that may expire without a trace is looked for once a second.
    // When a counter moved, the cheaper count tells whether the rows may stand, which
    // they do for up to a second after the dump.
    const auto now = Clock::now();
    const auto activity = sockDiag_.activitySoFar();  // before any dump, so that what it misses shows next time
    if (dumpedAt_) {
        const auto still = [&](const std::optional<TcpActivity>& since) {
            return activity && since && *activity == *since;
        };
        const bool requestsDue = dumpedRequestSockets_ && now - checkedAt_ >= kDumpedTableAge;
        if (still(dumpedActivity_) && !requestsDue) {
            table = rows_;
            return NERR_Success;
        }
        if (now - *dumpedAt_ < kDumpedTableAge || still(dumpedActivity_)) {
            if (still(countedActivity_) && !requestsDue) {
                table = rows_;
                return NERR_Success;
            }
            std::size_t count = 0;
            if (sockDiag_.countTcp(count) == 0 && count == dumpedSockets_) {
                countedActivity_ = activity;
                checkedAt_ = now;
                table = rows_;
                return NERR_Success;
            }
        }
    }
    return dumpTable(table, activity, now);
}

std::uint32_t LinuxIpHelper::GetCurrentTcpExTable(std::vector<MibTcpExRow>& table) {
    const auto now = Clock::now();
    return dumpTable(table, sockDiag_.activitySoFar(), now);
}

std::uint32_t LinuxIpHelper::dumpTable(std::vector<MibTcpExRow>& table, const std::optional<TcpActivity>& activity,
                                       Clock::time_point now) {
    if (const int error = sockDiag_.dumpTcp(sockets_)) return statusFromErrno(error);
    rows_.clear();
    rows_.reserve(sockets_.size());
    addressing_.clear();
    dumpedRequestSockets_ = false;
    for (const auto& socket : sockets_) {
        dumpedRequestSockets_ = dumpedRequestSockets_ || socket.state == TCP_SYN_RECV;
        const auto row = tcpExRowOf(socket);
        if (!row) continue;
        rows_.push_back(*row);
        if (socket.family != AF_INET || socket.interfaceIndex != 0)
            addressing_[socket.cookie] = SocketAddressing{socket.family, socket.interfaceIndex};
    }
    dumpedSockets_ = sockets_.size();
    dumpedActivity_ = activity;
    countedActivity_ = activity;
    dumpedAt_ = now;
    checkedAt_ = now;
    table = rows_;
    return NERR_Success;
}

void LinuxIpHelper::ResolveTcpOwners(std::vector<MibTcpExRow>& table) {
    std::vector<std::uint64_t> inodes;
    inodes.reserve(table.size());
    for (const auto& row : table) inodes.push_back(row.inode);
    auto resolve = [this, inodes = std::move(inodes)] {
        const std::lock_guard lock(ownersMutex_);
        return owners_.resolve(inodes);
    };
    const auto owners = pump_ ? runAside(*pump_, std::move(resolve)) : resolve();
    for (auto& row : table) {
        const auto it = row.inode != 0 ? owners.find(row.inode) : owners.end();
        row.dwProcessId = it != owners.end() ? it->second : 0;
    }
}

std::uint32_t LinuxIpHelper::SetTcpEntry(const MibTcpRow& row) {
    if (row.dwState != MIB_TCP_STATE_DELETE_TCB) return ERROR_INVALID_PARAMETER;
    // No socket has cookie 0, and the all-ones cookie would match any socket on the addresses.
    if (row.cookie == 0 || row.cookie == ~std::uint64_t{0}) return ERROR_INVALID_PARAMETER;
    TcpSocketRecord socket;
    socket.family = AF_INET;
    if (const auto it = addressing_.find(row.cookie); it != addressing_.end()) {
        socket.family = it->second.family;
        socket.interfaceIndex = it->second.interfaceIndex;
    }
    socket.sourcePort = static_cast<std::uint16_t>(row.dwLocalPort & 0xFFFFu);
    socket.destinationPort = static_cast<std::uint16_t>(row.dwRemotePort & 0xFFFFu);
    socket.cookie = row.cookie;
    if (socket.family == AF_INET6) {
        socket.source = {0, 0, htonl(0xFFFFu), row.dwLocalAddr};
        socket.destination = {0, 0, htonl(0xFFFFu), row.dwRemoteAddr};
    } else {
        socket.source = {row.dwLocalAddr, 0, 0, 0};
        socket.destination = {row.dwRemoteAddr, 0, 0, 0};
    }
    switch (const int error = sockDiag_.destroyTcp(socket)) {
        case 0:
            return NERR_Success;
        case ENOENT:
        case ESTALE:
            return ERROR_FILE_NOT_FOUND;  // gone, or the addresses now name a newer connection
        case EOPNOTSUPP:
            return ERROR_NOT_SUPPORTED;
        default:
            return statusFromErrno(error);
    }
}

std::uint32_t LinuxIpHelper::dualStackListenPorts(std::vector<std::uint16_t>& ports) {
    std::vector<TcpSocketRecord> listeners;
    if (const int error = sockDiag_.dumpIpv6Listeners(listeners)) return statusFromErrno(error);
    ports.clear();
    for (const auto& socket : listeners) {
        const bool everyAddress = std::all_of(socket.source.begin(), socket.source.end(), [](auto word) { return word == 0; });
        if (everyAddress && !socket.v6Only) ports.push_back(ntohs(socket.sourcePort));
    }
    return NERR_Success;
}

}  // namespace zent::platform::linuxos
