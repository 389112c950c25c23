#include "TcpTableRows.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace zent::platform::linuxos {
namespace {

// The kernel's TCP_NEW_SYN_RECV; netinet/tcp.h stops at TCP_CLOSING.
constexpr std::uint8_t kNewSynRecv = 12;

}  // namespace

std::optional<std::uint32_t> mibTcpStateOf(std::uint8_t linuxState) {
    switch (linuxState) {
        case TCP_CLOSE: return MIB_TCP_STATE_CLOSED;
        case TCP_LISTEN: return MIB_TCP_STATE_LISTEN;
        case TCP_SYN_SENT: return MIB_TCP_STATE_SYN_SENT;
        case TCP_SYN_RECV: return MIB_TCP_STATE_SYN_RCVD;
        case kNewSynRecv: return MIB_TCP_STATE_SYN_RCVD;
        case TCP_ESTABLISHED: return MIB_TCP_STATE_ESTAB;
        case TCP_FIN_WAIT1: return MIB_TCP_STATE_FIN_WAIT1;
        case TCP_FIN_WAIT2: return MIB_TCP_STATE_FIN_WAIT2;
        case TCP_CLOSE_WAIT: return MIB_TCP_STATE_CLOSE_WAIT;
        case TCP_CLOSING: return MIB_TCP_STATE_CLOSING;
        case TCP_LAST_ACK: return MIB_TCP_STATE_LAST_ACK;
        case TCP_TIME_WAIT: return MIB_TCP_STATE_TIME_WAIT;
        default: return std::nullopt;
    }
}

bool isV4Mapped(const std::array<std::uint32_t, 4>& address) {
    return address[0] == 0 && address[1] == 0 && address[2] == htonl(0xFFFFu);
}

std::optional<MibTcpExRow> tcpExRowOf(const TcpSocketRecord& socket) {
    int word = 0;
    if (socket.family == AF_INET6) {
        if (!isV4Mapped(socket.source) || !isV4Mapped(socket.destination)) return std::nullopt;
        word = 3;
    } else if (socket.family != AF_INET) {
        return std::nullopt;
    }
    const auto state = mibTcpStateOf(socket.state);
    if (!state) return std::nullopt;
    MibTcpExRow row;
    row.dwState = *state;
    row.dwLocalAddr = socket.source[static_cast<std::size_t>(word)];
    row.dwLocalPort = socket.sourcePort;
    row.dwRemoteAddr = socket.destination[static_cast<std::size_t>(word)];
    row.dwRemotePort = socket.destinationPort;
    row.inode = socket.inode;
    row.cookie = socket.cookie;
    return row;
}

}  // namespace zent::platform::linuxos
