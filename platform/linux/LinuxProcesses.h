#pragma once
#include "Processes.h"

namespace zent::platform::linuxos {

// Processes from /proc.
class LinuxProcesses final : public Processes {
public:
    std::uint32_t EnumProcesses(std::vector<std::uint32_t>& pids) override;
    std::optional<ProcessImage> QueryProcessImage(std::uint32_t pid) override;
    std::uint32_t TerminateProcess(std::uint32_t pid, std::uint64_t startTime) override;
};

}  // namespace zent::platform::linuxos
