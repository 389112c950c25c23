#pragma once
#include "EventPump.h"

namespace zent::platform::linuxos {

class QtEventPump final : public EventPump {
public:
    void yield() override;
    void runAside(const std::function<void()>& work) override;
};

}  // namespace zent::platform::linuxos
