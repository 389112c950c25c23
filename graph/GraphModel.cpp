#include "GraphModel.h"

#include "ColorRef.h"
#include "RoundHalfEven.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zent::graph {

namespace {

bool fitsInt16(std::int32_t value) {
    return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
}

bool isPositiveFinite(float value) { return std::isfinite(value) && value > 0.0f; }

}  // namespace

GraphModel::GraphModel(TwipsPerPixel tpp) : tpp_(tpp) {
    setPictureSize(static_cast<int>(std::lround(kDesignWidthTwips / tpp_.x)),
                   static_cast<int>(std::lround(kDesignHeightTwips / tpp_.y)));
    initProperties();
}

void GraphModel::initProperties() {
    gridSpaceXPx_ = 10.0f;
    gridSpaceYPx_ = 10.0f;
    gridStepPx_ = 2.0f;
    maxValue_ = 100.0f;
    minValue_ = 0.0f;
    setPictureScaleMode(scaleMode_);
    samples_.assign(1, 0.0f);
    gridColor_ = 0x8000;
}

ScaleMode GraphModel::effectiveMode() const {
    return scaleMode_ == ScaleMode::User ? userUnitMode_ : scaleMode_;
}

GraphStatus GraphModel::setControlScaleMode(std::int32_t mode) {
    if (!fitsInt16(mode)) return GraphStatus::Overflow;
    if (!isScaleMode(mode)) return GraphStatus::InvalidPropertyValue;
    const auto next = static_cast<ScaleMode>(mode);
    if (next == ScaleMode::User) {
        userUnitMode_ = effectiveMode();
    }
    scaleMode_ = next;
    return GraphStatus::Ok;
}

GraphStatus GraphModel::setScaleMode(std::int32_t mode) {
    const GraphStatus status = setControlScaleMode(mode);
    if (status != GraphStatus::Ok) return status;
    setPictureScaleMode(scaleMode_);
    return GraphStatus::Ok;
}

float GraphModel::toUnits(float pixels, Axis axis) const {
    return pixelsToUnits(pixels, effectiveMode(), axis, tpp_);
}

float GraphModel::toPixels(float units, Axis axis) const {
    return unitsToPixels(units, effectiveMode(), axis, tpp_);
}

float GraphModel::gridSpaceX() const { return toUnits(gridSpaceXPx_, Axis::Horizontal); }
float GraphModel::gridSpaceY() const { return toUnits(gridSpaceYPx_, Axis::Vertical); }
float GraphModel::gridStep() const { return toUnits(gridStepPx_, Axis::Horizontal); }

GraphStatus GraphModel::setSpacing(float& pixels, float units, Axis axis) {
    if (!isPositiveFinite(units)) return GraphStatus::InvalidPropertyValue;
    const float converted = toPixels(units, axis);
    if (!isPositiveFinite(converted)) return GraphStatus::InvalidPropertyValue;
    pixels = converted;
    return GraphStatus::Ok;
}

GraphStatus GraphModel::setGridSpaceX(float units) { return setSpacing(gridSpaceXPx_, units, Axis::Horizontal); }
GraphStatus GraphModel::setGridSpaceY(float units) { return setSpacing(gridSpaceYPx_, units, Axis::Vertical); }
GraphStatus GraphModel::setGridStep(float units) { return setSpacing(gridStepPx_, units, Axis::Horizontal); }

GraphStatus GraphModel::setGridSpaceXPixels(float pixels) {
    if (!isPositiveFinite(pixels)) return GraphStatus::InvalidPropertyValue;
    gridSpaceXPx_ = pixels;
    return GraphStatus::Ok;
}

GraphStatus GraphModel::setGridSpaceYPixels(float pixels) {
    if (!isPositiveFinite(pixels)) return GraphStatus::InvalidPropertyValue;
    gridSpaceYPx_ = pixels;
    return GraphStatus::Ok;
}

GraphStatus GraphModel::setGridStepPixels(float pixels) {
    if (!isPositiveFinite(pixels)) return GraphStatus::InvalidPropertyValue;
    gridStepPx_ = pixels;
    return GraphStatus::Ok;
}

bool GraphModel::hasValueScale(float maxValue, float minValue) {
    // Equal bounds leave the value scale without height; an infinite difference turns
    // every sample position into a non-number.
    return std::isfinite(maxValue) && std::isfinite(minValue) && maxValue != minValue &&
           std::isfinite(maxValue - minValue);
}

GraphStatus GraphModel::setValueRange(float maxValue, float minValue) {
    if (!hasValueScale(maxValue, minValue)) return GraphStatus::InvalidPropertyValue;
    maxValue_ = maxValue;
    minValue_ = minValue;
    return GraphStatus::Ok;
}

// Each bound is taken on its own, whatever the other holds, so a pair set one bound at a
// time ends the same in either order; only the drawing needs the pair to make a scale.
GraphStatus GraphModel::setMaxValue(float value) {
    if (!std::isfinite(value)) return GraphStatus::InvalidPropertyValue;
    maxValue_ = value;
    return GraphStatus::Ok;
}

GraphStatus GraphModel::setMinValue(float value) {
    if (!std::isfinite(value)) return GraphStatus::InvalidPropertyValue;
    minValue_ = value;
    return GraphStatus::Ok;
}

GraphStatus GraphModel::setBackColor(std::int32_t color) {
    if (!ColorRef::isValid(color)) return GraphStatus::InvalidPropertyValue;
    backColor_ = color;
    return GraphStatus::Ok;
}

