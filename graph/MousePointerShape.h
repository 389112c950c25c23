#pragma once
#include <Qt>
#include <cstdint>
#include <optional>

namespace zent::graph {

// The platform's mouse pointers: 0 the default, 1 .. 15 the standard shapes, 99 the
// control's own mouse icon.
struct MousePointerShape {
    static constexpr std::int16_t Default = 0;
    static constexpr std::int16_t Custom = 99;

    static bool isValid(std::int32_t value);
    // The cursor shape for a standard pointer; nothing for Default and Custom.
    static std::optional<Qt::CursorShape> shapeOf(std::int16_t pointer);
};

}  // namespace zent::graph
