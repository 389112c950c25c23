#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Network interfaces and their octet counters.
namespace zent::platform {

struct MibIfRow {
    std::uint32_t dwIndex = 0;
    std::string description;  // UTF-8
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
    unsigned counterBits = 64;  // width at which the counters wrap (32 or 64)
};

class IpHelper {
public:
    virtual ~IpHelper() = default;

    // The interface table, sorted by index when sorted is true; returns a status.
    virtual std::uint32_t GetIfTable(std::vector<MibIfRow>& table, bool sorted) = 0;
    // Refreshes row by its dwIndex; returns a status.
    virtual std::uint32_t GetIfEntry(MibIfRow& row) = 0;
};

}  // namespace zent::platform
