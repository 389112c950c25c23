#include "GraphWidgetFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zent::graph {
namespace {

using test::kBlack;
using test::kBlue;
using test::kLightCyan;

// The frame of border style 1 is 2 pixels wide; interior pixel (x, y) is image pixel
// (x + 2, y + 2).
QColor interiorPixel(const graphMove& graph, int x, int y) { return graph.picture().pixelColor(x + 2, y + 2); }

TEST(graphMoveRender, NewControlIsBlackWithADarkGreenGridEveryTenPixelsAndNoLine) {
    graphMove graph(TwipsPerPixel{15, 15});
    graph.show();
    ASSERT_EQ(graph.picture().size(), QSize(185, 113));
    const QColor darkGreen(0, 128, 0);
    // Down a column between grid lines, and along a row between them: a line on every
    // tenth pixel. The bottom line lies on the bottom edge, just below the interior.
    for (int y = 0; y < 109; ++y) {
        EXPECT_EQ(interiorPixel(graph, 5, y), y % 10 == 9 ? darkGreen : kBlack) << "row " << y;
    }
    for (int x = 0; x < 181; ++x) {
        EXPECT_EQ(interiorPixel(graph, x, 5), x % 10 == 9 ? darkGreen : kBlack) << "column " << x;
    }
    const QColor lineColor(0, 255, 0);
    for (int y = 0; y < 113; ++y) {
        for (int x = 0; x < 185; ++x) ASSERT_NE(graph.picture().pixelColor(x, y), lineColor);
    }
}

TEST(graphMoveRender, MainWindowDrawsTheNewestSampleAtTheRightEdgeOverItsGrid) {
    const struct {
        float value;
        int row;  // interior row of the value's line
    } cases[] = {{100000.0f, 0}, {50000.0f, 16}, {25000.0f, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto graph = test::mainWindowGraph();
        ASSERT_EQ(graph->picture().size(), QSize(645, 37));
        for (int n = 0; n < 3; ++n) ASSERT_TRUE(graph->setValue(c.value));
        // The last interior column, on the newest sample's row.
        EXPECT_EQ(interiorPixel(*graph, 640, c.row), kLightCyan);
        EXPECT_NE(interiorPixel(*graph, 640, c.row + 4), kLightCyan);
        // Bottom grid line (y 4452 of 4452.213 units) on the last row, the first vertical
        // line (x 149 of 9615 units) in column 9; black between them.
        EXPECT_EQ(interiorPixel(*graph, 5, 32), kBlue);
        EXPECT_EQ(interiorPixel(*graph, 5, 6), kBlue);
        EXPECT_EQ(interiorPixel(*graph, 9, 20), kBlue);
        EXPECT_EQ(interiorPixel(*graph, 5, 20), kBlack);
    }
}

TEST(graphMoveRender, ARefusedSampleLeavesThePictureAsItWas) {
    auto graph = test::mainWindowGraph();
    ASSERT_TRUE(graph->setValue(40000.0f));
    const QImage before = graph->picture();
    EXPECT_FALSE(graph->setValue(100001.0f));
    EXPECT_FALSE(graph->setValue(-1.0f));
    EXPECT_FALSE(graph->setValue(std::nanf("")));
    EXPECT_EQ(graph->picture(), before);
    EXPECT_EQ(graph->model().samples().size(), 2u);
}

TEST(graphMoveRender, ColoursAndRangeShowAtTheNextRedraw) {
    auto graph = test::mainWindowGraph();
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(graph->setValue(50000.0f));
    const QColor yellow(255, 255, 0);
    const QColor red(255, 0, 0);
    graph->setGridColor(0x00FFFF);
    graph->setGraphColor(0x0000FF);
    graph->setMaxValue(200000.0f);
    EXPECT_EQ(interiorPixel(*graph, 5, 32), kBlue);
    EXPECT_EQ(interiorPixel(*graph, 640, 16), kLightCyan);
    ASSERT_TRUE(graph->setValue(50000.0f));
    EXPECT_EQ(interiorPixel(*graph, 5, 32), yellow);
    // 50000 of 200000 now lies three quarters down.
    EXPECT_EQ(interiorPixel(*graph, 640, 24), red);
}

bool holdsColour(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour) return true;
        }
    }
    return false;
}

TEST(graphMoveRender, MeetingBoundsDrawTheGridButNoLine) {
    auto graph = test::mainWindowGraph();
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(graph->setValue(50000.0f));
    ASSERT_TRUE(holdsColour(graph->picture(), kLightCyan));
    // Min meets Max at 100000: only that value is taken, and the scale has no height.
    ASSERT_EQ(graph->setMinValue(100000.0f), GraphStatus::Ok);
    EXPECT_FALSE(graph->setValue(50000.0f));
    EXPECT_TRUE(graph->setValue(100000.0f));
    EXPECT_FALSE(holdsColour(graph->picture(), kLightCyan));
    EXPECT_EQ(interiorPixel(*graph, 5, 32), kBlue);
    EXPECT_EQ(interiorPixel(*graph, 9, 20), kBlue);
    EXPECT_EQ(interiorPixel(*graph, 5, 20), kBlack);
    // Any other redraw draws the same.
    ASSERT_EQ(graph->setGridSpaceX(150.0f), GraphStatus::Ok);
    EXPECT_FALSE(holdsColour(graph->picture(), kLightCyan));
    // Moving Min away again brings the line back at the next sample.
    ASSERT_EQ(graph->setMinValue(0.0f), GraphStatus::Ok);
    ASSERT_TRUE(graph->setValue(100000.0f));
    EXPECT_EQ(interiorPixel(*graph, 640, 0), kLightCyan);
}

TEST(graphMoveRender, ResizingKeepsTheUserScaleAndRedrawsAtTheNewSize) {
    auto graph = test::mainWindowGraph();
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(graph->setValue(50000.0f));
    graph->resize(2000, 37);
    EXPECT_EQ(graph->picture().size(), QSize(2000, 37));
    EXPECT_FLOAT_EQ(graph->innerWidth(), 9615.0f);
    EXPECT_EQ(interiorPixel(*graph, 1995, 16), kLightCyan);
    // x 149 of 9615 units across 1996 pixels is column 30.
    EXPECT_EQ(interiorPixel(*graph, 30, 20), kBlue);
}

TEST(graphMoveRender, SystemBackColourComesFromThePalette) {
    graphMove graph(TwipsPerPixel{15, 15});
    graph.UserControl_ReadProperties(PropertyBag{});
    QPalette palette = graph.palette();
    palette.setColor(QPalette::Button, QColor(10, 20, 30));
    graph.setPalette(palette);
    graph.show();
    EXPECT_EQ(graph.BackColor(), static_cast<std::int32_t>(0x8000000Fu));
    EXPECT_EQ(interiorPixel(graph, 5, 5), QColor(10, 20, 30));
}

TEST(graphMoveRender, WithoutBorderTheInteriorIsTheWholePicture) {
    auto graph = test::mainWindowGraph();
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(graph->setValue(100000.0f));
    ASSERT_EQ(graph->setBorderStyle(0), GraphStatus::Ok);
    EXPECT_EQ(graph->model().interiorWidth(), 645);
    EXPECT_EQ(graph->picture().pixelColor(644, 0), kLightCyan);
}

}  // namespace
}  // namespace zent::graph
