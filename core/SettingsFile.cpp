#include "SettingsFile.h"

#include <utility>
#include <vector>

#include "FileIo.h"
#include "NumberText.h"
#include "Profile.h"
#include "Shell.h"
#include "SplitString.h"

namespace zent::core {
namespace {

constexpr std::size_t kSectionBuffer = 32767;

const std::pair<const char*, const char*> kDefaults[] = {
    {"time", "10"},    {"open", "0"},          {"start", "1"},     {"packet", "1"}, {"beep", "0"},
    {"logflag", "1"},  {"backcolor", "16777215"}, {"fontcolor", "0"}, {"window", "1"},
};

std::string settingPath(const Globals& globals) { return globals.AppDir + texts::SettingFile; }

// Applies one key; false when its value does not convert, which ends the reading.
bool applyKey(SettingsGlobals& s, const std::string& key, const std::string& value) {
    auto setByte = [&](std::uint8_t& target) {
        const auto v = toByte(value);
        if (!v) return false;
        target = *v;
        return true;
    };
    auto setLong = [&](std::int32_t& target) {
        const auto v = toLong(value);
        if (!v) return false;
        target = *v;
        return true;
    };
    if (key == "time") { s.LogInterval = value; return true; }
    if (key == "open") { s.OpenFlag = value; return true; }
    if (key == "start") return setByte(s.StartFlag);
    if (key == "packet") return setByte(s.PacketFlag);
    if (key == "beep") return setByte(s.BeepFlag);
    if (key == "logflag") return setByte(s.LogFlag);
    if (key == "backcolor") return setLong(s.LogColors[0]);
    if (key == "fontcolor") return setLong(s.LogColors[1]);
    if (key == "window") return setByte(s.WindowFlag);
    return true;  // not one of ours: passed over
}

}  // namespace

platform::ReadStatus ReadSettings(Globals& globals, platform::Platform& platform) {
    const std::string path = settingPath(globals);
    if (!platform::fileExists(path)) {
        for (const auto& [key, value] : kDefaults)
            platform::WritePrivateProfileString(texts::SettingSection, key, value, path, platform.codepage);
    }
    auto status = platform::ReadStatus::Ok;
    const std::string section =
        platform::GetPrivateProfileSection(texts::SettingSection, kSectionBuffer, path, platform.codepage, &status);
    if (section.empty()) {
        platform.shell->MessageBox(texts::ReadError, texts::AppTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return status;
    }
    std::vector<std::string> lines;
    SplitString(section, std::string(1, '\0'), lines);
    for (const auto& line : lines) {
        std::vector<std::string> pieces;
        if (SplitString(line, "=", pieces) != 1) continue;
        if (!applyKey(globals.settings, pieces[0], pieces[1])) break;
    }
    return status;
}

std::string settingsSectionText(const SettingsGlobals& s) {
    std::string text;
    auto add = [&](const char* key, const std::string& value) {
        text += key;
        text += '=';
        text += value;
        text += '\0';
    };
    add("time", s.LogInterval);
    add("open", s.OpenFlag);
    add("start", std::to_string(s.StartFlag));
    add("packet", std::to_string(s.PacketFlag));
    add("beep", std::to_string(s.BeepFlag));
    add("logflag", std::to_string(s.LogFlag));
    add("backcolor", std::to_string(s.LogColors[0]));
    add("fontcolor", std::to_string(s.LogColors[1]));
    add("window", std::to_string(s.WindowFlag));
    return text;
}

bool writeSettingsFile(const std::string& appDir, const SettingsGlobals& settings, platform::Platform& platform) {
    return platform::WritePrivateProfileSection(texts::SettingSection, settingsSectionText(settings),
                                                appDir + texts::SettingFile, platform.codepage);
}

void WriteSettings(const Globals& globals, platform::Platform& platform) {
    if (!writeSettingsFile(globals.AppDir, globals.settings, platform))
        platform.shell->MessageBox(texts::IniWriteError, texts::AppTitle,
                                   platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace zent::core
