#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <chrono>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "LinuxIpHelper.h"
#include "LoopbackTcp.h"
#include "NetlinkSocket.h"
#include "NetnsLab.h"
#include "SockDiag.h"
#include "SockDiagMessages.h"
#include "TcpTableRows.h"

namespace zent::test {
namespace {

using platform::linuxos::kAllTcpStates;
using platform::linuxos::makeTcpDumpRequest;
using platform::linuxos::NetlinkSocket;
using platform::linuxos::parseSockDiagReply;
using platform::linuxos::TcpSocketRecord;
using namespace std::chrono_literals;

// One dump request answered by the kernel; the error of its end.
int dump(NetlinkSocket& socket, const std::vector<unsigned char>& request, std::uint32_t sequence,
         std::vector<TcpSocketRecord>& sockets) {
    if (const int error = socket.send(request)) return error;
    std::vector<unsigned char> datagram;
    for (;;) {
        if (const int error = socket.receive(datagram, std::chrono::steady_clock::now() + 2s)) return error;
        const auto status = parseSockDiagReply(datagram, sequence, sockets);
        if (status.malformed) return EPROTO;
        if (status.finished) return status.error;
    }
}

// The kernel itself leaves out IPv6 sockets that are not IPv4-mapped when asked to,
// so a machine busy with IPv6 does not send them all for nothing.
TEST(SockDiagReal, KernelSendsOnlyMappedIpv6SocketsWhenAsked) {
    if (const std::string why = NetnsLab::whyUnavailable(); !why.empty()) ZENT_REAL_TEST_CANNOT_RUN(why);
    NetnsLab lab;
    std::string error;
    const std::string netns = lab.add("-diag", error);
    if (netns.empty()) ZENT_REAL_TEST_CANNOT_RUN("cannot make a network namespace: " + error);
    ASSERT_EQ(loopbackUp(netns), "");
    runOnThread([&] {
        ASSERT_TRUE(enterNetns(netns));
        const int listener = listenTcp("::");
        ASSERT_GE(listener, 0);
        const std::uint16_t port = localPortOf(listener);
        const int client4 = connectTcp("127.0.0.1", port);
        const int accepted4 = acceptTcp(listener);
        const int client6 = connectTcp("::1", port);
        const int accepted6 = acceptTcp(listener);
        ASSERT_TRUE(client4 >= 0 && accepted4 >= 0 && client6 >= 0 && accepted6 >= 0);

        NetlinkSocket socket;
        ASSERT_EQ(socket.open(NETLINK_SOCK_DIAG), 0);
        std::vector<TcpSocketRecord> every, mapped;
        ASSERT_EQ(dump(socket, makeTcpDumpRequest(1, AF_INET6, kAllTcpStates, false), 1, every), 0);
        ASSERT_EQ(dump(socket, makeTcpDumpRequest(2, AF_INET6, kAllTcpStates, true), 2, mapped), 0);
        EXPECT_EQ(every.size(), 4u);  // the listener, both ends over ::1, the mapped side
        ASSERT_EQ(mapped.size(), 1u);
        EXPECT_EQ(mapped[0].family, AF_INET6);
        EXPECT_TRUE(platform::linuxos::isV4Mapped(mapped[0].source));
        EXPECT_TRUE(platform::linuxos::isV4Mapped(mapped[0].destination));
        EXPECT_EQ(ntohs(mapped[0].sourcePort), port);
        EXPECT_EQ(ntohs(mapped[0].destinationPort), localPortOf(client4));

        // The whole dump: the IPv4 client's socket and the mapped side.
        platform::linuxos::SockDiag diag;
        std::vector<TcpSocketRecord> table;
        ASSERT_EQ(diag.dumpTcp(table), 0);
        EXPECT_EQ(table.size(), 2u);
        for (const int fd : {client4, accepted4, client6, accepted6, listener}) ::close(fd);
    });
}

std::set<std::uint8_t> statesOf(const std::vector<TcpSocketRecord>& sockets) {
    std::set<std::uint8_t> states;
    for (const auto& s : sockets) states.insert(s.state);
    return states;
}

// A non-blocking connect to an address behind a link whose peer is down, so that
// nothing answers: the socket stays in SYN_SENT.
int connectIntoTheVoid(const char* address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(9);
    ::inet_pton(AF_INET, address, &target.sin_addr);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    return fd;
}

// The watcher's cheap count stands in for the dump only if it gives the same number
// in every state a socket can be in, each kind of row coming and going.
TEST(SockDiagReal, CountAgreesWithTheDumpWhateverTheSocketsDo) {
    if (const std::string why = NetnsLab::whyUnavailable(); !why.empty()) ZENT_REAL_TEST_CANNOT_RUN(why);
    NetnsLab lab;
    std::string error;
    const std::string netns = lab.add("-count", error);
    if (netns.empty()) ZENT_REAL_TEST_CANNOT_RUN("cannot make a network namespace: " + error);
    ASSERT_EQ(loopbackUp(netns), "");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-n", netns, "link", "add", "zent-void", "type", "veth", "peer", "name", "zent-void-peer"},
          {"-n", netns, "addr", "add", "10.213.40.1/24", "dev", "zent-void"},
          {"-n", netns, "link", "set", "dev", "zent-void", "up"}})
        ASSERT_EQ(NetnsLab::ip(args), "");

