#pragma once
#include "EventPump.h"

namespace zent::platform::linuxos {

// Yields to Qt's event loop of the application's thread. Without a Qt
// application there is nothing to run, and a waiting yield simply sleeps until
// it is woken.
class QtEventPump final : public EventPump {
public:
    void yield() override;
    void yieldWaiting() override;
    void wake() override;
    void runAside(const std::function<void()>& work) override;
};

}  // namespace zent::platform::linuxos
