#pragma once
#include <chrono>
#include <string>

namespace zent::tools {

// A span in seconds, taken to two decimals with a half going to the even
// neighbour, as the shortest decimal text: 83.456 s gives "83.46", 90 s "90",
// 1.5 s "1.5". A negative span counts as its size.
std::string secondsText(std::chrono::nanoseconds span);

}  // namespace zent::tools
