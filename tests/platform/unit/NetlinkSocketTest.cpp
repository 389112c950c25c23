#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "NetlinkLink.h"
#include "NetlinkSocket.h"

namespace zent::test {
namespace {

using platform::linuxos::makeGetLinkRequest;
using platform::linuxos::NetlinkSocket;
using platform::linuxos::parseLinkReply;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(NetlinkSocket, ReceiveGivesUpAtItsDeadline) {
    NetlinkSocket socket;
    ASSERT_EQ(socket.open(), 0);
    std::vector<unsigned char> datagram;
    const auto start = Clock::now();
    EXPECT_EQ(socket.receive(datagram, start + 150ms), ETIMEDOUT);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 150ms);
    EXPECT_LT(waited, 2s);
    // A deadline already past does not wait at all.
    EXPECT_EQ(socket.receive(datagram, Clock::now() - 1s), ETIMEDOUT);
}

TEST(NetlinkSocket, ClosedSocketRefusesWork) {
    NetlinkSocket socket;
    std::vector<unsigned char> datagram;
    EXPECT_EQ(socket.send(makeGetLinkRequest(1, 1)), EBADF);
    EXPECT_EQ(socket.receive(datagram, Clock::now() + 10ms), EBADF);
    EXPECT_EQ(socket.portId(), 0u);
}

TEST(NetlinkSocket, AnswersFromTheKernelOnly) {
    NetlinkSocket socket;
    ASSERT_EQ(socket.open(), 0);
    ASSERT_NE(socket.portId(), 0u);

    // Another process's socket forging a reply to our port (allowed only with CAP_NET_ADMIN).
    const int forger = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    ASSERT_GE(forger, 0);
    sockaddr_nl target{};
    target.nl_family = AF_NETLINK;
    target.nl_pid = socket.portId();
    const auto forged = makeGetLinkRequest(9, 1);
    const bool sent = ::sendto(forger, forged.data(), forged.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                               sizeof target) == static_cast<ssize_t>(forged.size());
    ::close(forger);
    std::vector<unsigned char> datagram;
    if (sent) {
        EXPECT_EQ(socket.receive(datagram, Clock::now() + 200ms), ETIMEDOUT);
    }

    // The kernel's own answer comes through: the loopback link, index 1 in every namespace.
    ASSERT_EQ(socket.send(makeGetLinkRequest(5, 1)), 0);
    ASSERT_EQ(socket.receive(datagram, Clock::now() + 2s), 0);
    const auto part = parseLinkReply(datagram, 5);
    EXPECT_FALSE(part.malformed);
    ASSERT_EQ(part.links.size(), 1u);
    EXPECT_EQ(part.links[0].index, 1u);
    EXPECT_EQ(part.links[0].name, "lo");
    EXPECT_TRUE(part.links[0].hasCounters);
    EXPECT_EQ(part.links[0].counterBits, 64u);
}

TEST(NetlinkSocket, DirectReadsTakeKernelDatagramsWholeAndRefuseLargerOnes) {
    NetlinkSocket socket;
    ASSERT_EQ(socket.open(), 0);
    socket.setDirectReadSize(64 * 1024);

    // A forged datagram is dropped in this mode too (sending it needs CAP_NET_ADMIN).
    const int forger = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    ASSERT_GE(forger, 0);
    sockaddr_nl target{};
    target.nl_family = AF_NETLINK;
    target.nl_pid = socket.portId();
    const auto forged = makeGetLinkRequest(9, 1);
    ::sendto(forger, forged.data(), forged.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    ::close(forger);

    std::vector<unsigned char> datagram;
    ASSERT_EQ(socket.send(makeGetLinkRequest(6, 1)), 0);
    ASSERT_EQ(socket.receive(datagram, Clock::now() + 2s), 0);
    const auto part = parseLinkReply(datagram, 6);
    EXPECT_FALSE(part.malformed);
    ASSERT_EQ(part.links.size(), 1u);
    EXPECT_EQ(part.links[0].name, "lo");

    // A datagram larger than the buffer is an error, not a cut-off reply.
    socket.setDirectReadSize(32);
    ASSERT_EQ(socket.send(makeGetLinkRequest(7, 1)), 0);
    EXPECT_EQ(socket.receive(datagram, Clock::now() + 2s), EMSGSIZE);
    // Nothing is waiting, and the wait ends at the deadline.
    EXPECT_EQ(socket.receive(datagram, Clock::now() + 50ms), ETIMEDOUT);
}

}  // namespace
}  // namespace zent::test
