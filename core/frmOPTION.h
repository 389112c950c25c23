#pragma once
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "OptionsModel.h"

class QCheckBox;
class QColorDialog;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zent::core {

class MainWindowView;
class MonitorCore;

// A bordered label whose back colour is a COLORREF; a click on it runs onClick.
class ColourSwatch final : public QLabel {
public:
    explicit ColourSwatch(QWidget* parent);
    void setColorRef(std::int32_t value);
    std::int32_t colorRef() const { return value_; }
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::int32_t value_ = 0;
};

// The options dialog: the start-up, log, display and detail settings, the allow and
// deny lists and the watched interface. Modeless; it unloads itself (deleted) when
// it closes. Its logic is OptionsModel; this widget only shows the fields.
class frmOPTION final : public QWidget {
    Q_OBJECT
public:
    frmOPTION(MonitorCore& core, MainWindowView& mainWindow, QWidget* parent = nullptr);
    ~frmOPTION() override;

    // Reads the lists and settings afresh into the controls. An unload while it
    // waits on a message box closes the dialog when it returns (unloading()).
    void Form_Load();
    // Closes without saving and leaves the main window as it is. While a handler
    // waits on a message box or the colour dialog, the dialog hides at once and
    // closes when that handler returns.
    void unload();
    bool unloading() const { return unloadPending_; }

    void Command1_Click();  // OK
    void Command2_Click();  // ｷｬﾝｾﾙ
    void Command3_Click();  // 推奨設定
    void Command5_Click();  // ﾃﾞﾌｫﾙﾄ設定
    void lblCOLOR_Click(int index);
    void Combo1_LostFocus();

    // The group headers, top to bottom on the left, then the two lists.
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QCheckBox* chOPEN = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check4 = nullptr;
    QCheckBox* Check5 = nullptr;
    std::array<QLabel*, 3> Label8{};  // 1 背景色, 2 文字色
    std::array<ColourSwatch*, 2> lblCOLOR{};
    QLabel* Label1 = nullptr;  // ﾛｸﾞ間隔
    QComboBox* cmbTIME = nullptr;
    QLabel* Label2 = nullptr;  // 秒
    QLabel* Label9 = nullptr;  // ﾈｯﾄﾜｰｸｶｰﾄﾞ
    QComboBox* Combo1 = nullptr;
    QCheckBox* ckPCOK = nullptr;
    QCheckBox* ckPCNG = nullptr;
    std::array<QLineEdit*, 20> txtPC{};
    std::array<QLineEdit*, 20> txtPC2{};
    std::array<QLabel*, 40> Label3{};  // row numbers: allow list 0..19, deny list 20..39
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command5 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Counts the handlers under way, and closes a dialog unloaded meanwhile when the
    // outermost one returns.
    class HandlerScope {
    public:
        explicit HandlerScope(frmOPTION& dialog);
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        frmOPTION& dialog_;
    };

    OptionsFields fieldsFromControls() const;
    void showFields(const OptionsFields& fields);
    void finish();  // OK and Cancel: unload, then show the main window

    MonitorCore& core_;
    MainWindowView& mainWindow_;
    OptionsModel model_;
    QPixmap background_;
    int handlersRunning_ = 0;
    bool unloadPending_ = false;
    QPointer<QColorDialog> picker_;
};

}  // namespace zent::core
