#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "CoreTexts.h"

namespace zent::core {

// A machine list: element 0 is "OK" when enabled ("NG" otherwise), 1 to 20 the entries.
using MachineList = std::array<std::string, 21>;

// The settings in memory. They start at the values a new setting.ini gets, so a
// file with keys missing still gives visible colours and a monitor period.
struct SettingsGlobals {
    std::string LogInterval = "10";
    std::string OpenFlag = "0";
    std::uint8_t StartFlag = 1;
    std::uint8_t PacketFlag = 1;
    std::uint8_t BeepFlag = 0;
    std::uint8_t LogFlag = 1;
    std::array<std::int32_t, 2> LogColors{16777215, 0};
    std::uint8_t WindowFlag = 1;
};

// State shared by the whole monitor core for the life of the process.
struct Globals {
    std::string AppDir;  // ends with "/"
    std::string OSFamily;
    SettingsGlobals settings;
    MachineList AllowList;
    MachineList DenyList;
    std::string TrayTip;
    std::string IconWanted;
    std::string IconShown;
};

}  // namespace zent::core
