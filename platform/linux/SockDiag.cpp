#include "SockDiag.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/netlink.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>

#include "TcpTableRows.h"

namespace zent::platform::linuxos {
namespace {

using Clock = std::chrono::steady_clock;

// The watcher fetches on the UI thread; a kernel that does not answer in time is a failed fetch.
constexpr auto kDumpTimeLimit = std::chrono::milliseconds(3000);
constexpr auto kDestroyTimeLimit = std::chrono::milliseconds(1000);
// Large reads let the kernel pack a dump into datagrams of up to 32 KiB.
constexpr std::size_t kReadSize = 64 * 1024;
// A dump that the kernel marks as interrupted is retried.
constexpr int kDumpAttempts = 3;

// The IPv4 sockets that the kernel's count of hashed sockets leaves out are
// time-wait mini-sockets (in TIME_WAIT, or in FIN_WAIT2 after an orphaned close)
// and request sockets. Asking for NEW_SYN_RECV without SYN_RECV leaves out full
// sockets in SYN_RECV, which are counted; the full FIN_WAIT2 ones that come along
// are told apart by their timer.
constexpr std::uint32_t kMiniSocketStates =
    (1u << TCP_TIME_WAIT) | (1u << TCP_FIN_WAIT2) | (1u << 12 /* NEW_SYN_RECV */);
constexpr std::uint8_t kTimeWaitTimer = 3;

bool isMiniSocket(const TcpSocketRecord& s) {
    if (s.family != AF_INET) return false;
    switch (s.state) {
        case TCP_TIME_WAIT:
        case TCP_SYN_RECV:  // how a request socket is reported
            return true;
        case TCP_FIN_WAIT2:
            return s.timer == kTimeWaitTimer;
        default:
            return false;
    }
}

bool keptV6(const TcpSocketRecord& s) {
    return s.family == AF_INET6 && isV4Mapped(s.source) && isV4Mapped(s.destination);
}

}  // namespace

std::optional<std::size_t> hashedTcpSocketsOfSockstat(std::string_view text) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.starts_with("TCP: ")) continue;
        const auto at = line.find(" inuse ");
        if (at == std::string_view::npos) return std::nullopt;
        line.remove_prefix(at + 7);
        std::size_t count = 0;
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), count);
        if (ec != std::errc() || (ptr != line.data() + line.size() && *ptr != ' ')) return std::nullopt;
        return count;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> tcpSegmentsOfSnmp(std::string_view text) {
    std::vector<std::string_view> names;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.starts_with("Tcp:")) continue;
        line.remove_prefix(4);
        std::vector<std::string_view> fields;
        while (!line.empty()) {
            const auto begin = line.find_first_not_of(' ');
            if (begin == std::string_view::npos) break;
            line.remove_prefix(begin);
            const auto stop = line.find(' ');
            fields.push_back(line.substr(0, stop));
            line = stop == std::string_view::npos ? std::string_view{} : line.substr(stop);
        }
        if (names.empty()) {
            names = std::move(fields);
            continue;
        }
        if (fields.size() != names.size()) return std::nullopt;
        std::uint64_t sum = 0;
        int found = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] != "InSegs" && names[i] != "OutSegs") continue;
            std::uint64_t value = 0;
            const auto [ptr, ec] = std::from_chars(fields[i].data(), fields[i].data() + fields[i].size(), value);
            if (ec != std::errc() || ptr != fields[i].data() + fields[i].size()) return std::nullopt;
            sum += value;
            ++found;
        }
        if (found != 2) return std::nullopt;
        return sum;
    }
    return std::nullopt;
}

SockDiag::~SockDiag() { drop(); }

std::uint32_t SockDiag::nextSequence() {
    if (++sequence_ == 0) ++sequence_;
    return sequence_;
}

