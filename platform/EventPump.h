#pragma once

// Lets pending window messages and timer ticks run on the UI thread.
namespace zent::platform {

class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void yield() = 0;
};

}  // namespace zent::platform
