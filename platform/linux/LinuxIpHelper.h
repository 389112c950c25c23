#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "EventPump.h"
#include "IpHelper.h"
#include "NetlinkSocket.h"
#include "SockDiag.h"
#include "SocketOwners.h"

namespace zent::platform::linuxos {

struct LinkRecord;

// Interfaces and their octet counters from rtnetlink (RTM_GETLINK): the table is one
// dump, an entry one request by index. The description is the interface's alias when
// set, else its name; the counters are the kernel's 64-bit link statistics.
// The TCP table is a sock_diag dump. For the watcher its rows stand while none of the
// namespace's TCP counters (SockDiag::activitySoFar) moved, checked once a second
// while a request socket may expire; when one moved, while a cheaper count
// (SockDiag::countTcp) finds as many sockets, for up to a second. A connection is
// closed by SOCK_DESTROY addressed by its socket cookie; owners come from /proc
// (SocketOwners).
// Each netlink socket is opened at its first call, in the caller's network namespace,
// and kept; it is dropped and reopened after a failed exchange. Not thread-safe,
// except that owners are resolved on a worker while the pump yields, when there is one.
class LinuxIpHelper final : public IpHelper {
public:
    LinuxIpHelper() = default;  // owners are resolved on the calling thread
    explicit LinuxIpHelper(EventPump& pump) : pump_(&pump) {}

    std::uint32_t GetIfTable(std::vector<MibIfRow>& table, bool sorted) override;
    std::uint32_t GetIfEntry(MibIfRow& row) override;
    std::uint32_t AllocateAndGetTcpExTableFromStack(std::vector<MibTcpExRow>& table) override;
    std::uint32_t dualStackListenPorts(std::vector<std::uint16_t>& ports) override;
    std::uint32_t GetCurrentTcpExTable(std::vector<MibTcpExRow>& table) override;
    void ResolveTcpOwners(std::vector<MibTcpExRow>& table) override;
    std::uint32_t SetTcpEntry(const MibTcpRow& row) override;
    // In LinuxSendArp.cpp: the neighbour table, asked on a worker.
    void SendARP(std::uint32_t destIp, std::uint32_t srcIp, std::uint32_t phyAddrLen,
                 std::function<void(std::uint32_t, std::vector<std::uint8_t>)> done) override;

private:
    // How the last fetch saw a socket that is not a plain IPv4 one, to address it again.
    struct SocketAddressing {
        std::uint8_t family = 0;
        std::uint32_t interfaceIndex = 0;
    };

    std::uint32_t dumpTable(std::vector<MibTcpExRow>& table, const std::optional<TcpActivity>& activity,
                            std::chrono::steady_clock::time_point now);
    int dumpLinks(std::vector<LinkRecord>& links, bool& interrupted);
    int requestLink(std::uint32_t index, LinkRecord& link);
    std::uint32_t nextSequence();

    NetlinkSocket socket_;
    std::uint32_t sequence_ = 0;

    EventPump* pump_ = nullptr;
    SockDiag sockDiag_;
    std::vector<TcpSocketRecord> sockets_;
    std::vector<MibTcpExRow> rows_;  // of the last dump
    std::size_t dumpedSockets_ = 0;
    bool dumpedRequestSockets_ = false;               // the dump had sockets in SYN_RECV
    std::optional<TcpActivity> dumpedActivity_;       // the counters just before the dump
    std::optional<TcpActivity> countedActivity_;      // and before the last count that agreed with it
    std::optional<std::chrono::steady_clock::time_point> dumpedAt_;
    std::chrono::steady_clock::time_point checkedAt_;  // of the last dump or agreeing count
    std::unordered_map<std::uint64_t, SocketAddressing> addressing_;  // by cookie
    std::mutex ownersMutex_;
    SocketOwners owners_;
};

}  // namespace zent::platform::linuxos
