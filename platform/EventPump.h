#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

// Lets pending window messages and timer ticks run on the UI thread.
namespace zent::platform {

class EventPump {
public:
    virtual ~EventPump() = default;

    // Runs what is pending and returns at once.
    virtual void yield() = 0;
    // Runs work that may take long (a big file) off the UI thread and returns when
    // it is done, yielding meanwhile so the window stays alive. work must not touch
    // the UI's state. A pump with no loop to keep alive runs it where it stands.
    virtual void runAside(const std::function<void()>& work) { work(); }

    // Like yield(), but when nothing is pending it first sleeps until something
    // is, or until wake() is called. A pump with no event loop of its own has
    // nothing to wait on but wake(), so by default it sleeps at most one
    // shortest timer tick (10 ms) and then yields: its yields keep coming.
    virtual void yieldWaiting();

    // Ends the sleep of the yieldWaiting() in progress, or else of the next one.
    // Safe to call from any thread.
    virtual void wake();

    // Runs work once no wait for a call (runAside) is in progress: at once when none
    // is, else from the event loop after the outermost has ended. So a modal box
    // that work opens holds no wait open. A pump with no loop runs it at once.
    virtual void runAtTopLevel(std::function<void()> work) { work(); }
    // A wait for a call begins and ends; waits tell the pump they yield in.
    virtual void waitBegins() {}
    virtual void waitEnds() {}

protected:
    // Sleeps until wake() (taking that wake-up) or until atMost has passed.
    void sleepUntilWoken(std::optional<std::chrono::milliseconds> atMost);

private:
    std::mutex wakeMutex_;
    std::condition_variable wakeCondition_;
    bool woken_ = false;
};

}  // namespace zent::platform