    runOnThread([&] {
        ASSERT_TRUE(enterNetns(netns));
        platform::linuxos::SockDiag diag;
        platform::linuxos::LinuxIpHelper helper;
        std::set<std::uint8_t> seen;
        std::size_t lastCount = 0;
        // Checks one step: the count and the watcher's fetch agree with a fresh dump,
        // and the dump's row count moved by change.
        const auto step = [&](const char* what, long change) {
            std::vector<TcpSocketRecord> sockets;
            ASSERT_EQ(diag.dumpTcp(sockets), 0) << what;
            std::size_t count = 0;
            ASSERT_EQ(diag.countTcp(count), 0) << what;
            EXPECT_EQ(count, sockets.size()) << what;
            std::vector<platform::MibTcpExRow> table;
            ASSERT_EQ(helper.AllocateAndGetTcpExTableFromStack(table), 0u) << what;
            EXPECT_EQ(table.size(), sockets.size()) << what;
            EXPECT_EQ(static_cast<long>(sockets.size()) - static_cast<long>(lastCount), change) << what;
            lastCount = sockets.size();
            const auto states = statesOf(sockets);
            seen.insert(states.begin(), states.end());
        };
        step("nothing", 0);

        const int listener = listenTcp("127.0.0.1");
        const int dualStack = listenTcp("::");
        ASSERT_TRUE(listener >= 0 && dualStack >= 0);
        const std::uint16_t port = localPortOf(listener), port6 = localPortOf(dualStack);
        step("an IPv4 listener; the IPv6 one is not a row", 1);

        const int client = connectTcp("127.0.0.1", port);
        const int accepted = acceptTcp(listener);
        step("an IPv4 connection", 2);

        const int mappedClient = connectTcp("127.0.0.1", port6);
        const int mappedAccepted = acceptTcp(dualStack);
        step("an IPv4 client of the dual-stack listener", 2);

        const int nativeClient = connectTcp("::1", port6);
        const int nativeAccepted = acceptTcp(dualStack);
        ASSERT_TRUE(client >= 0 && accepted >= 0 && mappedClient >= 0 && mappedAccepted >= 0 && nativeClient >= 0 &&
                    nativeAccepted >= 0);
        step("a native IPv6 connection", 0);

        const int connecting = connectIntoTheVoid("10.213.40.2");
        step("a connect that waits for an answer (SYN_SENT)", 1);

        // A listener that waits for data before it takes a connection: the handshake's
        // last ACK leaves the server side a request socket (SYN_RECV).
        const int deferring = listenTcp("127.0.0.1");
        const int deferSeconds = 30;
        ASSERT_EQ(::setsockopt(deferring, IPPROTO_TCP, TCP_DEFER_ACCEPT, &deferSeconds, sizeof deferSeconds), 0);
        const int waitingClient = connectTcp("127.0.0.1", localPortOf(deferring));
        ASSERT_GE(waitingClient, 0);
        step("a request socket and its client", 3);

        ASSERT_EQ(::shutdown(client, SHUT_WR), 0);
        std::this_thread::sleep_for(50ms);
        step("a half-closed connection (FIN_WAIT2, CLOSE_WAIT)", 0);

        ::close(mappedClient);  // orphaned in FIN_WAIT2: a time-wait mini-socket
        std::this_thread::sleep_for(50ms);
        step("an orphaned FIN_WAIT2", 0);

        ::close(accepted);  // the half-closed client's peer ends too: TIME_WAIT
        ::close(mappedAccepted);
        ::close(nativeClient);
        ::close(nativeAccepted);
        std::this_thread::sleep_for(50ms);
        step("TIME_WAIT, an IPv4 and a mapped one, in place of two connections", -2);

        for (const int fd : {client, connecting, waitingClient}) closeWithReset(fd);
        std::this_thread::sleep_for(50ms);
        step("resets", -3);

        for (const int fd : {listener, dualStack, deferring}) ::close(fd);
        step("listeners closed", -2);

        for (const std::uint8_t state : {TCP_LISTEN, TCP_ESTABLISHED, TCP_SYN_SENT, TCP_SYN_RECV, TCP_FIN_WAIT2,
                                         TCP_CLOSE_WAIT, TCP_TIME_WAIT})
            EXPECT_TRUE(seen.contains(state)) << "state " << int{state} << " never came up";
    });
}

}  // namespace
}  // namespace zent::test
