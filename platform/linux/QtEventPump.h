#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <QEventLoop>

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
    void runAtTopLevel(std::function<void()> work) override;
    void waitBegins() override;
    void waitEnds() override;

private:
    void runHeldWork();
    QEventLoop::ProcessEventsFlags yieldFlags() const;

    int waits_ = 0;  // waits in progress on the application's thread
    std::vector<std::function<void()>> held_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace zent::platform::linuxos
