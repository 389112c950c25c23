#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Form2Data.h"
#include "Globals.h"
#include "MainWindowView.h"
#include "Platform.h"

namespace zent::core {

// What one share-session pass counts as it goes.
struct SessionPassState {
    std::uint32_t count = 0;
    bool queuedCut = false;
};

// The monitor core: start-up and exit, monitoring and its tick, the log view and
// its files, the tray record. It owns the main window's data and talks to the
// window on screen only through MainWindowView. Its operations live in one file
// per job (Startup, MonitorControl, LogActions, ExitSequence, Tray, ...).
class MonitorCore {
public:
    explicit MonitorCore(platform::Platform& platform);
    MonitorCore(const MonitorCore&) = delete;
    MonitorCore& operator=(const MonitorCore&) = delete;

    void setView(MainWindowView* view) { view_ = view; }

    // Start-up. Main returns false when another instance already runs; then
    // nothing was read or written. afterGuard runs once the guard is taken.
    bool Main(const std::string& appDir, const std::function<void()>& afterGuard = {});
    void Form_Load();
    void DetectPlatform();

    // Monitoring.
    void StartMonitoring();
    void Command4_Click();  // 開始
    void Command5_Click();  // 停止
    void Timer1_Timer();
    void MonitorTick();
    void UpdateConnectionState();
    void ShowLocalIP();
    bool IsOnline();
    bool isMonitoring() const { return !form2.buttons.Command4; }
    // True inside a tick that Stop or Start has overtaken while it waited.
    bool tickOvertaken() const { return inTick_ && monitorRun_ != tickRun_; }

    // The log view.
    void addStampedLine(const std::string& message);
    void addLine(const std::string& line);
    void Command1_Click();  // 削除
    void Command6_Click();  // ﾛｸﾞ保存
    void Command7_Click();  // ﾛｸﾞ読込
    void AutoSaveLog();
    // The desktop session ends (SIGTERM, SIGHUP, the application quitting): the
    // timers stop, then the end is logged and saved.
    void sessionEnding();
    // The desktop asks for data to be saved (a log-out that may still be cancelled,
    // or a checkpoint): the end is logged and saved, and the program runs on. A save
    // with nothing logged since the last one writes nothing.
    void sessionSaveRequested();
    const std::string& dialogFileName() const { return codFileName_; }

    // Windows and exit.
    void Command2_Click() { ExitProgram(); }
    void ExitProgram();
    void Form_Unload();  // a close of the main window only hides it
    void cmdVER_Click();
    void cmdOPTION_Click();
    bool exiting() const { return exiting_; }

    // Tray.
    void AddTrayIcon();
    void RemoveTrayIcon();
    void reloadIcon();
    void loadStateIcon(const std::string& file);

    // Traffic of the watched interface.
    void LoadInterfaceTable();
    void sampleTraffic();

    // The share server's sessions and open files.
    void RefreshSessions(const std::string& serverName);
    void LogOpenFiles();
    void Timer2_Timer();
    std::uint32_t DeleteSession(const std::string& clientName, const std::string& userName);
    // Mouse actions on the tray icon.
    void trayMouse(std::uint32_t mouseMessage);
    void Timer3_Timer();

    // Hooks for windows of other subsystems; empty means "not there".
    std::function<void(const std::string& text)> raisePopup;
    std::function<void()> showOptionsDialog;
    std::function<void()> showToolWindow;
    std::function<void()> writeHostCache;
    std::function<void()> removeCacheTemporaries;  // what an interrupted cache save left, at start
    std::function<void()> watchConnections;  // the connection list's watcher tick
    std::function<void()> closeOptionsDialog;
    std::function<void()> showAboutBox;
    std::function<void()> openMakerSite;

    platform::Platform& platform;
    Globals g;
    Form2Data form2;
    std::array<std::string, 4> ConnectionState;
    std::uint32_t LastPopupCount = 0;

    // Traffic sampling: each Delta is empty until the first sample after start or Stop.
    std::uint64_t InOctetsNow = 0, InOctetsPrev = 0, OutOctetsNow = 0, OutOctetsPrev = 0;
    std::optional<std::uint64_t> InOctetsDelta, OutOctetsDelta;
    std::function<bool(float)> graphSetValue;  // the traffic graph's setValue

private:
    void handleSession(const std::string& machine, const std::string& user, const std::string& clientType,
                       SessionPassState& pass);
    // Logs that the session list could not be read, once per run of failed reads.
    void noteUnreadSessions(std::uint32_t status);
    std::string trafficFigures(const char* sentLabel, const char* receivedLabel) const;
    void sampleCounter(std::uint64_t reading, std::uint64_t& now, std::uint64_t& previous,
                       std::optional<std::uint64_t>& delta, std::string& cell, unsigned bits, bool toGraph);
    void applyLogColors();
    void refreshView();
    void saveLogToDatedFile();
    void saveForSessionEnd();

    MainWindowView* view_ = nullptr;
    bool exiting_ = false;
    bool inTick_ = false;
    bool inCut_ = false;
    bool trayRemoved_ = false;
    bool loadingLog_ = false;      // a Load is reading its file
    bool capSaveFailing_ = false;  // the cap's last save failed and said so
    bool sessionsUnreadable_ = false;  // the last session read failed and said so
    std::uint64_t monitorRun_ = 0;  // counts starts and stops
    std::uint64_t tickRun_ = 0;     // monitorRun_ when the running tick began
    std::optional<std::size_t> sampledPosition_;  // the table row the counters were last read from
    std::string codFileName_;
    // The session-end line last logged, the view's size with it, and whether its
    // save was written: the same end is neither logged nor written twice.
    struct SessionEndSave {
        std::size_t lines = 0;
        std::string lastLine;
        bool written = false;
    };
    std::optional<SessionEndSave> sessionEndSave_;
};

// "01:02:03" style uptime text, hours with at least two digits.
std::string uptimeText(std::uint64_t milliseconds);
// The monitor period in milliseconds for a "time" text (its leading number × 1000).
long long monitorPeriod(const std::string& logInterval);

}  // namespace zent::core
