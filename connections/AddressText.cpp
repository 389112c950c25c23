#include "AddressText.h"

#include <arpa/inet.h>

#include <cstring>

namespace zent::connections {

std::array<std::uint8_t, 4> addressBytes(std::uint32_t addr) {
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &addr, 4);
    return bytes;
}

std::string IpToText(std::uint32_t addr) {
    const auto b = addressBytes(addr);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]);
}

std::uint32_t NetToHostPort(std::uint32_t value) { return ntohs(static_cast<std::uint16_t>(value & 0xFFFFu)); }

std::optional<std::array<std::uint8_t, 4>> parseLookupAddress(const std::string& text) {
    std::array<std::uint8_t, 4> bytes{};
    std::size_t pos = 0;
    for (std::size_t part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.') return std::nullopt;
            ++pos;
        }
        unsigned value = 0;
        std::size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
            value = value * 10 + static_cast<unsigned>(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255) return std::nullopt;
        bytes[part] = static_cast<std::uint8_t>(value);
    }
    if (pos != text.size()) return std::nullopt;
    if (bytes == std::array<std::uint8_t, 4>{255, 255, 255, 255}) return std::nullopt;
    return bytes;
}

}  // namespace zent::connections
