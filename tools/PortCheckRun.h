#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "PortScan.h"

namespace zent::tools {

// One run of "チェック開始", in slices that the window's event loop runs one after
// another: each slice tests ports for at most kSlice and says what the status line
// and the result box get. The status line changes at most every kStatusEvery; the
// result box only grows. Elapsed time comes from a steady clock.
class PortCheckRun {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kSlice{8};
    static constexpr std::chrono::milliseconds kStatusEvery{33};

    struct Step {
        std::optional<std::string> status;  // a new status line, when one is due
        std::string appended;               // "port" CR LF for each port found in use
        bool finished = false;
    };

    PortCheckRun(platform::Sockets& sockets, platform::IpHelper& ipHelper, Clock clock = &std::chrono::steady_clock::now)
        : scan_(sockets, ipHelper), clock_(std::move(clock)) {}

    // The status line shown before the first slice.
    static std::string startedText();
    static std::string checkingText(std::uint32_t port);
    static std::string completedText(std::chrono::nanoseconds elapsed);

    Step step();
    bool finished() const { return scan_.finished(); }

private:
    PortScan scan_;
    Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> start_;
    std::optional<std::chrono::steady_clock::time_point> lastStatus_;
};

}  // namespace zent::tools
