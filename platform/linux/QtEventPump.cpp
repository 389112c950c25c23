#include "QtEventPump.h"

#include <QCoreApplication>

namespace zent::platform::linuxos {

void QtEventPump::yield() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace zent::platform::linuxos
