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

std::optional<std::uint64_t> sockstatFigure(std::string_view text, std::string_view protocol, std::string_view name) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.starts_with(protocol) || line.size() == protocol.size() || line[protocol.size()] != ' ') continue;
        line.remove_prefix(protocol.size());
        // Pairs of a name and a number, each after one blank.
        while (!line.empty()) {
            if (line.front() != ' ') return std::nullopt;
            line.remove_prefix(1);
            const auto blank = line.find(' ');
            if (blank == std::string_view::npos) return std::nullopt;
            const std::string_view figureName = line.substr(0, blank);
            line.remove_prefix(blank + 1);
            std::uint64_t value = 0;
            const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
            if (ec != std::errc() || (ptr != line.data() + line.size() && *ptr != ' ')) return std::nullopt;
            if (figureName == name) return value;
            line.remove_prefix(static_cast<std::size_t>(ptr - line.data()));
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::size_t> hashedTcpSocketsOfSockstat(std::string_view text) {
    const auto inuse = sockstatFigure(text, "TCP:", "inuse");
    if (!inuse) return std::nullopt;
    return static_cast<std::size_t>(*inuse);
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

std::optional<TcpActivity> tcpActivityOf(std::string_view sockstat, std::string_view sockstat6, std::string_view snmp) {
    const auto hashed = sockstatFigure(sockstat, "TCP:", "inuse");
    const auto orphans = sockstatFigure(sockstat, "TCP:", "orphan");
    const auto timeWait = sockstatFigure(sockstat, "TCP:", "tw");
    const auto hashed6 = sockstat6.empty() ? std::optional<std::uint64_t>(0) : sockstatFigure(sockstat6, "TCP6:", "inuse");
    const auto segments = tcpSegmentsOfSnmp(snmp);
    if (!hashed || !orphans || !timeWait || !hashed6 || !segments) return std::nullopt;
    return TcpActivity{*hashed, *orphans, *timeWait, *hashed6, *segments};
}

SockDiag::~SockDiag() { drop(); }

std::uint32_t SockDiag::nextSequence() {
    if (++sequence_ == 0) ++sequence_;
    return sequence_;
}

void SockDiag::drop() {
    socket_.close();
    for (int* fd : {&sockstat_, &sockstat6_, &snmp_}) {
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
    sockstat6_ = ::open("/proc/thread-self/net/sockstat6", O_RDONLY | O_CLOEXEC);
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

namespace {

// The whole text of a small /proc file, read again from its start; false when it cannot be read.
template <std::size_t N>
bool readAgain(int fd, char (&buffer)[N], std::string_view& text) {
    if (fd < 0) return false;
    const ssize_t length = ::pread(fd, buffer, N, 0);
    if (length <= 0 || static_cast<std::size_t>(length) == N) return false;
    text = std::string_view(buffer, static_cast<std::size_t>(length));
    return true;
}

}  // namespace

std::optional<TcpActivity> SockDiag::activitySoFar() {
    if (ensureOpen() != 0) return std::nullopt;
    char sockstat[1024], sockstat6[1024], snmp[8192];
    std::string_view sockstatText, sockstat6Text, snmpText;
    if (!readAgain(sockstat_, sockstat, sockstatText) || !readAgain(snmp_, snmp, snmpText)) return std::nullopt;
    // Without IPv6 the file is missing, and no IPv6 socket can come.
    if (sockstat6_ >= 0 && !readAgain(sockstat6_, sockstat6, sockstat6Text)) return std::nullopt;
    return tcpActivityOf(sockstatText, sockstat6Text, snmpText);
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
