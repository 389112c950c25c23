#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "QtEventPump.h"
#include "RunAside.h"

namespace zent::test {
namespace {

using namespace std::chrono_literals;
using platform::EventPump;
using platform::linuxos::QtEventPump;
using platform::linuxos::runAside;
using ::testing::ElementsAre;

// Qt's pump, counting each time the UI thread comes back from the event loop.
class CountingQtPump final : public EventPump {
public:
    int returns = 0;
    void yield() override {
        ++returns;
        qt.yield();
    }
    void yieldWaiting() override {
        ++returns;
        qt.yieldWaiting();
    }
    void wake() override { qt.wake(); }

private:
    QtEventPump qt;
};

// A pump that handles one event (the hook, once at a time) at each waiting yield
// and then sleeps until it is woken, with no tick: as an event loop does when
// nothing else is pending. A wait that sleeps through its own end never returns.
class HookThenSleepPump final : public EventPump {
public:
    std::function<void()> hook;
    void yield() override {}
    void yieldWaiting() override {
        if (hook && !inHook) {
            inHook = true;
            hook();
            inHook = false;
        }
        sleepUntilWoken(std::nullopt);
    }

private:
    bool inHook = false;
};

// Wakes a pump once after a while unless cancelled, and tells whether it had to:
// a wait that needed it had slept through its own end.
class Watchdog {
public:
    explicit Watchdog(EventPump& pump) : thread_([this, &pump] {
        std::unique_lock lock(mutex_);
        if (!cancel_.wait_for(lock, 5s, [this] { return cancelled_; })) {
            fired = true;
            pump.wake();
        }
    }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        cancel_.notify_all();
        thread_.join();
    }
    std::atomic<bool> fired{false};

private:
    std::mutex mutex_;
    std::condition_variable cancel_;
    bool cancelled_ = false;
    std::thread thread_;
};

// A Qt timer of the UI thread that tells whether it had to fire before a wait ended.
struct QtWatchdog {
    QtWatchdog() {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this] { fired = true; });
        timer.start(5000);
    }
    QTimer timer;
    bool fired = false;
};

TEST(RunAsideTest, GivesTheCallsResultAndEndsByTheCallsOwnWakeUp) {
    CountingQtPump pump;
    QtWatchdog watchdog;
    const int result = runAside(pump, [] {
        std::this_thread::sleep_for(50ms);
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(watchdog.fired) << "the wait must end when the call does, not at the next event";
}

// A 2 ms polling loop comes back from the event loop about a hundred times in
// 200 ms; a sleeping wait only when something happens.
TEST(RunAsideTest, SleepsInTheEventLoopInsteadOfPolling) {
    CountingQtPump pump;
    runAside(pump, [] { std::this_thread::sleep_for(200ms); });
    EXPECT_LE(pump.returns, 10);
}

TEST(RunAsideTest, TimersOfTheUiThreadTickDuringAWait) {
    CountingQtPump pump;
    QTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    runAside(pump, [] { std::this_thread::sleep_for(200ms); });
    EXPECT_GE(ticks, 3);
}

TEST(RunAsideTest, ExceptionOfTheCallReachesTheCaller) {
    CountingQtPump pump;
    try {
        runAside(pump, []() -> int { throw std::runtime_error("smbstatus vanished"); });
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "smbstatus vanished");
    }
    EXPECT_THROW(runAside(pump, [] { throw std::out_of_range("void call"); }), std::out_of_range);
}

// A yield that throws leaves the wait only once the call, which may use the
// caller's data, has ended.
TEST(RunAsideTest, YieldThatThrowsStillWaitsForTheCall) {
    class ThrowingPump final : public EventPump {
    public:
        void yield() override { throw std::runtime_error("window closed"); }
        void yieldWaiting() override { yield(); }
    } pump;
    std::atomic<bool> callEnded{false};
    EXPECT_THROW(runAside(pump,
                          [&] {
                              std::this_thread::sleep_for(100ms);
                              callEnded = true;
                          }),
                 std::runtime_error);
    EXPECT_TRUE(callEnded);
}

// Off the application's thread (as without a Qt application) there is no event
// loop to run: the wait just sleeps until the call is done.
TEST(RunAsideTest, WithoutTheApplicationsEventLoopItBlocksUntilDone) {
    int result = 0;
    std::thread elsewhere([&] {
        QtEventPump pump;
        result = runAside(pump, [] {
            std::this_thread::sleep_for(50ms);
            return 7;
        });
    });
    elsewhere.join();
    EXPECT_EQ(result, 7);
}

// What the waits of the nested tests noted, in order, from whichever thread.
class Order {
public:
    void note(const char* what) {
        std::lock_guard lock(mutex_);
        notes_.emplace_back(what);
    }
    std::vector<std::string> notes() const {
        std::lock_guard lock(mutex_);
        return notes_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> notes_;
};

// The inner wait: a call of 300 ms, then "inner returned".
void innerWait(EventPump& pump, Order& order) {
    runAside(pump, [] { std::this_thread::sleep_for(300ms); });
    order.note("inner returned");
}

// The outer wait: a call that ends after 30 ms ("outer call ended"), then "outer returned".
void outerWait(EventPump& pump, Order& order) {
    runAside(pump, [&] {
        std::this_thread::sleep_for(30ms);
        order.note("outer call ended");
    });
    order.note("outer returned");
}

// A wait that starts inside another's yield ends first; the outer one, whose call
// ended meanwhile, then goes on by itself.
TEST(RunAsideTest, NestedWaitEndsFirstAndTheOuterNoticesItsOwnEnd) {
    HookThenSleepPump pump;
    Order order;
    pump.hook = [&] { innerWait(pump, order); };
    Watchdog watchdog(pump);
    outerWait(pump, order);
    EXPECT_THAT(order.notes(), ElementsAre("outer call ended", "inner returned", "outer returned"));
    EXPECT_FALSE(watchdog.fired) << "the outer wait slept through its own end";
}

// The same through Qt's event loop: the inner wait starts from a queued call that
// the outer wait's yield runs. (Qt's own dispatcher, QT_NO_GLIB=1, runs queued
// calls before it blocks, as the pump above does; GLib's after.)
TEST(RunAsideTest, NestedWaitInTheQtEventLoop) {
    CountingQtPump pump;
    QtWatchdog watchdog;
    Order order;
    bool started = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            if (started) return;
            started = true;
            innerWait(pump, order);
        },
        Qt::QueuedConnection);
    outerWait(pump, order);
    EXPECT_THAT(order.notes(), ElementsAre("outer call ended", "inner returned", "outer returned"));
    EXPECT_FALSE(watchdog.fired) << "the outer wait slept through its own end";
}

// Each new thread sets its own copy of this once.
thread_local bool threadCounted = false;

TEST(RunAsideTest, WorkerThreadsAreReused) {
    CountingQtPump pump;
    std::atomic<int> threads{0};
    for (int i = 0; i < 50; ++i) {
        runAside(pump, [&] {
            if (!threadCounted) {
                threadCounted = true;
                ++threads;
            }
        });
    }
    EXPECT_LE(threads, 4) << "50 calls in a row";
}

}  // namespace
}  // namespace zent::test
