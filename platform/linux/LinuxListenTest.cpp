#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "LinuxSockets.h"

namespace zent::platform::linuxos {
namespace {

int wsaErrorOf(int error) {
    switch (error) {
        case EADDRINUSE:
            return WSAEADDRINUSE;
        case EACCES:
        case EPERM:
            return WSAEACCES;
        case EMFILE:
        case ENFILE:
            return WSAEMFILE;
        case ENOBUFS:
        case ENOMEM:
            return WSAENOBUFS;
        default:
            return WSAEINVAL;
    }
}

}  // namespace

int LinuxSockets::listenTest(std::uint16_t port) {
    if (port == 0) return WSAEINVAL;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return wsaErrorOf(errno);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    int result = 0;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0)
        result = wsaErrorOf(errno);
    ::close(fd);
    return result;
}

}  // namespace zent::platform::linuxos
