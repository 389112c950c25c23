#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/ip.h>
#include <netinet/tcp.h>
#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LinuxIpHelper.h"
#include "LinuxProcesses.h"
#include "LoopbackTcp.h"
#include "NetnsLab.h"
#include "SockDiag.h"
#include "Status.h"

namespace zent::test {
namespace {

using platform::MibTcpExRow;
using platform::MibTcpRow;
using platform::NERR_Success;
using platform::linuxos::LinuxIpHelper;
using namespace std::chrono_literals;

const std::uint32_t kLoopback = htonl(INADDR_LOOPBACK);

// A listening socket of the test's own on address, closed when it goes.
struct Listener {
    explicit Listener(const char* address) : fd(listenTcp(address)), port(fd >= 0 ? localPortOf(fd) : 0) {}
    ~Listener() {
        if (fd >= 0) ::close(fd);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int fd;
    std::uint16_t port;
};

// A client connected to a listener from address and localPort (0: any), and the side
// the listener accepted for it; both closed when it goes (unless a test took them).
struct Connection {
    explicit Connection(const Listener& listener, std::uint16_t localPort = 0, const char* address = "127.0.0.1")
        : client(connectTcp(address, listener.port, localPort)), accepted(acceptTcp(listener.fd)) {}
    ~Connection() {
        for (const int fd : {client, accepted})
            if (fd >= 0) ::close(fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool open() const { return client >= 0 && accepted >= 0; }

    int client;
    int accepted;
};

std::uint16_t portOf(std::uint32_t field) { return ntohs(static_cast<std::uint16_t>(field & 0xFFFFu)); }

std::optional<MibTcpExRow> findRow(const std::vector<MibTcpExRow>& table, std::uint16_t localPort,
                                   std::uint16_t remotePort) {
    for (const auto& row : table)
        if (portOf(row.dwLocalPort) == localPort && portOf(row.dwRemotePort) == remotePort) return row;
    return std::nullopt;
}

std::vector<MibTcpExRow> fetch(LinuxIpHelper& helper) {
    std::vector<MibTcpExRow> table;
    EXPECT_EQ(helper.AllocateAndGetTcpExTableFromStack(table), NERR_Success);
    return table;
}

// Each test runs in a network namespace of its own with the loopback link up, so
// the table holds exactly the test's sockets.
class LinuxTcpTableReal : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = NetnsLab::whyUnavailable(); !why.empty()) ZENT_REAL_TEST_CANNOT_RUN(why);
        std::string error;
        netns_ = lab_.add("-tcp", error);
        if (netns_.empty()) ZENT_REAL_TEST_CANNOT_RUN("cannot make a network namespace: " + error);
        if (error = loopbackUp(netns_); !error.empty()) ZENT_REAL_TEST_CANNOT_RUN(error);
    }

    // Runs body on a thread inside the namespace.
    void inNamespace(const std::function<void()>& body) {
        runOnThread([&] {
            ASSERT_TRUE(enterNetns(netns_));
            body();
        });
    }

    // Runs body inside the namespace with one connection to a 127.0.0.1 listener, a
    // helper, and the table's row of the connection's client side.
    void withOneConnection(const std::function<void(const Connection&, LinuxIpHelper&, const MibTcpExRow&)>& body) {
        inNamespace([&] {
            const Listener listener("127.0.0.1");
            ASSERT_GE(listener.fd, 0);
            const Connection connection(listener);
            ASSERT_TRUE(connection.open());
            LinuxIpHelper helper;
            const auto row = findRow(fetch(helper), localPortOf(connection.client), listener.port);
            ASSERT_TRUE(row);
            body(connection, helper, *row);
        });
    }

