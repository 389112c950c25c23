#include "MonitorCore.h"

#include "LogStamp.h"

namespace zent::core {

MonitorCore::MonitorCore(platform::Platform& p) : platform(p) {
    form2.Timer1.onTick = [this] { Timer1_Timer(); };
    form2.Timer2.onTick = [this] { Timer2_Timer(); };
    form2.Timer3.onTick = [this] { Timer3_Timer(); };
}

void MonitorCore::addLine(const std::string& line) { form2.lblJu.append(line); }

void MonitorCore::addStampedLine(const std::string& message) {
    addLine(logStamp(platform.system->LocalNow()) + message);
}

void MonitorCore::applyLogColors() {
    form2.lblJuBackColor = g.settings.LogColors[0];
    form2.lblJuForeColor = g.settings.LogColors[1];
}

void MonitorCore::refreshView() {
    if (view_) view_->refresh();
}

}  // namespace zent::core
