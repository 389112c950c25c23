#pragma once
#include <QDialog>
#include <QLabel>
#include <functional>

class QPushButton;

namespace zent::core {

class MonitorCore;

// A label that runs onClick when it is clicked.
class LinkLabel final : public QLabel {
public:
    explicit LinkLabel(QWidget* parent) : QLabel(parent) {}
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The About box: the product name and version, the terms of use, a notice and the
// link to the maker's web site. Modeless; it unloads itself (deleted) when it closes.
class frmAbout final : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(MonitorCore& core, QWidget* parent = nullptr);

    // Sets the caption and the version label.
    void Form_Load();
    void cmdOK_Click();
    void Label2_Click();

    QLabel* Image1 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label6 = nullptr;  // terms of use
    QLabel* Label1 = nullptr;  // legal notice
    QLabel* Label5 = nullptr;  // 最新情報
    QLabel* Label3 = nullptr;  // URL
    LinkLabel* Label2 = nullptr;  // the maker's address
    QLabel* Label4 = nullptr;  // the maker's notice
    QPushButton* cmdOK = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MonitorCore& core_;
    int termsGrowth_ = 0;  // the height the terms took beyond their designed place
};

// "Zent_Quonda2 Version.1.0.0": the product name and the program's version.
std::string versionText();

}  // namespace zent::core
