#pragma once
#include <QObject>
#include <QTimer>
#include <cstddef>
#include <vector>

namespace zent::alerts {

// One 10 ms clock for all live popups: each timeout gives every popup one tick, in the
// order the popups were added, so a hundred popups cost one timer. Ticks that a busy
// event loop misses are not made up: each popup counts its own ticks. The timer runs
// only while a popup is live.
class AlertClock final : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 10;

    class Client {
    public:
        virtual void clockTick() = 0;

    protected:
        ~Client() = default;
    };

    AlertClock();

    void add(Client* client);
    // Safe inside a tick: a removed client gets no further tick.
    void remove(Client* client);
    std::size_t liveCount() const;
    bool running() const { return timer_.isActive(); }

    // One tick for every client added before it began.
    void tickAll();

    // The clock of the process's popups.
    static AlertClock& shared();

private:
    QTimer timer_;
    std::vector<Client*> clients_;  // removed ones are null until the tick ends
    bool ticking_ = false;
};

}  // namespace zent::alerts
