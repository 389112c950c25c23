#include "NetlinkLink.h"


#include <sys/socket.h>

#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>

#include "Codepage.h"

namespace zent::platform::linuxos {
namespace {

// A string attribute: its bytes up to the first NUL, never past the payload.
std::string attributeText(std::span<const unsigned char> payload) {
    std::size_t length = 0;
    while (length < payload.size() && payload[length] != 0) ++length;
    return sanitizeUtf8(std::string_view(reinterpret_cast<const char*>(payload.data()), length));
}

// Offsets of rx_bytes and tx_bytes in rtnl_link_stats64 and rtnl_link_stats: both
// structures start with rx_packets, tx_packets, rx_bytes, tx_bytes.
constexpr std::size_t kStats64RxBytes = offsetof(rtnl_link_stats64, rx_bytes);
constexpr std::size_t kStats64TxBytes = offsetof(rtnl_link_stats64, tx_bytes);
constexpr std::size_t kStats32RxBytes = offsetof(rtnl_link_stats, rx_bytes);
constexpr std::size_t kStats32TxBytes = offsetof(rtnl_link_stats, tx_bytes);

// Reads the ifinfomsg and attributes of one RTM_NEWLINK payload; empty when too short.
std::optional<LinkRecord> parseLink(std::span<const unsigned char> payload) {
    if (payload.size() < sizeof(ifinfomsg)) return std::nullopt;
    const auto info = readNetlinkValue<ifinfomsg>(payload, 0);
    if (info.ifi_index <= 0) return std::nullopt;
    LinkRecord link;
    link.index = static_cast<std::uint32_t>(info.ifi_index);

    bool has64 = false;
    std::size_t offset = netlinkAlign4(sizeof(ifinfomsg));
    while (offset + sizeof(rtattr) <= payload.size()) {
        const auto attr = readNetlinkValue<rtattr>(payload, offset);
        if (attr.rta_len < sizeof(rtattr) || attr.rta_len > payload.size() - offset) break;
        const auto value = payload.subspan(offset + sizeof(rtattr), attr.rta_len - sizeof(rtattr));
        switch (attr.rta_type & NLA_TYPE_MASK) {
            case IFLA_IFNAME:
                link.name = attributeText(value);
                break;
            case IFLA_IFALIAS:
                link.alias = attributeText(value);
                break;
            case IFLA_STATS64:
                if (value.size() >= kStats64TxBytes + sizeof(std::uint64_t)) {
                    link.rxBytes = readNetlinkValue<std::uint64_t>(value, kStats64RxBytes);
                    link.txBytes = readNetlinkValue<std::uint64_t>(value, kStats64TxBytes);
                    link.counterBits = 64;
                    link.hasCounters = has64 = true;
                }
                break;
            case IFLA_STATS:
                if (!has64 && value.size() >= kStats32TxBytes + sizeof(std::uint32_t)) {
                    link.rxBytes = readNetlinkValue<std::uint32_t>(value, kStats32RxBytes);
                    link.txBytes = readNetlinkValue<std::uint32_t>(value, kStats32TxBytes);
                    link.counterBits = 32;
                    link.hasCounters = true;
                }
                break;
            default:
                break;
        }
        offset += netlinkAlign4(attr.rta_len);
    }
    return link;
}

}  // namespace

std::vector<unsigned char> makeGetLinkRequest(std::uint32_t sequence, std::optional<std::uint32_t> index) {
    struct {
        nlmsghdr header;
        ifinfomsg info;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = static_cast<std::uint16_t>(NLM_F_REQUEST | (index ? 0 : NLM_F_DUMP));
    request.header.nlmsg_seq = sequence;
    request.info.ifi_family = AF_UNSPEC;
    request.info.ifi_index = index ? static_cast<int>(*index) : 0;
    std::vector<unsigned char> bytes(sizeof request);
    std::memcpy(bytes.data(), &request, sizeof request);
    return bytes;
}

LinkReplyPart parseLinkReply(std::span<const unsigned char> datagram, std::uint32_t sequence) {
    LinkReplyPart part;
    walkNetlinkReply(datagram, sequence, part, [&](std::uint16_t type, std::span<const unsigned char> payload) {
        if (type != RTM_NEWLINK) return;
        if (auto link = parseLink(payload)) part.links.push_back(std::move(*link));
    });
    return part;
}

}  // namespace zent::platform::linuxos
