#include "FileIo.h"
#include "FileReadNote.h"
#include "LogFiles.h"
#include "MachineListFile.h"
#include "MonitorCore.h"
#include "NumberText.h"
#include "SettingsFile.h"

namespace zent::core {
namespace {

// Removes what an interrupted write left: the temporaries of the atomic
// replacement beside the settings and list files (and beside the files their
// links lead to), and of the log saves in LogData. Only names of our own
// temporary pattern go.
void removeLeftoverTemporaries(const std::string& appDir) {
    for (const char* name : {texts::SettingFile, texts::AllowListFile, texts::DenyListFile})
        platform::removeTemporariesOf(appDir + name);
    platform::removeTemporaryFiles(appDir + texts::LogFolder, isDatedLogTemporaryBase);
}

}  // namespace

bool MonitorCore::Main(const std::string& appDir, const std::function<void()>& afterGuard) {
    if (!platform.system->AcquireInstanceGuard(appDir)) {
        platform.shell->MessageBox(texts::AlreadyRunning, texts::AppTitle, platform::MB_OK);
        return false;
    }
    g.AppDir = appDir;
    if (!g.AppDir.empty() && g.AppDir.back() != '/') g.AppDir += '/';
    if (afterGuard) afterGuard();
    // Only the instance that holds the guard may touch the files.
    removeLeftoverTemporaries(g.AppDir);
    if (removeCacheTemporaries) removeCacheTemporaries();

    // Why a file was not read goes to the log, after the banner.
    std::vector<std::string> unread;
    const auto settingsRead = ReadSettings(g, platform);
    // The settings start as the defaults, and a file not read leaves them so.
    if (auto message = unreadFileMessage(texts::SettingFile, settingsRead))
        unread.push_back(*message + texts::DefaultSettingsUsed);

    const std::pair<const char*, MachineList*> lists[] = {{texts::AllowListFile, &g.AllowList},
                                                          {texts::DenyListFile, &g.DenyList}};
    for (const auto& [name, list] : lists) {
        const std::string path = g.AppDir + name;
        createListFileIfMissing(path, platform.codepage);
        if (auto message = unreadFileMessage(name, readListFile(path, *list, platform.codepage)))
            unread.push_back(std::move(*message));
    }

    Form_Load();
    if (view_) view_->setCaption(texts::Banner);
    addLine(texts::Banner);
    for (const auto& message : unread) addStampedLine(message);
    DetectPlatform();

    if (const auto name = platform.system->GetComputerName(16)) form2.txtServerName = *name;

    g.IconWanted = texts::IconOff;
    g.IconShown = texts::IconOff;

    // "open": shown when it is 1 as a number, and when it is no number at all.
    // Without a tray the window is the only way in, so it is always shown then.
    const auto open = wholeTextNumber(g.settings.OpenFlag);
    if (!open || *open == 1 || !platform.shell->TrayAvailable()) {
        if (view_) view_->showWindow();
    }

    if (g.settings.StartFlag == 1) {
        StartMonitoring();
        form2.Timer3.setInterval(200);
    }
    refreshView();
    return true;
}

void MonitorCore::Form_Load() {
    form2.ListView1.clear();
    form2.ListView2.clear();
    ShowLocalIP();

    LoadInterfaceTable();
    // A tray click does not come as window input, so a wait in progress would not hold
    // it back: the menu or dialog it opens comes once the wait has ended.
    platform.shell->SetTrayCallback([this](std::uint32_t mouseMessage) {
        platform.pump->runAtTopLevel([this, mouseMessage] { trayMouse(mouseMessage); });
    });
    AddTrayIcon();
    // Main's reading just before has already logged why a file was not read.
    ReadSettings(g, platform);
    form2.Label1[3] = std::string(texts::LogIntervalPrefix) + g.settings.LogInterval + " " + texts::SecondsUnit;
    applyLogColors();
    form2.LastOnline = IsOnline();
    refreshView();
}

void MonitorCore::DetectPlatform() {
    platform::OsVersionInfo info;
    if (platform.system->GetVersionEx(info) && info.dwPlatformId == platform::VER_PLATFORM_WIN32_NT)
        g.OSFamily = "NT";
}

bool MonitorCore::IsOnline() {
    std::uint32_t flags = 0;
    return platform.inet->InternetGetConnectedState(flags, 0);
}

}  // namespace zent::core
