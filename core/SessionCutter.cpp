#include <exception>

#include "MonitorCore.h"

namespace zent::core {

// Cuts every queued session again on every tick, until the next pass empties the queue.
void MonitorCore::Timer2_Timer() {
    // A cut may wait on the server while ticks keep coming; one round at a time.
    if (inCut_) return;
    inCut_ = true;
    struct RoundEnds {
        bool& inCut;
        ~RoundEnds() { inCut = false; }
    } roundEnds{inCut_};

    const auto rows = form2.ListView1;  // the next pass may replace the queue meanwhile
    try {
        platform.netApi->beginSessionDelRound();
    } catch (const std::exception&) {
    }
    for (const auto& row : rows) {
        // A row without a machine name still names its session: "\\" alone stands
        // for the user's sessions whose client has no name.
        try {
            DeleteSession("\\\\" + row.machine, row.user);
        } catch (const std::exception&) {
            // A failing delete does not keep the rows after it from being cut.
        }
    }
}

std::uint32_t MonitorCore::DeleteSession(const std::string& clientName, const std::string& userName) {
    return platform.netApi->NetSessionDel(clientName, userName);
}

}  // namespace zent::core
