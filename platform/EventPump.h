#pragma once
#include <functional>

// Lets pending window messages and timer ticks run on the UI thread.
namespace zent::platform {

class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void yield() = 0;
    // Runs work that may take long (a big file) off the UI thread and returns when
    // it is done, yielding meanwhile so the window stays alive. work must not touch
    // the UI's state. A pump with no loop to keep alive runs it where it stands.
    virtual void runAside(const std::function<void()>& work) { work(); }
};

}  // namespace zent::platform
