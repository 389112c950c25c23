#pragma once
#include <cstdint>
#include <optional>

#include "System.h"

namespace zent::alerts {

// The effects level of the popups (`OsLevel`): 0 none, 1 gradient only, 2 gradient and
// transparency. versionRead is the result of GetVersionEx; a failed read gives 0. A
// level the system states itself wins; otherwise Windows 98 and ME (platform 1, minor
// version 10 or more) give 1 and the NT family from 5.0 gives 2.
std::uint8_t effectsLevel(bool versionRead, const platform::OsVersionInfo& info);

// The level the popups of this system get, read from its version record.
std::uint8_t effectsLevel(platform::System& system);

// The opacity (0 invisible .. 255 opaque) for a transparency in percent:
// (100 - level) / 100 x 255, to the nearest whole number with halves to the even one.
// Nothing for a result outside 0 .. 255 (level 102 gives -5).
std::optional<std::uint8_t> transparencyAlpha(std::int32_t level);

}  // namespace zent::alerts
