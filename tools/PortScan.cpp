#include "PortScan.h"

#include <arpa/inet.h>

#include "Status.h"

namespace zent::tools {

void PortScan::testNext(std::size_t count, std::vector<std::uint16_t>& inUse) {
    for (; count > 0 && !finished(); --count, ++next_) {
        const auto port = static_cast<std::uint16_t>(next_);
        if (IsPortInUse(port)) inUse.push_back(port);
    }
}

bool PortScan::IsPortInUse(std::uint16_t port) {
    switch (sockets_.listenTest(port)) {
        case 0:
            return false;
        case platform::WSAEADDRINUSE:
            return true;
        case platform::WSAEACCES:
            return listeningInTable(port);
        default:
            return false;
    }
}

bool PortScan::listeningInTable(std::uint16_t port) {
    if (!listening_) {
        listening_.emplace();
        std::vector<platform::MibTcpExRow> rows;
        // The table as it is now: the watcher's copy may be up to a second old.
        if (ipHelper_.GetCurrentTcpExTable(rows) == platform::NERR_Success) {
            for (const auto& row : rows) {
                if (row.dwState != platform::MIB_TCP_STATE_LISTEN) continue;
                listening_->insert(ntohs(static_cast<std::uint16_t>(row.dwLocalPort & 0xFFFFu)));
            }
        }
        // A dual-stack listener holds its port for IPv4 too, though the table has no row of it.
        std::vector<std::uint16_t> dualStack;
        if (ipHelper_.dualStackListenPorts(dualStack) == platform::NERR_Success)
            listening_->insert(dualStack.begin(), dualStack.end());
    }
    return listening_->count(port) != 0;
}

}  // namespace zent::tools
