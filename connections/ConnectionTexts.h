#pragma once

// Every text the connection viewer shows, exactly as the user sees it.
namespace zent::connections::texts {

inline constexpr const char* AppTitle = "Zent_Quonda2";

// The connection list.
inline constexpr const char* UnknownProgram = "Unknown";
inline constexpr const char* HostLoading = "読込み中...";

// The popup menu, as popped up: each caption is followed by the program's file name.
inline constexpr const char* CloseConnectionCaption = "切断する : ";
inline constexpr const char* CloseProgramCaption = "アプリケーションを閉じる : ";

// Results: the prefix, the file name, then the suffix.
inline constexpr const char* ResultPrefix = " アプリケーション：";
inline constexpr const char* CloseSucceeded = " の切断処理に成功しました。";
inline constexpr const char* CloseFailed = " の切断処理に失敗しました。";
inline constexpr const char* TerminateSucceeded = "の終了処理に成功しました。";
inline constexpr const char* TerminateFailed = " の終了処理に失敗しました。";

// The end of a reverse lookup failed.
inline constexpr const char* SocketsCleanupError = "エラーNo.4";

// The host-name cache: its file and the two read-only settings.
inline constexpr const char* CacheFile = "dns.ini";
inline constexpr const char* SettingsApp = "Zent_Quonda2";
inline constexpr const char* SettingsSection = "dns";
inline constexpr const char* MaxSizeKey = "MaxSize";
inline constexpr const char* FilenameKey = "Filename";

}  // namespace zent::connections::texts
