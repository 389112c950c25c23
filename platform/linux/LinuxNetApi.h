#pragma once
#include "Codepage.h"
#include "EventPump.h"
#include "NetApi.h"

namespace zent::platform::linuxos {

// Samba's sessions and open files through its command-line tools.
class LinuxNetApi final : public NetApi {
public:
    explicit LinuxNetApi(EventPump& pump) : pump_(pump) {}
    SessionEnumPage NetSessionEnum2(std::uint32_t prefmaxlen, std::uint32_t& resumeHandle) override;
    SessionEnum50Result NetSessionEnum50(const std::string& serverName, std::uint16_t bufferSize) override;
    FileEnumPage NetFileEnum3(const std::string& basePath, const std::string& userName, std::uint32_t prefmaxlen,
                              std::uint32_t& resumeHandle) override;
    std::uint32_t NetSessionDel(const std::string& uncClientName, const std::string& userName) override;
    std::uint32_t NetMessageBufferSend(const std::string& serverName, const std::string& msgName,
                                       const std::string& fromName, const std::string& text) override;

private:
    EventPump& pump_;
};

}  // namespace zent::platform::linuxos
