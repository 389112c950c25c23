#include "ColorRef.h"

namespace zent::graph {

std::optional<int> ColorRef::systemIndex(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    if ((bits & 0xFF000000u) != 0x80000000u) return std::nullopt;
    const auto index = bits & 0x00FFFFFFu;
    if (index > static_cast<std::uint32_t>(kLastSystemColor)) return std::nullopt;
    return static_cast<int>(index);
}

bool ColorRef::isValid(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return (bits & 0xFF000000u) == 0 || systemIndex(value).has_value();
}

}  // namespace zent::graph
