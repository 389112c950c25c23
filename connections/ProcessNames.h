#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Processes.h"
#include "TcpRow.h"
#include "TimedYield.h"

namespace zent::connections {

// Gives rows 0 to limit that are not LISTEN the path and start time of their owning
// process. Only running processes that own one of those rows are opened; a process
// that cannot be opened, or an id that is not running, leaves its rows' paths empty.
void FillProcessNames(std::vector<TcpRow>& rows, int limit, platform::Processes& processes, TimedYield& yield);

// Ends the program that holds a connection's socket: the process pid while it is
// still the one that started at startTime and still holds the socket; when it has let
// go of it, the process that holds it now and runs the same program (path). False,
// and nothing ended, when no such process holds it. Refuses a pid of 0 or less, a
// row without a socket and this program's own pid without asking the system.
bool KillProcess(platform::Processes& processes, std::int32_t pid, std::uint64_t startTime, std::uint64_t socketInode,
                 const std::string& path);

}  // namespace zent::connections
