#pragma once
#include <sys/types.h>

namespace zent::platform::linuxos {

// The process groups of the children that runChild is running, so that the end
// of this program can take them along: a tool that hangs would outlive it.
class RunningChildGroup {
public:
    // Notes the group while this object lives. When the table is full (more
    // children at once than any use here starts) the group goes unnoted.
    explicit RunningChildGroup(pid_t group) noexcept;
    RunningChildGroup(const RunningChildGroup&) = delete;
    RunningChildGroup& operator=(const RunningChildGroup&) = delete;
    ~RunningChildGroup() { forget(); }
    // Call before the group's leader is reaped, after which its id may be reused.
    void forget() noexcept;

private:
    int slot_ = -1;
    pid_t group_;
};

// Kills every noted group with SIGKILL, and every group noted from then on. Only
// atomics and kill(2): safe from any thread, on the exit path and in a signal handler.
void killRunningChildren() noexcept;

}  // namespace zent::platform::linuxos
