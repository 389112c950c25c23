#include "RunningChildren.h"

#include <signal.h>

#include <atomic>
#include <thread>

namespace zent::platform::linuxos {
namespace {

constexpr pid_t kFree = 0;
constexpr pid_t kBeingKilled = -1;  // a killer holds the slot for the moment
constexpr int kSlots = 64;

std::atomic<pid_t> groups[kSlots];
static_assert(std::atomic<pid_t>::is_always_lock_free);
// Set once the program ends: a child noted after the sweep kills itself, so that
// one spawned just before the end, and noted just after it, is not left behind.
std::atomic<bool> ending{false};

}  // namespace

RunningChildGroup::RunningChildGroup(pid_t group) noexcept : group_(group) {
    if (group <= 0) return;
    for (int i = 0; i < kSlots; ++i) {
        pid_t expected = kFree;
        if (groups[i].compare_exchange_strong(expected, group)) {
            slot_ = i;
            break;
        }
    }
    if (ending.load()) ::kill(-group, SIGKILL);
}

void RunningChildGroup::forget() noexcept {
    if (slot_ < 0) return;
    // A killer holds the slot only for one kill(2), and puts the group back after.
    for (pid_t expected = group_; !groups[slot_].compare_exchange_weak(expected, kFree); expected = group_) {
        std::this_thread::yield();
    }
    slot_ = -1;
}

void killRunningChildren() noexcept {
    ending.store(true);
    for (std::atomic<pid_t>& slot : groups) {
        pid_t group = slot.load();
        if (group <= 0 || !slot.compare_exchange_strong(group, kBeingKilled)) continue;
        ::kill(-group, SIGKILL);
        slot.store(group);
    }
}

}  // namespace zent::platform::linuxos
