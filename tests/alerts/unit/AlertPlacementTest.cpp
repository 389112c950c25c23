#include <gmock/gmock.h>

#include "AlertPlacement.h"

namespace zent::alerts {
namespace {

struct PlacementCase {
    const char* name;
    ScreenArea screen;
    std::int32_t workAreaBottom;
    std::int32_t workAreaRight;
    std::int32_t screenHeight;
    QRect belowWorkArea;  // the window at its start, just below the work area
    QRect slot1;          // the window resting in slot 1
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class AlertPlacementTable : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(AlertPlacementTable, StandsAtTheLowerRightOfItsScreen) {
    const auto& c = GetParam();
    const AlertPlacement p = AlertPlacement::forScreen(c.screen);
    EXPECT_EQ(p.workAreaBottom, c.workAreaBottom);
    EXPECT_EQ(p.workAreaRight, c.workAreaRight);
    EXPECT_EQ(p.screenHeight, c.screenHeight);
    EXPECT_EQ(p.windowRect(p.workAreaBottom), c.belowWorkArea);
    EXPECT_EQ(p.windowRect(p.workAreaBottom - AlertPlacement::kHeight), c.slot1);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, AlertPlacementTable,
    ::testing::Values(
        // The work area's right and bottom edges are the first pixels outside it.
        PlacementCase{"panelBelow", {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), {15, 15}},
                      15600, 28800, 16200, QRect(1760, 1040, 160, 107), QRect(1760, 933, 160, 107)},
        PlacementCase{"panelRight", {QRect(0, 0, 1280, 1024), QRect(0, 0, 1232, 1024), {15, 15}},
                      15360, 18480, 15360, QRect(1072, 1024, 160, 107), QRect(1072, 917, 160, 107)},
        // A screen left of the first one, and one above it.
        PlacementCase{"screenOnTheLeft", {QRect(-1920, 0, 1920, 1080), QRect(-1920, 0, 1920, 1040), {15, 15}},
                      15600, 28800, 16200, QRect(-160, 1040, 160, 107), QRect(-160, 933, 160, 107)},
        PlacementCase{"screenAbove", {QRect(0, -1080, 1920, 1080), QRect(0, -1080, 1920, 1040), {15, 15}},
                      15600, 28800, 16200, QRect(1760, -40, 160, 107), QRect(1760, -147, 160, 107)},
        PlacementCase{"panelOnTopOfASecondScreen", {QRect(1920, 0, 1280, 1024), QRect(1920, 32, 1280, 992), {15, 15}},
                      15360, 19200, 15360, QRect(3040, 1024, 160, 107), QRect(3040, 917, 160, 107)},
        // 144 dpi: 10 twips to a pixel.
        PlacementCase{"dpi144", {QRect(0, 0, 2880, 1620), QRect(0, 0, 2880, 1560), {10, 10}},
                      15600, 28800, 16200, QRect(2640, 1560, 240, 160), QRect(2640, 1400, 240, 160)}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zent::alerts
