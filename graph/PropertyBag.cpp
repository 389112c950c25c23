#include "PropertyBag.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace zent::graph {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string escapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const char next = text[i + 1];
        switch (next) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: out += c; out += next; break;  // not an escape: kept as it stands
        }
        ++i;
    }
    return out;
}

}  // namespace

std::optional<std::int32_t> parseBagInt32(std::string_view text) {
    text = trim(text);
    if (text.size() > 2 && text[0] == '&' && lowerAscii(text[1]) == 'h') {
        text.remove_prefix(2);
        if (!text.empty() && text.back() == '&') text.remove_suffix(1);
        if (text.empty() || text.size() > 8) return std::nullopt;
        std::uint32_t bits = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bits, 16);
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return static_cast<std::int32_t>(bits);
    }
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> parseBagFloat(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string formatBagFloat(float value) {
    // Plain decimals where they stay short ("100000", "4452.213"), else the exponent form.
    constexpr std::ptrdiff_t kLongestPlain = 16;
    char buffer[64];
    const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (fixed.ec == std::errc() && fixed.ptr - buffer <= kLongestPlain) return std::string(buffer, fixed.ptr);
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (shortest.ec != std::errc()) return "0";
    return std::string(buffer, shortest.ptr);
}

PropertyBag PropertyBag::fromText(std::string_view text) {
    PropertyBag bag;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty()) {
        const std::size_t lineEnd = text.find('\n');
        std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view content = trim(line);
        if (content.empty() || content.front() == '#' || content.front() == ';') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, equals));
        if (key.empty()) continue;
        bag.set(key, unescapeText(line.substr(equals + 1)));
    }
    return bag;
}

std::string PropertyBag::toText() const {
    std::string text;
    for (const auto& [key, value] : entries_) {
        text += key;
        text += '=';
        text += escapeText(value);
        text += "\r\n";
    }
    return text;
}

std::vector<PropertyBag::Entry>::iterator PropertyBag::locate(std::string_view key) {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return sameKey(e.first, key); });
}

std::vector<PropertyBag::Entry>::const_iterator PropertyBag::locate(std::string_view key) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return sameKey(e.first, key); });
}

std::optional<std::string> PropertyBag::find(std::string_view key) const {
    const auto it = locate(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

void PropertyBag::set(std::string_view key, std::string value) {
    const auto it = locate(key);
    if (it != entries_.end()) {
        it->second = std::move(value);
    } else {
        entries_.emplace_back(std::string(key), std::move(value));
    }
}

void PropertyBag::remove(std::string_view key) {
    const auto it = locate(key);
    if (it != entries_.end()) entries_.erase(it);
}

std::int32_t PropertyBag::readInt32(std::string_view key, std::int32_t defaultValue) const {
    const auto text = find(key);
    if (!text) return defaultValue;
    return parseBagInt32(*text).value_or(defaultValue);
}

float PropertyBag::readFloat(std::string_view key, float defaultValue) const {
    const auto text = find(key);
    if (!text) return defaultValue;
    return parseBagFloat(*text).value_or(defaultValue);
}

std::string PropertyBag::readText(std::string_view key, const std::string& defaultValue) const {
    return find(key).value_or(defaultValue);
}

void PropertyBag::writeInt32(std::string_view key, std::int32_t value, std::int32_t defaultValue) {
    if (value == defaultValue) {
        remove(key);
    } else {
        set(key, std::to_string(value));
    }
}

void PropertyBag::writeFloat(std::string_view key, float value, float defaultValue) {
    if (value == defaultValue) {
        remove(key);
    } else {
        set(key, formatBagFloat(value));
    }
}

void PropertyBag::writeText(std::string_view key, const std::string& value, const std::string& defaultValue) {
    if (value == defaultValue) {
        remove(key);
    } else {
        set(key, value);
    }
}

}  // namespace zent::graph
