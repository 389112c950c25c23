#include "PortCheckRun.h"

#include <vector>

#include "SecondsText.h"
#include "ToolTexts.h"

namespace zent::tools {
namespace {

// Ports tested between two looks at the clock: some tens of microseconds' worth.
constexpr std::size_t kPortsPerLook = 16;

}  // namespace

std::string PortCheckRun::startedText() { return texts::CheckStarted; }

std::string PortCheckRun::checkingText(std::uint32_t port) { return texts::CheckingPort + std::to_string(port); }

std::string PortCheckRun::completedText(std::chrono::nanoseconds elapsed) {
    return texts::Completed + secondsText(elapsed) + texts::SecondsUnit;
}

PortCheckRun::Step PortCheckRun::step() {
    Step step;
    if (scan_.finished()) {
        step.finished = true;
        return step;
    }
    const auto sliceStart = clock_();
    if (!start_) start_ = sliceStart;
    std::vector<std::uint16_t> inUse;
    do {
        scan_.testNext(kPortsPerLook, inUse);
    } while (!scan_.finished() && clock_() - sliceStart < kSlice);
    for (const auto port : inUse) step.appended += std::to_string(port) + "\r\n";

    const auto now = clock_();
    if (scan_.finished()) {
        step.finished = true;
        step.status = completedText(now - *start_);
    } else if (!lastStatus_ || now - *lastStatus_ >= kStatusEvery) {
        lastStatus_ = now;
        step.status = checkingText(scan_.lastTested());
    }
    return step;
}

}  // namespace zent::tools
