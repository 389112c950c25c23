#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

// A netlink socket (NETLINK_ROUTE unless another protocol is named) in the network
// namespace of the thread that opens it. Every call reports an errno value (0 for
// success); receiving never waits past its deadline, and datagrams that do not come
// from the kernel are dropped.
namespace zent::platform::linuxos {

class NetlinkSocket {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    NetlinkSocket() = default;
    ~NetlinkSocket();
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;

    int open(int protocol = kRouteProtocol);
    bool isOpen() const { return fd_ >= 0; }
    void close();
    // The port the kernel bound this socket to; 0 when closed.
    std::uint32_t portId() const;

    int send(std::span<const unsigned char> request);
    // One whole datagram from the kernel; ETIMEDOUT when none came before deadline.
    int receive(std::vector<unsigned char>& datagram, Deadline deadline);
    // From now on datagrams are read at once into a buffer of this many bytes
    // (0: each is measured first). A large buffer also lets the kernel fill larger
    // dump datagrams, so a long dump takes fewer calls; a bigger datagram fails
    // with EMSGSIZE.
    void setDirectReadSize(std::size_t bytes) { directReadSize_ = bytes; }

private:
    static constexpr int kRouteProtocol = 0;  // NETLINK_ROUTE

    int receiveMeasured(std::vector<unsigned char>& datagram, Deadline deadline);
    int receiveDirect(std::vector<unsigned char>& datagram, Deadline deadline);
    int waitReadable(Deadline deadline);

    int fd_ = -1;
    std::size_t directReadSize_ = 0;
};

}  // namespace zent::platform::linuxos
