#pragma once
#include "FileIo.h"
#include "Globals.h"
#include "Platform.h"

// setting.ini: section "main" with the nine settings.
namespace zent::core {

// Creates setting.ini with the defaults when missing, then reads section "main"
// into the settings; shows "読み込みエラー" when the section gives nothing. A
// setting.ini that is no regular file or is too large is not read at all, and
// the settings keep their values. Returns how the file read went, for the log.
platform::ReadStatus ReadSettings(Globals& globals, platform::Platform& platform);
// Rewrites section "main" with the nine settings; shows "INIファイル書き込みエラー" on failure.
void WriteSettings(const Globals& globals, platform::Platform& platform);
// Rewrites section "main" of appDir's setting.ini with settings, replacing the file
// atomically; false, with no message, when the file was not written.
bool writeSettingsFile(const std::string& appDir, const SettingsGlobals& settings, platform::Platform& platform);

// The section text WriteSettings writes: nine "key=value" lines, each ended by NUL.
std::string settingsSectionText(const SettingsGlobals& settings);

}  // namespace zent::core
