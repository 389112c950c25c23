#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "AlertClock.h"

namespace zent::alerts {
namespace {

using ::testing::ElementsAre;

struct Recorder final : AlertClock::Client {
    Recorder(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void clockTick() override {
        log.push_back(name);
        if (onTick) onTick();
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<void()> onTick;
};

TEST(AlertClockTest, OneTimerTicksEveryPopupInTheOrderTheyCame) {
    AlertClock clock;
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log), c("c", log);
    EXPECT_FALSE(clock.running());
    clock.add(&b);
    clock.add(&a);
    clock.add(&c);
    clock.add(&a);  // once only
    EXPECT_TRUE(clock.running());
    clock.tickAll();
    EXPECT_THAT(log, ElementsAre("b", "a", "c"));

    clock.remove(&b);
    clock.remove(&a);
    clock.remove(&c);
    EXPECT_FALSE(clock.running());  // no timer while no popup lives
}

TEST(AlertClockTest, PopupsLeavingOrComingDuringATick) {
    AlertClock clock;
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log), c("c", log), late("late", log);
    clock.add(&a);
    clock.add(&b);
    clock.add(&c);
    // a unloads b and starts another popup within its own tick.
    a.onTick = [&] {
        clock.remove(&b);
        clock.add(&late);
    };
    clock.tickAll();
    EXPECT_THAT(log, ElementsAre("a", "c"));
    EXPECT_EQ(clock.liveCount(), 3u);
    a.onTick = nullptr;
    log.clear();
    clock.tickAll();
    EXPECT_THAT(log, ElementsAre("a", "c", "late"));
}

TEST(AlertClockTest, ATickThatFailsDoesNotStopTheOthers) {
    AlertClock clock;
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log);
    a.onTick = [] { throw std::runtime_error("broken"); };
    clock.add(&a);
    clock.add(&b);
    clock.tickAll();
    clock.tickAll();
    EXPECT_THAT(log, ElementsAre("a", "b", "a", "b"));
}

}  // namespace
}  // namespace zent::alerts
