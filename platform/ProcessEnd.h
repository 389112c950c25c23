#pragma once

// What must happen however the program ends: the linux backend kills the tools
// that it is running, which would outlive the program otherwise. The hook must be
// safe on any exit path (no locks, no allocation).
namespace zent::platform {

void setProcessEndHook(void (*hook)()) noexcept;

// Runs the hook, if any; every way out of the program calls this.
void runProcessEndHook() noexcept;

}  // namespace zent::platform
