#pragma once
#include <mutex>
#include <optional>
#include <string>

namespace zent::platform::linuxos {

// Tells whether the smbd of an smb.conf runs, from the pid file in the conf's
// "pid directory". smbstatus alone cannot tell a stopped server from an idle one.
class SmbdPresence {
public:
    // False when the pid file names no live smbd; nullopt when the pid directory
    // cannot be learnt (testparm missing or failing). conf empty: the system's.
    // Asks testparm once for each conf; thread-safe.
    std::optional<bool> running(const std::string& conf);

    // The pid file check alone, for a known pid directory.
    static bool smbdAliveIn(const std::string& pidDirectory);

private:
    std::optional<std::string> pidDirectory(const std::string& conf);

    std::mutex mutex_;
    bool known_ = false;
    std::string knownConf_;
    std::optional<std::string> knownDirectory_;
};

}  // namespace zent::platform::linuxos
