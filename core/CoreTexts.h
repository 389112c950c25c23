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
inline constexpr const char* LogLoadRefused = "ファイルを読み込めませんでした。";
inline constexpr const char* LogLoadCut = "ファイルが大きすぎるため、先頭の64MBまでを読み込みました。";

// Log lines, after the stamp.
inline constexpr const char* MonitoringStarted = " 監視を開始しました。";
inline constexpr const char* UptimePrefix = "Windows起動の経過時間 ";
inline constexpr const char* MonitoringStopped = " 監視を停止しました。";
inline constexpr const char* SessionEnded = "  Windowsが終了されました。";
inline constexpr const char* LogAutoSaved = "  ログを自動保存しました。";
inline constexpr const char* LogAutoSaveFailed = "  ログを自動保存できませんでした。";
inline constexpr const char* LogOldLinesDropped = "  ログを保存できないため古い行を削除しました。";
// A settings or list file that was not read: "  " + the file's name + one of these.
inline constexpr const char* FileNotRegular = " は通常のファイルではないため読み込みませんでした。";
inline constexpr const char* FileTooLarge = " は大きすぎるため読み込みませんでした。";
inline constexpr const char* FileUnreadable = " を読み込めませんでした。";
inline constexpr const char* DefaultSettingsUsed = "既定の設定を使います。";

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
// The session list could not be read: this, the status, then the end.
inline constexpr const char* SessionsUnreadable = "  共有セッションを取得できませんでした（エラーNo.";
inline constexpr const char* SessionsUnreadableEnd = "）。";
// List violations: reason, machine, then the cut.
inline constexpr const char* DenyViolation = "  アクセス拒否違反の為､";
inline constexpr const char* AllowViolation = "  アクセス許可違反の為､";
inline constexpr const char* CutExecuted = "に対して切断処理を実行しました｡";
// Labels of a session's popup text, each in square brackets on a line of its own.

// Open files: path, then the user of the session that holds it.
inline constexpr const char* OpenFilePath = "  使用中のﾌｧｲﾙ : ";
inline constexpr const char* OpenFileUser = " USER : ";

// A popup's text for one session: the machine, then the user, each under its heading.
inline constexpr const char* PopupMachineHeading = "[マシン名]\r\n";
inline constexpr const char* PopupUserHeading = "\r\n[ユーザ名]\r\n";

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

// The connection list's popup menu, as designed; popped up, each caption names the program.
inline constexpr const char* MenuPopup = "PopMenu";
inline constexpr const char* MenuCloseConnection = "切断する";
inline constexpr const char* MenuCloseProgram = "アプリケーションを閉じる";

// Log files.
inline constexpr const char* LogFolder = "LogData";
inline constexpr const char* SaveFilterDescription = "(*.txt)";
inline constexpr const char* SaveFilterPattern = "*.txt";

// Settings and list files.
inline constexpr const char* SettingFile = "setting.ini";
inline constexpr const char* AllowListFile = "pcset.ini";
inline constexpr const char* DenyListFile = "pcset2.ini";
inline constexpr const char* SettingSection = "main";

// The maker's web site: shown by the About box's link, opened by it and by the tray menu.
inline constexpr const char* MakerSite = "https://www.zent.example/";

// Options dialog.
inline constexpr const char* OptionsCaption = "オプション";
inline constexpr const char* GroupStartup = " 起動設定";
inline constexpr const char* GroupLog = " ログ設定";
inline constexpr const char* GroupDisplay = " ディスプレイ設定";
inline constexpr const char* GroupDetails = " 詳細設定";
inline constexpr const char* GroupAllowList = " 許可マシンリスト（PC名／IPアドレス）";
inline constexpr const char* GroupDenyList = " 拒否マシンリスト（PC名／IPアドレス）";
inline constexpr const char* CheckShowAtStart = "起動時に画面表示";
inline constexpr const char* CheckStartMonitoring = "起動時に監視を開始";
inline constexpr const char* CheckAutoSaveLog = "終了時にﾛｸﾞ自動保存";
inline constexpr const char* LabelBackColor = "背景色";
inline constexpr const char* LabelTextColor = "文字色";
inline constexpr const char* ButtonDefaultColors = "ﾃﾞﾌｫﾙﾄ設定";
inline constexpr const char* LabelInterval = "ﾛｸﾞ間隔";
inline constexpr const char* CheckPopups = "別ウィンドウによる通知";
inline constexpr const char* CheckBeep = "侵入時に音を鳴らす";
inline constexpr const char* CheckPackets = "通信ﾊﾟｹｯﾄを監視";
inline constexpr const char* LabelNetworkCard = "ﾈｯﾄﾜｰｸｶｰﾄﾞ";
inline constexpr const char* CheckAllowList = "ｱｸｾｽ許可設定を有効にする";
inline constexpr const char* CheckDenyList = "ｱｸｾｽ拒否設定を有効にする";
inline constexpr const char* ButtonOk = "OK";
inline constexpr const char* ButtonCancel = "ｷｬﾝｾﾙ";
inline constexpr const char* ButtonRecommended = "推奨設定(&E)";
// An entry that the list file could not hold: the list, its row, then the reason.
inline constexpr const char* AllowListName = "許可マシンリスト";
inline constexpr const char* DenyListName = "拒否マシンリスト";
inline constexpr const char* EntryRefusedRow = "の ";
inline constexpr const char* EntryRefusedReason =
    " 番目に使えない文字があります。\nダブルクォート（\"）、改行、タブなどの制御文字は入力できません。";

// About box.
inline constexpr const char* AboutDesignCaption = "ﾊﾞｰｼﾞｮﾝ情報";
inline constexpr const char* AboutCaptionSuffix = " （ﾊﾞｰｼﾞｮﾝ情報）";
inline constexpr const char* VersionPrefix = " Version.";
// A heading set between two rules, then two items.
inline constexpr const char* AboutTerms =
    "━━━━━ 使用条件・免責事項 ━━━━━\n"
    "■本ソフトの使用により生じた損害について、作者は一切の責任を負いません。\n"
    "■上記に同意いただけない方は、本ソフトを使用しないでください。";
inline constexpr const char* AboutLegalNotice =
    "警告：このプログラムは著作権法により保護されています。このプログラムの全部または一部を"
    "作者に無断で複製・改変・再配布することを禁じます。";
inline constexpr const char* AboutLatest = "最新情報";
inline constexpr const char* AboutUrl = "URL";
inline constexpr const char* AboutMakerNotice = "ご意見・ご要望をお待ちしております。";

}  // namespace zent::core::texts
