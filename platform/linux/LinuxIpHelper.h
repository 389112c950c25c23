#pragma once
#include <cstdint>

#include "IpHelper.h"
#include "NetlinkSocket.h"

namespace zent::platform::linuxos {

struct LinkRecord;

// Interfaces and their octet counters from rtnetlink (RTM_GETLINK): the table is one
// dump, an entry one request by index. The description is the interface's alias when
// set, else its name; the counters are the kernel's 64-bit link statistics.
// The netlink socket is opened at the first call, in the caller's network namespace,
// and kept; it is dropped and reopened after a failed exchange. Not thread-safe.
class LinuxIpHelper final : public IpHelper {
public:
    std::uint32_t GetIfTable(std::vector<MibIfRow>& table, bool sorted) override;
    std::uint32_t GetIfEntry(MibIfRow& row) override;
    std::uint32_t AllocateAndGetTcpExTableFromStack(std::vector<MibTcpExRow>& table) override;
    void ResolveTcpOwners(std::vector<MibTcpExRow>& table) override;
    std::uint32_t SetTcpEntry(const MibTcpRow& row) override;
    // In LinuxSendArp.cpp: the neighbour table, asked on a worker.
    void SendARP(std::uint32_t destIp, std::uint32_t srcIp, std::uint32_t phyAddrLen,
                 std::function<void(std::uint32_t, std::vector<std::uint8_t>)> done) override;

private:
    int dumpLinks(std::vector<LinkRecord>& links, bool& interrupted);
    int requestLink(std::uint32_t index, LinkRecord& link);
    std::uint32_t nextSequence();

    NetlinkSocket socket_;
    std::uint32_t sequence_ = 0;
};

}  // namespace zent::platform::linuxos
