#include "Form2.h"

#include <QCheckBox>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTreeWidget>

#include "ControlFit.h"
#include "SystemColors.h"
#include "MonitorCore.h"
#include "ProcessEnd.h"
#include "PropertyBagFile.h"
#include "frmMENU.h"
#include "graphMove.h"

namespace zent::core {
namespace {

// A band shaded from top to bottom, with rounded frames drawn on it: the
// decoration behind the buttons, and the status strip behind its cells.
class ShadedBand final : public QWidget {
public:
    ShadedBand(QColor top, QColor bottom, QWidget* parent) : QWidget(parent), top_(top), bottom_(bottom) {}
    std::vector<QRect> frames;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, top_);
        shade.setColorAt(1, bottom_);
        p.fillRect(rect(), shade);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0x40, 0x40, 0x40));
        for (const auto& frame : frames) p.drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

private:
    QColor top_;
    QColor bottom_;
};

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

Form2::Form2(MonitorCore& core, QWidget* parent) : QWidget(parent), core_(core) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(px(9615), px(6390 + 420));
    QFont small = font();
    small.setPointSizeF(9);
    setFont(small);
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, graph::resolveColorRef(static_cast<std::int32_t>(0x80000000u), back));
    setPalette(back);

    auto* decoration = new ShadedBand(QColor(0xE4, 0xE8, 0xEE), QColor(0xB8, 0xC0, 0xCC), this);
    decoration->setGeometry(px(60), px(4920), px(10815), px(975));

    auto* frame = new QGroupBox(QString::fromUtf8(texts::FrameDetails), this);
    frame->setGeometry(0, px(4800), px(9615), px(555));

    lblJu = new LogListView(this);
    lblJu->setGeometry(0, 0, px(9600), px(2400));
    lblJu->setModel(&core_.form2.lblJu);
    lblJu->setSelectionMode(QAbstractItemView::SingleSelection);
    lblJu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblJu->setTextElideMode(Qt::ElideNone);

    ListView5 = new QTreeWidget(this);
    ListView5->setGeometry(px(-15), px(2400), px(9630), px(2400));
    ListView5->setRootIsDecorated(false);
    ListView5->setHeaderLabels({QStringLiteral("アプリケーション"), QStringLiteral("ローカルポート"),
                                QStringLiteral("リモートホスト"), QStringLiteral("リモートポート"),
                                QStringLiteral("状態"), QStringLiteral("パス")});
    keepCaptionsWhole(*ListView5->header(), px(1440));

    ResolveHostchk = new QCheckBox(QString::fromUtf8(texts::ResolveHostCheck), this);
    ResolveHostchk->setGeometry(px(120), px(5040), px(1410), px(255));
    ResolveHostchk->setChecked(true);
    growToText(*ResolveHostchk);
    keepBelowTitle(*frame, *ResolveHostchk);

    cmdVER = addButton(texts::ButtonTool, 60, &MonitorCore::cmdVER_Click);
    Command6 = addButton(texts::ButtonSaveLog, 1260, &MonitorCore::Command6_Click);
    Command7 = addButton(texts::ButtonLoadLog, 2460, &MonitorCore::Command7_Click);
    Command1 = addButton(texts::ButtonClear, 3660, &MonitorCore::Command1_Click);
    Command4 = addButton(texts::ButtonStart, 4860, &MonitorCore::Command4_Click);
    Command5 = addButton(texts::ButtonStop, 6060, &MonitorCore::Command5_Click);
    cmdOPTION = addButton(texts::ButtonOptions, 7260, &MonitorCore::cmdOPTION_Click);
    Command2 = addButton(texts::ButtonExit, 8460, &MonitorCore::Command2_Click);
    Command5->setEnabled(false);

    graphMove2 = new graph::graphMove(this);  // twips per pixel from the screen's logical DPI
    graph::PropertyBagFile::apply(*graphMove2, QString::fromLatin1(graph::PropertyBagFile::kGraphMove2));
    graphMove2->setGeometry(0, px(5880), px(9675), px(555));
    core_.graphSetValue = [graph = graphMove2](float value) { return graph->setValue(value); };

    auto* strip = new ShadedBand(QColor(0x50, 0x58, 0x68), QColor(0x20, 0x24, 0x2C), this);
    strip->setGeometry(px(-45), px(6390), px(9765), px(420));
    // Cells by number; left to right they stand 0, 4, 1, 2, 3.
    const std::array<std::pair<int, int>, 5> places{{{180, 2475}, {4845, 1035}, {6015, 1860}, {8055, 1470}, {2790, 1935}}};
    for (std::size_t k = 0; k < 5; ++k) {
        const QRect cell(px(places[k].first), 3, px(places[k].second), strip->height() - 6);
        strip->frames.push_back(cell);
        auto* label = new QLabel(strip);
        label->setTextFormat(Qt::PlainText);
        QFont cellFont = label->font();
        cellFont.setPointSizeF(8);
        label->setFont(cellFont);
        label->setGeometry(cell.adjusted(4, 0, -2, 0));
        QPalette white = label->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(white);
        Label1[k] = label;
    }
}

