#include "NetResourceEnumerations.h"

#include "Status.h"

namespace zent::platform {

namespace {

// A comment (never shown) cut to kMaxCommentBytes, at the start of a UTF-8 sequence.
void capComment(NetResource& entry) {
    constexpr std::size_t most = NetResourceEnumerations::kMaxCommentBytes;
    if (!entry.lpComment || entry.lpComment->size() <= most) return;
    std::size_t keep = most;
    while (keep > 0 && (static_cast<unsigned char>((*entry.lpComment)[keep]) & 0xC0) == 0x80) --keep;
    entry.lpComment->resize(keep);
}

}  // namespace

EnumHandle NetResourceEnumerations::open(std::vector<NetResource> entries) {
    for (NetResource& entry : entries) capComment(entry);
    const EnumHandle handle = ++lastHandle_;
    open_[handle] = Enumeration{std::move(entries), 0};
    return handle;
}

std::uint32_t NetResourceEnumerations::next(EnumHandle handle, std::uint32_t& count, std::vector<NetResource>& out,
                                            std::uint32_t bufferSize) {
    const std::uint32_t asked = count;
    count = 0;
    out.clear();
    const auto it = open_.find(handle);
    if (it == open_.end()) return ERROR_INVALID_HANDLE;
    Enumeration& enumeration = it->second;
    if (enumeration.next >= enumeration.entries.size()) return ERROR_NO_MORE_ITEMS;
    std::size_t used = 0;
    while (count < asked && enumeration.next < enumeration.entries.size()) {
        const std::size_t bytes = netResourceBytes(enumeration.entries[enumeration.next]);
        if (used + bytes > bufferSize) break;
        used += bytes;
        out.push_back(enumeration.entries[enumeration.next++]);
        ++count;
    }
    return count == 0 && asked != 0 ? ERROR_MORE_DATA : NERR_Success;
}

std::uint32_t NetResourceEnumerations::close(EnumHandle handle) {
    return open_.erase(handle) != 0 ? NERR_Success : ERROR_INVALID_HANDLE;
}

}  // namespace zent::platform
