#include "SockDiagMessages.h"


#include <netinet/in.h>
#include <sys/socket.h>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace zent::platform::linuxos {
namespace {

template <typename T>
void append(std::vector<unsigned char>& bytes, const T& value) {
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof value);
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Two host conditions, source and destination, that any IPv4 address passes,
// IPv4-mapped IPv6 ones included: the kernel matches an AF_INET condition against
// the IPv4 part of a mapped address. Each is an op, a hostcond and a 4-byte address;
// a failed one jumps past the end, which rejects the socket.
std::vector<unsigned char> bothAddressesIpv4Filter() {
    constexpr std::size_t kCondition = sizeof(inet_diag_bc_op) + sizeof(inet_diag_hostcond) + sizeof(std::uint32_t);
    constexpr std::size_t kLength = 2 * kCondition;
    std::vector<unsigned char> code;
    for (const unsigned char which : {static_cast<unsigned char>(INET_DIAG_BC_S_COND),
                                      static_cast<unsigned char>(INET_DIAG_BC_D_COND)}) {
        inet_diag_bc_op op{};
        op.code = which;
        op.yes = static_cast<unsigned char>(kCondition);
        op.no = static_cast<unsigned short>(kLength - code.size() + 4);
        inet_diag_hostcond host{};
        host.family = AF_INET;
        host.prefix_len = 0;
        host.port = -1;
        append(code, op);
        append(code, host);
        append(code, std::uint32_t{0});
    }
    return code;
}

void setLength(std::vector<unsigned char>& message) {
    const auto length = static_cast<std::uint32_t>(message.size());
    std::memcpy(message.data() + offsetof(nlmsghdr, nlmsg_len), &length, sizeof length);
}

std::vector<unsigned char> makeRequest(std::uint16_t type, std::uint16_t flags, std::uint32_t sequence,
                                       const inet_diag_req_v2& body) {
    nlmsghdr header{};
    header.nlmsg_type = type;
    header.nlmsg_flags = flags;
    header.nlmsg_seq = sequence;
    std::vector<unsigned char> message;
    message.reserve(128);
    append(message, header);
    append(message, body);
    setLength(message);
    return message;
}

TcpSocketRecord recordOf(const inet_diag_msg& message) {
    TcpSocketRecord record;
    record.family = message.idiag_family;
    record.state = message.idiag_state;
    record.timer = message.idiag_timer;
    record.sourcePort = message.id.idiag_sport;
    record.destinationPort = message.id.idiag_dport;
    std::copy(std::begin(message.id.idiag_src), std::end(message.id.idiag_src), record.source.begin());
    std::copy(std::begin(message.id.idiag_dst), std::end(message.id.idiag_dst), record.destination.begin());
    record.interfaceIndex = message.id.idiag_if;
    record.cookie = static_cast<std::uint64_t>(message.id.idiag_cookie[0]) |
                    (static_cast<std::uint64_t>(message.id.idiag_cookie[1]) << 32);
    record.uid = message.idiag_uid;
    record.inode = message.idiag_inode;
    return record;
}

// The INET_DIAG_SKV6ONLY attribute among those that follow the record; a
// malformed attribute ends the walk.
bool v6OnlyOf(std::span<const unsigned char> attributes) {
    std::size_t offset = 0;
    while (attributes.size() - offset >= sizeof(nlattr)) {
        const auto attribute = readNetlinkValue<nlattr>(attributes, offset);
        if (attribute.nla_len < NLA_HDRLEN || attribute.nla_len > attributes.size() - offset) return false;
        if ((attribute.nla_type & NLA_TYPE_MASK) == INET_DIAG_SKV6ONLY && attribute.nla_len > NLA_HDRLEN)
            return attributes[offset + NLA_HDRLEN] != 0;
        offset += std::min(netlinkAlign4(attribute.nla_len), attributes.size() - offset);
    }
    return false;
}

}  // namespace

std::vector<unsigned char> makeTcpDumpRequest(std::uint32_t sequence, std::uint8_t family, std::uint32_t states,
                                              bool onlyV4Mapped) {
    inet_diag_req_v2 body{};
    body.sdiag_family = family;
    body.sdiag_protocol = IPPROTO_TCP;
    body.idiag_states = states;
    body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    auto message = makeRequest(SOCK_DIAG_BY_FAMILY, static_cast<std::uint16_t>(NLM_F_REQUEST | NLM_F_DUMP), sequence, body);
    if (onlyV4Mapped) {
        const auto code = bothAddressesIpv4Filter();
        nlattr attribute{};
        attribute.nla_len = static_cast<std::uint16_t>(NLA_HDRLEN + code.size());
        attribute.nla_type = INET_DIAG_REQ_BYTECODE;
        append(message, attribute);
        message.insert(message.end(), code.begin(), code.end());
        setLength(message);
    }
    return message;
}

std::vector<unsigned char> makeTcpDestroyRequest(std::uint32_t sequence, const TcpSocketRecord& socket) {
    inet_diag_req_v2 body{};
    body.sdiag_family = socket.family;
    body.sdiag_protocol = IPPROTO_TCP;
    body.idiag_states = kAllTcpStates;
    body.id.idiag_sport = socket.sourcePort;
    body.id.idiag_dport = socket.destinationPort;
    std::copy(socket.source.begin(), socket.source.end(), body.id.idiag_src);
    std::copy(socket.destination.begin(), socket.destination.end(), body.id.idiag_dst);
    body.id.idiag_if = socket.interfaceIndex;
    body.id.idiag_cookie[0] = static_cast<std::uint32_t>(socket.cookie);
    body.id.idiag_cookie[1] = static_cast<std::uint32_t>(socket.cookie >> 32);
    return makeRequest(SOCK_DESTROY, static_cast<std::uint16_t>(NLM_F_REQUEST | NLM_F_ACK), sequence, body);
}

SockDiagReplyStatus parseSockDiagReply(std::span<const unsigned char> datagram, std::uint32_t sequence,
                                       std::vector<TcpSocketRecord>& sockets) {
    SockDiagReplyStatus status;
    walkNetlinkReply(datagram, sequence, status, [&](std::uint16_t type, std::span<const unsigned char> payload) {
        // A message too short to hold the record is passed over.
        if (type != SOCK_DIAG_BY_FAMILY || payload.size() < sizeof(inet_diag_msg)) return;
        TcpSocketRecord record = recordOf(readNetlinkValue<inet_diag_msg>(payload, 0));
        record.v6Only = v6OnlyOf(payload.subspan(std::min(payload.size(), netlinkAlign4(sizeof(inet_diag_msg)))));
        sockets.push_back(record);
    });
    return status;
}

}  // namespace zent::platform::linuxos
