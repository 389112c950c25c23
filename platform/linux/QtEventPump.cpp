#include "QtEventPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "RunAside.h"

namespace zent::platform::linuxos {
namespace {

bool onApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

QEventLoop::ProcessEventsFlags QtEventPump::yieldFlags() const {
    // While a wait for a call is in progress, clicks and keys stay queued until it
    // has ended: a dialog that one opened would hold the wait until it was closed.
    // Timers, painting and the calls' own answers go on.
    return waits_ > 0 ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
}

void QtEventPump::yield() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(yieldFlags());
}

void QtEventPump::yieldWaiting() {
    if (onApplicationThread() && QAbstractEventDispatcher::instance() != nullptr) {
        // Blocks in the event loop until an event, a timer or wake() comes.
        QCoreApplication::processEvents(yieldFlags() | QEventLoop::WaitForMoreEvents);
        return;
    }
    sleepUntilWoken(std::nullopt);
}

void QtEventPump::wake() {
    EventPump::wake();
    if (const QCoreApplication* app = QCoreApplication::instance()) {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread())) {
            dispatcher->wakeUp();
        }
    }
}

void QtEventPump::runAside(const std::function<void()>& work) { linuxos::runAside(*this, work); }

void QtEventPump::runAtTopLevel(std::function<void()> work) {
    if (waits_ == 0 || !onApplicationThread()) {
        work();
        return;
    }
    held_.push_back(std::move(work));
}

void QtEventPump::waitBegins() {
    if (onApplicationThread()) ++waits_;
}

void QtEventPump::waitEnds() {
    if (!onApplicationThread() || waits_ == 0) return;
    if (--waits_ != 0 || held_.empty()) return;
    // From the event loop, after the code that waited has gone on.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive = std::weak_ptr<const bool>(alive_)] {
            if (!alive.expired()) runHeldWork();
        },
        Qt::QueuedConnection);
}

void QtEventPump::runHeldWork() {
    if (waits_ != 0) return;  // a newer wait began first; its end runs the work
    std::vector<std::function<void()>> work;
    work.swap(held_);
    for (auto& piece : work) piece();
}

}  // namespace zent::platform::linuxos
