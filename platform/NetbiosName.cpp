#include "NetbiosName.h"

#include <cstdint>

namespace zent::platform {
namespace {

constexpr std::size_t kMaxNameCharacters = 15;
constexpr std::string_view kForbidden = "\\/:*?\"<>|";

// Counts the code points of well-formed UTF-8; false when the bytes are not that.
bool countCodePoints(std::string_view text, std::size_t& count) {
    count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

}  // namespace

bool isNetbiosName(std::string_view name) {
    std::size_t characters = 0;
    if (name.empty() || !countCodePoints(name, characters) || characters > kMaxNameCharacters) return false;
    if (name.front() == '-' || name.front() == ' ') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos) return false;
        // C1 controls, U+0080 to U+009F, are C2 80 to C2 9F in UTF-8.
        if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F) return false;
    }
    return true;
}

bool isIpv4Text(std::string_view text) {
    int parts = 0;
    std::size_t i = 0;
    while (true) {
        const std::size_t start = i;
        std::uint32_t value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3)
            value = value * 10 + static_cast<std::uint32_t>(text[i++] - '0');
        const std::size_t digits = i - start;
        if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) return false;
        if (++parts == 4) return i == text.size();
        if (i >= text.size() || text[i] != '.') return false;
        ++i;
    }
}

}  // namespace zent::platform
