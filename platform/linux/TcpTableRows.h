#pragma once
#include <cstdint>
#include <optional>

#include "IpHelper.h"
#include "SockDiagMessages.h"

// Sockets of a sock_diag dump as rows of the IPv4 TCP connection table.
namespace zent::platform::linuxos {

// The connection table's number for a kernel TCP state; nothing for a state it has
// no number for. A request socket (NEW_SYN_RECV) counts as SYN_RECV.
std::optional<std::uint32_t> mibTcpStateOf(std::uint8_t linuxState);

// True for ::ffff:a.b.c.d, an IPv4 address carried by an IPv6 socket.
bool isV4Mapped(const std::array<std::uint32_t, 4>& address);

// The table row of a socket: an IPv4 one, or an IPv6 one whose two addresses are
// IPv4-mapped (an IPv4 peer of a dual-stack socket), shown by its IPv4 addresses.
// Nothing for other sockets and for states without a number. The owner stays 0.
std::optional<MibTcpExRow> tcpExRowOf(const TcpSocketRecord& socket);

}  // namespace zent::platform::linuxos
