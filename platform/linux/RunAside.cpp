#include "RunAside.h"

#include <QThreadPool>

namespace zent::platform::linuxos {
namespace {

// Never destroyed: the end of the program must not wait for a call that hangs.
QThreadPool& workers() {
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        // Waits nest, and each one holds a worker until its call returns.
        created->setMaxThreadCount(32);
        return created;
    }();
    return *pool;
}

// The innermost wait in progress on this thread.
thread_local AsideWait* innermostWait = nullptr;

}  // namespace

void startOnWorker(std::function<void()> work) { workers().start(std::move(work)); }

void AsideCompletion::finish() {
    // The caller cannot see the call finished before the pump is woken, so the
    // pump is still there.
    std::lock_guard lock(mutex_);
    finished_ = true;
    pump_.wake();
    condition_.notify_all();
}

bool AsideCompletion::finished() {
    std::lock_guard lock(mutex_);
    return finished_;
}

void AsideCompletion::awaitFinish() {
    std::unique_lock lock(mutex_);
    condition_.wait(lock, [this] { return finished_; });
}

AsideWait::AsideWait(EventPump& pump, AsideCompletion& completion)
    : pump_(pump), completion_(completion), outer_(innermostWait) {
    innermostWait = this;
    pump_.waitBegins();
}

AsideWait::~AsideWait() {
    completion_.awaitFinish();
    innermostWait = outer_;
    pump_.waitEnds();
    if (outer_ != nullptr) outer_->pump_.wake();
}

}  // namespace zent::platform::linuxos