    NetnsLab lab_;
    std::string netns_;
};

// Fetches until the row of the two ports is in state (or, for 0, gone); the last table.
std::vector<MibTcpExRow> fetchUntil(LinuxIpHelper& helper, std::uint16_t localPort, std::uint16_t remotePort,
                                    std::uint32_t state) {
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    for (;;) {
        auto table = fetch(helper);
        const auto row = findRow(table, localPort, remotePort);
        const bool reached = state == 0 ? !row.has_value() : row.has_value() && row->dwState == state;
        if (reached || std::chrono::steady_clock::now() > deadline) return table;
        std::this_thread::sleep_for(10ms);
    }
}

MibTcpRow deleteRecordOf(const MibTcpExRow& row) {
    return MibTcpRow{platform::MIB_TCP_STATE_DELETE_TCB, row.dwLocalAddr, row.dwLocalPort, row.dwRemoteAddr,
                     row.dwRemotePort, row.cookie};
}

class IdlePump final : public platform::EventPump {
public:
    void yield() override {}
};

std::string ownExecutable() {
    char path[PATH_MAX];
    return ::realpath("/proc/self/exe", path) ? path : "";
}

TEST_F(LinuxTcpTableReal, ConnectionsOfTheTestAppearWithTheirStatesOwnerAndPath) {
    inNamespace([&] {
        const Listener listener("127.0.0.1");
        ASSERT_GE(listener.fd, 0);
        const std::uint16_t server = listener.port;
        Connection connection(listener);
        ASSERT_GE(connection.client, 0);
        ASSERT_GE(connection.accepted, 0);
        const std::uint16_t clientPort = localPortOf(connection.client);

        IdlePump pump;  // owners are resolved on a worker while this thread yields
        LinuxIpHelper helper(pump);
        auto table = fetch(helper);
        ASSERT_EQ(table.size(), 3u);
        struct Expected {
            const char* what;
            std::uint16_t local, remote;
            std::uint32_t state, remoteAddr;
        };
        const Expected expected[] = {
            {"listener", server, 0, platform::MIB_TCP_STATE_LISTEN, 0},
            {"client", clientPort, server, platform::MIB_TCP_STATE_ESTAB, kLoopback},
            {"server side", server, clientPort, platform::MIB_TCP_STATE_ESTAB, kLoopback},
        };
        helper.ResolveTcpOwners(table);
        std::set<std::uint64_t> cookies;
        for (const auto& e : expected) {
            const auto row = findRow(table, e.local, e.remote);
            ASSERT_TRUE(row) << e.what;
            EXPECT_EQ(row->dwState, e.state) << e.what;
            EXPECT_EQ(row->dwLocalAddr, kLoopback) << e.what;
            EXPECT_EQ(row->dwRemoteAddr, e.remoteAddr) << e.what;
            EXPECT_NE(row->inode, 0u) << e.what;
            EXPECT_EQ(row->dwProcessId, static_cast<std::uint32_t>(::getpid())) << e.what;
            cookies.insert(row->cookie);
        }
        EXPECT_EQ(cookies.size(), 3u);
        EXPECT_FALSE(cookies.contains(0));

        platform::linuxos::LinuxProcesses processes;
        const auto image = processes.QueryProcessImage(static_cast<std::uint32_t>(::getpid()));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->path, ownExecutable());

        // The client ends its side: it waits in FIN_WAIT2 while the server side is in CLOSE_WAIT.
        ASSERT_EQ(::shutdown(connection.client, SHUT_WR), 0);
        table = fetchUntil(helper, clientPort, server, platform::MIB_TCP_STATE_FIN_WAIT2);
        ASSERT_TRUE(findRow(table, server, clientPort));
        EXPECT_EQ(findRow(table, server, clientPort)->dwState, platform::MIB_TCP_STATE_CLOSE_WAIT);
        ASSERT_TRUE(findRow(table, clientPort, server));
        EXPECT_EQ(findRow(table, clientPort, server)->dwState, platform::MIB_TCP_STATE_FIN_WAIT2);

        // The server closes too: the client's side lingers in TIME_WAIT, which no process holds.
        ::close(std::exchange(connection.accepted, -1));
        table = fetchUntil(helper, clientPort, server, platform::MIB_TCP_STATE_TIME_WAIT);
        helper.ResolveTcpOwners(table);
        const auto waiting = findRow(table, clientPort, server);
        ASSERT_TRUE(waiting);
        EXPECT_EQ(waiting->dwState, platform::MIB_TCP_STATE_TIME_WAIT);
        EXPECT_EQ(waiting->inode, 0u);
        EXPECT_EQ(waiting->dwProcessId, 0u);
    });
}

TEST_F(LinuxTcpTableReal, Ipv4ClientOfADualStackListenerAppearsAsIpv4) {
    inNamespace([&] {
        const Listener listener("::");
        ASSERT_GE(listener.fd, 0);
        const std::uint16_t server = listener.port;
        const Connection v4(listener);
        const Connection v6(listener, 0, "::1");
        ASSERT_TRUE(v4.open() && v6.open());
        const std::uint16_t port4 = localPortOf(v4.client);

        LinuxIpHelper helper;
        auto table = fetch(helper);
        helper.ResolveTcpOwners(table);
        // The IPv4 client and the mapped side the listener accepted for it; neither the
        // IPv6 listener nor the native IPv6 connection.
        ASSERT_EQ(table.size(), 2u);
        for (const auto& [local, remote] : {std::pair{port4, server}, std::pair{server, port4}}) {
            const auto row = findRow(table, local, remote);
            ASSERT_TRUE(row) << local << " -> " << remote;
            EXPECT_EQ(row->dwState, platform::MIB_TCP_STATE_ESTAB);
            EXPECT_EQ(row->dwLocalAddr, kLoopback);
            EXPECT_EQ(row->dwRemoteAddr, kLoopback);
            EXPECT_EQ(row->dwProcessId, static_cast<std::uint32_t>(::getpid()));
        }
    });
}

// The close of one connection, for a plain IPv4 listener and for a dual-stack one
// (whose accepted side is an IPv6 socket with mapped addresses).
TEST_F(LinuxTcpTableReal, CloseResetsThatConnectionAndLeavesItsNeighbourAlone) {
    for (const char* listenAddress : {"127.0.0.1", "::"}) {
        SCOPED_TRACE(listenAddress);
        inNamespace([&] {
            const Listener listener(listenAddress);
            ASSERT_GE(listener.fd, 0);
            const std::uint16_t server = listener.port;
            constexpr std::uint16_t kPortA = 40100, kPortB = 40101;
            const Connection a(listener, kPortA);
            const Connection b(listener, kPortB);
            ASSERT_TRUE(a.open() && b.open());

            LinuxIpHelper helper;
            const auto table = fetch(helper);
            const auto serverSideA = findRow(table, server, kPortA);
            ASSERT_TRUE(serverSideA);
            ASSERT_EQ(helper.SetTcpEntry(deleteRecordOf(*serverSideA)), NERR_Success);

            EXPECT_EQ(readError(a.client), ECONNRESET);
            EXPECT_TRUE(exchangeByte(b.client, b.accepted));
            const auto after = fetch(helper);
            EXPECT_FALSE(findRow(after, server, kPortA));
            EXPECT_TRUE(findRow(after, server, kPortB));
            EXPECT_TRUE(findRow(after, kPortB, server));
        });
    }
}

TEST_F(LinuxTcpTableReal, CloseOfAConnectionReplacedOnTheSameAddressesClosesNothing) {
    inNamespace([&] {
        const Listener listener("127.0.0.1");
        ASSERT_GE(listener.fd, 0);
        const std::uint16_t server = listener.port;
        constexpr std::uint16_t kClientPort = 40200;
        Connection old(listener, kClientPort);
        ASSERT_TRUE(old.open());

        LinuxIpHelper helper;
        const auto oldRow = findRow(fetch(helper), kClientPort, server);
        ASSERT_TRUE(oldRow);
        closeWithReset(std::exchange(old.client, -1));
        ::close(std::exchange(old.accepted, -1));
        ASSERT_FALSE(findRow(fetchUntil(helper, kClientPort, server, 0), kClientPort, server));

        const Connection replacement(listener, kClientPort);
        ASSERT_TRUE(replacement.open());
        const auto newRow = findRow(fetch(helper), kClientPort, server);
        ASSERT_TRUE(newRow);
        ASSERT_EQ(newRow->dwLocalPort, oldRow->dwLocalPort);
        ASSERT_EQ(newRow->dwRemotePort, oldRow->dwRemotePort);
        ASSERT_NE(newRow->cookie, oldRow->cookie);

        EXPECT_NE(helper.SetTcpEntry(deleteRecordOf(*oldRow)), NERR_Success);
        EXPECT_TRUE(exchangeByte(replacement.client, replacement.accepted));
        // The same record with the new cookie does close it: only the cookie kept it alive.
        EXPECT_EQ(helper.SetTcpEntry(deleteRecordOf(*newRow)), NERR_Success);
        EXPECT_EQ(readError(replacement.accepted), ECONNRESET);
    });
}

// A connection closed and another opened right after leave the count as it was:
// the watcher's fetch may keep the older rows a while, the current table never does.
TEST_F(LinuxTcpTableReal, TheCurrentTableHasTheConnectionThatJustReplacedAnother) {
    inNamespace([&] {
        const Listener listener("127.0.0.1");
        ASSERT_GE(listener.fd, 0);
        auto older = std::make_unique<Connection>(listener);
        ASSERT_TRUE(older->open());
        LinuxIpHelper helper;
        ASSERT_EQ(fetch(helper).size(), 3u);
        for (int round = 0; round < 30; ++round) {
            SCOPED_TRACE(round);
            const std::uint16_t olderPort = localPortOf(older->client);
            closeWithReset(std::exchange(older->client, -1));
            closeWithReset(std::exchange(older->accepted, -1));
            auto newer = std::make_unique<Connection>(listener);
            ASSERT_TRUE(newer->open());
            std::vector<MibTcpExRow> table;
            ASSERT_EQ(helper.GetCurrentTcpExTable(table), NERR_Success);
            EXPECT_EQ(table.size(), 3u);
            EXPECT_TRUE(findRow(table, localPortOf(newer->client), listener.port));
            EXPECT_FALSE(findRow(table, olderPort, listener.port));
            older = std::move(newer);
        }
    });
}

// Writes a sysctl of the calling thread's network namespace.
bool setNetSysctl(const std::string& name, const char* value) {
    const int fd = ::open(("/proc/sys/net/" + name).c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, value, std::strlen(value)) == static_cast<ssize_t>(std::strlen(value));
    ::close(fd);
    return written;
}

std::uint16_t checksum(const unsigned char* data, std::size_t length, std::uint32_t sum = 0) {
    for (std::size_t i = 0; i + 1 < length; i += 2) sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (length % 2) sum += static_cast<std::uint32_t>(data[length - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFFu) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

// Sends a lone SYN to address:port that seems to come from source:sourcePort, which
// will never answer the SYN-ACK.
bool sendSynFrom(const char* source, std::uint16_t sourcePort, const char* address, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_TCP);
    const int on = 1;
    if (fd < 0 || ::setsockopt(fd, IPPROTO_IP, IP_HDRINCL, &on, sizeof on) != 0) return false;
    unsigned char packet[40] = {};
    iphdr& ip = *reinterpret_cast<iphdr*>(packet);
    ip.version = 4;
    ip.ihl = 5;
    ip.ttl = 64;
    ip.protocol = IPPROTO_TCP;
    ip.tot_len = htons(sizeof packet);
    ::inet_pton(AF_INET, source, &ip.saddr);
    ::inet_pton(AF_INET, address, &ip.daddr);
    tcphdr& tcp = *reinterpret_cast<tcphdr*>(packet + 20);
    tcp.source = htons(sourcePort);
    tcp.dest = htons(port);
    tcp.seq = htonl(1000);
    tcp.doff = 5;
    tcp.syn = 1;
    tcp.window = htons(65535);
    unsigned char pseudo[12] = {};
    std::memcpy(pseudo, &ip.saddr, 4);
    std::memcpy(pseudo + 4, &ip.daddr, 4);
    pseudo[9] = IPPROTO_TCP;
    pseudo[11] = 20;
    std::uint32_t sum = 0;
    for (int i = 0; i < 12; i += 2) sum += static_cast<std::uint32_t>(pseudo[i] << 8 | pseudo[i + 1]);
    tcp.check = htons(checksum(packet + 20, 20, sum));
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = ip.daddr;
    const bool sent = ::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&target),
                               sizeof target) == static_cast<ssize_t>(sizeof packet);
    ::close(fd);
    return sent;
}

