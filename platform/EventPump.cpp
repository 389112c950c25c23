#include "EventPump.h"

namespace zent::platform {

void EventPump::yieldWaiting() {
    sleepUntilWoken(std::chrono::milliseconds(10));
    yield();
}

void EventPump::wake() {
    {
        std::lock_guard lock(wakeMutex_);
        woken_ = true;
    }
    wakeCondition_.notify_all();
}

void EventPump::sleepUntilWoken(std::optional<std::chrono::milliseconds> atMost) {
    std::unique_lock lock(wakeMutex_);
    if (atMost) {
        wakeCondition_.wait_for(lock, *atMost, [this] { return woken_; });
    } else {
        wakeCondition_.wait(lock, [this] { return woken_; });
    }
    woken_ = false;
}

}  // namespace zent::platform
