#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Mpr.h"

// The open enumerations of a network provider that reads each container whole when
// it is opened: every backend hands out the entries it read through this table.
namespace zent::platform {

class NetResourceEnumerations {
public:
    // A longer comment is cut to this many bytes, as browse lists keep a server's
    // comment, so that no comment makes an entry too big for its caller's buffer.
    static constexpr std::size_t kMaxCommentBytes = 48;

    // Takes the entries of a container just read, their comments cut to
    // kMaxCommentBytes (whole characters); returns the enumeration's handle.
    EnumHandle open(std::vector<NetResource> entries);
    // As Mpr::WNetEnumResource.
    std::uint32_t next(EnumHandle handle, std::uint32_t& count, std::vector<NetResource>& out, std::uint32_t bufferSize);
    std::uint32_t close(EnumHandle handle);
    std::size_t openCount() const { return open_.size(); }

private:
    struct Enumeration {
        std::vector<NetResource> entries;
        std::size_t next = 0;
    };
    std::map<EnumHandle, Enumeration> open_;
    EnumHandle lastHandle_ = 0;
};

}  // namespace zent::platform
