#include <gtest/gtest.h>
#include <sys/socket.h>

#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "NetlinkLink.h"

namespace zent::test {
namespace {

using platform::linuxos::LinkRecord;
using platform::linuxos::makeGetLinkRequest;
using platform::linuxos::parseLinkReply;

using Bytes = std::vector<unsigned char>;
using namespace std::string_literals;

constexpr std::uint32_t kSeq = 77;

void append(Bytes& out, const void* data, std::size_t size) {
    if (size == 0) return;
    const std::size_t at = out.size();
    out.resize(at + size);
    std::memcpy(out.data() + at, data, size);
}
void pad(Bytes& out) {
    while (out.size() % 4) out.push_back(0);
}

// Builds one netlink message the way the kernel lays it out.
class Message {
public:
    explicit Message(std::uint16_t type, std::uint32_t seq = kSeq, std::uint16_t flags = NLM_F_MULTI) {
        nlmsghdr header{};
        header.nlmsg_type = type;
        header.nlmsg_flags = flags;
        header.nlmsg_seq = seq;
        append(bytes_, &header, sizeof header);
    }
    static Message link(int index, std::uint32_t seq = kSeq, std::uint16_t flags = NLM_F_MULTI) {
        Message m(RTM_NEWLINK, seq, flags);
        ifinfomsg info{};
        info.ifi_index = index;
        append(m.bytes_, &info, sizeof info);
        return m;
    }
    Message& attr(std::uint16_t type, const std::string& payload) {
        rtattr a{};
        a.rta_len = static_cast<std::uint16_t>(sizeof a + payload.size());
        a.rta_type = type;
        append(bytes_, &a, sizeof a);
        append(bytes_, payload.data(), payload.size());
        pad(bytes_);
        return *this;
    }
    Message& stats64(std::uint64_t rx, std::uint64_t tx) {
        rtnl_link_stats64 s{};
        s.rx_packets = 1;
        s.tx_packets = 2;
        s.rx_bytes = rx;
        s.tx_bytes = tx;
        return attr(IFLA_STATS64, std::string(reinterpret_cast<const char*>(&s), sizeof s));
    }
    Message& stats32(std::uint32_t rx, std::uint32_t tx) {
        rtnl_link_stats s{};
        s.rx_bytes = rx;
        s.tx_bytes = tx;
        return attr(IFLA_STATS, std::string(reinterpret_cast<const char*>(&s), sizeof s));
    }
    Message& raw(const std::string& bytes) {
        append(bytes_, bytes.data(), bytes.size());
        return *this;
    }
    Message& errorCode(int error) {
        nlmsgerr e{};
        e.error = error;
        append(bytes_, &e, sizeof e);
        return *this;
    }
    // The bytes with nlmsg_len set to their size (or to lengthOverride).
    Bytes bytes(std::optional<std::uint32_t> lengthOverride = std::nullopt) const {
        Bytes out = bytes_;
        const std::uint32_t length = lengthOverride.value_or(static_cast<std::uint32_t>(out.size()));
        std::memcpy(out.data(), &length, sizeof length);
        return out;
    }

private:
    Bytes bytes_;
};

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::string name(const char* text) { return std::string(text) + '\0'; }

// ---------------------------------------------------------------------------
// One link message: which attributes give which fields

struct LinkCase {
    const char* name;
    Bytes message;
    LinkRecord expected;
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

LinkRecord record(std::uint32_t index, std::string ifName, std::string alias, bool counters, std::uint64_t rx,
                  std::uint64_t tx, unsigned bits) {
    return LinkRecord{index, std::move(ifName), std::move(alias), counters, rx, tx, bits};
}

class LinkMessageTable : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkMessageTable, ReadsTheFields) {
    const LinkCase& c = GetParam();
    const auto part = parseLinkReply(c.message, kSeq);
    EXPECT_FALSE(part.malformed);
    EXPECT_FALSE(part.finished);
    ASSERT_EQ(part.links.size(), 1u);
    const LinkRecord& got = part.links[0];
    EXPECT_EQ(got.index, c.expected.index);
    EXPECT_EQ(got.name, c.expected.name);
    EXPECT_EQ(got.alias, c.expected.alias);
    EXPECT_EQ(got.hasCounters, c.expected.hasCounters);
    EXPECT_EQ(got.rxBytes, c.expected.rxBytes);
    EXPECT_EQ(got.txBytes, c.expected.txBytes);
    EXPECT_EQ(got.counterBits, c.expected.counterBits);
}

constexpr std::uint64_t kBig = 0x1'2345'6789'ABCDull;

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkMessageTable,
    ::testing::Values(
        LinkCase{"everything",
                 Message::link(3).attr(IFLA_IFNAME, name("veth0")).attr(IFLA_IFALIAS, name("Uplink ①"))
                     .stats64(kBig, 42).bytes(),
                 record(3, "veth0", "Uplink ①", true, kBig, 42, 64)},
        LinkCase{"noAliasNoStats", Message::link(1).attr(IFLA_IFNAME, name("lo")).bytes(),
                 record(1, "lo", "", false, 0, 0, 64)},
        LinkCase{"olderStatsAre32Bit", Message::link(2).attr(IFLA_IFNAME, name("eth0")).stats32(4000000000u, 7).bytes(),
                 record(2, "eth0", "", true, 4000000000u, 7, 32)},
        LinkCase{"stats64WinsAfter", Message::link(2).stats32(1, 1).stats64(kBig, 9).bytes(),
                 record(2, "", "", true, kBig, 9, 64)},
        LinkCase{"stats64WinsBefore", Message::link(2).stats64(kBig, 9).stats32(1, 1).bytes(),
                 record(2, "", "", true, kBig, 9, 64)},
        LinkCase{"shortStats64Ignored", Message::link(2).attr(IFLA_STATS64, std::string(24, '\x01')).bytes(),
                 record(2, "", "", false, 0, 0, 64)},
        LinkCase{"nameWithoutNulEndsAtThePayload", Message::link(4).attr(IFLA_IFNAME, "abc").bytes(),
                 record(4, "abc", "", false, 0, 0, 64)},
        LinkCase{"nameCutAtItsNul", Message::link(4).attr(IFLA_IFNAME, "ab\0cd\0"s).bytes(),
                 record(4, "ab", "", false, 0, 0, 64)},
        LinkCase{"aliasNotUtf8IsMended", Message::link(4).attr(IFLA_IFALIAS, name("a\xFF")).bytes(),
                 record(4, "", "a\xEF\xBF\xBD", false, 0, 0, 64)},
        LinkCase{"emptyAttributes", Message::link(4).attr(IFLA_IFNAME, "").attr(IFLA_IFALIAS, "").bytes(),
                 record(4, "", "", false, 0, 0, 64)},
        LinkCase{"typeFlagBitsMasked", Message::link(5).attr(IFLA_IFNAME | NLA_F_NESTED, name("x")).bytes(),
                 record(5, "x", "", false, 0, 0, 64)},
        LinkCase{"unknownAttributesPassedOver",
                 Message::link(5).attr(IFLA_MTU, "\xdc\x05\0\0"s).attr(999, "zz").attr(IFLA_IFNAME, name("y")).bytes(),
                 record(5, "y", "", false, 0, 0, 64)},
        // An attribute longer than what is left ends the walk; what came before stays.
        LinkCase{"attributePastTheEnd",
                 Message::link(6).attr(IFLA_IFNAME, name("z")).raw("\xff\x00\x03\x00"s "abcd").bytes(),
                 record(6, "z", "", false, 0, 0, 64)},
        LinkCase{"attributeShorterThanItsHeader",
                 Message::link(6).attr(IFLA_IFNAME, name("z")).raw("\x02\x00\x03\x00"s).stats64(1, 1).bytes(),
                 record(6, "z", "", false, 0, 0, 64)},
        LinkCase{"headerBytesLeftOver", Message::link(6).attr(IFLA_IFNAME, name("z")).raw("\x08\x00"s).bytes(),
                 record(6, "z", "", false, 0, 0, 64)}),
    [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------
// A whole datagram: sequence numbers, ends, errors and broken lengths

TEST(LinkReply, DumpPartsAndTheirEnd) {
    const Bytes first = join({Message::link(1).attr(IFLA_IFNAME, name("lo")).bytes(),
                              Message::link(2).attr(IFLA_IFNAME, name("eth0")).bytes()});
    auto part = parseLinkReply(first, kSeq);
    EXPECT_FALSE(part.finished);
    ASSERT_EQ(part.links.size(), 2u);
    EXPECT_EQ(part.links[1].name, "eth0");

    // Messages after the end are not read.
    const Bytes last = join({Message::link(3).bytes(), Message(NLMSG_DONE).raw("\0\0\0\0"s).bytes(),
                             Message::link(4).bytes()});
    part = parseLinkReply(last, kSeq);
    EXPECT_TRUE(part.finished);
    EXPECT_EQ(part.error, 0);
    ASSERT_EQ(part.links.size(), 1u);
    EXPECT_EQ(part.links[0].index, 3u);
}

TEST(LinkReply, OtherSequenceNumbersArePassedOver) {
    const Bytes datagram = join({Message::link(1, kSeq - 1).bytes(), Message(NLMSG_DONE, kSeq - 1).bytes(),
                                 Message(NLMSG_ERROR, kSeq + 1).errorCode(-ENODEV).bytes(), Message::link(2).bytes()});
    const auto part = parseLinkReply(datagram, kSeq);
    EXPECT_FALSE(part.finished);
    EXPECT_FALSE(part.malformed);
    ASSERT_EQ(part.links.size(), 1u);
    EXPECT_EQ(part.links[0].index, 2u);
}

TEST(LinkReply, ErrorsAndAcknowledgements) {
    struct ErrorCase {
        const char* name;
        Bytes message;
        int error;
        bool malformed;
    };
    for (const ErrorCase& c :
         {ErrorCase{"noDevice", Message(NLMSG_ERROR).errorCode(-ENODEV).bytes(), ENODEV, false},
          ErrorCase{"acknowledgement", Message(NLMSG_ERROR).errorCode(0).bytes(), 0, false},
          ErrorCase{"positiveCodeIsNoErrno", Message(NLMSG_ERROR).errorCode(5).bytes(), 0, false},
          ErrorCase{"lowestInt", Message(NLMSG_ERROR).errorCode(INT32_MIN).bytes(), EPROTO, false},
          ErrorCase{"payloadTooShort", Message(NLMSG_ERROR).raw("\xfe\xff"s).bytes(), 0, true}}) {
        const auto part = parseLinkReply(c.message, kSeq);
        EXPECT_TRUE(part.finished) << c.name;
        EXPECT_EQ(part.error, c.error) << c.name;
        EXPECT_EQ(part.malformed, c.malformed) << c.name;
        EXPECT_TRUE(part.links.empty()) << c.name;
    }
}

TEST(LinkReply, InterruptedDumpIsFlagged) {
    const auto part = parseLinkReply(Message::link(1, kSeq, NLM_F_MULTI | NLM_F_DUMP_INTR).bytes(), kSeq);
    EXPECT_TRUE(part.interrupted);
    EXPECT_EQ(part.links.size(), 1u);
}

TEST(LinkReply, LinksWithoutAValidIndexAreLeftOut) {
    Bytes shortInfo = Message(RTM_NEWLINK).raw("\0\0\0\0"s).bytes();
    const auto part = parseLinkReply(
        join({Message::link(0).bytes(), Message::link(-4).bytes(), shortInfo, Message::link(9).bytes()}), kSeq);
    EXPECT_FALSE(part.malformed);
    ASSERT_EQ(part.links.size(), 1u);
    EXPECT_EQ(part.links[0].index, 9u);
}

TEST(LinkReply, BrokenMessageLengthsStopTheWalk) {
    const Bytes good = Message::link(1).attr(IFLA_IFNAME, name("lo")).bytes();
    struct BrokenCase {
        const char* name;
        Bytes datagram;
    };
    for (const BrokenCase& c :
         {BrokenCase{"lengthPastTheDatagram", join({good, Message::link(2).bytes(1000)})},
          BrokenCase{"lengthBelowTheHeader", join({good, Message::link(2).bytes(8)})},
          BrokenCase{"lengthZero", join({good, Message::link(2).bytes(0)})},
          BrokenCase{"trailingHalfHeader", join({good, Bytes(10, 0xff)})}}) {
        const auto part = parseLinkReply(c.datagram, kSeq);
        EXPECT_TRUE(part.malformed) << c.name;
        ASSERT_EQ(part.links.size(), 1u) << c.name;
        EXPECT_EQ(part.links[0].name, "lo") << c.name;
    }
}

TEST(LinkReply, EveryTruncationAndRandomBytesAreSafe) {
    const Bytes whole = join({Message::link(1).attr(IFLA_IFNAME, name("lo")).stats64(5, 6).bytes(),
                              Message::link(2).attr(IFLA_IFALIAS, name("alias")).stats32(7, 8).bytes(),
                              Message(NLMSG_DONE).raw("\0\0\0\0"s).bytes()});
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const auto part = parseLinkReply(std::span(whole.data(), size), kSeq);
        EXPECT_FALSE(part.finished) << size;
        EXPECT_LE(part.links.size(), 2u) << size;
    }
    std::mt19937 random(12345);
    for (int round = 0; round < 2000; ++round) {
        Bytes noise = whole;
        for (int flips = 0; flips < 4; ++flips)
            noise[random() % noise.size()] = static_cast<unsigned char>(random());
        const auto part = parseLinkReply(noise, kSeq);
        EXPECT_LE(part.links.size(), 3u);
    }
}

TEST(LinkRequest, DumpAndSingleLink) {
    struct Request {
        nlmsghdr header;
        ifinfomsg info;
    };
    Request dump{};
    Bytes bytes = makeGetLinkRequest(5, std::nullopt);
    ASSERT_EQ(bytes.size(), sizeof dump);
    std::memcpy(&dump, bytes.data(), sizeof dump);
    EXPECT_EQ(dump.header.nlmsg_len, sizeof dump);
    EXPECT_EQ(dump.header.nlmsg_type, RTM_GETLINK);
    EXPECT_EQ(dump.header.nlmsg_flags, NLM_F_REQUEST | NLM_F_DUMP);
    EXPECT_EQ(dump.header.nlmsg_seq, 5u);
    EXPECT_EQ(dump.info.ifi_index, 0);

    Request one{};
    bytes = makeGetLinkRequest(6, 42);
    ASSERT_EQ(bytes.size(), sizeof one);
    std::memcpy(&one, bytes.data(), sizeof one);
    EXPECT_EQ(one.header.nlmsg_flags, NLM_F_REQUEST);
    EXPECT_EQ(one.header.nlmsg_seq, 6u);
    EXPECT_EQ(one.info.ifi_index, 42);
}

}  // namespace
}  // namespace zent::test
