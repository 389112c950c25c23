#pragma once
#include <cstdint>

namespace zent::graph {

// The nearest whole number with a half going to the even neighbour (148.5 -> 148,
// 149.5 -> 150), held as a 16-bit signed number: values beyond its range saturate at
// -32768 / 32767, and a value that is not a number gives 0.
std::int16_t roundHalfEven16(double value);

}  // namespace zent::graph
