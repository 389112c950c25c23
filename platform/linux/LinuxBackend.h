#pragma once
#include <memory>

#include "Platform.h"

namespace zent::platform::linuxos {

// The real machine. Needs a QApplication for its shell and event pump.
std::unique_ptr<Backend> makeLinuxBackend();

}  // namespace zent::platform::linuxos
