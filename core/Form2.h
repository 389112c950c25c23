#pragma once
#include <QPushButton>
#include <QWidget>
#include <array>
#include <memory>

#include "LogListView.h"
#include "MainWindowView.h"

class QCheckBox;
class QLabel;
class QTreeWidget;

namespace zent::graph {
class graphMove;
}

namespace zent::core {

class MonitorCore;
class frmMENU;

// The main window: the log view, the connection list, the buttons, the traffic
// graph and the status strip, at their places in twips (15 to a pixel).
class Form2 final : public QWidget, public MainWindowView {
    Q_OBJECT
public:
    explicit Form2(MonitorCore& core, QWidget* parent = nullptr);
    ~Form2() override;

    void showWindow() override;
    void hideWindow() override;
    bool isWindowVisible() const override { return isVisible(); }
    void setCaption(const std::string& caption) override;
    bool loadWindowIcon(const std::string& path) override;
    void refresh() override;
    void focusStopButton() override;
    void selectLastLogLine() override;
    std::optional<std::string> askSaveFileName(const std::string& folder, const std::string& proposed) override;
    std::optional<std::string> askOpenFileName(const std::string& folder, const std::string& proposed) override;
    void popupTrayMenu() override;
    void endProcess() override;

    // The menu host, created on first use.
    frmMENU& menuHost();

    // The user's temporary folder, ending with "/".
    std::string GetTempDir() const;

    // The traffic graph: the bytes received per monitor tick.
    graph::graphMove* graphMove2 = nullptr;

    LogListView* lblJu = nullptr;
    QTreeWidget* ListView5 = nullptr;
    QCheckBox* ResolveHostchk = nullptr;
    QPushButton* cmdVER = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* cmdOPTION = nullptr;
    QPushButton* Command2 = nullptr;
    std::array<QLabel*, 5> Label1{};

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* addButton(const char* caption, int leftTwips, void (MonitorCore::*action)());

    MonitorCore& core_;
    std::unique_ptr<frmMENU> menuHost_;
    bool centred_ = false;
    QString saveFilter_;  // the Open dialog shows the filter the last Save dialog set
};

// Twips to pixels at 15 twips per pixel.
constexpr int px(int twips) { return twips / 15; }

}  // namespace zent::core
