#include "TcpStateName.h"

#include <array>
#include <utility>

namespace zent::connections {

std::string TcpStateName(const std::string& state) {
    static constexpr std::array<std::pair<const char*, const char*>, 13> names{{
        {"0", "UNKNOWN"},
        {"1", "CLOSED"},
        {"2", "LISTENING"},
        {"3", "SYN_SENT"},
        {"4", "SYN_RCVD"},
        {"5", "ESTABLISHED"},
        {"6", "FIN_WAIT1"},
        {"7", "FIN_WAIT2"},
        {"8", "CLOSE_WAIT"},
        {"9", "CLOSING"},
        {"10", "LAST_ACK"},
        {"11", "TIME_WAIT"},
        {"12", "DELETE_TCB"},
    }};
    for (const auto& [number, name] : names)
        if (state == number) return name;
    return {};
}

}  // namespace zent::connections
