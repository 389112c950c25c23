#pragma once
#include <QCoreApplication>
#include <QMetaObject>
#include <functional>
#include <memory>
#include <utility>

#include "RunAside.h"

namespace zent::platform::linuxos {

// Starts a call that may wait (on the network, on a child process) on a worker and
// hands its result to done on the application's thread, from its event loop: later,
// never inside this call, and without any wait of the UI thread. A call that throws
// answers with a default Result, so that done still runs. Without a Qt application
// done never runs.
template <class Result>
void answerLater(std::function<Result()> work, std::function<void(Result)> done) {
    startOnWorker([work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<Result>();
        try {
            *result = work();
        } catch (...) {
            *result = Result();
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) return;
        QMetaObject::invokeMethod(
            app, [done = std::move(done), result] { done(std::move(*result)); }, Qt::QueuedConnection);
    });
}

}  // namespace zent::platform::linuxos
