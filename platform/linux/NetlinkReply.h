#pragma once
#include <linux/netlink.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace zent::platform::linuxos {

constexpr std::size_t netlinkAlign4(std::size_t n) { return (n + 3u) & ~std::size_t{3}; }

// A value read from bytes at offset, whatever its alignment; the caller checks the size.
template <typename T>
T readNetlinkValue(std::span<const unsigned char> bytes, std::size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// How far the reply to one request has come.
struct NetlinkReplyState {
    bool finished = false;     // NLMSG_DONE or NLMSG_ERROR seen: the reply is complete
    int error = 0;             // errno from NLMSG_ERROR (positive); 0 for none or an acknowledgement
    bool interrupted = false;  // NLM_F_DUMP_INTR: the table changed while it was dumped
    bool malformed = false;    // a length that does not fit: the rest of the datagram is dropped
};

// Walks the messages of one datagram that answer the request with this sequence
// number: DONE and ERROR end the reply; every other message goes to onMessage with
// its type and payload. Lengths are checked before anything is read.
template <typename OnMessage>
void walkNetlinkReply(std::span<const unsigned char> datagram, std::uint32_t sequence, NetlinkReplyState& state,
                      OnMessage&& onMessage) {
    std::size_t offset = 0;
    while (offset < datagram.size() && !state.finished) {
        if (datagram.size() - offset < sizeof(nlmsghdr)) {
            state.malformed = true;
            return;
        }
        const auto header = readNetlinkValue<nlmsghdr>(datagram, offset);
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > datagram.size() - offset) {
            state.malformed = true;
            return;
        }
        const auto payload = datagram.subspan(offset + sizeof(nlmsghdr), header.nlmsg_len - sizeof(nlmsghdr));
        offset += std::min(netlinkAlign4(header.nlmsg_len), datagram.size() - offset);
        if (header.nlmsg_seq != sequence) continue;
        if (header.nlmsg_flags & NLM_F_DUMP_INTR) state.interrupted = true;

        if (header.nlmsg_type == NLMSG_DONE) {
            state.finished = true;
        } else if (header.nlmsg_type == NLMSG_ERROR) {
            state.finished = true;
            if (payload.size() < sizeof(int)) {
                state.malformed = true;
                return;
            }
            const int error = readNetlinkValue<int>(payload, 0);
            // The kernel sends a negative errno; anything else is not an error we can name.
            state.error = error < 0 ? (error == INT_MIN ? EPROTO : -error) : 0;
        } else {
            onMessage(header.nlmsg_type, payload);
        }
    }
}

}  // namespace zent::platform::linuxos
