#include "CacheSettings.h"

#include <cctype>

#include "NumberText.h"

namespace zent::connections {
namespace {

constexpr std::int16_t kDefaultMaxSize = 1000;

bool beginsWithNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    auto digitAt = [&](std::size_t k) { return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); };
    return digitAt(i) || (i < text.size() && text[i] == '.' && digitAt(i + 1));
}

}  // namespace

std::int16_t maxSizeFromSetting(const std::optional<std::string>& text) {
    if (!text || !beginsWithNumber(*text)) return kDefaultMaxSize;
    const double rounded = core::roundHalfEven(core::leadingNumber(*text));
    if (rounded < -32768 || rounded > 32767) return 0;
    return static_cast<std::int16_t>(rounded);
}

}  // namespace zent::connections
