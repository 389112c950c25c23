#include "MousePointerShape.h"

#include <array>

namespace zent::graph {

namespace {

constexpr std::array<Qt::CursorShape, 15> kShapes{
    Qt::ArrowCursor,         // 1 arrow
    Qt::CrossCursor,         // 2 cross
    Qt::IBeamCursor,         // 3 I-beam
    Qt::PointingHandCursor,  // 4 icon
    Qt::SizeAllCursor,       // 5 size (four arrows)
    Qt::SizeBDiagCursor,     // 6 size north-east / south-west
    Qt::SizeVerCursor,       // 7 size north / south
    Qt::SizeFDiagCursor,     // 8 size north-west / south-east
    Qt::SizeHorCursor,       // 9 size west / east
    Qt::UpArrowCursor,       // 10 up arrow
    Qt::WaitCursor,          // 11 hourglass
    Qt::ForbiddenCursor,     // 12 no drop
    Qt::BusyCursor,          // 13 arrow and hourglass
    Qt::WhatsThisCursor,     // 14 arrow and question mark
    Qt::SizeAllCursor,       // 15 size all
};

}  // namespace

bool MousePointerShape::isValid(std::int32_t value) {
    return (value >= 0 && value <= static_cast<std::int32_t>(kShapes.size())) || value == Custom;
}

std::optional<Qt::CursorShape> MousePointerShape::shapeOf(std::int16_t pointer) {
    if (pointer < 1 || pointer > static_cast<std::int16_t>(kShapes.size())) return std::nullopt;
    return kShapes.at(static_cast<std::size_t>(pointer - 1));
}

}  // namespace zent::graph
