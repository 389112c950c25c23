#include "GraphModel.h"
#include "ScaleMode.h"

#include <gtest/gtest.h>

namespace zent::graph {
namespace {

struct ConversionCase {
    double twipsPerPixel;
    ScaleMode mode;
    float horizontal;  // what 10 pixels are in the mode, across
    float vertical;    // and down
};

// 10 pixels in every fixed mode, at 15 twips per pixel (96 DPI) and 12 (120 DPI).
const ConversionCase kConversions[] = {
    {15, ScaleMode::Twips, 150.0f, 150.0f},
    {15, ScaleMode::Points, 7.5f, 7.5f},
    {15, ScaleMode::Pixels, 10.0f, 10.0f},
    {15, ScaleMode::Characters, 1.25f, 0.625f},
    {15, ScaleMode::Inches, 0.10416667f, 0.10416667f},
    {15, ScaleMode::Millimetres, 2.6458333f, 2.6458333f},
    {15, ScaleMode::Centimetres, 0.26458333f, 0.26458333f},
    {12, ScaleMode::Twips, 120.0f, 120.0f},
    {12, ScaleMode::Points, 6.0f, 6.0f},
    {12, ScaleMode::Pixels, 10.0f, 10.0f},
    {12, ScaleMode::Characters, 1.0f, 0.5f},
    {12, ScaleMode::Inches, 0.083333333f, 0.083333333f},
    {12, ScaleMode::Millimetres, 2.1166667f, 2.1166667f},
    {12, ScaleMode::Centimetres, 0.21166667f, 0.21166667f},
};

TEST(graphScaleMode, TenPixelsInEachModeAndBack) {
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(testing::Message() << "tpp " << c.twipsPerPixel << " mode " << static_cast<int>(c.mode));
        const TwipsPerPixel tpp{c.twipsPerPixel, c.twipsPerPixel};
        EXPECT_FLOAT_EQ(pixelsToUnits(10.0, c.mode, Axis::Horizontal, tpp), c.horizontal);
        EXPECT_FLOAT_EQ(pixelsToUnits(10.0, c.mode, Axis::Vertical, tpp), c.vertical);
        EXPECT_FLOAT_EQ(unitsToPixels(c.horizontal, c.mode, Axis::Horizontal, tpp), 10.0f);
        EXPECT_FLOAT_EQ(unitsToPixels(c.vertical, c.mode, Axis::Vertical, tpp), 10.0f);
    }
}

TEST(graphScaleMode, TheGraphsSizesReadAndWriteInItsScaleMode) {
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(testing::Message() << "tpp " << c.twipsPerPixel << " mode " << static_cast<int>(c.mode));
        GraphModel model(TwipsPerPixel{c.twipsPerPixel, c.twipsPerPixel});
        ASSERT_EQ(model.setScaleMode(static_cast<std::int32_t>(c.mode)), GraphStatus::Ok);
        // The stored pixels (10, 10, 2) are what changes with the mode, not the pixels.
        EXPECT_FLOAT_EQ(model.gridSpaceX(), c.horizontal);
        EXPECT_FLOAT_EQ(model.gridSpaceY(), c.vertical);
        EXPECT_FLOAT_EQ(model.gridStep(), c.horizontal / 5.0f);
        EXPECT_FLOAT_EQ(model.gridSpaceXPixels(), 10.0f);
        // Writing three times the value stores three times the pixels.
        ASSERT_EQ(model.setGridSpaceX(c.horizontal * 3.0f), GraphStatus::Ok);
        ASSERT_EQ(model.setGridSpaceY(c.vertical * 3.0f), GraphStatus::Ok);
        EXPECT_FLOAT_EQ(model.gridSpaceXPixels(), 30.0f);
        EXPECT_FLOAT_EQ(model.gridSpaceYPixels(), 30.0f);
    }
}

