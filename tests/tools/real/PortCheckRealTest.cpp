#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "LinuxIpHelper.h"
#include "LinuxSockets.h"
#include "NetnsLab.h"
#include "PortCheckRun.h"
#include "PortScan.h"

namespace zent::test {
namespace {

class NoPump final : public platform::EventPump {
public:
    void yield() override {}
};

// Listens on a port chosen by the system; holds it while it lives.
class Listener {
public:
    Listener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t length = sizeof at;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 && ::listen(fd_, 4) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &length) == 0)
            port_ = ntohs(at.sin_port);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener() {
        if (fd_ >= 0) ::close(fd_);
    }
    std::uint16_t port() const { return port_; }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

// The whole check, 1 to 65535, on the real machine inside a network namespace of
// the test's own, where the only port in use is the one the test holds.
TEST(PortCheckRealTest, ListsExactlyThePortTheTestHolds) {
    if (const std::string why = NetnsLab::whyUnavailable(); !why.empty()) ZENT_REAL_TEST_CANNOT_RUN(why);
    NetnsLab lab;
    std::string error;
    const std::string netns = lab.add("-check", error);
    if (netns.empty()) ZENT_REAL_TEST_CANNOT_RUN("cannot make a network namespace: " + error);
    ASSERT_EQ(NetnsLab::ip({"-n", netns, "link", "set", "lo", "up"}), "");
    runOnThread([&] {
        ASSERT_TRUE(enterNetns(netns));
        NoPump pump;
        platform::linuxos::LinuxSockets sockets(pump);
        platform::linuxos::LinuxIpHelper ipHelper;
        Listener held;
        ASSERT_NE(held.port(), 0);
        tools::PortCheckRun run(sockets, ipHelper);
        std::string listed;
        std::string lastStatus;
        while (!run.finished()) {
            const auto step = run.step();
            listed += step.appended;
            if (step.status) lastStatus = *step.status;
        }
        EXPECT_EQ(listed, std::to_string(held.port()) + "\r\n");
        EXPECT_EQ(lastStatus.rfind("完了しました。", 0), 0u) << lastStatus;
    });
}

// An IPv6 socket of root's on a privileged port of [::], listening, with
// IPV6_V6ONLY as given.
int ipv6Listener(std::uint16_t port, bool v6Only) {
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int flag = v6Only ? 1 : 0;
    sockaddr_in6 at{};
    at.sin6_family = AF_INET6;
    at.sin6_addr = in6addr_any;
    at.sin6_port = htons(port);
    if (fd < 0 || ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &flag, sizeof flag) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, 4) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

// As an ordinary user no privileged port can be listened on, so the check asks
// the kernel who holds one: root's dual-stack IPv6 listener on [::] takes the port
// for IPv4 too, one with IPV6_V6ONLY leaves it free.
TEST(PortCheckRealTest, AsAnOrdinaryUserADualStackListenerHoldsItsPrivilegedPort) {
    if (const std::string why = NetnsLab::whyUnavailable(); !why.empty()) ZENT_REAL_TEST_CANNOT_RUN(why);
    NetnsLab lab;
    std::string error;
    const std::string netns = lab.add("-dual", error);
    if (netns.empty()) ZENT_REAL_TEST_CANNOT_RUN("cannot make a network namespace: " + error);
    ASSERT_EQ(NetnsLab::ip({"-n", netns, "link", "set", "lo", "up"}), "");
    runOnThread([&] {
        ASSERT_TRUE(enterNetns(netns));
        struct Case {
            std::uint16_t port;
            bool v6Only;
            bool inUse;
        };
        const Case cases[] = {{80, false, true}, {81, true, false}};
        std::vector<int> held;
        for (const Case& c : cases) {
            held.push_back(ipv6Listener(c.port, c.v6Only));
            ASSERT_GE(held.back(), 0) << c.port;
        }
        // This thread only, by the raw call: the effective user and its capabilities go.
        ASSERT_EQ(::syscall(SYS_setresuid, -1, 65534, -1), 0);
        NoPump pump;
        platform::linuxos::LinuxSockets sockets(pump);
        platform::linuxos::LinuxIpHelper ipHelper;
        tools::PortScan scan(sockets, ipHelper);
        for (const Case& c : cases) {
            EXPECT_EQ(sockets.listenTest(c.port), platform::WSAEACCES) << c.port;
            EXPECT_EQ(scan.IsPortInUse(c.port), c.inUse) << c.port;
        }
        EXPECT_FALSE(scan.IsPortInUse(82));
        for (const int fd : held) ::close(fd);
    });
}

}  // namespace
}  // namespace zent::test
