#pragma once
#include <cstdint>
#include <optional>

namespace zent::graph {

// A colour as the platform holds it: 0x00BBGGRR for a plain colour, or 0x800000nn for
// system colour number nn (0x8000000F is the face of buttons).
struct ColorRef {
    static constexpr std::int32_t kButtonFace = static_cast<std::int32_t>(0x8000000Fu);
    static constexpr int kLastSystemColor = 24;  // info-tip background

    // True for a plain colour or a known system colour; anything else is refused.
    static bool isValid(std::int32_t value);
    // The system colour number, when the value names one.
    static std::optional<int> systemIndex(std::int32_t value);

    static int red(std::int32_t value) { return value & 0xFF; }
    static int green(std::int32_t value) { return (value >> 8) & 0xFF; }
    static int blue(std::int32_t value) { return (value >> 16) & 0xFF; }
};

}  // namespace zent::graph