TEST(graphScaleMode, TwipsAreTheDefaultAndThreeHundredTwipsStoreTwentyPixels) {
    GraphModel model(TwipsPerPixel{15, 15});
    EXPECT_EQ(model.scaleMode(), 1);
    EXPECT_FLOAT_EQ(model.gridSpaceX(), 150.0f);
    ASSERT_EQ(model.setGridSpaceX(300.0f), GraphStatus::Ok);
    EXPECT_FLOAT_EQ(model.gridSpaceXPixels(), 20.0f);
}

TEST(graphScaleMode, UnequalPixelDensitiesConvertEachAxisWithItsOwn) {
    GraphModel model(TwipsPerPixel{15, 12});
    EXPECT_FLOAT_EQ(model.gridSpaceX(), 150.0f);
    EXPECT_FLOAT_EQ(model.gridSpaceY(), 120.0f);
}

TEST(graphScaleMode, TwipsPerPixelComeFromTheLogicalDpi) {
    const TwipsPerPixel standard = TwipsPerPixel::fromDpi(96, 120);
    EXPECT_DOUBLE_EQ(standard.x, 15.0);
    EXPECT_DOUBLE_EQ(standard.y, 12.0);
    const TwipsPerPixel unknown = TwipsPerPixel::fromDpi(0, -1);
    EXPECT_DOUBLE_EQ(unknown.x, 15.0);
    EXPECT_DOUBLE_EQ(unknown.y, 15.0);
}

TEST(graphScaleMode, TheUserScaleKeepsTheUnitOfTheModeBeforeIt) {
    GraphModel model(TwipsPerPixel{15, 15});
    ASSERT_EQ(model.setScaleMode(3), GraphStatus::Ok);
    ASSERT_EQ(model.setScaleMode(0), GraphStatus::Ok);
    EXPECT_EQ(model.scaleMode(), 0);
    EXPECT_FLOAT_EQ(model.gridSpaceX(), 10.0f);
    ASSERT_EQ(model.setScaleMode(0), GraphStatus::Ok);
    EXPECT_FLOAT_EQ(model.gridSpaceX(), 10.0f);
}

TEST(graphScaleMode, AFixedModeReplacesThePicturesUserScale) {
    GraphModel model(TwipsPerPixel{15, 15});
    model.setPictureSize(645, 37);
    model.setPictureScaleWidth(9615.0f);
    model.setPictureScaleHeight(4452.213f);
    ASSERT_EQ(model.setScaleMode(3), GraphStatus::Ok);
    EXPECT_EQ(model.pictureScaleMode(), ScaleMode::Pixels);
    EXPECT_FLOAT_EQ(model.innerWidth(), 641.0f);
    EXPECT_FLOAT_EQ(model.innerHeight(), 33.0f);
    ASSERT_EQ(model.setScaleMode(4), GraphStatus::Ok);
    EXPECT_FLOAT_EQ(model.innerWidth(), 641.0f * 15.0f / 120.0f);
    EXPECT_FLOAT_EQ(model.innerHeight(), 33.0f * 15.0f / 240.0f);
    // The user scale freezes the extent it finds, whatever the size afterwards.
    ASSERT_EQ(model.setScaleMode(0), GraphStatus::Ok);
    model.setPictureSize(1000, 100);
    EXPECT_FLOAT_EQ(model.innerWidth(), 641.0f * 15.0f / 120.0f);
}

TEST(graphScaleMode, ReadingTheScaleModeLeavesThePicturesScaleAlone) {
    GraphModel model(TwipsPerPixel{15, 15});
    model.setPictureScaleWidth(9615.0f);
    ASSERT_EQ(model.setControlScaleMode(3), GraphStatus::Ok);
    EXPECT_EQ(model.pictureScaleMode(), ScaleMode::User);
    EXPECT_FLOAT_EQ(model.innerWidth(), 9615.0f);
    EXPECT_FLOAT_EQ(model.gridStep(), 2.0f);
}

}  // namespace
}  // namespace zent::graph
