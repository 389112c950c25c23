#include "Codepage.h"
#include "MonitorCore.h"

namespace zent::core {
namespace {

// The tip in the code page holds 64 bytes; cut on a character boundary.
std::string trayTipText(const std::string& tip, const platform::Codepage& codepage) {
    std::string cut;
    std::size_t i = 0;
    while (i < tip.size()) {
        std::size_t len = 1;
        const auto b = static_cast<unsigned char>(tip[i]);
        if (b >= 0xF0) len = 4;
        else if (b >= 0xE0) len = 3;
        else if (b >= 0xC0) len = 2;
        const std::string next = cut + tip.substr(i, len);
        if (codepage.toNarrow(next).size() > 64) break;
        cut = next;
        i += len;
    }
    return cut;
}

}  // namespace

void MonitorCore::AddTrayIcon() {
    // A pass that was waiting on the server when the exit removed the icon must not bring it back.
    if (trayRemoved_) return;
    platform::NotifyIconData data;
    data.iconFile = form2.windowIconFile;
    data.szTip = trayTipText(g.TrayTip, platform.codepage);
    platform.shell->Shell_NotifyIcon(platform::NIM_ADD, data);
    platform.shell->Shell_NotifyIcon(platform::NIM_MODIFY, data);
}

void MonitorCore::RemoveTrayIcon() {
    trayRemoved_ = true;
    platform::NotifyIconData data;
    data.uFlags = 5;
    data.uCallbackMessage = 11;
    data.iconFile = form2.windowIconFile;
    platform.shell->Shell_NotifyIcon(platform::NIM_DELETE, data);
}

// Loads an icon file of the application folder into the window; the name counts
// as shown even when the file cannot be loaded, so it is not tried again.
void MonitorCore::loadStateIcon(const std::string& file) {
    g.IconShown = file;
    const std::string path = g.AppDir + file;
    if (view_ && view_->loadWindowIcon(path)) form2.windowIconFile = path;
}

void MonitorCore::reloadIcon() {
    if (g.IconWanted == g.IconShown) return;
    loadStateIcon(g.IconWanted);
}

}  // namespace zent::core

namespace zent::core {

void MonitorCore::trayMouse(std::uint32_t mouseMessage) {
    switch (mouseMessage) {
    case platform::WM_LBUTTONDOWN:
        if (closeOptionsDialog) closeOptionsDialog();
        break;
    case platform::WM_LBUTTONDBLCLK:
        if (view_) view_->showWindow();
        break;
    case platform::WM_RBUTTONDOWN:
        // The menu is offered only while the main window is hidden.
        if (view_ && !view_->isWindowVisible()) view_->popupTrayMenu();
        break;
    default:
        break;
    }
}

}  // namespace zent::core
