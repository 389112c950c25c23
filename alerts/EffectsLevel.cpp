#include "EffectsLevel.h"

namespace zent::alerts {

std::uint8_t effectsLevel(bool versionRead, const platform::OsVersionInfo& info) {
    if (!versionRead) return platform::WINDOW_EFFECTS_NONE;
    if (info.windowEffects) return *info.windowEffects;
    std::uint8_t level = platform::WINDOW_EFFECTS_NONE;
    if (info.dwPlatformId == platform::VER_PLATFORM_WIN32_WINDOWS && info.dwMinorVersion >= 10)
        level = platform::WINDOW_EFFECTS_GRADIENT;
    if (info.dwPlatformId == platform::VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 5)
        level = platform::WINDOW_EFFECTS_GRADIENT_TRANSPARENCY;
    return level;
}

std::uint8_t effectsLevel(platform::System& system) {
    platform::OsVersionInfo info;
    const bool read = system.GetVersionEx(info);
    return effectsLevel(read, info);
}

std::optional<std::uint8_t> transparencyAlpha(std::int32_t level) {
    // Exact in whole numbers: (100 - level) x 255 hundredths.
    const std::int64_t hundredths = (100 - static_cast<std::int64_t>(level)) * 255;
    std::int64_t whole = hundredths / 100;
    std::int64_t rest = hundredths % 100;
    if (rest < 0) {  // floor for negative values
        whole -= 1;
        rest += 100;
    }
    if (rest > 50 || (rest == 50 && whole % 2 != 0)) whole += 1;
    if (whole < 0 || whole > 255) return std::nullopt;
    return static_cast<std::uint8_t>(whole);
}

}  // namespace zent::alerts
