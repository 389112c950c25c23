#include "AlertTimeline.h"

#include <limits>

namespace zent::alerts {

AlertTiming AlertTiming::forSeconds(std::int32_t displaySeconds) {
    AlertTiming timing;
    if (displaySeconds >= 1) {
        if (displaySeconds > std::numeric_limits<std::int32_t>::max() / 100)
            throw std::overflow_error("DisplaySeconds x 100 is beyond the 32-bit range");
        timing.ticksLeft = displaySeconds * 100;
    } else {
        timing.waitForClose = true;
        timing.closeByCodeOnly = displaySeconds < 0;
        timing.ticksLeft = 1;
    }
    return timing;
}

AlertTimeline::AlertTimeline(const AlertTiming& timing, const AlertPlacement& placement, std::int32_t slot,
                             bool fade)
    : TicksLeft(timing.ticksLeft),
      WorkAreaBottom(placement.workAreaBottom),
      Slot(slot),
      WaitForClose(timing.waitForClose),
      CloseByCodeOnly(timing.closeByCodeOnly),
      FadeMode(fade),
      Top(placement.workAreaBottom),
      ScreenHeight(placement.screenHeight),
      labelTop_(timing.ticksLeft == 1 ? 5 : 10) {
    if (FadeMode) {
        FadeLevel = 100;
        Top = restingTop();
    } else {
        FadeLevel = Slot == 1 ? 50 : 100;
    }
}

float AlertTimeline::target() const {
    return static_cast<float>(WorkAreaBottom) - static_cast<float>(Height) * static_cast<float>(Slot);
}

std::int32_t AlertTimeline::restingTop() const {
    const float t = target();
    return t < 0.0f ? 0 : static_cast<std::int32_t>(t);
}

AlertStep AlertTimeline::start() const {
    AlertStep step;
    step.top = Top;
    if (FadeMode) {
        step.transparency = 100;
        step.topMost = true;
    }
    return step;
}

AlertStep AlertTimeline::tick() {
    if (unloaded_) {
        AlertStep again;
        again.unload = true;
        return again;
    }
    AlertStep step = FadeMode ? fadeTick() : slideTick();
    if (step.unload) unloaded_ = true;
    return step;
}

AlertStep AlertTimeline::fadeTick() {
    AlertStep step;
    if (TicksLeft > 0 && FadeLevel > 0) {
        FadeLevel -= 2;
        step.transparency = FadeLevel;
    } else if (TicksLeft > 0) {
        if (!WaitForClose) --TicksLeft;
    } else if (FadeLevel <= 100) {
        FadeLevel += 2;
        step.transparency = FadeLevel;
    } else {
        step.unload = true;
    }
    return step;
}

AlertStep AlertTimeline::slideTick() {
    AlertStep step;
    if (TicksLeft > 0) {
        if (Top > 0 && target() < static_cast<float>(Top)) {
            Top -= FadeLevel;
            step.top = Top;
            return step;
        }
        if (!Arrived) {
            Top = restingTop();
            Arrived = true;
            step.top = Top;
            step.topMost = true;
        }
        if (!WaitForClose) --TicksLeft;
        return step;
    }
    if (Top <= ScreenHeight) {
        if (Arrived) {
            Arrived = false;
            step.topMost = false;
        }
        Top += FadeLevel;
        step.top = Top;
        return step;
    }
    step.unload = true;
    return step;
}

void AlertTimeline::click() {
    if (!CloseByCodeOnly) TicksLeft = 0;
}

void AlertTimeline::setCloseActivate(bool value) {
    if (value) TicksLeft = 0;
}

}  // namespace zent::alerts
