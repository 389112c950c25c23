#pragma once
#include <chrono>

#include "EventPump.h"

namespace zent::connections {

// Yields to the message loop from a long walk, by time rather than per item: a call
// yields once `every` has passed since the last yield (or since the walk began), so
// the window stays responsive without paying a yield for every row. An interval of
// 0 yields at every call.
class TimedYield {
public:
    using Clock = std::chrono::steady_clock;

    TimedYield(platform::EventPump& pump, Clock::duration every)
        : pump_(pump), every_(every), last_(Clock::now()) {}

    void operator()() {
        if (every_ > Clock::duration::zero()) {
            const auto now = Clock::now();
            if (now - last_ < every_) return;
            last_ = now;
        }
        pump_.yield();
        if (every_ > Clock::duration::zero()) last_ = Clock::now();
    }

private:
    platform::EventPump& pump_;
    Clock::duration every_;
    Clock::time_point last_;
};

}  // namespace zent::connections
