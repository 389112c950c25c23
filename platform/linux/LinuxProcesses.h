#pragma once
#include <string>
#include <string_view>

#include "Processes.h"

namespace zent::platform::linuxos {

// Processes from /proc.
// QueryProcessImage answers nothing when the process cannot be opened for query at
// all: it is gone (or a zombie), or its /proc/<pid>/stat cannot be read. When only
// its executable link is refused (another user's process) or has no target (a
// kernel thread), it answers an image with an empty path and the start time.
// TerminateProcess opens a pidfd first and then checks the start time and the
// socket, so the signal goes to the process that was checked even if the pid is
// reused meanwhile. Sockets are found among the links in /proc/<pid>/fd.
class LinuxProcesses final : public Processes {
public:
    std::uint32_t EnumProcesses(std::vector<std::uint32_t>& pids) override;
    std::optional<ProcessImage> QueryProcessImage(std::uint32_t pid) override;
    std::uint32_t TerminateProcess(std::uint32_t pid, std::uint64_t startTime, std::uint64_t socketInode) override;
    std::vector<std::uint32_t> SocketHolders(std::uint64_t socketInode) override;
};

// The executable path of a /proc/<pid>/exe link text: a " (deleted)" mark that the
// kernel adds for an unlinked file is taken off, unless a file of that very name exists.
std::string executablePathOfLink(std::string_view link);

}  // namespace zent::platform::linuxos
