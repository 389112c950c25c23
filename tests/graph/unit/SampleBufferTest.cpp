#include "GraphModel.h"
#include "MainWindowModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zent::graph {
namespace {

TEST(graphSampleBuffer, MainWindowBufferGrowsToItsWidthThenShifts) {
    const struct {
        double twipsPerPixel;
        std::size_t fullLength;  // samples once the width is covered
    } cases[] = {{15, 322}, {12, 402}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twipsPerPixel);
        GraphModel model = test::mainWindowModel(c.twipsPerPixel);
        ASSERT_EQ(model.samples().size(), 1u);
        for (std::size_t n = 1; n < c.fullLength; ++n) {
            ASSERT_TRUE(model.addSample(static_cast<float>(n)));
            ASSERT_EQ(model.samples().size(), n + 1);
        }
        EXPECT_EQ(model.samples().front(), 0.0f);
        // From here on the length stays and the oldest sample drops out.
        for (std::size_t n = c.fullLength; n < c.fullLength + 3; ++n) {
            ASSERT_TRUE(model.addSample(static_cast<float>(n)));
        }
        ASSERT_EQ(model.samples().size(), c.fullLength);
        EXPECT_EQ(model.samples().front(), 3.0f);
        EXPECT_EQ(model.samples()[1], 4.0f);
        EXPECT_EQ(model.samples().back(), static_cast<float>(c.fullLength + 2));
    }
}

TEST(graphSampleBuffer, FirstSampleDrawsOneSegmentFromZeroToTheRightEdge) {
    GraphModel model = test::mainWindowModel(15);
    ASSERT_TRUE(model.addSample(100000.0f));
    const GraphScene scene = model.scene();
    ASSERT_EQ(scene.segments.size(), 1u);
    EXPECT_EQ(scene.segments[0].x1, 9585.0f);
    EXPECT_EQ(scene.segments[0].y1, 4452.213f);
    EXPECT_EQ(scene.segments[0].x2, 9615.0f);
    EXPECT_NEAR(scene.segments[0].y2, 0.0f, 1e-3f);
}

TEST(graphSampleBuffer, FullMainWindowLineStartsJustLeftOfTheEdge) {
    GraphModel model = test::mainWindowModel(15);
    for (int n = 0; n < 400; ++n) ASSERT_TRUE(model.addSample(n % 2 == 0 ? 0.0f : 100000.0f));
    const GraphScene scene = model.scene();
    ASSERT_EQ(scene.segments.size(), 321u);
    EXPECT_FLOAT_EQ(scene.segments.front().x1, -15.0f);
    EXPECT_FLOAT_EQ(scene.segments.front().x2, 15.0f);
    // Each piece starts where the one before ends, 30 units further right.
    for (std::size_t i = 1; i < scene.segments.size(); ++i) {
        ASSERT_EQ(scene.segments[i].x1, scene.segments[i - 1].x2);
        ASSERT_EQ(scene.segments[i].y1, scene.segments[i - 1].y2);
        ASSERT_FLOAT_EQ(scene.segments[i].x2 - scene.segments[i].x1, 30.0f);
    }
    // The newest sample (100000) is on the top edge at the right edge, 0 on the bottom.
    EXPECT_EQ(scene.segments.back().x2, 9615.0f);
    EXPECT_NEAR(scene.segments.back().y2, 0.0f, 1e-3f);
    EXPECT_EQ(scene.segments.back().y1, 4452.213f);
}

TEST(graphSampleBuffer, OnlyFiniteSamplesInsideTheRangeAreTaken) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        bool taken;
    } cases[] = {
        {0.0f, true},
        {100.0f, true},
        {50.5f, true},
        {std::nextafter(0.0f, -1.0f), false},
        {std::nextafter(100.0f, 200.0f), false},
        {-1.0f, false},
        {std::nanf(""), false},
        {inf, false},
        {-inf, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        GraphModel model(TwipsPerPixel{15, 15});
        ASSERT_TRUE(model.addSample(7.0f));
        EXPECT_EQ(model.addSample(c.value), c.taken);
        if (c.taken) {
            EXPECT_EQ(model.samples(), (std::vector<float>{0.0f, 7.0f, c.value}));
        } else {
            EXPECT_EQ(model.samples(), (std::vector<float>{0.0f, 7.0f}));
        }
    }
}

TEST(graphSampleBuffer, MaxBelowMinRefusesEverySample) {
    GraphModel model(TwipsPerPixel{15, 15});
    ASSERT_EQ(model.setValueRange(0.0f, 100.0f), GraphStatus::Ok);
    EXPECT_FALSE(model.addSample(50.0f));
    EXPECT_FALSE(model.addSample(0.0f));
    EXPECT_EQ(model.samples().size(), 1u);
}

TEST(graphSampleBuffer, ALargerStepKeepsTheLengthAndDrawsOldSamplesOffTheLeft) {
    GraphModel model = test::mainWindowModel(15);
    for (int n = 0; n < 321; ++n) ASSERT_TRUE(model.addSample(1.0f));
    ASSERT_EQ(model.samples().size(), 322u);
    ASSERT_EQ(model.setGridStepPixels(4.0f), GraphStatus::Ok);
    ASSERT_TRUE(model.addSample(2.0f));
    EXPECT_EQ(model.samples().size(), 322u);
    EXPECT_FLOAT_EQ(model.scene().segments.front().x1, 9615.0f - 60.0f * 321.0f);
}

TEST(graphSampleBuffer, ANewRangeRescalesTheStoredSamples) {
    GraphModel model = test::mainWindowModel(15);
    ASSERT_TRUE(model.addSample(50000.0f));
    ASSERT_EQ(model.setMaxValue(50000.0f), GraphStatus::Ok);
    EXPECT_NEAR(model.scene().segments.back().y2, 0.0f, 1e-3f);
    ASSERT_EQ(model.setMaxValue(25000.0f), GraphStatus::Ok);
    EXPECT_LT(model.scene().segments.back().y2, 0.0f);  // above the area, cut off
}

TEST(graphSampleBuffer, TheBufferStopsAtTheSixteenBitIndex) {
    GraphModel model = test::mainWindowModel(15);
    ASSERT_EQ(model.setGridStepPixels(1e-3f), GraphStatus::Ok);  // ratio far above the limit
    for (int n = 0; n < 33000; ++n) ASSERT_TRUE(model.addSample(static_cast<float>(n)));
    EXPECT_EQ(model.samples().size(), GraphModel::kMaxSamples);
    EXPECT_EQ(model.samples().back(), 32999.0f);
    EXPECT_EQ(model.samples().front(), 32999.0f - 32766.0f);
    EXPECT_EQ(model.scene().segments.size(), GraphModel::kMaxSamples - 1);
}

}  // namespace
}  // namespace zent::graph
