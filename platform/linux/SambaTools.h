#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "SmbStatusParser.h"
#include "SmbdPresence.h"

namespace zent::platform::linuxos {

// Runs Samba's command-line tools, pointed at an smb.conf (empty: the system's).
// Each call blocks until its tool has ended; calls are thread-safe.
class SambaTools {
public:
    struct StatusRead {
        std::uint32_t status = 0;  // 0, or why there is no report
        SmbStatusReport report;
        // When smbstatus started, in clock ticks after boot: a process that started
        // later cannot be one that it reported.
        std::optional<std::uint64_t> startTicks;
    };

    // `smbstatus --json [-s conf]`, when the conf's smbd runs.
    StatusRead readStatus(const std::string& conf);

    // `smbcontrol [-s conf] <pid> shutdown`: asks that smbd process to end.
    std::uint32_t shutdownServer(pid_t pid, const std::string& conf);

private:
    SmbdPresence presence_;
};

}  // namespace zent::platform::linuxos
