#include <gmock/gmock.h>

#include <optional>

#include "EffectsLevel.h"
#include "SimMachine.h"

namespace zent::alerts {
namespace {

TEST(EffectsLevelTest, FromTheVersionRecord) {
    struct Case {
        bool read;
        std::uint32_t platformId, major, minor;
        std::optional<std::uint8_t> stated;
        std::uint8_t level;
    };
    const Case cases[] = {
        {true, 2, 5, 0, {}, 2},   // Windows 2000
        {true, 2, 10, 0, {}, 2},
        {true, 2, 4, 0, {}, 0},   // NT 4
        {true, 1, 4, 10, {}, 1},  // Windows 98
        {true, 1, 4, 90, {}, 1},  // ME
        {true, 1, 4, 0, {}, 0},   // Windows 95
        {true, 0, 9, 99, {}, 0},
        {false, 2, 5, 0, {}, 0},  // the version could not be read
        {true, 2, 4, 0, 2, 2},    // stated by the system, whatever its version
        {true, 2, 6, 0, 1, 1},
        {false, 2, 6, 0, 2, 0},
    };
    for (const auto& c : cases) {
        platform::OsVersionInfo info;
        info.dwPlatformId = c.platformId;
        info.dwMajorVersion = c.major;
        info.dwMinorVersion = c.minor;
        info.windowEffects = c.stated;
        EXPECT_EQ(effectsLevel(c.read, info), c.level)
            << c.read << " " << c.platformId << " " << c.major << "." << c.minor;
    }
}

TEST(EffectsLevelTest, ReadThroughTheSystem) {
    platform::sim::SimMachine machine;
    EXPECT_EQ(effectsLevel(machine.system), 2);
    machine.system.platformId = platform::VER_PLATFORM_WIN32_WINDOWS;
    machine.system.minorVersion = 10;
    EXPECT_EQ(effectsLevel(machine.system), 1);
    machine.system.versionOk = false;
    EXPECT_EQ(effectsLevel(machine.system), 0);
}

TEST(EffectsLevelTest, TransparencyToOpacity) {
    struct Case {
        std::int32_t level;
        std::optional<int> alpha;
    };
    const Case cases[] = {{90, 26}, {70, 76},  {50, 128}, {30, 178}, {10, 230}, {100, 0},
                          {0, 255}, {98, 5},   {2, 250},  {102, {}}, {-2, {}},  {101, {}}};
    for (const auto& c : cases) {
        const auto alpha = transparencyAlpha(c.level);
        EXPECT_EQ(alpha ? std::optional<int>(*alpha) : std::nullopt, c.alpha) << "level " << c.level;
    }
}

}  // namespace
}  // namespace zent::alerts
