#pragma once
#include "IpHelper.h"

namespace zent::platform::linuxos {

// Interfaces and their counters from the kernel's link statistics.
class LinuxIpHelper final : public IpHelper {
public:
    std::uint32_t GetIfTable(std::vector<MibIfRow>& table, bool sorted) override;
    std::uint32_t GetIfEntry(MibIfRow& row) override;
};

}  // namespace zent::platform::linuxos
