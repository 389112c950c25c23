#include "RoundHalfEven.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zent::graph {
namespace {

TEST(graphRoundHalfEven, HalvesGoToTheEvenNeighbourAndTheRangeIsSixteenBits) {
    const struct {
        double value;
        int expected;
    } cases[] = {
        {148.5, 148},  {149.5, 150},   {0.5, 0},          {-0.5, 0},       {-1.5, -2},
        {2.5, 2},      {149.0, 149},   {149.49999, 149},  {149.50001, 150}, {-2.6, -3},
        {4452.213, 4452}, {32767.4, 32767}, {40000.0, 32767}, {-40000.0, -32768},
        {std::numeric_limits<double>::infinity(), 32767},
        {-std::numeric_limits<double>::infinity(), -32768},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfEven16(c.value), c.expected) << c.value;
    }
}

}  // namespace
}  // namespace zent::graph
