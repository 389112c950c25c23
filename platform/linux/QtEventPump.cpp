#include "QtEventPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include "RunAside.h"

namespace zent::platform::linuxos {
namespace {

bool onApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

void QtEventPump::yield() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventPump::yieldWaiting() {
    if (onApplicationThread() && QAbstractEventDispatcher::instance() != nullptr) {
        // Blocks in the event loop until an event, a timer or wake() comes.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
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

}  // namespace zent::platform::linuxos
