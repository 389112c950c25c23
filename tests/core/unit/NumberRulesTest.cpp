#include <gtest/gtest.h>

#include "IntervalTimer.h"
#include "MonitorCore.h"
#include "NumberText.h"

namespace zent::test {
namespace {

TEST(NumberRulesTest, OpenFlagIsTheWholeTextAsANumber) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {{"1", 1}, {"01", 1}, {"1.0", 1}, {" 1 ", 1}, {"0", 0}, {"2", 2},
                          {"", std::nullopt}, {"abc", std::nullopt}, {"1a", std::nullopt}, {"-", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(core::wholeTextNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberRulesTest, MonitorPeriodIsTheLeadingNumberTimes1000HalvesToEven) {
    struct Case {
        const char* time;
        long long ms;
    };
    const Case cases[] = {{"10", 10000},     {"60", 60000},   {"70", 70000}, {"0", 0},        {"abc", 0},
                          {"", 0},           {"-5", -5000},   {"1.5", 1500}, {"12abc", 12000}, {"0.0005", 0},
                          {"0.0015", 2},     {"  3", 3000},   {"1e3", 1000000}};
    for (const auto& c : cases) EXPECT_EQ(core::monitorPeriod(c.time), c.ms) << '"' << c.time << '"';
}

TEST(NumberRulesTest, TimerRefusesPeriodsOutsideItsRangeAndKeepsThePrevious) {
    core::IntervalTimer timer;
    EXPECT_TRUE(timer.setInterval(10000));
    EXPECT_FALSE(timer.setInterval(core::monitorPeriod("70")));
    EXPECT_EQ(timer.interval(), 10000);
    EXPECT_FALSE(timer.setInterval(core::monitorPeriod("-5")));
    EXPECT_EQ(timer.interval(), 10000);
    EXPECT_TRUE(timer.setInterval(core::monitorPeriod("60")));
    EXPECT_EQ(timer.interval(), 60000);
    EXPECT_TRUE(timer.setInterval(core::monitorPeriod("abc")));
    EXPECT_EQ(timer.interval(), 0);
    EXPECT_FALSE(timer.ticking());
    timer.setInterval(100);
    EXPECT_TRUE(timer.ticking());
    timer.setEnabled(false);
    EXPECT_FALSE(timer.ticking());
}

TEST(NumberRulesTest, UptimeTextNeverWrapsAndPadsToTwoDigits) {
    struct Case {
        std::uint64_t ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"},
        {(1 * 3600 + 2 * 60 + 3) * 1000ULL, "01:02:03"},
        {(9 * 3600 + 30 * 60 + 15) * 1000ULL + 999, "09:30:15"},
        {(123 * 3600 + 4 * 60 + 5) * 1000ULL, "123:04:05"},
        {(1ULL << 31) + 1000, "596:31:24"},
        {(1ULL << 32) * 3, "3579:08:21"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::uptimeText(c.ms), std::string("Windows起動の経過時間 ") + c.text) << c.ms;
}

}  // namespace
}  // namespace zent::test
