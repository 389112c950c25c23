#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The network provider's browse list: the domains and workgroups of the LAN, and
// the machines of each.
namespace zent::platform {

inline constexpr std::uint32_t RESOURCE_GLOBALNET = 2;
inline constexpr std::uint32_t RESOURCETYPE_ANY = 0;
inline constexpr std::uint32_t RESOURCEDISPLAYTYPE_GENERIC = 0;
inline constexpr std::uint32_t RESOURCEDISPLAYTYPE_DOMAIN = 1;
inline constexpr std::uint32_t RESOURCEDISPLAYTYPE_SERVER = 2;
inline constexpr std::uint32_t RESOURCEUSAGE_CONTAINER = 2;

// The provider whose list is browsed, by the name that its entries carry.
inline constexpr const char* kWindowsNetworkProvider = "Microsoft Windows Network";

// A container to open (the provider's top level, a domain) or one entry of an
// enumeration. Texts are UTF-8; std::nullopt stands for a null pointer. A domain's
// lpRemoteName is its name; a machine's is "\\" and its name.
struct NetResource {
    std::uint32_t dwScope = 0;
    std::uint32_t dwType = 0;
    std::uint32_t dwDisplayType = 0;
    std::uint32_t dwUsage = 0;
    std::optional<std::string> lpLocalName;
    std::optional<std::string> lpRemoteName;
    std::optional<std::string> lpComment;
    std::optional<std::string> lpProvider;
};

// What one entry fills of an enumeration buffer: the 32-byte record, then each of
// its texts with a NUL.
inline std::size_t netResourceBytes(const NetResource& entry) {
    std::size_t bytes = 32;
    for (const auto* text : {&entry.lpLocalName, &entry.lpRemoteName, &entry.lpComment, &entry.lpProvider})
        if (*text) bytes += (*text)->size() + 1;
    return bytes;
}

using EnumHandle = std::uint64_t;

class Mpr {
public:
    virtual ~Mpr() = default;

    // Opens an enumeration of what container holds: with an empty lpRemoteName the
    // provider's domains and workgroups, with a domain's name its machines. Asking
    // the provider waits on the network, so done runs later on the UI thread, never
    // inside this call, with a status (0 when open) and the enumeration's handle.
    virtual void WNetOpenEnum(std::uint32_t dwScope, std::uint32_t dwType, std::uint32_t dwUsage,
                              const NetResource& container,
                              std::function<void(std::uint32_t status, EnumHandle handle)> done) = 0;
    // The next entries of an open enumeration: count says how many are asked for and
    // then how many came, all of which fit in bufferSize bytes together. Returns 0,
    // ERROR_NO_MORE_ITEMS at the end, ERROR_MORE_DATA when the next entry alone does
    // not fit, ERROR_INVALID_HANDLE for a handle that is not open. Does not wait. A
    // comment comes cut to 48 bytes, so an entry of a browse list fits a buffer of
    // a few hundred bytes however long the comment its server gave.
    virtual std::uint32_t WNetEnumResource(EnumHandle handle, std::uint32_t& count, std::vector<NetResource>& entries,
                                           std::uint32_t bufferSize) = 0;
    virtual std::uint32_t WNetCloseEnum(EnumHandle handle) = 0;
};

}  // namespace zent::platform
