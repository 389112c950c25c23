#include "LinuxIpHelper.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <unordered_set>

#include "NetlinkLink.h"
#include "Status.h"

namespace zent::platform::linuxos {
namespace {

using Clock = std::chrono::steady_clock;

// An entry is read on every monitor tick on the UI thread: a short limit keeps a
// kernel that is slow to answer (rtnl lock held elsewhere) from freezing the window.
constexpr auto kEntryTimeLimit = std::chrono::milliseconds(1000);
constexpr auto kTableTimeLimit = std::chrono::milliseconds(3000);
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

// The TCP table is not read yet on this machine.
std::uint32_t LinuxIpHelper::AllocateAndGetTcpExTableFromStack(std::vector<MibTcpExRow>&) {
    return ERROR_NOT_SUPPORTED;
}

void LinuxIpHelper::ResolveTcpOwners(std::vector<MibTcpExRow>&) {}

std::uint32_t LinuxIpHelper::SetTcpEntry(const MibTcpRow&) { return ERROR_NOT_SUPPORTED; }

}  // namespace zent::platform::linuxos
