#include "LineClip.h"

#include <gtest/gtest.h>

namespace zent::graph {
namespace {

TEST(graphLineClip, CutsToTheRectangleKeepingTheSlope) {
    const ClipRect rect{0, 0, 10, 10};
    const struct {
        const char* name;
        double in[4];
        bool visible;
        double out[4];
    } cases[] = {
        {"inside", {1, 1, 9, 5}, true, {1, 1, 9, 5}},
        {"across", {-10, 5, 20, 5}, true, {0, 5, 10, 5}},
        {"diagonal out both ends", {-5, -5, 15, 15}, true, {0, 0, 10, 10}},
        {"backwards", {20, 0, 0, 10}, true, {10, 5, 0, 10}},
        {"steep far outside", {5, -1e9, 5, 1e9}, true, {5, 0, 5, 10}},
        {"left of it", {-5, 0, -1, 10}, false, {-5, 0, -1, 10}},
        {"passes a corner", {-5, 4, 4, -5}, false, {-5, 4, 4, -5}},
        {"a point inside", {3, 3, 3, 3}, true, {3, 3, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
        EXPECT_EQ(clipLine(x1, y1, x2, y2, rect), c.visible);
        EXPECT_NEAR(x1, c.out[0], 1e-6);
        EXPECT_NEAR(y1, c.out[1], 1e-6);
        EXPECT_NEAR(x2, c.out[2], 1e-6);
        EXPECT_NEAR(y2, c.out[3], 1e-6);
    }
}

}  // namespace
}  // namespace zent::graph
