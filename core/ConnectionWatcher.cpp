#include "MonitorCore.h"

namespace zent::core {

// The connection list's watcher; the list itself is not built yet.
void MonitorCore::Timer3_Timer() {}

}  // namespace zent::core
