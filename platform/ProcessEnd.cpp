#include "ProcessEnd.h"

#include <atomic>

namespace zent::platform {
namespace {

std::atomic<void (*)()> processEndHook{nullptr};

}  // namespace

void setProcessEndHook(void (*hook)()) noexcept { processEndHook.store(hook); }

void runProcessEndHook() noexcept {
    if (void (*hook)() = processEndHook.load()) hook();
}

}  // namespace zent::platform
