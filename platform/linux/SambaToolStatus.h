#pragma once
#include <cstdint>

#include "ChildProcess.h"

namespace zent::platform::linuxos {

// The status that a run of one of Samba's tools (smbstatus, smbcontrol) stands for:
// 0 when it exited with 0; ERROR_ACCESS_DENIED when it refused (they need root);
// NERR_ServiceNotInstalled when the tool is missing; ERROR_TIMEOUT,
// ERROR_NOT_ENOUGH_MEMORY (it printed more than the limit) or ERROR_BAD_NETPATH
// for the other failures.
std::uint32_t statusOfToolRun(const ChildResult& run, bool runningAsRoot);

}  // namespace zent::platform::linuxos
