#include "LinuxNetApi.h"

#include "Status.h"

namespace zent::platform::linuxos {

SessionEnumPage LinuxNetApi::NetSessionEnum2(std::uint32_t, std::uint32_t&) {
    SessionEnumPage page;
    page.status = ERROR_NOT_SUPPORTED;
    return page;
}

SessionEnum50Result LinuxNetApi::NetSessionEnum50(const std::string&, std::uint16_t) {
    SessionEnum50Result result;
    result.status = ERROR_NOT_SUPPORTED;
    return result;
}

FileEnumPage LinuxNetApi::NetFileEnum3(const std::string&, const std::string&, std::uint32_t, std::uint32_t&) {
    FileEnumPage page;
    page.status = ERROR_NOT_SUPPORTED;
    return page;
}

std::uint32_t LinuxNetApi::NetSessionDel(const std::string&, const std::string&) { return ERROR_NOT_SUPPORTED; }

std::uint32_t LinuxNetApi::NetMessageBufferSend(const std::string&, const std::string&, const std::string&,
                                                const std::string&) {
    return ERROR_NOT_SUPPORTED;
}

}  // namespace zent::platform::linuxos
