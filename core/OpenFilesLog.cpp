#include "MonitorCore.h"

namespace zent::core {

void MonitorCore::LogOpenFiles() {}

}  // namespace zent::core
