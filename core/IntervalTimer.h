#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

namespace zent::core {

// A window timer: ticks every interval while enabled; an interval of 0 means no
// ticks; setting the interval restarts the count. Periods above 65535 ms or
// negative are refused and the previous one stays.
class IntervalTimer final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxInterval = 65535;

    explicit IntervalTimer(QObject* parent = nullptr);

    bool setInterval(long long milliseconds);
    int interval() const { return interval_; }
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    bool ticking() const { return timer_.isActive(); }

    std::function<void()> onTick;

private:
    void apply();

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
};

}  // namespace zent::core
