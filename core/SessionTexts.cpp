#include "SessionTexts.h"

#include <cstdio>

#include "NumberText.h"

namespace zent::core {

std::string FormatSeconds(std::int64_t seconds) {
    const std::int64_t minutes = seconds / 60;
    const std::int64_t secondsPart = seconds % 60;
    const std::int64_t hours = minutes / 60;
    const std::int64_t minutesPart = minutes % 60;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutesPart), static_cast<long long>(secondsPart));
    return buffer;
}

std::string FormatByteSize(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " バイト";
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    std::size_t unit = 0;
    // value in 1/1000 of the unit, kept in integers so digits are cut, not rounded.
    std::uint64_t whole = bytes / 1024;
    std::uint64_t rest = bytes % 1024;
    std::uint64_t scale = 1024;
    while (whole >= 1024 && unit + 1 < sizeof units / sizeof units[0]) {
        rest = bytes % (scale * 1024);
        scale *= 1024;
        whole = bytes / scale;
        ++unit;
    }
    const auto fraction = static_cast<std::uint64_t>(static_cast<long double>(rest) * 1000.0L / static_cast<long double>(scale));
    char buffer[64];
    if (whole < 10)
        std::snprintf(buffer, sizeof buffer, "%llu.%02llu %s", static_cast<unsigned long long>(whole),
                      static_cast<unsigned long long>(fraction / 10), units[unit]);
    else if (whole < 100)
        std::snprintf(buffer, sizeof buffer, "%llu.%01llu %s", static_cast<unsigned long long>(whole),
                      static_cast<unsigned long long>(fraction / 100), units[unit]);
    else
        std::snprintf(buffer, sizeof buffer, "%llu %s", static_cast<unsigned long long>(whole), units[unit]);
    return buffer;
}

std::uint64_t countCellBytes(const std::string& cell) {
    const auto value = wholeTextNumber(cell);
    if (!value || *value < 0) return 0;
    if (*value >= 1.8e19) return UINT64_MAX;
    return static_cast<std::uint64_t>(*value);
}

}  // namespace zent::core
