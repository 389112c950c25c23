#include <gtest/gtest.h>

#include "SecondsText.h"

namespace zent::tools {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(SecondsTextTest, TwoDecimalsHalfToEvenShortestForm) {
    struct Case {
        nanoseconds span;
        const char* text;
    };
    const Case cases[] = {
        {milliseconds(83456), "83.46"},
        {milliseconds(90000), "90"},
        {milliseconds(83455), "83.46"},  // 8345.5 hundredths: to the even 8346
        {milliseconds(83445), "83.44"},  // 8344.5: to the even 8344
        {milliseconds(5), "0"},          // 0.5 hundredths: to 0
        {milliseconds(15), "0.02"},
        {milliseconds(1500), "1.5"},
        {milliseconds(0), "0"},
        {milliseconds(59999), "60"},
        {nanoseconds(1'234'999'999), "1.23"},
        {milliseconds(-2500), "2.5"},
        {std::chrono::hours(30), "108000"},  // a check across midnight and beyond
    };
    for (const Case& c : cases) EXPECT_EQ(secondsText(c.span), c.text) << c.span.count();
}

}  // namespace
}  // namespace zent::tools
