#pragma once
#include <QLockFile>
#include <memory>

#include "System.h"

namespace zent::platform::linuxos {

class LinuxSystem final : public System {
public:
    bool GetVersionEx(OsVersionInfo& info) override;
    std::optional<std::string> GetComputerName(std::size_t bufferSize) override;
    std::optional<std::string> GetUserName() override;
    std::uint32_t GetTickCount() override;
    std::uint64_t GetTickCount64() override;
    std::string GetTempPath() override;
    LocalTime LocalNow() override;
    bool AcquireInstanceGuard(const std::string& key) override;

private:
    std::unique_ptr<QLockFile> instanceLock_;
};

}  // namespace zent::platform::linuxos
