#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "NetlinkReply.h"

// Link messages of rtnetlink: the RTM_GETLINK request, and a bounds-checked reader
// of the kernel's replies. Pure byte work, so the reader can be fed any bytes.
namespace zent::platform::linuxos {

// One interface as an RTM_NEWLINK message describes it.
struct LinkRecord {
    std::uint32_t index = 0;
    std::string name;   // IFLA_IFNAME, UTF-8
    std::string alias;  // IFLA_IFALIAS, UTF-8; empty when unset
    bool hasCounters = false;
    std::uint64_t rxBytes = 0;
    std::uint64_t txBytes = 0;
    unsigned counterBits = 64;  // 64 from IFLA_STATS64, 32 from the older IFLA_STATS
};

// What one datagram of a reply said about the request with a given sequence number.
// Messages with another sequence number (late replies to an earlier request) are passed over.
struct LinkReplyPart : NetlinkReplyState {
    std::vector<LinkRecord> links;
};

// An RTM_GETLINK request: a dump of every link when index is empty, else one link.
std::vector<unsigned char> makeGetLinkRequest(std::uint32_t sequence, std::optional<std::uint32_t> index);

// Reads the messages of one received datagram.
LinkReplyPart parseLinkReply(std::span<const unsigned char> datagram, std::uint32_t sequence);

}  // namespace zent::platform::linuxos
