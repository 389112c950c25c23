#include <gmock/gmock.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "AlertPlacement.h"
#include "AlertTimeline.h"

namespace zent::alerts {
namespace {

using ::testing::ElementsAreArray;

// A 1080-pixel screen whose panel leaves a 1040-pixel work area, at 96 dpi.
AlertPlacement fullHd() {
    return AlertPlacement::forScreen(ScreenArea{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), {15, 15}});
}

// A run of ticks that did the same kind of thing, with the first and last value it set.
struct Phase {
    std::string kind;
    int ticks = 0;
    std::int32_t first = 0;
    std::int32_t last = 0;
    bool operator==(const Phase&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Phase& p) {
    return out << "{" << p.kind << " x" << p.ticks << " " << p.first << ".." << p.last << "}";
}

// What one tick did: moved up or down, arrived (topmost), left (no longer topmost),
// faded in or out, rested, or unloaded.
Phase classify(const AlertStep& step, std::int32_t topBefore, std::int32_t levelBefore) {
    if (step.unload) return {"unload", 1, 0, 0};
    if (step.topMost && *step.topMost) return {"arrive", 1, *step.top, *step.top};
    if (step.topMost && !*step.topMost) return {"leave", 1, *step.top, *step.top};
    if (step.top) return {*step.top < topBefore ? "up" : "down", 1, *step.top, *step.top};
    if (step.transparency)
        return {*step.transparency < levelBefore ? "fade in" : "fade out", 1, *step.transparency, *step.transparency};
    return {"rest", 1, 0, 0};
}

// Runs the timeline to its unload (or for at most limit ticks), optionally acting on
// it before a given tick, and folds the ticks into phases.
std::vector<Phase> phases(AlertTimeline& timeline, int limit = 100000, int actBefore = 0,
                          void (*act)(AlertTimeline&) = nullptr) {
    std::vector<Phase> out;
    for (int tick = 1; tick <= limit; ++tick) {
        if (act && tick == actBefore) act(timeline);
        const std::int32_t top = timeline.Top;
        const std::int32_t level = timeline.FadeLevel;
        const Phase p = classify(timeline.tick(), top, level);
        if (!out.empty() && out.back().kind == p.kind) {
            ++out.back().ticks;
            out.back().last = p.last;
        } else {
            out.push_back(p);
        }
        if (p.kind == "unload") break;
    }
    return out;
}

struct TimelineCase {
    const char* name;
    std::int32_t seconds;
    std::int32_t slot;
    bool fade;
    std::vector<Phase> expected;
};

void PrintTo(const TimelineCase& c, std::ostream* out) { *out << c.name; }

class AlertTimelineTable : public ::testing::TestWithParam<TimelineCase> {};

TEST_P(AlertTimelineTable, RunsTickByTick) {
    const auto& c = GetParam();
    AlertTimeline timeline(AlertTiming::forSeconds(c.seconds), fullHd(), c.slot, c.fade);
    EXPECT_THAT(phases(timeline), ElementsAreArray(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, AlertTimelineTable,
    ::testing::Values(
        // Work area bottom 15600 twips, slot 1 rests at 14000: 32 moves of 50 twips, the
        // arrival tick (the first of the 400), 399 more, 45 moves down until the top edge
        // is below the 16200-twip screen, then the unload.
        TimelineCase{"slot1", 4, 1, false,
                     {{"up", 32, 15550, 14000},
                      {"arrive", 1, 14000, 14000},
                      {"rest", 399, 0, 0},
                      {"leave", 1, 14050, 14050},
                      {"down", 44, 14100, 16250},
                      {"unload", 1, 0, 0}}},
        // Slot 2 rests at 12400 and steps 100 twips.
        TimelineCase{"slot2", 4, 2, false,
                     {{"up", 32, 15500, 12400},
                      {"arrive", 1, 12400, 12400},
                      {"rest", 399, 0, 0},
                      {"leave", 1, 12500, 12500},
                      {"down", 38, 12600, 16300},
                      {"unload", 1, 0, 0}}},
        // Fade: 50 ticks in (98 down to 0), 400 opaque, 51 out (2 up to 102), the unload.
        TimelineCase{"fade", 4, 1, true,
                     {{"fade in", 50, 98, 0},
                      {"rest", 400, 0, 0},
                      {"fade out", 51, 2, 102},
                      {"unload", 1, 0, 0}}},
        TimelineCase{"oneSecondSlot8", 1, 8, false,
                     {{"up", 128, 15500, 2800},
                      {"arrive", 1, 2800, 2800},
                      {"rest", 99, 0, 0},
                      {"leave", 1, 2900, 2900},
                      {"down", 134, 3000, 16300},
                      {"unload", 1, 0, 0}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AlertTimelineTest, AFadePopupStartsInvisibleAndTopmostAtItsRestingPlace) {
    const AlertTimeline fade(AlertTiming::forSeconds(4), fullHd(), 3, true);
    AlertStep expected;
    expected.top = 15600 - 3 * 1600;
    expected.transparency = 100;
    expected.topMost = true;
    EXPECT_EQ(fade.start(), expected);

    const AlertTimeline slide(AlertTiming::forSeconds(4), fullHd(), 3, false);
    AlertStep below;
    below.top = 15600;  // just below the work area, behind the panel
    EXPECT_EQ(slide.start(), below);
}

TEST(AlertTimelineTest, AClickDuringTheSlideInSlidesOutFromThereAndNeverComesOnTop) {
    AlertTimeline timeline(AlertTiming::forSeconds(4), fullHd(), 1, false);
    const auto run = phases(timeline, 100000, 11, [](AlertTimeline& t) { t.click(); });
    EXPECT_THAT(run, ElementsAreArray(std::vector<Phase>{
                         {"up", 10, 15550, 15100}, {"down", 23, 15150, 16250}, {"unload", 1, 0, 0}}));
}

TEST(AlertTimelineTest, AClickDuringTheFadeInFadesOutFromTheLevelReached) {
    AlertTimeline timeline(AlertTiming::forSeconds(4), fullHd(), 1, true);
    const auto run = phases(timeline, 100000, 21, [](AlertTimeline& t) { t.click(); });
    EXPECT_THAT(run, ElementsAreArray(std::vector<Phase>{
                         {"fade in", 20, 98, 60}, {"fade out", 21, 62, 102}, {"unload", 1, 0, 0}}));
}

TEST(AlertTimelineTest, AClickWhileShowingStartsTheSlideOut) {
    AlertTimeline timeline(AlertTiming::forSeconds(4), fullHd(), 1, false);
    const auto run = phases(timeline, 100000, 101, [](AlertTimeline& t) { t.click(); });
    ASSERT_GE(run.size(), 4u);
    EXPECT_EQ(run[2], (Phase{"rest", 67, 0, 0}));
    EXPECT_EQ(run[3], (Phase{"leave", 1, 14050, 14050}));
}

TEST(AlertTimelineTest, WaitingPopups) {
    struct Case {
        std::int32_t seconds;
        bool clickCloses;
    };
    for (const Case c : {Case{0, true}, Case{-1, false}, Case{-5, false}}) {
        SCOPED_TRACE(c.seconds);
        const AlertTiming timing = AlertTiming::forSeconds(c.seconds);
        EXPECT_TRUE(timing.waitForClose);
        EXPECT_EQ(timing.showsClickLine(), c.seconds == 0);
        for (const bool fade : {false, true}) {
            AlertTimeline timeline(timing, fullHd(), 1, fade);
            EXPECT_EQ(timeline.labelTop(), 5);
            // It never counts down by itself.
            const auto resting = phases(timeline, 5000);
            EXPECT_EQ(resting.back().kind, "rest");
            EXPECT_EQ(timeline.TicksLeft, 1);

            timeline.click();
            timeline.setCloseActivate(false);  // does nothing
            EXPECT_EQ(timeline.TicksLeft, c.clickCloses ? 0 : 1);
            timeline.setCloseActivate(true);  // closes whatever the mode
            EXPECT_EQ(timeline.TicksLeft, 0);
            EXPECT_EQ(phases(timeline).back().kind, "unload");
        }
    }
    EXPECT_EQ(AlertTimeline(AlertTiming::forSeconds(4), fullHd(), 1, false).labelTop(), 10);
}

TEST(AlertTimelineTest, DisplaySecondsBeyondTheRangeAreRefused) {
    EXPECT_EQ(AlertTiming::forSeconds(21474836).ticksLeft, 2147483600);
    EXPECT_THROW(AlertTiming::forSeconds(21474837), std::overflow_error);
    EXPECT_THROW(AlertTiming::forSeconds(std::numeric_limits<std::int32_t>::max()), std::overflow_error);
    EXPECT_EQ(AlertTiming::forSeconds(std::numeric_limits<std::int32_t>::min()).ticksLeft, 1);
}

TEST(AlertTimelineTest, ARestingPlaceAboveTheScreenIsHeldAtItsTop) {
    // A 200-pixel screen: slot 2 would rest 200 twips above it.
    const auto small = AlertPlacement::forScreen(ScreenArea{QRect(0, 0, 800, 200), QRect(0, 0, 800, 200), {15, 15}});
    AlertTimeline slide(AlertTiming::forSeconds(1), small, 2, false);
    const auto run = phases(slide);
    ASSERT_GE(run.size(), 2u);
    EXPECT_EQ(run[0], (Phase{"up", 30, 2900, 0}));
    EXPECT_EQ(run[1], (Phase{"arrive", 1, 0, 0}));

    const AlertTimeline fade(AlertTiming::forSeconds(1), small, 2, true);
    EXPECT_EQ(fade.start().top, 0);
}

TEST(AlertTimelineTest, AnUnloadedTimelineStaysUnloaded) {
    AlertTimeline timeline(AlertTiming::forSeconds(1), fullHd(), 1, true);
    phases(timeline);
    EXPECT_TRUE(timeline.unloaded());
    EXPECT_TRUE(timeline.tick().unload);
}

}  // namespace
}  // namespace zent::alerts
