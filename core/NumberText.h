#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Number conversions of settings texts.
namespace zent::core {

// The whole text as a number (blanks around it allowed), or nothing.
std::optional<double> wholeTextNumber(const std::string& text);
// The leading decimal number of a text ("12abc" gives 12), 0 when there is none.
double leadingNumber(const std::string& text);
// Rounds to the nearest whole number, halves to the even one.
double roundHalfEven(double value);
// The whole text as an 8-bit unsigned or 32-bit signed number, rounded half to
// even; nothing when it is not a number or out of range.
std::optional<std::uint8_t> toByte(const std::string& text);
std::optional<std::int32_t> toLong(const std::string& text);

}  // namespace zent::core
