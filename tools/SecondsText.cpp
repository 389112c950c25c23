#include "SecondsText.h"

namespace zent::tools {

std::string secondsText(std::chrono::nanoseconds span) {
    constexpr long long kPerHundredth = 10'000'000;  // nanoseconds
    long long ns = span.count();
    if (ns < 0) ns = -ns;
    long long hundredths = ns / kPerHundredth;
    const long long rest = ns % kPerHundredth;
    if (rest > kPerHundredth / 2 || (rest == kPerHundredth / 2 && hundredths % 2 != 0)) ++hundredths;
    std::string text = std::to_string(hundredths / 100);
    const long long fraction = hundredths % 100;
    if (fraction == 0) return text;
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
    return text;
}

}  // namespace zent::tools
