#include "LinuxProcesses.h"

#include "Status.h"

namespace zent::platform::linuxos {

std::uint32_t LinuxProcesses::EnumProcesses(std::vector<std::uint32_t>&) { return ERROR_NOT_SUPPORTED; }

std::optional<ProcessImage> LinuxProcesses::QueryProcessImage(std::uint32_t) { return std::nullopt; }

std::uint32_t LinuxProcesses::TerminateProcess(std::uint32_t, std::uint64_t) { return ERROR_NOT_SUPPORTED; }

}  // namespace zent::platform::linuxos
