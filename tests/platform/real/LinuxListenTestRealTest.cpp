#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "LinuxSockets.h"
#include "NetnsLab.h"

namespace zent::test {
namespace {

using platform::linuxos::LinuxSockets;

class NoPump final : public platform::EventPump {
public:
    void yield() override {}
};

// A TCP socket of the test's own on a port of its namespace's loopback or any address.
class HeldSocket {
public:
    HeldSocket(in_addr_t address, bool listening) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) return;
        if (listening && ::listen(fd_, 4) != 0) return;
        socklen_t length = sizeof at;
        if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &length) == 0) port_ = ntohs(at.sin_port);
    }
    HeldSocket(const HeldSocket&) = delete;
    HeldSocket& operator=(const HeldSocket&) = delete;
    ~HeldSocket() { release(); }
    std::uint16_t port() const { return port_; }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

// The listen test of the linux backend in a network namespace of the test's own,
// where no other program holds a port.
class LinuxListenTestRealTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = NetnsLab::whyUnavailable(); !why.empty()) ZENT_REAL_TEST_CANNOT_RUN(why);
        std::string error;
        netns_ = lab_.add("-ports", error);
        if (netns_.empty()) ZENT_REAL_TEST_CANNOT_RUN("cannot make a network namespace: " + error);
        if (const std::string why = NetnsLab::ip({"-n", netns_, "link", "set", "lo", "up"}); !why.empty())
            ZENT_REAL_TEST_CANNOT_RUN(why);
    }

    NetnsLab lab_;
    std::string netns_;
    NoPump pump_;
};

TEST_F(LinuxListenTestRealTest, APortAnotherSocketHoldsIsInUseAndAFreedOneIsNot) {
    runOnThread([&] {
        ASSERT_TRUE(enterNetns(netns_));
        LinuxSockets sockets(pump_);
        HeldSocket listening(htonl(INADDR_ANY), true);
        HeldSocket loopbackOnly(htonl(INADDR_LOOPBACK), true);
        HeldSocket boundOnly(htonl(INADDR_ANY), false);
        ASSERT_NE(listening.port(), 0);
        EXPECT_EQ(sockets.listenTest(listening.port()), platform::WSAEADDRINUSE);
        EXPECT_EQ(sockets.listenTest(loopbackOnly.port()), platform::WSAEADDRINUSE);
        EXPECT_EQ(sockets.listenTest(boundOnly.port()), platform::WSAEADDRINUSE);
        const std::uint16_t freed = listening.port();
        listening.release();
        EXPECT_EQ(sockets.listenTest(freed), 0);
        // The test itself leaves nothing behind: the port can be tested again.
        EXPECT_EQ(sockets.listenTest(freed), 0);
        EXPECT_EQ(sockets.listenTest(0), platform::WSAEINVAL);
    });
}

TEST_F(LinuxListenTestRealTest, APrivilegedPortRefusesAnOrdinaryUser) {
    runOnThread([&] {
        ASSERT_TRUE(enterNetns(netns_));
        // Only this thread becomes "nobody" (the raw call, not glibc's, which would
        // change every thread); it ends with the thread.
        ASSERT_EQ(::syscall(SYS_setresuid, 65534, 65534, 65534), 0);
        LinuxSockets sockets(pump_);
        EXPECT_EQ(sockets.listenTest(80), platform::WSAEACCES);
        EXPECT_EQ(sockets.listenTest(40000), 0);
    });
}

}  // namespace
}  // namespace zent::test
