#pragma once
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

#include "EventPump.h"

namespace zent::platform::linuxos {

// Runs work on one of a pool of worker threads, reused from call to call.
void startOnWorker(std::function<void()> work);

// The end of a call handed to a worker: the worker marks it and wakes the pump
// that the caller waits in.
class AsideCompletion {
public:
    explicit AsideCompletion(EventPump& pump) : pump_(pump) {}
    // On the worker, once the call has returned or thrown.
    void finish();
    bool finished();
    // Blocks, without yielding, until finish().
    void awaitFinish();

private:
    EventPump& pump_;
    std::mutex mutex_;
    std::condition_variable condition_;
    bool finished_ = false;
};

// One wait of the UI thread for a call on a worker, for as long as it is in
// progress. Waits nest last in, first out: one that starts inside another's yield
// ends first. Ending, it wakes the wait around it, whose own wake-up may have
// been taken by this one's yields.
class AsideWait {
public:
    AsideWait(EventPump& pump, AsideCompletion& completion);
    AsideWait(const AsideWait&) = delete;
    AsideWait& operator=(const AsideWait&) = delete;
    // Leaving early (a yield threw) still waits for the call, which may use the
    // caller's data.
    ~AsideWait();

private:
    EventPump& pump_;
    AsideCompletion& completion_;
    AsideWait* outer_;
};

// Runs a call that may wait (DNS, a child process) on a worker thread while the
// UI thread keeps yielding, so the window never freezes and the caller still sees
// the call as a plain function: its result, or its exception rethrown. Between
// events the UI thread sleeps until the call is done.
template <class Call>
auto runAside(EventPump& pump, Call&& call) -> decltype(call()) {
    using Result = decltype(call());
    auto completion = std::make_shared<AsideCompletion>(pump);
    std::future<Result> result;
    {
        auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<Call>(call));
        result = task->get_future();
        startOnWorker([task = std::move(task), completion]() mutable {
            (*task)();
            task.reset();  // the call and what it holds end on the worker, before the caller goes on
            completion->finish();
        });
    }
    AsideWait wait(pump, *completion);
    while (!completion->finished()) pump.yieldWaiting();
    return result.get();
}

}  // namespace zent::platform::linuxos
