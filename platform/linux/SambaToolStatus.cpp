#include "SambaToolStatus.h"

#include <cerrno>

#include "Status.h"

namespace zent::platform::linuxos {

std::uint32_t statusOfToolRun(const ChildResult& run, bool runningAsRoot) {
    switch (run.end) {
        case ChildResult::End::NotStarted:
            if (run.startError == EACCES || run.startError == EPERM) return ERROR_ACCESS_DENIED;
            if (run.startError == ENOMEM || run.startError == EAGAIN) return ERROR_NOT_ENOUGH_MEMORY;
            return NERR_ServiceNotInstalled;
        case ChildResult::End::TimedOut:
            return ERROR_TIMEOUT;
        case ChildResult::End::OutputTooLarge:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ChildResult::End::Exited:
            if (run.exitCode == 0) return NERR_Success;
            // "smbstatus only works as root!", "Could not init messaging context, not root?"
            if (!runningAsRoot || run.err.find("root") != std::string::npos) return ERROR_ACCESS_DENIED;
            return ERROR_BAD_NETPATH;
        case ChildResult::End::Signalled:
            break;
    }
    return ERROR_BAD_NETPATH;
}

}  // namespace zent::platform::linuxos
