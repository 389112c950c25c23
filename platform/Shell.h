#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Message boxes, the beep, opening addresses, and the notification-area icon.
namespace zent::platform {

inline constexpr std::uint32_t MB_OK = 0x00;
inline constexpr std::uint32_t MB_YESNO = 0x04;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x20;
inline constexpr std::uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr std::uint32_t NIM_ADD = 0;
inline constexpr std::uint32_t NIM_MODIFY = 1;
inline constexpr std::uint32_t NIM_DELETE = 2;

inline constexpr std::uint32_t WM_MOUSEMOVE = 0x200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x201;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x204;

// The tray icon record. The tip is at most 64 bytes of the system's code page.
struct NotifyIconData {
    std::uint32_t cbSize = 89;
    std::uint32_t uID = 1;
    std::uint32_t uFlags = 7;
    std::uint32_t uCallbackMessage = WM_MOUSEMOVE;
    std::string iconFile;  // full path of an icon file; empty: the program's own icon
    std::string szTip;
};

// The icon the desktop shows for a program: a theme icon name or an icon file.
// Both empty stand for the generic executable icon.
struct ProgramIcon {
    std::string themeName;
    std::string file;
};

class Shell {
public:
    virtual ~Shell() = default;

    // A modal box; returns IDOK, IDYES or IDNO. Timer ticks run while it is shown.
    virtual int MessageBox(const std::string& text, const std::string& title, std::uint32_t style) = 0;
    virtual void Beep() = 0;
    virtual bool OpenUrl(const std::string& url) = 0;

    virtual bool TrayAvailable() = 0;
    virtual bool Shell_NotifyIcon(std::uint32_t message, const NotifyIconData& data) = 0;
    // Mouse actions on the tray icon arrive as the mouse message number.
    virtual void SetTrayCallback(std::function<void(std::uint32_t mouseMessage)> callback) = 0;

    // The desktop's icon for the program at path (an executable's full path).
    virtual ProgramIcon SHGetFileInfoIcon(const std::string& path) = 0;
};

}  // namespace zent::platform
