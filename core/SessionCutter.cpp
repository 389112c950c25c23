#include "MonitorCore.h"

namespace zent::core {

// Cuts every queued session again on every tick, until the next pass empties the queue.
void MonitorCore::Timer2_Timer() {
    // A cut may wait on the server while ticks keep coming; one round at a time.
    if (inCut_) return;
    inCut_ = true;
    const auto rows = form2.ListView1;  // the next pass may replace the queue meanwhile
    for (const auto& row : rows) {
        if (row.machine.empty()) continue;  // nothing to name; the rows after it still count
        DeleteSession("\\\\" + row.machine, row.user);
    }
    inCut_ = false;
}

std::uint32_t MonitorCore::DeleteSession(const std::string& clientName, const std::string& userName) {
    return platform.netApi->NetSessionDel(clientName, userName);
}

}  // namespace zent::core
