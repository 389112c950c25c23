#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "AlertPlacement.h"

namespace zent::alerts {

// How a popup counts down, from `DisplaySeconds`: greater than 0 shows it for
// DisplaySeconds x 100 ticks; 0 waits for a click; negative waits for `CloseActivate`.
struct AlertTiming {
    std::int32_t ticksLeft = 0;
    bool waitForClose = false;
    bool closeByCodeOnly = false;

    // Throws std::overflow_error when DisplaySeconds x 100 is beyond the 32-bit range.
    static AlertTiming forSeconds(std::int32_t displaySeconds);
    // A popup that waits for a click says so on its first line.
    bool showsClickLine() const { return waitForClose && !closeByCodeOnly; }
};

// What one step of the timeline asks of the window, in this order: a transparency
// level (`SetTransparency`), a new top edge in twips, a change of topmost
// (`SetTopMost`), or the unload.
struct AlertStep {
    std::optional<std::int32_t> transparency;
    std::optional<std::int32_t> top;
    std::optional<bool> topMost;
    bool unload = false;

    bool operator==(const AlertStep&) const = default;
};

// The life of one popup, tick by tick, without a window: fading in and out in place,
// or sliding up into its slot and back down below the screen. The tick count, not the
// clock, decides every state. Positions are twips from the screen's top edge.
class AlertTimeline {
public:
    AlertTimeline(const AlertTiming& timing, const AlertPlacement& placement, std::int32_t slot, bool fade);
    AlertTimeline() = default;  // no popup shown yet

    // What `DisplayMessage` asks before the first tick: a fading popup starts invisible
    // and topmost at its resting place; a sliding one waits below the work area.
    AlertStep start() const;
    // `Timer1_Timer`.
    AlertStep tick();
    // `Form_Click`: starts the closing at the next tick, unless only code may close it.
    void click();
    // `CloseActivate`: true starts the closing whatever the mode; false does nothing.
    void setCloseActivate(bool value);

    // The message label's top edge in pixels: 5 for a waiting popup, 10 for a timed one.
    int labelTop() const { return labelTop_; }
    // The resting place of the slot, before it is held at the screen's top.
    float target() const;
    bool unloaded() const { return unloaded_; }

    // Fade mode: transparency in percent (100 invisible). Slide mode: the step in twips
    // per tick, 50 for slot 1 and 100 above it.
    std::int32_t FadeLevel = 0;
    std::int32_t TicksLeft = 0;  // ticks still to show; 0 or less: closing
    std::int32_t WorkAreaBottom = 0;
    bool Arrived = false;
    std::int32_t Slot = 1;
    bool WaitForClose = false;
    bool CloseByCodeOnly = false;
    bool FadeMode = false;
    std::int32_t Top = 0;
    std::int32_t Height = AlertPlacement::kHeight;
    std::int32_t ScreenHeight = 0;

private:
    std::int32_t restingTop() const;
    AlertStep fadeTick();
    AlertStep slideTick();

    int labelTop_ = 10;
    bool unloaded_ = false;
};

}  // namespace zent::alerts
