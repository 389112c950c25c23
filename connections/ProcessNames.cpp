#include "ProcessNames.h"

#include <unistd.h>

#include <algorithm>
#include <unordered_map>

#include "Status.h"

namespace zent::connections {

void FillProcessNames(std::vector<TcpRow>& rows, int limit, platform::Processes& processes, TimedYield& yield) {
    const int last = std::min(limit, static_cast<int>(rows.size()) - 1);
    // Which rows each process id owns: the scan then opens only those processes.
    std::unordered_map<std::uint32_t, std::vector<int>> rowsOf;
    for (int j = 0; j <= last; ++j) {
        const TcpRow& row = rows[static_cast<std::size_t>(j)];
        if (row.State == "2") continue;
        rowsOf[static_cast<std::uint32_t>(row.ProcessId)].push_back(j);
    }
    if (rowsOf.empty()) return;

    std::vector<std::uint32_t> pids;
    if (processes.EnumProcesses(pids) != 0) return;
    for (const std::uint32_t pid : pids) {
        const auto owned = rowsOf.find(pid);
        if (owned == rowsOf.end()) continue;
        if (const auto image = processes.QueryProcessImage(pid); image && !image->path.empty()) {
            for (const int j : owned->second) {
                // The rows may have been re-created while the scan yielded.
                if (j >= static_cast<int>(rows.size())) continue;
                TcpRow& row = rows[static_cast<std::size_t>(j)];
                if (row.State == "2" || static_cast<std::uint32_t>(row.ProcessId) != pid) continue;
                row.Path = image->path;
                row.startTime = image->startTime;
            }
        }
        yield();
    }
}

bool KillProcess(platform::Processes& processes, std::int32_t pid, std::uint64_t startTime, std::uint64_t socketInode,
                 const std::string& path) {
    const auto self = static_cast<std::int32_t>(::getpid());
    if (pid <= 0 || pid == self || socketInode == 0) return false;
    const std::uint32_t status = processes.TerminateProcess(static_cast<std::uint32_t>(pid), startTime, socketInode);
    if (status != platform::ERROR_FILE_NOT_FOUND) return status == platform::NERR_Success;
    // The process has let go of the connection (a child it forked may keep it): the
    // one that holds it now, when it runs the program the command names.
    if (path.empty()) return false;
    for (const std::uint32_t holder : processes.SocketHolders(socketInode)) {
        if (holder == static_cast<std::uint32_t>(pid) || holder == static_cast<std::uint32_t>(self)) continue;
        const auto image = processes.QueryProcessImage(holder);
        if (!image || image->path != path) continue;
        if (processes.TerminateProcess(holder, image->startTime, socketInode) == platform::NERR_Success) return true;
    }
    return false;
}

}  // namespace zent::connections
