#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace zent::connections {

// The host-name cache's "MaxSize" from its settings text: the leading decimal number,
// rounded half to even; 0 when it lies outside -32768 to 32767. A missing value, and
// a text that does not begin with a number, give the default 1000.
std::int16_t maxSizeFromSetting(const std::optional<std::string>& text);

}  // namespace zent::connections