// A request socket whose client never answers expires without any segment or count
// moving (here after its first time-out, with no SYN-ACK resent): the watcher's
// fetch still loses its row within about a second.
TEST_F(LinuxTcpTableReal, ARequestSocketThatExpiresSilentlyLeavesTheWatchersTableSoon) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-n", netns_, "link", "add", "zent-void", "type", "veth", "peer", "name",
                                   "zent-void-peer"},
          {"-n", netns_, "addr", "add", "10.213.41.1/24", "dev", "zent-void"},
          {"-n", netns_, "link", "set", "dev", "zent-void", "up"}})
        ASSERT_EQ(NetnsLab::ip(args), "");
    inNamespace([&] {
        ASSERT_TRUE(setNetSysctl("ipv4/tcp_synack_retries", "0"));
        // The SYN comes in over loopback from an address that routes elsewhere.
        for (const char* conf : {"all", "lo", "default"})
            ASSERT_TRUE(setNetSysctl(std::string("ipv4/conf/") + conf + "/rp_filter", "0"));
        const int listener = listenTcp("10.213.41.1");
        ASSERT_GE(listener, 0);
        const std::uint16_t port = localPortOf(listener);
        LinuxIpHelper helper;
        ASSERT_EQ(fetch(helper).size(), 1u);

        ASSERT_TRUE(sendSynFrom("10.213.41.2", 40500, "10.213.41.1", port));
        const auto request = findRow(fetchUntil(helper, port, 40500, platform::MIB_TCP_STATE_SYN_RCVD), port, 40500);
        ASSERT_TRUE(request);
        ASSERT_EQ(request->dwState, platform::MIB_TCP_STATE_SYN_RCVD);

        // Until the kernel drops it, and after: when does the watcher's table lose it?
        platform::linuxos::SockDiag diag;
        std::optional<std::chrono::steady_clock::time_point> gone, seenGone;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!seenGone && std::chrono::steady_clock::now() < deadline) {
            std::vector<platform::linuxos::TcpSocketRecord> sockets;
            ASSERT_EQ(diag.dumpTcp(sockets), 0);
            const auto now = std::chrono::steady_clock::now();
            if (!gone && sockets.size() == 1) gone = now;
            if (!findRow(fetch(helper), port, 40500)) seenGone = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_TRUE(gone) << "the request socket did not expire";
        ASSERT_TRUE(seenGone) << "the watcher's table kept the expired request socket";
        EXPECT_LE(*seenGone - *gone, 1500ms);
        ::close(listener);
    });
}

