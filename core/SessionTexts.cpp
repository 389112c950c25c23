#include "SessionTexts.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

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
    // The smallest unit in which the value stays below 1000, so at most three digits
    // show: 1,024,000 bytes are "0.97 MB", not "1000 KB".
    std::size_t unit = 0;
    std::uint64_t divisor = 1024;
    while (unit + 1 < std::size(units) && bytes / 1000 >= divisor) {
        divisor *= 1024;
        ++unit;
    }
    // Hundredths of the unit, cut rather than rounded; halving both keeps the
    // fraction exact enough without overflow.
    std::uint64_t rest = bytes % divisor;
    std::uint64_t scale = divisor;
    while (rest > UINT64_MAX / 100) {
        rest >>= 1;
        scale >>= 1;
    }
    const unsigned long long hundredths = (bytes / divisor) * 100 + rest * 100 / scale;
    const unsigned long long whole = hundredths / 100;
    char buffer[64];
    if (whole < 10)
        std::snprintf(buffer, sizeof buffer, "%llu.%02llu %s", whole, hundredths % 100, units[unit]);
    else if (whole < 100)
        std::snprintf(buffer, sizeof buffer, "%llu.%01llu %s", whole, (hundredths % 100) / 10, units[unit]);
    else
        std::snprintf(buffer, sizeof buffer, "%llu %s", whole, units[unit]);
    return buffer;
}

std::uint64_t countCellBytes(const std::string& cell) {
    const auto value = wholeTextNumber(cell);
    if (!value || *value < 0) return 0;
    if (*value >= 1.8e19) return UINT64_MAX;
    return static_cast<std::uint64_t>(*value);
}

}  // namespace zent::core
