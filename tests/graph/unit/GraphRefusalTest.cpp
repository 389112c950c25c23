#include "GraphModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace zent::graph {
namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNan = std::numeric_limits<float>::quiet_NaN();

// Everything a write could change, to check that a refused one changes nothing.
struct Snapshot {
    explicit Snapshot(const GraphModel& m)
        : scaleMode(m.scaleMode()), spaceX(m.gridSpaceXPixels()), spaceY(m.gridSpaceYPixels()),
          step(m.gridStepPixels()), maxValue(m.maxValue()), minValue(m.minValue()), backColor(m.backColor()),
          graphColor(m.graphColor()), borderStyle(m.borderStyle()), pictureMode(m.pictureScaleMode()),
          innerWidth(m.innerWidth()), innerHeight(m.innerHeight()) {}
    std::int32_t scaleMode;
    float spaceX, spaceY, step, maxValue, minValue;
    std::int32_t backColor, graphColor, borderStyle;
    ScaleMode pictureMode;
    float innerWidth, innerHeight;
    bool operator==(const Snapshot&) const = default;
};

struct RefusalCase {
    std::string name;
    std::function<GraphStatus(GraphModel&)> write;
    GraphStatus expected;
};

TEST(graphRefusal, WritesThatWouldStallOrPoisonTheGraphAreRefusedAndChangeNothing) {
    const std::vector<RefusalCase> cases = {
        {"step 0", [](GraphModel& m) { return m.setGridStep(0.0f); }, GraphStatus::InvalidPropertyValue},
        {"step negative", [](GraphModel& m) { return m.setGridStep(-30.0f); }, GraphStatus::InvalidPropertyValue},
        {"step not a number", [](GraphModel& m) { return m.setGridStep(kNan); }, GraphStatus::InvalidPropertyValue},
        {"step infinite", [](GraphModel& m) { return m.setGridStep(kInf); }, GraphStatus::InvalidPropertyValue},
        {"step vanishing in pixels", [](GraphModel& m) { return m.setGridStep(1e-45f); },
         GraphStatus::InvalidPropertyValue},
        {"step pixels 0", [](GraphModel& m) { return m.setGridStepPixels(0.0f); }, GraphStatus::InvalidPropertyValue},
        {"space x 0", [](GraphModel& m) { return m.setGridSpaceX(0.0f); }, GraphStatus::InvalidPropertyValue},
        {"space x negative", [](GraphModel& m) { return m.setGridSpaceX(-1.0f); }, GraphStatus::InvalidPropertyValue},
        {"space x infinite", [](GraphModel& m) { return m.setGridSpaceXPixels(kInf); },
         GraphStatus::InvalidPropertyValue},
        {"space y 0", [](GraphModel& m) { return m.setGridSpaceY(0.0f); }, GraphStatus::InvalidPropertyValue},
        {"space y not a number", [](GraphModel& m) { return m.setGridSpaceYPixels(kNan); },
         GraphStatus::InvalidPropertyValue},
        {"range with equal bounds", [](GraphModel& m) { return m.setValueRange(7.0f, 7.0f); },
         GraphStatus::InvalidPropertyValue},
        {"max not a number", [](GraphModel& m) { return m.setMaxValue(kNan); }, GraphStatus::InvalidPropertyValue},
        {"min infinite", [](GraphModel& m) { return m.setMinValue(-kInf); }, GraphStatus::InvalidPropertyValue},
        {"range too wide", [](GraphModel& m) { return m.setValueRange(3e38f, -3e38f); },
         GraphStatus::InvalidPropertyValue},
        {"inner width 0", [](GraphModel& m) { return m.setPictureScaleWidth(0.0f); },
         GraphStatus::InvalidPropertyValue},
        {"inner height infinite", [](GraphModel& m) { return m.setPictureScaleHeight(kInf); },
         GraphStatus::InvalidPropertyValue},
        {"border style 2", [](GraphModel& m) { return m.setBorderStyle(2); }, GraphStatus::InvalidPropertyValue},
        {"border style beyond 16 bits", [](GraphModel& m) { return m.setBorderStyle(65537); }, GraphStatus::Overflow},
        {"scale mode 8", [](GraphModel& m) { return m.setScaleMode(8); }, GraphStatus::InvalidPropertyValue},
        {"scale mode -1", [](GraphModel& m) { return m.setScaleMode(-1); }, GraphStatus::InvalidPropertyValue},
        {"scale mode beyond 16 bits", [](GraphModel& m) { return m.setScaleMode(-40000); }, GraphStatus::Overflow},
        {"back colour neither plain nor system", [](GraphModel& m) { return m.setBackColor(0x01000000); },
         GraphStatus::InvalidPropertyValue},
        {"graph colour unknown system colour", [](GraphModel& m) { return m.setGraphColor(static_cast<std::int32_t>(0x80000040u)); },
         GraphStatus::InvalidPropertyValue},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        GraphModel model(TwipsPerPixel{15, 15});
        const Snapshot before(model);
        EXPECT_EQ(c.write(model), c.expected);
        EXPECT_TRUE(Snapshot(model) == before);
    }
}

TEST(graphRefusal, BoundsMayCrossAndMeet) {
    GraphModel model(TwipsPerPixel{15, 15});
    EXPECT_EQ(model.setMinValue(200.0f), GraphStatus::Ok);
    EXPECT_EQ(model.setMaxValue(200.0f), GraphStatus::Ok);
    EXPECT_EQ(model.setMaxValue(300.0f), GraphStatus::Ok);
    EXPECT_EQ(model.setBackColor(static_cast<std::int32_t>(0x8000000Fu)), GraphStatus::Ok);
    EXPECT_EQ(model.setBorderStyle(0), GraphStatus::Ok);
    EXPECT_EQ(model.framePixels(), 0);
}

}  // namespace
}  // namespace zent::graph
