#pragma once
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "Platform.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zent::tools {

class GlobalAddressFetch;
class LanSurvey;
class PortCheckRun;

// The network tools window "TOOL@ZENT": a tab each for the messenger, the port
// check, the global address and the LAN machine list, at their places in twips.
// Closing it (a "キャンセル" button or the close box) unloads it: the check, the
// fetch and the survey in progress end, and the window goes; the next opening
// makes a fresh one.
class frmMACHINE final : public QWidget {
    Q_OBJECT
public:
    frmMACHINE(platform::Platform& platform, const std::string& computerName, QWidget* parent = nullptr);
    ~frmMACHINE() override;

    void Command1_Click();  // 送信
    void cmdScan_Click();   // チェック開始
    void cmdGET_Click();    // 取得
    void Command2_Click();  // 調査開始
    void Unload();          // the four "キャンセル" buttons and the close box
    bool portCheckRunning() const { return static_cast<bool>(scan_); }

    QTabWidget* SSTab1 = nullptr;
    // メッセンジャ
    QGroupBox* Frame3 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text7 = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* Text6 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;
    // ポートチェック
    QGroupBox* Frame2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPlainTextEdit* Text4 = nullptr;
    QLineEdit* Text3 = nullptr;
    QPushButton* cmdScan = nullptr;
    QPushButton* Command4 = nullptr;
    // グローバルIP
    QGroupBox* Frame1 = nullptr;
    QLineEdit* TextIP = nullptr;
    QPushButton* cmdGET = nullptr;
    QPushButton* Command5 = nullptr;
    // LANマシン
    QGroupBox* Frame4 = nullptr;
    QPlainTextEdit* Text8 = nullptr;
    QLineEdit* Text9 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command6 = nullptr;

signals:
    // The window has been unloaded; it goes as soon as nothing of it runs.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load(const std::string& computerName);
    void showSendResult(std::uint32_t status);
    void portCheckSlice();
    void endWork();

    platform::Platform& platform_;
    bool sending_ = false;   // a send, or its message box, is still to end
    bool unloaded_ = false;
    QTimer scanSlices_;
    std::unique_ptr<PortCheckRun> scan_;
    std::unique_ptr<GlobalAddressFetch> fetch_;
    std::unique_ptr<LanSurvey> survey_;
};

}  // namespace zent::tools
