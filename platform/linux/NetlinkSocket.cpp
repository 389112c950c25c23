#include "NetlinkSocket.h"

#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace zent::platform::linuxos {
namespace {

// A reply datagram larger than this is refused rather than allocated.
constexpr std::size_t kMaxDatagram = 1u << 20;

sockaddr_nl kernelAddress() {
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    return address;
}

// Milliseconds left until deadline, rounded up so that poll does not return early.
int millisecondsLeft(NetlinkSocket::Deadline deadline) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > 60000 ? 60000 : static_cast<int>(ms);
}

}  // namespace

NetlinkSocket::~NetlinkSocket() { close(); }

static_assert(NETLINK_ROUTE == 0, "the default protocol of NetlinkSocket::open");

int NetlinkSocket::open(int protocol) {
    close();
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, protocol);
    if (fd < 0) return errno;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;  // port 0: the kernel picks a free one
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    fd_ = fd;
    return 0;
}

void NetlinkSocket::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::uint32_t NetlinkSocket::portId() const {
    sockaddr_nl local{};
    socklen_t length = sizeof local;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
    return local.nl_pid;
}

int NetlinkSocket::send(std::span<const unsigned char> request) {
    if (fd_ < 0) return EBADF;
    const sockaddr_nl kernel = kernelAddress();
    for (;;) {
        const ssize_t sent = ::sendto(fd_, request.data(), request.size(), 0,
                                      reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel);
        if (sent >= 0) return static_cast<std::size_t>(sent) == request.size() ? 0 : EMSGSIZE;
        if (errno != EINTR) return errno;
    }
}

int NetlinkSocket::receive(std::vector<unsigned char>& datagram, Deadline deadline) {
    if (fd_ < 0) return EBADF;
    return directReadSize_ > 0 ? receiveDirect(datagram, deadline) : receiveMeasured(datagram, deadline);
}

int NetlinkSocket::waitReadable(Deadline deadline) {
    for (;;) {
        pollfd waiting{fd_, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, millisecondsLeft(deadline));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        return ready == 0 ? ETIMEDOUT : 0;
    }
}

int NetlinkSocket::receiveMeasured(std::vector<unsigned char>& datagram, Deadline deadline) {
    for (;;) {
        if (const int error = waitReadable(deadline)) return error;

        // The size of the waiting datagram, without taking it.
        const ssize_t size = ::recv(fd_, nullptr, 0, MSG_PEEK | MSG_TRUNC);
        if (size < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return errno;
        }
        const bool tooLarge = static_cast<std::size_t>(size) > kMaxDatagram;
        datagram.resize(tooLarge ? 1 : static_cast<std::size_t>(size) + 1);

        sockaddr_nl sender{};
        iovec part{datagram.data(), datagram.size()};
        msghdr message{};
        message.msg_name = &sender;
        message.msg_namelen = sizeof sender;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        const ssize_t got = ::recvmsg(fd_, &message, 0);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return errno;
        }
        if (tooLarge || (message.msg_flags & MSG_TRUNC)) return EMSGSIZE;
        if (message.msg_namelen < sizeof sender || sender.nl_family != AF_NETLINK || sender.nl_pid != 0)
            continue;  // not from the kernel
        datagram.resize(static_cast<std::size_t>(got));
        return 0;
    }
}

// Reads first and waits only when nothing is there: during a dump the kernel queues
// the next datagram while the previous one is taken, so most reads need no poll.
int NetlinkSocket::receiveDirect(std::vector<unsigned char>& datagram, Deadline deadline) {
    const std::size_t capacity = directReadSize_ < kMaxDatagram ? directReadSize_ : kMaxDatagram;
    for (;;) {
        datagram.resize(capacity);
        sockaddr_nl sender{};
        iovec part{datagram.data(), datagram.size()};
        msghdr message{};
        message.msg_name = &sender;
        message.msg_namelen = sizeof sender;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        const ssize_t got = ::recvmsg(fd_, &message, MSG_TRUNC);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
            if (const int error = waitReadable(deadline)) return error;
            continue;
        }
        if (static_cast<std::size_t>(got) > capacity || (message.msg_flags & MSG_TRUNC)) return EMSGSIZE;
        if (message.msg_namelen < sizeof sender || sender.nl_family != AF_NETLINK || sender.nl_pid != 0)
            continue;  // not from the kernel
        datagram.resize(static_cast<std::size_t>(got));
        return 0;
    }
}

}  // namespace zent::platform::linuxos
