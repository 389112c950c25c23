#include "QtEventPump.h"

#include <QCoreApplication>

#include "RunAside.h"

namespace zent::platform::linuxos {

void QtEventPump::yield() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventPump::runAside(const std::function<void()>& work) { linuxos::runAside(*this, work); }

}  // namespace zent::platform::linuxos
