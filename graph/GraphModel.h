#pragma once
#include "GraphScene.h"
#include "GraphStatus.h"
#include "ScaleMode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zent::graph {

// The traffic graph without its widget: the stored properties, the sample buffer, the
// picture's size and drawing scale, and what a redraw draws where.
//
// Spacings and the sample step are stored in pixels and converted to the control's scale
// mode at every read and every use; the drawing uses those numbers directly as picture
// units, so with a user scale on the picture they count in the user scale's units.
class GraphModel {
public:
    // The sample index is a 16-bit number: at most 32767 samples (newest index 32766).
    static constexpr std::size_t kMaxSamples = 32767;
    // The control's size when it is created, in twips.
    static constexpr int kDesignWidthTwips = 2775;
    static constexpr int kDesignHeightTwips = 1695;
    // Width of the sunken frame of border style 1, in pixels on each side.
    static constexpr int kFramePixels = 2;

    explicit GraphModel(TwipsPerPixel tpp = {});

    // Resets the properties of a new control (spacings 10, 10 and step 2 pixels, values
    // 0 to 100, grid dark green, one sample 0) and gives the picture the control's scale.
    void initProperties();

    TwipsPerPixel twipsPerPixel() const { return tpp_; }
    void setTwipsPerPixel(TwipsPerPixel tpp) { tpp_ = tpp; }

    // The control's scale mode. setScaleMode sets the control's mode and then the
    // picture's (a fixed mode replaces the picture's user scale); setControlScaleMode sets
    // the control's only. Both take a 32-bit value that must fit 16 bits.
    std::int32_t scaleMode() const { return static_cast<std::int32_t>(scaleMode_); }
    GraphStatus setScaleMode(std::int32_t mode);
    GraphStatus setControlScaleMode(std::int32_t mode);

    // Spacings and step in the control's scale mode (reads and writes convert)...
    float gridSpaceX() const;
    float gridSpaceY() const;
    float gridStep() const;
    GraphStatus setGridSpaceX(float units);
    GraphStatus setGridSpaceY(float units);
    GraphStatus setGridStep(float units);
    // ...and as stored, in pixels. Zero, negative and values that are not finite are
    // refused: they would stall the grid loops or the buffer.
    float gridSpaceXPixels() const { return gridSpaceXPx_; }
    float gridSpaceYPixels() const { return gridSpaceYPx_; }
    float gridStepPixels() const { return gridStepPx_; }
    GraphStatus setGridSpaceXPixels(float pixels);
    GraphStatus setGridSpaceYPixels(float pixels);
    GraphStatus setGridStepPixels(float pixels);

    // The value range. Each bound takes any finite value, also one equal to or beyond the
    // other; with no value scale (see hasValueScale) a redraw draws the grid but no line.
    // setValueRange sets both at once and refuses a pair without a value scale.
    float maxValue() const { return maxValue_; }
    float minValue() const { return minValue_; }
    GraphStatus setMaxValue(float value);
    GraphStatus setMinValue(float value);
    GraphStatus setValueRange(float maxValue, float minValue);
    // True when samples can be placed between the bounds: both finite, not equal, and
    // their difference finite.
    static bool hasValueScale(float maxValue, float minValue);

    std::int32_t gridColor() const { return gridColor_; }
    void setGridColor(std::int32_t color) { gridColor_ = color; }
    std::int32_t backColor() const { return backColor_; }
    GraphStatus setBackColor(std::int32_t color);
    std::int32_t graphColor() const { return graphColor_; }
    GraphStatus setGraphColor(std::int32_t color);
    // 0 (none) or 1 (sunken frame); a 32-bit value that must fit 16 bits.
    std::int32_t borderStyle() const { return borderStyle_; }
    GraphStatus setBorderStyle(std::int32_t style);

    // The picture's size in pixels, frame included, and its interior.
    void setPictureSize(int width, int height);
    int pictureWidth() const { return pictureWidth_; }
    int pictureHeight() const { return pictureHeight_; }
    int framePixels() const { return borderStyle_ == 1 ? kFramePixels : 0; }
    int interiorWidth() const;
    int interiorHeight() const;

    // The picture's drawing scale: its interior spans innerWidth x innerHeight units.
    // With a user scale these stay as set whatever the picture's size; with a fixed mode
    // they are the interior's size in that mode's units.
    ScaleMode pictureScaleMode() const { return pictureScaleMode_; }
    float innerWidth() const;
    float innerHeight() const;
    // Give the picture a user scale of that width / height (the other direction keeps its
    // current extent). Zero and values that are not finite are refused.
    GraphStatus setPictureScaleWidth(float units);
    GraphStatus setPictureScaleHeight(float units);

    // Interior pixel position to picture units.
    float pictureX(double pixelX) const;
    float pictureY(double pixelY) const;

    // Oldest first; never empty.
    const std::vector<float>& samples() const { return samples_; }
    // Stores one sample: refused (false, nothing changes) when not finite or outside
    // minValue .. maxValue. The buffer grows while fewer sample steps than fit across the
    // drawing area are held, and then shifts, dropping the oldest.
    bool addSample(float value);

    // What a redraw draws, from the current properties and samples.
    GraphScene scene() const;

private:
    ScaleMode effectiveMode() const;
    float toUnits(float pixels, Axis axis) const;
    float toPixels(float units, Axis axis) const;
    GraphStatus setSpacing(float& pixels, float units, Axis axis);
    void setPictureScaleMode(ScaleMode mode);
    void freezePictureScale();

    TwipsPerPixel tpp_;
    ScaleMode scaleMode_ = ScaleMode::Twips;
    // The unit of the control's user scale: the fixed mode in force when it was chosen.
    ScaleMode userUnitMode_ = ScaleMode::Twips;

    std::int32_t gridColor_ = 0x8000;
    float gridSpaceXPx_ = 10.0f;
    float gridSpaceYPx_ = 10.0f;
    float gridStepPx_ = 2.0f;
    float maxValue_ = 100.0f;
    float minValue_ = 0.0f;
    std::vector<float> samples_{0.0f};

    // The picture as designed: black, a green line, a sunken frame, twips.
    std::int32_t backColor_ = 0x000000;
    std::int32_t graphColor_ = 0x00FF00;
    std::int32_t borderStyle_ = 1;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    ScaleMode pictureScaleMode_ = ScaleMode::Twips;
    float pictureUserWidth_ = 0.0f;
    float pictureUserHeight_ = 0.0f;
};

}  // namespace zent::graph
