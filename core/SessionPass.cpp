#include "MonitorCore.h"

namespace zent::core {

void MonitorCore::RefreshSessions(const std::string& /*serverName*/) {}

}  // namespace zent::core
