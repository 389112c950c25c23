#include "NumberText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zent::core {
namespace {

// Length of the decimal number at the start of text (sign, digits, one point,
// an exponent), 0 when there is none.
std::size_t numberLength(const std::string& text, std::size_t pos) {
    std::size_t i = pos;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) { ++i; ++digits; }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) { ++i; ++digits; }
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) { ++j; ++expDigits; }
        if (expDigits > 0) i = j;
    }
    return i - pos;
}

std::size_t skipBlanks(const std::string& text, std::size_t pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    return pos;
}

}  // namespace

std::optional<double> wholeTextNumber(const std::string& text) {
    const std::size_t start = skipBlanks(text, 0);
    const std::size_t len = numberLength(text, start);
    if (len == 0 || skipBlanks(text, start + len) != text.size()) return std::nullopt;
    const double value = std::strtod(text.substr(start, len).c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

double leadingNumber(const std::string& text) {
    const std::size_t start = skipBlanks(text, 0);
    const std::size_t len = numberLength(text, start);
    if (len == 0) return 0;
    const double value = std::strtod(text.substr(start, len).c_str(), nullptr);
    return std::isfinite(value) ? value : 0;
}

double roundHalfEven(double value) { return std::nearbyint(value); }

std::optional<std::uint8_t> toByte(const std::string& text) {
    const auto number = wholeTextNumber(text);
    if (!number) return std::nullopt;
    const double rounded = roundHalfEven(*number);
    if (rounded < 0 || rounded > 255) return std::nullopt;
    return static_cast<std::uint8_t>(rounded);
}

std::optional<std::int32_t> toLong(const std::string& text) {
    const auto number = wholeTextNumber(text);
    if (!number) return std::nullopt;
    const double rounded = roundHalfEven(*number);
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

}  // namespace zent::core
