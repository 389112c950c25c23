#pragma once

// Texts of the popup alerts and of their driver's test panel, as the user sees them.
namespace zent::alerts::texts {

inline constexpr const char* MonitorTitle = "【 Zent Monitor 】";
inline constexpr const char* ClickToClose = "(click here to close)";
inline constexpr const char* CloseOnUserClick = "Close on User Click";
inline constexpr const char* CloseByCodeOnly = "Close By Code Only";
inline constexpr const char* MessageReceived = "メッセージを受信しました。";
inline constexpr const char* TodayIs = "Today is ";

// The driver's panel.
inline constexpr const char* DriverCaption = "Test Alert";
inline constexpr const char* AutoCloseAlert = "Auto Close Alert";
inline constexpr const char* UserCloseAlert = "User Close Alert";
inline constexpr const char* CodeCloseAlert = "Code Close Alert";
inline constexpr const char* ClickHereToClose = "Click Here to Close";
inline constexpr const char* Fade = "Fade";
inline constexpr const char* SquareDefault = "Square (Default)";
inline constexpr const char* ColorNames[4] = {"Yellow (Default)", "Blue", "Red", "Green"};
inline constexpr const char* ResizeNote =
    "The first window displayed will resize itself to match the amount of text to display if AutoSize option "
    "is not set to False";

}  // namespace zent::alerts::texts
