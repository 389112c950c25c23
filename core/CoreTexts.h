#pragma once

// Every text the monitor core shows or logs, exactly as the user sees it.
namespace zent::core::texts {

inline constexpr const char* AppTitle = "Zent_Quonda2";
inline constexpr const char* Banner = "Zent_Quonda2 v1.00";

inline constexpr const char* AlreadyRunning = "既に起動されています。";
inline constexpr const char* ConfirmExit = "終了してもよろしいでしょうか";
inline constexpr const char* ConfirmClear = "ﾛｸﾞをｸﾘｱにしますか";
inline constexpr const char* ToolNeedsNt = "OS Ver Windows2000以降有効です。";
inline constexpr const char* ReadError = "読み込みエラー";
inline constexpr const char* IniWriteError = "INIファイル書き込みエラー";

// Log lines, after the stamp.
inline constexpr const char* MonitoringStarted = " 監視を開始しました。";
inline constexpr const char* UptimePrefix = "Windows起動の経過時間 ";
inline constexpr const char* MonitoringStopped = " 監視を停止しました。";
inline constexpr const char* SessionEnded = "  Windowsが終了されました。";
inline constexpr const char* LogAutoSaved = "  ログを自動保存しました。";
inline constexpr const char* LogAutoSaveFailed = "  ログを自動保存できませんでした。";

// Session lines of the NT family: machine, user, client type, then the tick's counts.
inline constexpr const char* SessionMachine = "  PC : ";
inline constexpr const char* SessionUser = " USER : ";
inline constexpr const char* SessionClientType = " OS : ";
inline constexpr const char* SessionSent = " 送信 : ";
inline constexpr const char* SessionReceived = " 受信 : ";
// The counts alone, when a pass finds no session.
inline constexpr const char* TrafficSent = "  送信 : ";
inline constexpr const char* TrafficReceived = "  受信 : ";
// Session lines of the 98/ME family, and their counts-alone line.
inline constexpr const char* Session50Machine = " PC名 : ";
inline constexpr const char* Session50User = " USER名 : ";
inline constexpr const char* Session50Time = " 時間 : ";
inline constexpr const char* Session50Sent = " 送信数 : ";
inline constexpr const char* Session50Received = " 受信数 : ";
// List violations: reason, machine, then the cut.
inline constexpr const char* DenyViolation = "  アクセス拒否違反の為､";
inline constexpr const char* AllowViolation = "  アクセス許可違反の為､";
inline constexpr const char* CutExecuted = "に対して切断処理を実行しました｡";
// Labels of a session's popup text, each in square brackets on a line of its own.
inline constexpr const char* PopupMachineLabel = "マシン名";
inline constexpr const char* PopupUserLabel = "ユーザ名";

// Tray tips.
inline constexpr const char* TipRunning = "Zent_Quonda  －監視中－";
inline constexpr const char* TipStopped = "Zent_Quonda  －停止中－";

// Icon files in the application folder.
inline constexpr const char* IconOn = "zentneton.ico";
inline constexpr const char* IconOff = "zentnetoff.ico";
inline constexpr const char* IconCut = "zentnetdie.ico";

// Status strip.
inline constexpr const char* ServerPrefix = "ｻｰﾊﾞ : ";
inline constexpr const char* LocalIpPrefix = "ﾛｰｶﾙIP : ";
inline constexpr const char* SessionCountPrefix = "接続数 : ";
inline constexpr const char* LogIntervalPrefix = "ﾛｸﾞ間隔 : ";
inline constexpr const char* MonitorIntervalPrefix = "監視間隔 : ";
inline constexpr const char* SecondsUnit = "秒";
inline constexpr const char* Offline = "接続 : ｵﾌﾗｲﾝ";
inline constexpr const char* OnlinePrefix = "接続 : ｵﾝﾗｲﾝ＞";
inline constexpr const char* KindModem = "ﾓﾃﾞﾑ";
inline constexpr const char* KindLan = "LAN";
inline constexpr const char* KindProxy = "ﾌﾟﾛｸｼ";

// Main window.
inline constexpr const char* ButtonTool = "TOOL(&T)";
inline constexpr const char* ButtonSaveLog = "ﾛｸﾞ保存(&S)";
inline constexpr const char* ButtonLoadLog = "ﾛｸﾞ読込(&L)";
inline constexpr const char* ButtonClear = "削除(&D)";
inline constexpr const char* ButtonStart = "開始(&R)";
inline constexpr const char* ButtonStop = "停止(&E)";
inline constexpr const char* ButtonOptions = "ｵﾌﾟｼｮﾝ(&O)";
inline constexpr const char* ButtonExit = "終了(&X)";
inline constexpr const char* FrameDetails = "詳細設定";
inline constexpr const char* ResolveHostCheck = "ホストIP表示";
inline constexpr const char* ColumnComputer = "コンピュータ";
inline constexpr const char* ColumnUser = "ユーザ";

// Tray menu.
inline constexpr const char* MenuOpen = "Zent_Quondaを開く(&O)";
inline constexpr const char* MenuTool = "TOOL@ZENTを開く(&T)";
inline constexpr const char* MenuExit = "Zent_Quondaを終了する(&X)";
inline constexpr const char* MenuWeb = "Zent Webｻｲﾄ(&W)";
inline constexpr const char* MenuVersion = "ﾊﾞｰｼﾞｮﾝ情報(&A)";

// Log files.
inline constexpr const char* LogFolder = "LogData";
inline constexpr const char* SaveFilterDescription = "(*.txt)";
inline constexpr const char* SaveFilterPattern = "*.txt";

// Settings and list files.
inline constexpr const char* SettingFile = "setting.ini";
inline constexpr const char* AllowListFile = "pcset.ini";
inline constexpr const char* DenyListFile = "pcset2.ini";
inline constexpr const char* SettingSection = "main";

}  // namespace zent::core::texts
