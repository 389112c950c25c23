#include "GraphModel.h"
#include "MainWindowModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace zent::graph {
namespace {

using Write = std::function<GraphStatus(GraphModel&)>;

Write maxTo(float value) {
    return [value](GraphModel& m) { return m.setMaxValue(value); };
}

Write minTo(float value) {
    return [value](GraphModel& m) { return m.setMinValue(value); };
}

TEST(graphValueRange, EachBoundWriteStoresItsValueWhateverTheOtherBoundHolds) {
    // From the new control's 0 .. 100; every write is taken, and the pair ends where the
    // last writes put it, whichever order they came in.
    const struct {
        std::string name;
        std::vector<Write> writes;
        float max;
        float min;
    } cases[] = {
        {"max 0, then min -100", {maxTo(0.0f), minTo(-100.0f)}, 0.0f, -100.0f},
        {"min -100, then max 0", {minTo(-100.0f), maxTo(0.0f)}, 0.0f, -100.0f},
        {"min meets max, then max moves up", {minTo(100.0f), maxTo(200.0f)}, 200.0f, 100.0f},
        {"max meets min, then min moves down", {maxTo(0.0f), minTo(-1.0f)}, 0.0f, -1.0f},
        {"both meet at 50, then min moves down", {maxTo(50.0f), minTo(50.0f), minTo(10.0f)}, 50.0f, 10.0f},
        {"min crosses max, then max moves above", {minTo(300.0f), maxTo(400.0f)}, 400.0f, 300.0f},
        {"left meeting", {minTo(100.0f)}, 100.0f, 100.0f},
        {"left crossed", {minTo(150.0f)}, 100.0f, 150.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GraphModel model(TwipsPerPixel{15, 15});
        for (const Write& write : c.writes) EXPECT_EQ(write(model), GraphStatus::Ok);
        EXPECT_EQ(model.maxValue(), c.max);
        EXPECT_EQ(model.minValue(), c.min);
    }
}

TEST(graphValueRange, ABoundThatIsNotANumberIsRefusedWhateverTheOtherBoundHolds) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Write& write : {maxTo(inf), maxTo(nan), minTo(-inf), minTo(nan)}) {
        GraphModel model(TwipsPerPixel{15, 15});
        ASSERT_EQ(model.setMinValue(100.0f), GraphStatus::Ok);  // meeting first changes nothing
        EXPECT_EQ(write(model), GraphStatus::InvalidPropertyValue);
        EXPECT_EQ(model.maxValue(), 100.0f);
        EXPECT_EQ(model.minValue(), 100.0f);
    }
}

TEST(graphValueRange, ARangeWithoutHeightTakesOnlyItsOneValueAndDrawsGridWithoutLine) {
    const struct {
        std::string name;
        float max;
        float min;
        float accepted;  // a sample inside the range
    } cases[] = {
        {"bounds equal", 40000.0f, 40000.0f, 40000.0f},
        {"difference beyond single precision", 3e38f, -3e38f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GraphModel model = test::mainWindowModel(15);
        for (int n = 0; n < 5; ++n) ASSERT_TRUE(model.addSample(40000.0f));
        const GraphScene before = model.scene();
        ASSERT_EQ(before.segments.size(), 5u);
        ASSERT_EQ(model.setMaxValue(c.max), GraphStatus::Ok);
        ASSERT_EQ(model.setMinValue(c.min), GraphStatus::Ok);

        EXPECT_TRUE(model.addSample(c.accepted));
        EXPECT_EQ(model.samples().size(), 7u);
        const GraphScene scene = model.scene();
        EXPECT_TRUE(scene.segments.empty());
        EXPECT_EQ(scene.horizontalLines, before.horizontalLines);
        EXPECT_EQ(scene.verticalLines, before.verticalLines);

        // A usable range again draws every stored sample.
        ASSERT_EQ(model.setValueRange(100000.0f, 0.0f), GraphStatus::Ok);
        EXPECT_EQ(model.scene().segments.size(), 6u);
    }
}

TEST(graphValueRange, MeetingBoundsAcceptOnlyTheirValue) {
    GraphModel model = test::mainWindowModel(15);
    ASSERT_EQ(model.setMinValue(100000.0f), GraphStatus::Ok);
    EXPECT_FALSE(model.addSample(99999.0f));
    EXPECT_FALSE(model.addSample(100001.0f));
    EXPECT_TRUE(model.addSample(100000.0f));
    EXPECT_EQ(model.samples().back(), 100000.0f);
}

}  // namespace
}  // namespace zent::graph
