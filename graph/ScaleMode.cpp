#include "ScaleMode.h"

namespace zent::graph {

namespace {

constexpr double kTwipsPerInch = 1440.0;

// Size of one unit of the mode in twips along the axis.
double twipsPerUnit(ScaleMode mode, Axis axis) {
    switch (mode) {
    case ScaleMode::Points: return 20.0;
    case ScaleMode::Characters: return axis == Axis::Horizontal ? 120.0 : 240.0;
    case ScaleMode::Inches: return kTwipsPerInch;
    case ScaleMode::Millimetres: return kTwipsPerInch / 25.4;
    case ScaleMode::Centimetres: return kTwipsPerInch / 2.54;
    case ScaleMode::User:
    case ScaleMode::Twips:
    case ScaleMode::Pixels: break;
    }
    return 1.0;
}

}  // namespace

bool isScaleMode(std::int32_t value) { return value >= 0 && value <= 7; }

TwipsPerPixel TwipsPerPixel::fromDpi(double dpiX, double dpiY) {
    const double x = dpiX > 0.0 ? dpiX : 96.0;
    const double y = dpiY > 0.0 ? dpiY : 96.0;
    return TwipsPerPixel{kTwipsPerInch / x, kTwipsPerInch / y};
}

double unitsPerPixel(ScaleMode mode, Axis axis, TwipsPerPixel tpp) {
    if (mode == ScaleMode::Pixels) return 1.0;
    const double twips = axis == Axis::Horizontal ? tpp.x : tpp.y;
    return twips / twipsPerUnit(mode, axis);
}

float pixelsToUnits(double pixels, ScaleMode mode, Axis axis, TwipsPerPixel tpp) {
    return static_cast<float>(pixels * unitsPerPixel(mode, axis, tpp));
}

float unitsToPixels(double units, ScaleMode mode, Axis axis, TwipsPerPixel tpp) {
    return static_cast<float>(units / unitsPerPixel(mode, axis, tpp));
}

}  // namespace zent::graph
