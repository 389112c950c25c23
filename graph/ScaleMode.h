#pragma once
#include <cstdint>

namespace zent::graph {

// The platform's scale modes: the unit in which sizes are given and returned.
enum class ScaleMode : std::int16_t {
    User = 0,
    Twips = 1,
    Points = 2,
    Pixels = 3,
    Characters = 4,
    Inches = 5,
    Millimetres = 6,
    Centimetres = 7,
};

bool isScaleMode(std::int32_t value);

enum class Axis { Horizontal, Vertical };

// Twips per screen pixel in each direction (1440 / logical dots per inch).
struct TwipsPerPixel {
    double x = 15.0;
    double y = 15.0;
    // From the screen's logical DPI; a DPI that is not positive counts as 96.
    static TwipsPerPixel fromDpi(double dpiX, double dpiY);
};

// How many units of a fixed-size mode (Twips .. Centimetres) make one pixel along the
// axis. A character is 120 twips wide and 240 twips high. User has no fixed size; the
// caller resolves it to a fixed mode first (it returns the twips factor here).
double unitsPerPixel(ScaleMode mode, Axis axis, TwipsPerPixel tpp);

// Pixels to units of the mode and back, computed in double precision and returned in
// single precision as the properties hold them.
float pixelsToUnits(double pixels, ScaleMode mode, Axis axis, TwipsPerPixel tpp);
float unitsToPixels(double units, ScaleMode mode, Axis axis, TwipsPerPixel tpp);

}  // namespace zent::graph