Form2::~Form2() { core_.graphSetValue = nullptr; }

QPushButton* Form2::addButton(const char* caption, int leftTwips, void (MonitorCore::*action)()) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setGeometry(px(leftTwips), px(5400), px(1095), px(375));
    growToText(*button);
    connect(button, &QPushButton::clicked, this, [this, action] {
        // Not (core_.*action)(): inside this lambda GCC 12's -fsanitize=vptr saves the
        // checked `this` on the virtual-call branch only and reads it unset on the other.
        std::invoke(action, core_);
        refresh();
    });
    return button;
}

void Form2::showWindow() {
    if (!centred_) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        centred_ = true;
    }
    show();
    raise();
    activateWindow();
}

void Form2::hideWindow() { hide(); }

void Form2::setCaption(const std::string& caption) { setWindowTitle(qs(caption)); }

bool Form2::loadWindowIcon(const std::string& path) {
    const QIcon icon(qs(path));
    if (icon.isNull() || icon.availableSizes().isEmpty()) return false;
    setWindowIcon(icon);
    return true;
}

void Form2::refresh() {
    auto& cells = core_.form2;
    cells.lblJu.publishAppended();
    Command4->setEnabled(cells.buttons.Command4);
    Command5->setEnabled(cells.buttons.Command5);
    cmdOPTION->setEnabled(cells.buttons.cmdOPTION);
    Command6->setEnabled(cells.buttons.Command6);
    Command7->setEnabled(cells.buttons.Command7);
    for (std::size_t k = 0; k < Label1.size(); ++k) {
        const QString text = qs(cells.Label1[k]);
        if (Label1[k]->text() != text) Label1[k]->setText(text);
    }
    QPalette colours = lblJu->palette();
    const QColor backColor = graph::resolveColorRef(cells.lblJuBackColor, colours);
    const QColor foreColor = graph::resolveColorRef(cells.lblJuForeColor, colours);
    if (colours.color(QPalette::Base) != backColor || colours.color(QPalette::Text) != foreColor) {
        colours.setColor(QPalette::Base, backColor);
        colours.setColor(QPalette::Text, foreColor);
        lblJu->setPalette(colours);
    }
}

void Form2::focusStopButton() { Command5->setFocus(); }

void Form2::selectLastLogLine() {
    // The lines appended so far become rows first, so the last line is the one selected.
    core_.form2.lblJu.publishAppended();
    const int rows = core_.form2.lblJu.rowCount();
    if (rows == 0) return;
    const QModelIndex last = core_.form2.lblJu.index(rows - 1);
    lblJu->setCurrentIndex(last);
    lblJu->scrollTo(last);
}

std::optional<std::string> Form2::askSaveFileName(const std::string& folder, const std::string& proposed) {
    saveFilter_ = QStringLiteral("(*.txt)");
    const QString start = proposed.empty() ? qs(folder) : qs(proposed);
    const QString chosen =
        QFileDialog::getSaveFileName(this, QString(), start, saveFilter_, nullptr, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

std::optional<std::string> Form2::askOpenFileName(const std::string& folder, const std::string& proposed) {
    const QString start = proposed.empty() ? qs(folder) : qs(proposed);
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), start, saveFilter_);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

frmMENU& Form2::menuHost() {
    if (!menuHost_) menuHost_ = std::make_unique<frmMENU>(core_, *this);
    return *menuHost_;
}

void Form2::popupTrayMenu() { menuHost().popUp(); }

void Form2::endProcess() { endProcessNow(); }

std::string Form2::GetTempDir() const { return core_.platform.system->GetTempPath(); }

void endProcessNow() {
    platform::runProcessEndHook();  // the tools still running go with the program
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // _Exit skips the leak check that a sanitized build runs at exit: run it here,
    // so that a leak still fails the run (it ends the process when it finds one).
    __lsan_do_leak_check();
#endif
    std::_Exit(0);
}

void Form2::closeEvent(QCloseEvent* event) {
    event->ignore();
    core_.Form_Unload();
}

}  // namespace zent::core
