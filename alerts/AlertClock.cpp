#include "AlertClock.h"

#include <algorithm>
#include <exception>

namespace zent::alerts {

AlertClock::AlertClock() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &AlertClock::tickAll);
}

void AlertClock::add(Client* client) {
    if (client == nullptr || std::find(clients_.begin(), clients_.end(), client) != clients_.end()) return;
    clients_.push_back(client);
    if (!timer_.isActive()) timer_.start();
}

void AlertClock::remove(Client* client) {
    const auto it = std::find(clients_.begin(), clients_.end(), client);
    if (it == clients_.end()) return;
    if (ticking_)
        *it = nullptr;
    else
        clients_.erase(it);
    if (liveCount() == 0) timer_.stop();
}

std::size_t AlertClock::liveCount() const {
    return static_cast<std::size_t>(std::count_if(clients_.begin(), clients_.end(), [](Client* c) { return c; }));
}

void AlertClock::tickAll() {
    if (ticking_) return;  // a tick that yields does not start another one inside it
    ticking_ = true;
    const std::size_t count = clients_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Client* client = clients_[i];
        if (client == nullptr) continue;
        try {
            client->clockTick();
        } catch (const std::exception&) {
            // One popup's failing tick does not stop the others.
        }
    }
    ticking_ = false;
    clients_.erase(std::remove(clients_.begin(), clients_.end(), nullptr), clients_.end());
    if (clients_.empty()) timer_.stop();
}

AlertClock& AlertClock::shared() {
    // Kept for the life of the process: popups may outlive any owner.
    static AlertClock* clock = new AlertClock;
    return *clock;
}

}  // namespace zent::alerts
