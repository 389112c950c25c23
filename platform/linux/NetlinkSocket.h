#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

// A NETLINK_ROUTE socket in the network namespace of the thread that opens it.
// Every call reports an errno value (0 for success); receiving never waits past
// its deadline, and datagrams that do not come from the kernel are dropped.
namespace zent::platform::linuxos {

class NetlinkSocket {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    NetlinkSocket() = default;
    ~NetlinkSocket();
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;

    int open();
    bool isOpen() const { return fd_ >= 0; }
    void close();
    // The port the kernel bound this socket to; 0 when closed.
    std::uint32_t portId() const;

    int send(std::span<const unsigned char> request);
    // One whole datagram from the kernel; ETIMEDOUT when none came before deadline.
    int receive(std::vector<unsigned char>& datagram, Deadline deadline);

private:
    int fd_ = -1;
};

}  // namespace zent::platform::linuxos