void SockDiag::drop() {
    socket_.close();
    for (int* fd : {&sockstat_, &snmp_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

int SockDiag::ensureOpen() {
    if (socket_.isOpen()) return 0;
    drop();
    if (const int error = socket_.open(NETLINK_SOCK_DIAG)) return error;
    socket_.setDirectReadSize(kReadSize);
    // Opened in the same namespace as the socket; the count falls back to a dump without them.
    sockstat_ = ::open("/proc/thread-self/net/sockstat", O_RDONLY | O_CLOEXEC);
    snmp_ = ::open("/proc/thread-self/net/snmp", O_RDONLY | O_CLOEXEC);
    return 0;
}

int SockDiag::dumpFamily(std::uint8_t family, std::uint32_t states, bool onlyV4Mapped,
                         std::vector<TcpSocketRecord>& into, bool& interrupted) {
    if (const int error = ensureOpen()) return error;
    const std::uint32_t sequence = nextSequence();
    if (const int error = socket_.send(makeTcpDumpRequest(sequence, family, states, onlyV4Mapped))) {
        drop();
        return error;
    }
    const auto deadline = Clock::now() + kDumpTimeLimit;
    for (;;) {
        if (const int error = socket_.receive(datagram_, deadline)) {
            drop();  // drops whatever of this reply is still to come
            return error;
        }
        const auto status = parseSockDiagReply(datagram_, sequence, into);
        interrupted = interrupted || status.interrupted;
        if (status.malformed) {
            drop();
            return EPROTO;
        }
        if (status.finished) return status.error;
    }
}

// Appends the IPv4-mapped IPv6 sockets, whatever the kernel filtered.
int SockDiag::dumpMapped(std::vector<TcpSocketRecord>& into, bool& interrupted) {
    const std::size_t before = into.size();
    int error = dumpFamily(AF_INET6, kAllTcpStates, !kernelFilterRefused_, into, interrupted);
    if (error == EINVAL && !kernelFilterRefused_) {
        // A kernel that refuses the filter: dump every IPv6 socket and keep the mapped ones here.
        kernelFilterRefused_ = true;
        into.resize(before);
        error = dumpFamily(AF_INET6, kAllTcpStates, false, into, interrupted);
    }
    if (error == EAFNOSUPPORT || error == ENOENT) error = 0;  // no IPv6 in this kernel
    if (error) {
        into.resize(before);
        return error;
    }
    into.erase(std::remove_if(into.begin() + static_cast<std::ptrdiff_t>(before), into.end(),
                              [](const TcpSocketRecord& s) { return !keptV6(s); }),
               into.end());
    return 0;
}

int SockDiag::dumpTcp(std::vector<TcpSocketRecord>& sockets) {
    for (int attempt = 1;; ++attempt) {
        scratch_.clear();
        bool interrupted = false;
        if (const int error = dumpFamily(AF_INET, kAllTcpStates, false, scratch_, interrupted)) return error;
        if (const int error = dumpMapped(scratch_, interrupted)) return error;
        if (!interrupted || attempt == kDumpAttempts) break;
    }
    sockets.swap(scratch_);
    return 0;
}

int SockDiag::dumpIpv6Listeners(std::vector<TcpSocketRecord>& sockets) {
    for (int attempt = 1;; ++attempt) {
        scratch_.clear();
        bool interrupted = false;
        const int error = dumpFamily(AF_INET6, 1u << TCP_LISTEN, false, scratch_, interrupted);
        if (error == EAFNOSUPPORT || error == ENOENT) {
            scratch_.clear();  // no IPv6 in this kernel
        } else if (error) {
            return error;
        }
        if (!interrupted || attempt == kDumpAttempts) break;
    }
    sockets.swap(scratch_);
    return 0;
}

int SockDiag::readHashedIpv4(std::size_t& count) {
    if (sockstat_ < 0) return ENOENT;
    char text[1024];
    const ssize_t length = ::pread(sockstat_, text, sizeof text, 0);
    if (length < 0) return errno;
    const auto hashed = hashedTcpSocketsOfSockstat(std::string_view(text, static_cast<std::size_t>(length)));
    if (!hashed) return EPROTO;
    count = *hashed;
    return 0;
}

std::optional<std::uint64_t> SockDiag::segmentsSoFar() {
    if (ensureOpen() != 0 || snmp_ < 0) return std::nullopt;
    char text[4096];
    const ssize_t length = ::pread(snmp_, text, sizeof text, 0);
    if (length <= 0) return std::nullopt;
    return tcpSegmentsOfSnmp(std::string_view(text, static_cast<std::size_t>(length)));
}

int SockDiag::countTcp(std::size_t& count) {
    if (const int error = ensureOpen()) return error;
    std::size_t hashed = 0;
    if (readHashedIpv4(hashed) != 0) {
        // Without the kernel's count: the whole dump.
        std::vector<TcpSocketRecord> sockets;
        if (const int error = dumpTcp(sockets)) return error;
        count = sockets.size();
        return 0;
    }
    scratch_.clear();
    bool interrupted = false;
    if (const int error = dumpFamily(AF_INET, kMiniSocketStates, false, scratch_, interrupted)) return error;
    const auto mini = static_cast<std::size_t>(std::count_if(scratch_.begin(), scratch_.end(), isMiniSocket));
    scratch_.clear();
    if (const int error = dumpMapped(scratch_, interrupted)) return error;
    count = hashed + mini + scratch_.size();
    return 0;
}

int SockDiag::destroyTcp(const TcpSocketRecord& socket) {
    if (const int error = ensureOpen()) return error;
    const std::uint32_t sequence = nextSequence();
    if (const int error = socket_.send(makeTcpDestroyRequest(sequence, socket))) {
        drop();
        return error;
    }
    const auto deadline = Clock::now() + kDestroyTimeLimit;
    std::vector<TcpSocketRecord> ignored;
    for (;;) {
        if (const int error = socket_.receive(datagram_, deadline)) {
            drop();
            return error;
        }
        const auto status = parseSockDiagReply(datagram_, sequence, ignored);
        if (status.malformed) {
            drop();
            return EPROTO;
        }
        if (status.finished) return status.error;
    }
}

}  // namespace zent::platform::linuxos
