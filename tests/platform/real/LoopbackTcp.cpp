#include "LoopbackTcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "NetnsLab.h"

namespace zent::test {
namespace {

struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_UNSPEC;
};

Address addressOf(const std::string& text, std::uint16_t port) {
    Address a;
    if (text.find(':') != std::string::npos) {
        auto* sin6 = reinterpret_cast<sockaddr_in6*>(&a.storage);
        sin6->sin6_family = AF_INET6;
        sin6->sin6_port = htons(port);
        if (::inet_pton(AF_INET6, text.c_str(), &sin6->sin6_addr) == 1) {
            a.length = sizeof *sin6;
            a.family = AF_INET6;
        }
    } else {
        auto* sin = reinterpret_cast<sockaddr_in*>(&a.storage);
        sin->sin_family = AF_INET;
        sin->sin_port = htons(port);
        if (::inet_pton(AF_INET, text.c_str(), &sin->sin_addr) == 1) {
            a.length = sizeof *sin;
            a.family = AF_INET;
        }
    }
    return a;
}

bool waitFor(int fd, short events) {
    pollfd waiting{fd, events, 0};
    return ::poll(&waiting, 1, 2000) == 1;
}

}  // namespace

int listenTcp(const std::string& address, std::uint16_t port) {
    const Address a = addressOf(address, port);
    if (a.family == AF_UNSPEC) return -1;
    const int fd = ::socket(a.family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1, off = 0;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (a.family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int connectTcp(const std::string& address, std::uint16_t port, std::uint16_t localPort) {
    const Address a = addressOf(address, port);
    if (a.family == AF_UNSPEC) return -1;
    const int fd = ::socket(a.family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (localPort != 0) {
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const Address local = addressOf(a.family == AF_INET6 ? "::" : "0.0.0.0", localPort);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&local.storage), local.length) != 0) {
            ::close(fd);
            return -1;
        }
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int acceptTcp(int listener) {
    if (!waitFor(listener, POLLIN)) return -1;
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

std::uint16_t localPortOf(int fd) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return 0;
    if (storage.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    if (storage.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
    return 0;
}

void closeWithReset(int fd) {
    const linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd);
}

bool exchangeByte(int a, int b) {
    char byte = 'z';
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        if (::send(from, &byte, 1, MSG_NOSIGNAL) != 1) return false;
        if (!waitFor(to, POLLIN) || ::recv(to, &byte, 1, 0) != 1) return false;
    }
    return true;
}

int readError(int fd) {
    if (!waitFor(fd, POLLIN)) return ETIMEDOUT;
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) < 0 ? errno : 0;
}

std::string loopbackUp(const std::string& netns) { return NetnsLab::ip({"-n", netns, "link", "set", "dev", "lo", "up"}); }

}  // namespace zent::test
