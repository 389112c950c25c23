#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "NetlinkSocket.h"
#include "SockDiagMessages.h"

namespace zent::platform::linuxos {

// Counters of a network namespace that move whenever a row of its TCP table comes,
// goes or changes state: a socket is hashed or unhashed (inuse, IPv4 and IPv6), a
// time-wait mini-socket comes or goes (tw), a socket is orphaned or freed (orphan,
// counted for the whole machine), or a segment is received or sent (the only way a
// request socket comes, and how a state moves on). One thing moves none of them: a
// request socket (SYN_RECV) that expires.
struct TcpActivity {
    std::uint64_t hashed = 0;
    std::uint64_t orphans = 0;
    std::uint64_t timeWait = 0;
    std::uint64_t hashed6 = 0;
    std::uint64_t segments = 0;

    bool operator==(const TcpActivity&) const = default;
};

// The TCP sockets of a network namespace through NETLINK_SOCK_DIAG: a dump of every
// IPv4 socket and every IPv6 one whose addresses are both IPv4-mapped, a cheaper
// count of the same sockets, and the closing of one socket. Calls report an errno
// value (0 for success).
// The netlink socket (and the namespace's sockstat file) are opened at the first
// call, in the caller's network namespace, and kept; they are dropped and reopened
// after a failed exchange. Not thread-safe.
class SockDiag {
public:
    SockDiag() = default;
    ~SockDiag();
    SockDiag(const SockDiag&) = delete;
    SockDiag& operator=(const SockDiag&) = delete;

    // Replaces sockets with the dump; on failure sockets is left as it was.
    int dumpTcp(std::vector<TcpSocketRecord>& sockets);

    // Replaces sockets with the IPv6 TCP sockets in LISTEN, each with its v6Only flag.
    int dumpIpv6Listeners(std::vector<TcpSocketRecord>& sockets);

    // The number of sockets dumpTcp would give, without the kernel describing each
    // one: its count of hashed IPv4 TCP sockets (every state but the time-wait
    // mini-sockets and the request sockets of SYN_RECV), plus a dump of only those
    // two kinds, plus the IPv4-mapped IPv6 sockets. Sockets that change while it
    // counts may be counted wrong once, as in a dump.
    int countTcp(std::size_t& count);

    // The namespace's TCP counters as they are now, read without walking the kernel's
    // socket hash (which every namespace shares); nothing when they cannot be read.
    std::optional<TcpActivity> activitySoFar();

    // Closes the socket with the record's family, addresses, ports, interface and
    // cookie: ENOENT when there is none (a newer socket on the same addresses and
    // ports has another cookie), EPERM without CAP_NET_ADMIN.
    int destroyTcp(const TcpSocketRecord& socket);

private:
    int ensureOpen();
    void drop();
    int dumpFamily(std::uint8_t family, std::uint32_t states, bool onlyV4Mapped, std::vector<TcpSocketRecord>& into,
                   bool& interrupted);
    int dumpMapped(std::vector<TcpSocketRecord>& into, bool& interrupted);
    int readHashedIpv4(std::size_t& count);
    std::uint32_t nextSequence();

    NetlinkSocket socket_;
    int sockstat_ = -1;   // /proc/thread-self/net/sockstat of the socket's namespace
    int sockstat6_ = -1;  // its sockstat6 (missing without IPv6)
    int snmp_ = -1;       // and its snmp
    std::uint32_t sequence_ = 0;
    bool kernelFilterRefused_ = false;  // the kernel did not take the IPv4-mapped filter
    std::vector<unsigned char> datagram_;
    std::vector<TcpSocketRecord> scratch_;
};

// The "inuse" figure of the "TCP:" line of a sockstat text: the namespace's hashed
// IPv4 TCP sockets.
std::optional<std::size_t> hashedTcpSocketsOfSockstat(std::string_view text);

// A named figure of a protocol's line of a sockstat or sockstat6 text ("TCP:",
// "inuse" of "TCP: inuse 3 orphan 0 tw 1 ...").
std::optional<std::uint64_t> sockstatFigure(std::string_view text, std::string_view protocol, std::string_view name);

// The counters of the sockstat, sockstat6 (empty without IPv6) and snmp texts.
std::optional<TcpActivity> tcpActivityOf(std::string_view sockstat, std::string_view sockstat6, std::string_view snmp);

// InSegs plus OutSegs of the "Tcp:" lines of an snmp text (a line of names, then a
// line of values).
std::optional<std::uint64_t> tcpSegmentsOfSnmp(std::string_view text);

}  // namespace zent::platform::linuxos
