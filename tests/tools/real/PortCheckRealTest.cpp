#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "LinuxIpHelper.h"
#include "LinuxSockets.h"
#include "NetnsLab.h"
#include "PortCheckRun.h"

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

}  // namespace
}  // namespace zent::test
