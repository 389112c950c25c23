#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zent::platform::linuxos {

struct ChildLimits {
    std::chrono::milliseconds timeout{10000};  // the child is killed when it runs longer
    std::size_t maxOutputBytes = 1u << 20;     // per stream; the child is killed when it prints more
};

struct ChildResult {
    enum class End { NotStarted, Exited, Signalled, TimedOut, OutputTooLarge };
    End end = End::NotStarted;
    int startError = 0;  // errno when NotStarted (ENOENT: no such program)
    int exitCode = -1;   // when Exited
    int signal = 0;      // when Signalled
    std::string out;     // what the child wrote to its standard output
    std::string err;     // and to its standard error
    // The child's start time in clock ticks after boot, as /proc gives it: a process
    // that started later than this one cannot have been seen by it.
    std::optional<std::uint64_t> startTicks;

    bool exitedWith(int code) const { return end == End::Exited && exitCode == code; }
};

// Runs a program (looked up on PATH) with an argument vector, never through a
// shell: its standard input is /dev/null, its output is read back within the
// limits, and it runs in a process group of its own, which is killed on a time-out
// or an overflow. Blocks until the child has ended and been reaped.
ChildResult runChild(const std::vector<std::string>& argv, const ChildLimits& limits);

// The same with input on its standard input, followed by its end. The input is
// written before the child starts, so it must fit a pipe (kMaxChildInput bytes);
// longer input does not start the child (startError E2BIG).
inline constexpr std::size_t kMaxChildInput = 4096;
ChildResult runChild(const std::vector<std::string>& argv, const ChildLimits& limits, std::string_view input);

}  // namespace zent::platform::linuxos
