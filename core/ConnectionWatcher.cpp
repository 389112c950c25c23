#include "MonitorCore.h"

namespace zent::core {

// The connection watcher's tick: the connection viewer checks the online state and
// the TCP table.
void MonitorCore::Timer3_Timer() {
    if (watchConnections) watchConnections();
}

}  // namespace zent::core
