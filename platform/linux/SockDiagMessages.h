#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "NetlinkReply.h"

// TCP messages of the sock_diag netlink family: the dump and destroy requests, and
// a bounds-checked reader of the kernel's replies. Pure byte work, so the reader
// can be fed any bytes.
namespace zent::platform::linuxos {

// One TCP socket as an inet_diag_msg describes it. Ports and addresses are kept as
// they lie in memory (network byte order); an IPv4 address is word 0 of its array.
struct TcpSocketRecord {
    std::uint8_t family = 0;  // AF_INET or AF_INET6
    std::uint8_t state = 0;   // the kernel's TCP state (TCP_ESTABLISHED = 1 ...)
    std::uint8_t timer = 0;   // the running timer; 3 for a time-wait mini-socket
    std::uint16_t sourcePort = 0;
    std::uint16_t destinationPort = 0;
    std::array<std::uint32_t, 4> source{};
    std::array<std::uint32_t, 4> destination{};
    std::uint32_t interfaceIndex = 0;
    std::uint64_t cookie = 0;
    std::uint32_t uid = 0;
    std::uint32_t inode = 0;  // 0 for a socket no file holds (TIME_WAIT, orphaned)
    bool v6Only = false;      // an IPv6 socket with IPV6_V6ONLY, as the kernel reports it
};

// What one datagram of a reply said about the request with a given sequence number.
// Messages with another sequence number (late replies to an earlier request) are passed over.
using SockDiagReplyStatus = NetlinkReplyState;

// Every TCP state up to NEW_SYN_RECV, as the request's state mask.
inline constexpr std::uint32_t kAllTcpStates = 0x1FFEu;

// A dump of the TCP sockets of one family in the states of the mask. With
// onlyV4Mapped (for AF_INET6) the kernel is asked to send only sockets whose two
// addresses are IPv4-mapped.
std::vector<unsigned char> makeTcpDumpRequest(std::uint32_t sequence, std::uint8_t family, std::uint32_t states,
                                              bool onlyV4Mapped);

// Closes with a reset the TCP socket with the record's family, addresses, ports,
// interface and cookie; the kernel acknowledges with an NLMSG_ERROR.
std::vector<unsigned char> makeTcpDestroyRequest(std::uint32_t sequence, const TcpSocketRecord& socket);

// Reads the messages of one received datagram, appending the sockets it describes.
SockDiagReplyStatus parseSockDiagReply(std::span<const unsigned char> datagram, std::uint32_t sequence,
                                       std::vector<TcpSocketRecord>& sockets);

}  // namespace zent::platform::linuxos
