#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>

#include <array>
#include <cerrno>
#include <climits>
#include <optional>
#include <cstring>
#include <random>
#include <vector>

#include "SockDiagMessages.h"
#include "TcpTableRows.h"

namespace zent::test {
namespace {

using platform::MibTcpExRow;
using platform::linuxos::makeTcpDestroyRequest;
using platform::linuxos::makeTcpDumpRequest;
using platform::linuxos::mibTcpStateOf;
using platform::linuxos::parseSockDiagReply;
using platform::linuxos::tcpExRowOf;
using platform::linuxos::TcpSocketRecord;

using Bytes = std::vector<unsigned char>;
constexpr std::uint32_t kSeq = 31;

template <typename T>
void append(Bytes& out, const T& value) {
    const std::size_t at = out.size();
    out.resize(at + sizeof value);
    std::memcpy(out.data() + at, &value, sizeof value);
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One message as the kernel lays it out; length overrides nlmsg_len.
Bytes message(std::uint16_t type, const Bytes& payload, std::uint32_t seq = kSeq, long length = -1) {
    nlmsghdr header{};
    header.nlmsg_len = length < 0 ? static_cast<std::uint32_t>(sizeof header + payload.size())
                                  : static_cast<std::uint32_t>(length);
    header.nlmsg_type = type;
    header.nlmsg_flags = NLM_F_MULTI;
    header.nlmsg_seq = seq;
    Bytes out;
    append(out, header);
    out.insert(out.end(), payload.begin(), payload.end());
    while (out.size() % 4) out.push_back(0);
    return out;
}

std::uint32_t ipv4(const char* text) {
    in_addr a{};
    ::inet_pton(AF_INET, text, &a);
    return a.s_addr;
}

inet_diag_msg socketMessage(std::uint8_t family, std::uint8_t state, std::uint32_t inode) {
    inet_diag_msg m{};
    m.idiag_family = family;
    m.idiag_state = state;
    m.id.idiag_sport = htons(445);
    m.id.idiag_dport = htons(50123);
    m.id.idiag_src[0] = ipv4("192.168.0.1");
    m.id.idiag_dst[0] = ipv4("192.168.0.77");
    m.id.idiag_if = 3;
    m.id.idiag_cookie[0] = 0x89ABCDEF;
    m.id.idiag_cookie[1] = 0x01234567;
    m.idiag_uid = 1000;
    m.idiag_inode = inode;
    return m;
}

Bytes diagMessage(const inet_diag_msg& m, std::uint32_t seq = kSeq) {
    Bytes payload;
    append(payload, m);
    // The attributes the kernel adds (here INET_DIAG_SHUTDOWN) are passed over.
    const nlattr shutdown{static_cast<std::uint16_t>(NLA_HDRLEN + 1), INET_DIAG_SHUTDOWN};
    append(payload, shutdown);
    payload.insert(payload.end(), {0, 0, 0, 0});
    return message(SOCK_DIAG_BY_FAMILY, payload, seq);
}

Bytes errorMessage(int error) {
    Bytes payload;
    append(payload, error);
    payload.resize(payload.size() + sizeof(nlmsghdr));
    return message(NLMSG_ERROR, payload);
}

Bytes doneMessage() { return message(NLMSG_DONE, Bytes(4, 0)); }

TEST(SockDiagReply, ReadsEachSocketOfADump) {
    const Bytes datagram = join({diagMessage(socketMessage(AF_INET, TCP_ESTABLISHED, 4242)),
                                 diagMessage(socketMessage(AF_INET6, TCP_LISTEN, 0)), doneMessage()});
    std::vector<TcpSocketRecord> sockets;
    const auto status = parseSockDiagReply(datagram, kSeq, sockets);
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(status.error, 0);
    EXPECT_FALSE(status.malformed);
    ASSERT_EQ(sockets.size(), 2u);
    const TcpSocketRecord& s = sockets[0];
    EXPECT_EQ(s.family, AF_INET);
    EXPECT_EQ(s.state, TCP_ESTABLISHED);
    EXPECT_EQ(s.sourcePort, htons(445));
    EXPECT_EQ(s.destinationPort, htons(50123));
    EXPECT_EQ(s.source[0], ipv4("192.168.0.1"));
    EXPECT_EQ(s.destination[0], ipv4("192.168.0.77"));
    EXPECT_EQ(s.interfaceIndex, 3u);
    EXPECT_EQ(s.cookie, 0x0123456789ABCDEFull);
    EXPECT_EQ(s.uid, 1000u);
    EXPECT_EQ(s.inode, 4242u);
    EXPECT_EQ(sockets[1].family, AF_INET6);
    EXPECT_EQ(sockets[1].inode, 0u);
}

// The v6only flag is the INET_DIAG_SKV6ONLY attribute among the others; an
// attribute whose length does not fit ends the search.
TEST(SockDiagReply, TheV6OnlyFlagComesFromItsAttribute) {
    struct Case {
        std::vector<std::pair<std::uint16_t, std::uint8_t>> attributes;  // type, one byte of value
        std::optional<std::uint16_t> brokenLength;                       // of the last attribute
        bool v6Only;
    };
    const Case cases[] = {
        {{{INET_DIAG_SHUTDOWN, 0}, {INET_DIAG_SKV6ONLY, 1}}, std::nullopt, true},
        {{{INET_DIAG_SKV6ONLY, 0}}, std::nullopt, false},
        {{{INET_DIAG_SHUTDOWN, 0}}, std::nullopt, false},
        {{{INET_DIAG_SKV6ONLY, 1}}, 200, false},
        {{{INET_DIAG_SKV6ONLY, 1}}, 2, false},
    };
    for (const Case& c : cases) {
        Bytes payload;
        append(payload, socketMessage(AF_INET6, TCP_LISTEN, 7));
        for (std::size_t i = 0; i < c.attributes.size(); ++i) {
            const bool last = i + 1 == c.attributes.size();
            const nlattr attribute{last && c.brokenLength ? *c.brokenLength : std::uint16_t{NLA_HDRLEN + 1},
                                   c.attributes[i].first};
            append(payload, attribute);
            payload.insert(payload.end(), {c.attributes[i].second, 0, 0, 0});
        }
        std::vector<TcpSocketRecord> sockets;
        parseSockDiagReply(join({message(SOCK_DIAG_BY_FAMILY, payload), doneMessage()}), kSeq, sockets);
        ASSERT_EQ(sockets.size(), 1u);
        EXPECT_EQ(sockets[0].v6Only, c.v6Only) << c.attributes.size() << " " << c.brokenLength.value_or(0);
    }
}

TEST(SockDiagReply, EndsErrorsAndForeignSequences) {
    struct Case {
        const char* name;
        Bytes datagram;
        bool finished;
        int error;
        std::size_t sockets;
    };
    const Case cases[] = {
        {"a part without its end", diagMessage(socketMessage(AF_INET, TCP_LISTEN, 1)), false, 0, 1},
        {"an acknowledgement", errorMessage(0), true, 0, 0},
        {"a refusal", errorMessage(-EPERM), true, EPERM, 0},
        {"the lowest int as error", errorMessage(INT_MIN), true, EPROTO, 0},
        {"a late answer to an earlier request", diagMessage(socketMessage(AF_INET, TCP_LISTEN, 1), kSeq - 1), false, 0, 0},
        {"a record too short to read", message(SOCK_DIAG_BY_FAMILY, Bytes(20, 1)), false, 0, 0},
        {"messages after the end", join({doneMessage(), diagMessage(socketMessage(AF_INET, TCP_LISTEN, 1))}), true, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<TcpSocketRecord> sockets;
        const auto status = parseSockDiagReply(c.datagram, kSeq, sockets);
        EXPECT_EQ(status.finished, c.finished) << c.name;
        EXPECT_EQ(status.error, c.error) << c.name;
        EXPECT_FALSE(status.malformed) << c.name;
        EXPECT_EQ(sockets.size(), c.sockets) << c.name;
    }
}

TEST(SockDiagReply, BrokenLengthsStopTheWalkAndNothingCrashes) {
    const Bytes good = diagMessage(socketMessage(AF_INET, TCP_ESTABLISHED, 7));
    for (const long length : {0L, 8L, 4000L}) {
        std::vector<TcpSocketRecord> sockets;
        const auto status = parseSockDiagReply(join({good, message(SOCK_DIAG_BY_FAMILY, Bytes(80, 0), kSeq, length)}),
                                               kSeq, sockets);
        EXPECT_TRUE(status.malformed) << length;
        EXPECT_EQ(sockets.size(), 1u) << length;
    }
    const Bytes whole = join({good, diagMessage(socketMessage(AF_INET6, TCP_TIME_WAIT, 0)), doneMessage()});
    for (std::size_t size = 0; size < whole.size(); ++size) {
        std::vector<TcpSocketRecord> sockets;
        const auto status = parseSockDiagReply(std::span(whole.data(), size), kSeq, sockets);
        EXPECT_FALSE(status.finished) << size;
        EXPECT_LE(sockets.size(), 2u) << size;
    }
    std::mt19937 random(2024);
    for (int round = 0; round < 3000; ++round) {
        Bytes noise = whole;
        for (int flips = 0; flips < 6; ++flips) noise[random() % noise.size()] = static_cast<unsigned char>(random());
        std::vector<TcpSocketRecord> sockets;
        parseSockDiagReply(noise, kSeq, sockets);
        EXPECT_LE(sockets.size(), 3u);
    }
}

TEST(SockDiagRequest, DestroyNamesTheSocketByAddressesPortsAndCookie) {
    TcpSocketRecord socket;
    socket.family = AF_INET;
    socket.sourcePort = htons(445);
    socket.destinationPort = htons(50123);
    socket.source[0] = ipv4("10.0.0.1");
    socket.destination[0] = ipv4("10.0.0.2");
    socket.interfaceIndex = 9;
    socket.cookie = 0x0000000500000007ull;
    const Bytes bytes = makeTcpDestroyRequest(12, socket);
    struct Request {
        nlmsghdr header;
        inet_diag_req_v2 body;
    } request{};
    ASSERT_EQ(bytes.size(), sizeof request);
    std::memcpy(&request, bytes.data(), sizeof request);
    EXPECT_EQ(request.header.nlmsg_len, sizeof request);
    EXPECT_EQ(request.header.nlmsg_type, SOCK_DESTROY);
    EXPECT_EQ(request.header.nlmsg_flags, NLM_F_REQUEST | NLM_F_ACK);
    EXPECT_EQ(request.header.nlmsg_seq, 12u);
    EXPECT_EQ(request.body.sdiag_family, AF_INET);
    EXPECT_EQ(request.body.sdiag_protocol, IPPROTO_TCP);
    EXPECT_EQ(request.body.id.idiag_sport, htons(445));
    EXPECT_EQ(request.body.id.idiag_dport, htons(50123));
    EXPECT_EQ(request.body.id.idiag_src[0], ipv4("10.0.0.1"));
    EXPECT_EQ(request.body.id.idiag_dst[0], ipv4("10.0.0.2"));
    EXPECT_EQ(request.body.id.idiag_if, 9u);
    EXPECT_EQ(request.body.id.idiag_cookie[0], 7u);
    EXPECT_EQ(request.body.id.idiag_cookie[1], 5u);
}

TEST(SockDiagRequest, DumpOfEveryStateWithoutAndWithTheMappedFilter) {
    struct Request {
        nlmsghdr header;
        inet_diag_req_v2 body;
    };
    for (const bool filtered : {false, true}) {
        const Bytes bytes = makeTcpDumpRequest(3, AF_INET6, platform::linuxos::kAllTcpStates, filtered);
        Request request{};
        ASSERT_GE(bytes.size(), sizeof request);
        std::memcpy(&request, bytes.data(), sizeof request);
        EXPECT_EQ(request.header.nlmsg_len, bytes.size());
        EXPECT_EQ(request.header.nlmsg_type, SOCK_DIAG_BY_FAMILY);
        EXPECT_EQ(request.header.nlmsg_flags, NLM_F_REQUEST | NLM_F_DUMP);
        EXPECT_EQ(request.body.sdiag_family, AF_INET6);
        EXPECT_EQ(request.body.sdiag_protocol, IPPROTO_TCP);
        // Every state from ESTABLISHED (1) to NEW_SYN_RECV (12).
        EXPECT_EQ(request.body.idiag_states, 0x1FFEu);
        EXPECT_EQ(request.body.id.idiag_cookie[0], INET_DIAG_NOCOOKIE);
        EXPECT_EQ(bytes.size() > sizeof request, filtered);
    }
}

TEST(TcpTableRows, KernelStatesAsTableNumbers) {
    struct Case {
        std::uint8_t kernel;
        std::optional<std::uint32_t> mib;
    };
    const Case cases[] = {{TCP_CLOSE, 1},     {TCP_LISTEN, 2},    {TCP_SYN_SENT, 3},   {TCP_SYN_RECV, 4},
                          {12, 4} /* NEW_SYN_RECV */,             {TCP_ESTABLISHED, 5}, {TCP_FIN_WAIT1, 6},
                          {TCP_FIN_WAIT2, 7}, {TCP_CLOSE_WAIT, 8}, {TCP_CLOSING, 9},    {TCP_LAST_ACK, 10},
                          {TCP_TIME_WAIT, 11}, {0, std::nullopt},  {13, std::nullopt}, {255, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(mibTcpStateOf(c.kernel), c.mib) << int{c.kernel};
}

TEST(TcpTableRows, IPv4SocketsAndIPv6OnesWithBothAddressesMapped) {
    const std::array<std::uint32_t, 4> native{htonl(0x20010db8), 0, 0, htonl(1)};
    const auto mapped = [](const char* v4) { return std::array<std::uint32_t, 4>{0, 0, htonl(0xFFFF), ipv4(v4)}; };

    TcpSocketRecord v4;
    v4.family = AF_INET;
    v4.state = TCP_ESTABLISHED;
    v4.sourcePort = htons(80);
    v4.destinationPort = htons(50000);
    v4.source[0] = ipv4("127.0.0.1");
    v4.destination[0] = ipv4("10.1.2.3");
    v4.inode = 99;
    v4.cookie = 1234;
    const auto row = tcpExRowOf(v4);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dwState, 5u);
    EXPECT_EQ(row->dwLocalAddr, ipv4("127.0.0.1"));
    EXPECT_EQ(row->dwRemoteAddr, ipv4("10.1.2.3"));
    // The port's bytes lie in memory as on the wire: 00 50 is port 80.
    unsigned char portBytes[4];
    std::memcpy(portBytes, &row->dwLocalPort, 4);
    EXPECT_EQ(portBytes[0], 0x00);
    EXPECT_EQ(portBytes[1], 0x50);
    EXPECT_EQ(row->dwRemotePort, htons(50000));
    EXPECT_EQ(row->inode, 99u);
    EXPECT_EQ(row->cookie, 1234u);
    EXPECT_EQ(row->dwProcessId, 0u);

    TcpSocketRecord v6 = v4;
    v6.family = AF_INET6;
    v6.source = mapped("127.0.0.1");
    v6.destination = mapped("10.1.2.3");
    const auto mappedRow = tcpExRowOf(v6);
    ASSERT_TRUE(mappedRow);
    EXPECT_EQ(mappedRow->dwLocalAddr, ipv4("127.0.0.1"));
    EXPECT_EQ(mappedRow->dwRemoteAddr, ipv4("10.1.2.3"));

    struct Left {
        const char* name;
        TcpSocketRecord socket;
    };
    TcpSocketRecord oneMapped = v6, nativeV6 = v6, otherFamily = v4, unknownState = v4;
    oneMapped.destination = native;
    nativeV6.source = native;
    nativeV6.destination = native;
    otherFamily.family = AF_UNIX;
    unknownState.state = 13;
    for (const auto& left : {Left{"one address mapped", oneMapped}, Left{"native IPv6", nativeV6},
                             Left{"another family", otherFamily}, Left{"a state without a number", unknownState}})
        EXPECT_FALSE(tcpExRowOf(left.socket)) << left.name;
}

}  // namespace
}  // namespace zent::test
