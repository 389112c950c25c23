#pragma once
#include <optional>
#include <string>

namespace zent::core {

// What the monitor core asks of the main window on screen. The widget implements
// it; tests use a recording fake.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual bool isWindowVisible() const = 0;
    virtual void setCaption(const std::string& caption) = 0;
    // Loads the icon file into the window; false leaves the icon as it was.
    virtual bool loadWindowIcon(const std::string& path) = 0;
    // The window's data cells or button states changed.
    virtual void refresh() = 0;
    virtual void focusStopButton() = 0;
    virtual void selectLastLogLine() = 0;
    // File dialogs; nothing when cancelled.
    virtual std::optional<std::string> askSaveFileName(const std::string& folder, const std::string& proposed) = 0;
    virtual std::optional<std::string> askOpenFileName(const std::string& folder, const std::string& proposed) = 0;
    // Pops up the tray menu at the pointer.
    virtual void popupTrayMenu() = 0;
    // Ends the process at once, with no window's close handling.
    virtual void endProcess() = 0;
};

// Ends the process at once: no event loop, tick or window gets to run again.
[[noreturn]] void endProcessNow();

}  // namespace zent::core
