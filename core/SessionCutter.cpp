#include "MonitorCore.h"

namespace zent::core {

void MonitorCore::Timer2_Timer() {}

}  // namespace zent::core
