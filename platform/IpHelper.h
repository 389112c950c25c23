#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Network interfaces and their octet counters; the IPv4 TCP connection table; the
// hardware addresses of machines on the LAN.
namespace zent::platform {

struct MibIfRow {
    std::uint32_t dwIndex = 0;
    std::string description;  // UTF-8
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
    unsigned counterBits = 64;  // width at which the counters wrap (32 or 64)
};

// TCP states as the connection table numbers them.
inline constexpr std::uint32_t MIB_TCP_STATE_CLOSED = 1;
inline constexpr std::uint32_t MIB_TCP_STATE_LISTEN = 2;
inline constexpr std::uint32_t MIB_TCP_STATE_SYN_SENT = 3;
inline constexpr std::uint32_t MIB_TCP_STATE_SYN_RCVD = 4;
inline constexpr std::uint32_t MIB_TCP_STATE_ESTAB = 5;
inline constexpr std::uint32_t MIB_TCP_STATE_FIN_WAIT1 = 6;
inline constexpr std::uint32_t MIB_TCP_STATE_FIN_WAIT2 = 7;
inline constexpr std::uint32_t MIB_TCP_STATE_CLOSE_WAIT = 8;
inline constexpr std::uint32_t MIB_TCP_STATE_CLOSING = 9;
inline constexpr std::uint32_t MIB_TCP_STATE_LAST_ACK = 10;
inline constexpr std::uint32_t MIB_TCP_STATE_TIME_WAIT = 11;
inline constexpr std::uint32_t MIB_TCP_STATE_DELETE_TCB = 12;

// One row of the TCP table. Addresses and ports are in network byte order as
// fetched (a port in the low 16 bits). Beside the record: the socket's inode and
// cookie, which name its owner and address it when it is closed.
struct MibTcpExRow {
    std::uint32_t dwState = 0;
    std::uint32_t dwLocalAddr = 0;
    std::uint32_t dwLocalPort = 0;
    std::uint32_t dwRemoteAddr = 0;
    std::uint32_t dwRemotePort = 0;
    std::uint32_t dwProcessId = 0;  // 0 until the owners are resolved, and when unknown
    std::uint64_t inode = 0;        // 0 when the socket has none (TIME_WAIT)
    std::uint64_t cookie = 0;
};

// The record that sets a connection's state; it names the connection by its
// addresses and ports and by its socket cookie, so a newer connection on the same
// addresses and ports is never touched.
struct MibTcpRow {
    std::uint32_t dwState = 0;
    std::uint32_t dwLocalAddr = 0;
    std::uint32_t dwLocalPort = 0;
    std::uint32_t dwRemoteAddr = 0;
    std::uint32_t dwRemotePort = 0;
    std::uint64_t cookie = 0;
};

class IpHelper {
public:
    virtual ~IpHelper() = default;

    // The interface table, sorted by index when sorted is true; returns a status.
    virtual std::uint32_t GetIfTable(std::vector<MibIfRow>& table, bool sorted) = 0;
    // Refreshes row by its dwIndex; returns a status.
    virtual std::uint32_t GetIfEntry(MibIfRow& row) = 0;

    // The IPv4 TCP connections in every state (IPv4 peers of dual-stack sockets
    // included), unsorted, without owners; returns a status and leaves table as it
    // was on failure. Made for a watcher that calls it often and compares row
    // counts: the row count is the current one (a socket that expires without any
    // traffic may take up to a second to show), while the rows may be those of an
    // earlier call, up to a second old, when nothing came or went meanwhile.
    virtual std::uint32_t AllocateAndGetTcpExTableFromStack(std::vector<MibTcpExRow>& table) = 0;
    // The ports of the IPv6 TCP sockets that listen on every address (::) without
    // IPV6_V6ONLY: each also takes its port on every IPv4 address, though the IPv4
    // table above does not list it. Returns a status.
    virtual std::uint32_t dualStackListenPorts(std::vector<std::uint16_t>& ports) = 0;
    // The same table as it is at this moment, every row current.
    virtual std::uint32_t GetCurrentTcpExTable(std::vector<MibTcpExRow>& table) = 0;
    // Fills each row's dwProcessId with the owner of its socket: the lowest pid when
    // several share it, 0 when it cannot be known. May wait (the UI thread yields).
    virtual void ResolveTcpOwners(std::vector<MibTcpExRow>& table) = 0;
    // Sets a connection's state; MIB_TCP_STATE_DELETE_TCB closes it with a reset.
    // Returns 0 when done, else a status (5: not allowed, 2: no such connection).
    virtual std::uint32_t SetTcpEntry(const MibTcpRow& row) = 0;

    // Asks for the hardware (MAC) address of an IPv4 address on the LAN; destIp and
    // srcIp in network byte order, srcIp 0 letting the system choose. The answer can
    // take a moment, so done runs later on the UI thread, never inside this call,
    // with 0 and the address (at most phyAddrLen bytes), or a status:
    // ERROR_BAD_NET_NAME when no answer came in time, ERROR_INVALID_PARAMETER for an
    // address that cannot be asked for.
    virtual void SendARP(std::uint32_t destIp, std::uint32_t srcIp, std::uint32_t phyAddrLen,
                         std::function<void(std::uint32_t status, std::vector<std::uint8_t> macAddr)> done) = 0;
};

}  // namespace zent::platform
