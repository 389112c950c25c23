#include "LogStamp.h"

#include <cstdio>

namespace zent::core {

std::string logStamp(const platform::LocalTime& t) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "[%04d/%02d/%02d %02d:%02d:%02d]", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buffer;
}

std::string datedStem(const platform::LocalTime& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", t.year, t.month, t.day);
    return buffer;
}

namespace {

// Code points that would change how a line reads: controls (C0, DEL, C1), the line
// and paragraph separators, and the invisible and bidirectional format characters
// that can make one name look like another.
bool blankedCodePoint(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || c == 0x2028 ||
           c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

// The length of the well-formed UTF-8 sequence at text[i] and its code point, or 0
// when the bytes there are not one.
std::size_t decodeUtf8(const std::string& text, std::size_t i, char32_t& codePoint) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = at(i + k);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

}  // namespace

std::string plainLogText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t codePoint = 0;
        const std::size_t length = decodeUtf8(text, i, codePoint);
        if (length == 0) {
            out += text[i++];  // not UTF-8: kept as it came
        } else {
            if (blankedCodePoint(codePoint))
                out += ' ';
            else
                out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

}  // namespace zent::core