GraphStatus GraphModel::setGraphColor(std::int32_t color) {
    if (!ColorRef::isValid(color)) return GraphStatus::InvalidPropertyValue;
    graphColor_ = color;
    return GraphStatus::Ok;
}

GraphStatus GraphModel::setBorderStyle(std::int32_t style) {
    if (!fitsInt16(style)) return GraphStatus::Overflow;
    if (style != 0 && style != 1) return GraphStatus::InvalidPropertyValue;
    borderStyle_ = style;
    return GraphStatus::Ok;
}

void GraphModel::setPictureSize(int width, int height) {
    pictureWidth_ = std::max(0, width);
    pictureHeight_ = std::max(0, height);
}

int GraphModel::interiorWidth() const { return std::max(0, pictureWidth_ - 2 * framePixels()); }
int GraphModel::interiorHeight() const { return std::max(0, pictureHeight_ - 2 * framePixels()); }

float GraphModel::innerWidth() const {
    if (pictureScaleMode_ == ScaleMode::User) return pictureUserWidth_;
    return pixelsToUnits(interiorWidth(), pictureScaleMode_, Axis::Horizontal, tpp_);
}

float GraphModel::innerHeight() const {
    if (pictureScaleMode_ == ScaleMode::User) return pictureUserHeight_;
    return pixelsToUnits(interiorHeight(), pictureScaleMode_, Axis::Vertical, tpp_);
}

void GraphModel::freezePictureScale() {
    pictureUserWidth_ = innerWidth();
    pictureUserHeight_ = innerHeight();
}

void GraphModel::setPictureScaleMode(ScaleMode mode) {
    // Choosing the user scale keeps the extent the picture has now.
    if (mode == ScaleMode::User) freezePictureScale();
    pictureScaleMode_ = mode;
}

GraphStatus GraphModel::setPictureScaleWidth(float units) {
    if (!std::isfinite(units) || units == 0.0f) return GraphStatus::InvalidPropertyValue;
    setPictureScaleMode(ScaleMode::User);
    pictureUserWidth_ = units;
    return GraphStatus::Ok;
}

GraphStatus GraphModel::setPictureScaleHeight(float units) {
    if (!std::isfinite(units) || units == 0.0f) return GraphStatus::InvalidPropertyValue;
    setPictureScaleMode(ScaleMode::User);
    pictureUserHeight_ = units;
    return GraphStatus::Ok;
}

float GraphModel::pictureX(double pixelX) const {
    const int pixels = interiorWidth();
    return pixels > 0 ? static_cast<float>(pixelX * innerWidth() / pixels) : 0.0f;
}

float GraphModel::pictureY(double pixelY) const {
    const int pixels = interiorHeight();
    return pixels > 0 ? static_cast<float>(pixelY * innerHeight() / pixels) : 0.0f;
}

bool GraphModel::addSample(float value) {
    if (!std::isfinite(value) || value < minValue_ || value > maxValue_) return false;
    const float step = gridStep();
    if (!isPositiveFinite(step)) return false;
    const float ratio = innerWidth() / step;
    const auto newest = static_cast<float>(samples_.size() - 1);
    if (ratio > newest && samples_.size() < kMaxSamples) {
        samples_.push_back(value);
    } else {
        std::move(samples_.begin() + 1, samples_.end(), samples_.begin());
        samples_.back() = value;
    }
    return true;
}

GraphScene GraphModel::scene() const {
    GraphScene scene;
    scene.pictureWidth = pictureWidth_;
    scene.pictureHeight = pictureHeight_;
    scene.borderStyle = borderStyle_;
    scene.border = framePixels();
    scene.backColor = backColor_;
    scene.gridColor = gridColor_;
    scene.graphColor = graphColor_;

    const float width = innerWidth();
    const float height = innerHeight();
    scene.width = width;
    scene.height = height;
    const float gx = gridSpaceX();
    const float gy = gridSpaceY();
    const float step = gridStep();

    // Grid positions and steps are whole 16-bit numbers; a step that rounds to 0 draws no
    // lines in its direction. The positions stay inside 0 .. 32767, which bounds the count.
    const int bottom = roundHalfEven16(height);
    const int rowStep = roundHalfEven16(gy);
    if (rowStep > 0) {
        for (int y = bottom; y >= 0; y -= rowStep) scene.horizontalLines.push_back(static_cast<std::int16_t>(y));
    }
    const int right = roundHalfEven16(width);
    const int columnStep = roundHalfEven16(gx);
    if (columnStep > 0) {
        for (int x = roundHalfEven16(gx - 1.0f); x <= right; x += columnStep) {
            scene.verticalLines.push_back(static_cast<std::int16_t>(x));
        }
    }

    // Without a value scale (bounds equal, or too far apart) the line has no place.
    const std::size_t count = samples_.size();
    if (count < 2 || !hasValueScale(maxValue_, minValue_)) return scene;
    const std::size_t newest = count - 1;
    const float perValue = height / (maxValue_ - minValue_);
    scene.segments.reserve(newest);
    for (std::size_t i = 1; i <= newest; ++i) {
        GraphSegment segment;
        segment.x1 = width - step * static_cast<float>(newest - i + 1);
        segment.y1 = height - perValue * (samples_[i - 1] - minValue_);
        segment.x2 = width - step * static_cast<float>(newest - i);
        segment.y2 = height - perValue * (samples_[i] - minValue_);
        scene.segments.push_back(segment);
    }
    return scene;
}

}  // namespace zent::graph
