#pragma once

// The texts of the network tools window, as the user sees them.
namespace zent::tools::texts {

inline constexpr const char* WindowCaption = "TOOL@ZENT";
inline constexpr const char* DialogTitle = "Zent_Quonda2";
inline constexpr const char* TabFontFamily = "ＭＳ Ｐゴシック";

inline constexpr const char* TabMessenger = "メッセンジャ";
inline constexpr const char* TabPortCheck = "ポートチェック";
inline constexpr const char* TabGlobalAddress = "グローバルIP";
inline constexpr const char* TabLanMachines = "LANマシン";
inline constexpr const char* ButtonCancel = "キャンセル";

// メッセンジャ
inline constexpr const char* MessengerFrame = "PC名もしくはIPアドレスを入力して送信ボタンを押してください";
inline constexpr const char* RecipientLabel = "相手先(PC名／IPアドレス)";
inline constexpr const char* SenderLabel = "送信元";
inline constexpr const char* MessageLabel = "メッセージ内容";
inline constexpr const char* ButtonSend = "送信";
inline constexpr const char* SendSucceeded = "送信が成功しました。";
inline constexpr const char* SendNameNotFound = "PC名もしくはIPアドレスを確認してください。";
inline constexpr const char* SendFailed = "送信に失敗しました。";

// ポートチェック
inline constexpr const char* PortCheckFrame = "オープン状態ポートチェック";
inline constexpr const char* ButtonStartCheck = "チェック開始";
inline constexpr const char* CheckStarted = "開始しました。";
inline constexpr const char* CheckingPort = "ﾎﾟｰﾄﾁｪｯｸ中です。";
inline constexpr const char* Completed = "完了しました。";
inline constexpr const char* SecondsUnit = " 秒";

// グローバルIP
inline constexpr const char* GlobalAddressFrame = "グローバルIPアドレス取得";
inline constexpr const char* ButtonFetch = "取得";

// LANマシン
inline constexpr const char* LanFrame = "LAN環境内のマシン名、IPアドレス一覧を取得できます";
inline constexpr const char* ButtonStartSurvey = "調査開始";
inline constexpr const char* Surveying = "調査中です。";
inline constexpr const char* DomainOpen = "【";
inline constexpr const char* DomainClose = "】";
inline constexpr const char* ArpFailed = "(SendARP call failed)";
inline constexpr const char* SocketsCleanupError = "エラー";

}  // namespace zent::tools::texts
