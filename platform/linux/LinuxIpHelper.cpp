#include "LinuxIpHelper.h"

#include "Status.h"

namespace zent::platform::linuxos {

std::uint32_t LinuxIpHelper::GetIfTable(std::vector<MibIfRow>& table, bool) {
    table.clear();
    return ERROR_NOT_SUPPORTED;
}

std::uint32_t LinuxIpHelper::GetIfEntry(MibIfRow&) { return ERROR_NOT_SUPPORTED; }

}  // namespace zent::platform::linuxos
