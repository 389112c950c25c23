#include "IntervalTimer.h"

namespace zent::core {

IntervalTimer::IntervalTimer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (onTick) onTick();
    });
}

bool IntervalTimer::setInterval(long long milliseconds) {
    if (milliseconds < 0 || milliseconds > kMaxInterval) return false;
    interval_ = static_cast<int>(milliseconds);
    apply();
    return true;
}

void IntervalTimer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    apply();
}

void IntervalTimer::apply() {
    timer_.stop();
    if (enabled_ && interval_ > 0) timer_.start(interval_);
}

}  // namespace zent::core
