#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zent::graph {

// Stored property values of a control, by key. Keys match without regard to (ASCII)
// case. A write leaves out a value equal to its default, and a read takes the default for
// a key that is missing or whose value does not parse.
//
// Text form, UTF-8, one entry per line (CR LF written, LF also read):
//     Key=Value
// Leading and trailing blanks around keys and numbers are ignored; lines that are empty,
// start with '#' or ';', or hold no '=' are skipped; a later duplicate key wins. In text
// values "\\", "\n", "\r" and "\t" stand for a backslash, line feed, carriage return and
// tab. Whole numbers are decimal or "&H" hexadecimal (32 bits, "&H8000000F"); other
// numbers are decimal, written in the shortest form that reads back exactly (plain
// digits unless that is long, then with an exponent).
class PropertyBag {
public:
    using Entry = std::pair<std::string, std::string>;

    static PropertyBag fromText(std::string_view text);
    std::string toText() const;

    // Entries in the order first written or read.
    const std::vector<Entry>& entries() const { return entries_; }
    std::optional<std::string> find(std::string_view key) const;
    void set(std::string_view key, std::string value);
    void remove(std::string_view key);

    std::int32_t readInt32(std::string_view key, std::int32_t defaultValue) const;
    float readFloat(std::string_view key, float defaultValue) const;
    std::string readText(std::string_view key, const std::string& defaultValue) const;

    void writeInt32(std::string_view key, std::int32_t value, std::int32_t defaultValue);
    void writeFloat(std::string_view key, float value, float defaultValue);
    void writeText(std::string_view key, const std::string& value, const std::string& defaultValue);

private:
    std::vector<Entry>::iterator locate(std::string_view key);
    std::vector<Entry>::const_iterator locate(std::string_view key) const;

    std::vector<Entry> entries_;
};

// The number texts of the bag, on their own for reuse and tests.
std::optional<std::int32_t> parseBagInt32(std::string_view text);
std::optional<float> parseBagFloat(std::string_view text);
std::string formatBagFloat(float value);

}  // namespace zent::graph
