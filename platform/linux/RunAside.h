#pragma once
#include <chrono>
#include <future>
#include <utility>

#include "EventPump.h"

namespace zent::platform::linuxos {

// Runs a call that may wait (DNS, a child process) on a worker thread while the
// UI thread keeps yielding, so the window never freezes and the caller still sees
// the call as a plain function.
template <class Call>
auto runAside(EventPump& pump, Call&& call) -> decltype(call()) {
    auto result = std::async(std::launch::async, std::forward<Call>(call));
    while (result.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) pump.yield();
    return result.get();
}

}  // namespace zent::platform::linuxos
