#include "GraphModel.h"
#include "MainWindowModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace zent::graph {
namespace {

using Positions = std::vector<std::int16_t>;

Positions every(int first, int step, int count) {
    Positions positions;
    for (int i = 0; i < count; ++i) positions.push_back(static_cast<std::int16_t>(first + i * step));
    return positions;
}

TEST(graphGrid, MainWindowGridAtFifteenAndTwelveTwipsPerPixel) {
    const struct {
        double twipsPerPixel;
        Positions horizontal;
        Positions vertical;
    } cases[] = {
        {15, {4452, 3552, 2652, 1752, 852}, every(149, 150, 64)},
        {12, {4452, 3732, 3012, 2292, 1572, 852, 132}, every(119, 120, 80)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twipsPerPixel);
        const GraphScene scene = test::mainWindowModel(c.twipsPerPixel).scene();
        EXPECT_EQ(scene.horizontalLines, c.horizontal);
        EXPECT_EQ(scene.verticalLines, c.vertical);
        EXPECT_EQ(scene.verticalLines.back(), 9599);
    }
}

TEST(graphGrid, NewControlHasElevenRowsAndEighteenColumns) {
    const GraphModel model(TwipsPerPixel{15, 15});
    EXPECT_FLOAT_EQ(model.innerWidth(), 2715.0f);
    EXPECT_FLOAT_EQ(model.innerHeight(), 1635.0f);
    const GraphScene scene = model.scene();
    EXPECT_EQ(scene.horizontalLines, every(1635, -150, 11));
    EXPECT_EQ(scene.verticalLines, every(149, 150, 18));
    EXPECT_TRUE(scene.segments.empty());
}

TEST(graphGrid, TheTopGetsALineOnlyWhenTheStepsReachIt) {
    GraphModel model(TwipsPerPixel{15, 15});
    model.setPictureScaleHeight(1500.0f);
    EXPECT_EQ(model.scene().horizontalLines, every(1500, -150, 11));
}

TEST(graphGrid, SpacingsBelowHalfAUnitDrawNoLinesInTheirDirection) {
    // 10 pixels are about 0.1 inch, which rounds to 0.
    GraphModel model(TwipsPerPixel{15, 15});
    ASSERT_EQ(model.setScaleMode(5), GraphStatus::Ok);
    const GraphScene scene = model.scene();
    EXPECT_TRUE(scene.horizontalLines.empty());
    EXPECT_TRUE(scene.verticalLines.empty());
}

TEST(graphGrid, LineCountsStayBoundedOnAHugeDrawingArea) {
    GraphModel model(TwipsPerPixel{15, 15});
    ASSERT_EQ(model.setScaleMode(3), GraphStatus::Ok);
    model.setPictureScaleWidth(1e30f);
    model.setPictureScaleHeight(1e30f);
    ASSERT_EQ(model.setGridSpaceX(1.0f), GraphStatus::Ok);
    ASSERT_EQ(model.setGridSpaceY(1.0f), GraphStatus::Ok);
    const GraphScene scene = model.scene();
    EXPECT_EQ(scene.horizontalLines.size(), 32768u);
    EXPECT_EQ(scene.verticalLines.size(), 32768u);
    EXPECT_EQ(scene.verticalLines.front(), 0);
    EXPECT_EQ(scene.verticalLines.back(), 32767);
}

TEST(graphGrid, ANegativeDrawingAreaHasNoGrid) {
    GraphModel model(TwipsPerPixel{15, 15});
    model.setPictureScaleWidth(-2715.0f);
    model.setPictureScaleHeight(-1635.0f);
    const GraphScene scene = model.scene();
    EXPECT_TRUE(scene.horizontalLines.empty());
    EXPECT_TRUE(scene.verticalLines.empty());
}

}  // namespace
}  // namespace zent::graph