// Clears CAP_NET_ADMIN from the calling thread's effective set (capabilities are per thread).
bool dropNetAdminOfThisThread() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    data[CAP_NET_ADMIN / 32].effective &= ~(1u << (CAP_NET_ADMIN % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

TEST_F(LinuxTcpTableReal, CloseWithoutTheRightToCloseFailsAndLeavesTheConnection) {
    withOneConnection([&](const Connection& connection, LinuxIpHelper&, const MibTcpExRow& row) {
        runOnThread([&] {  // a thread of this namespace, as an ordinary user would be
            ASSERT_TRUE(dropNetAdminOfThisThread());
            LinuxIpHelper unprivileged;
            EXPECT_EQ(unprivileged.SetTcpEntry(deleteRecordOf(row)), platform::ERROR_ACCESS_DENIED);
        });
        EXPECT_TRUE(exchangeByte(connection.client, connection.accepted));
    });
}

TEST_F(LinuxTcpTableReal, SetTcpEntryRefusesOtherStatesAndCookiesNoSocketHas) {
    withOneConnection([&](const Connection& connection, LinuxIpHelper& helper, const MibTcpExRow& row) {
        struct Case {
            const char* what;
            std::function<void(MibTcpRow&)> change;
            std::uint32_t status;
        };
        const Case cases[] = {
            {"another state", [](MibTcpRow& r) { r.dwState = platform::MIB_TCP_STATE_ESTAB; }, platform::ERROR_INVALID_PARAMETER},
            {"cookie 0", [](MibTcpRow& r) { r.cookie = 0; }, platform::ERROR_INVALID_PARAMETER},
            {"the any-socket cookie", [](MibTcpRow& r) { r.cookie = ~std::uint64_t{0}; }, platform::ERROR_INVALID_PARAMETER},
            {"another remote port", [](MibTcpRow& r) { r.dwRemotePort = htons(1); }, platform::ERROR_FILE_NOT_FOUND},
        };
        for (const auto& c : cases) {
            MibTcpRow record = deleteRecordOf(row);
            c.change(record);
            EXPECT_EQ(helper.SetTcpEntry(record), c.status) << c.what;
        }
        EXPECT_TRUE(exchangeByte(connection.client, connection.accepted));
    });
}

}  // namespace
}  // namespace zent::test
