#include "frmMACHINE.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextOption>

#include "ControlFit.h"
#include "GlobalAddress.h"
#include "LanSurvey.h"
#include "MessageEdit.h"
#include "Messenger.h"
#include "PortCheckRun.h"
#include "SystemColors.h"
#include "ToolTexts.h"

namespace zent::tools {
namespace {

// Twips to pixels at 15 twips per pixel.
constexpr int px(int twips) { return twips / 15; }
// The row of tabs above the pages, whose controls stand in twips from the top of
// the tab control.
constexpr int kTabRowTwips = 360;

QString qs(const std::string& text) { return QString::fromStdString(text); }
QString qs(const char* text) { return QString::fromUtf8(text); }

QFont boxFont(const QFont& base) {
    QFont font = base;
    font.setFamily(qs(texts::TabFontFamily));
    font.setPointSizeF(11.25);
    return font;
}

void place(QWidget* widget, int x, int y, int width, int height) {
    widget->setGeometry(px(x), px(y), px(width), px(height));
}

// On a tab page: y counts from the top of the tab control.
void placeOnPage(QWidget* widget, int x, int y, int width, int height) {
    place(widget, x, y - kTabRowTwips, width, height);
}

QColor systemColor(std::uint32_t colorRef, const QPalette& palette) {
    return graph::resolveColorRef(static_cast<std::int32_t>(colorRef), palette);
}

// A status box: back colour system colour 0; the code writes it, the user may type.
QLineEdit* statusBox(QWidget* page) {
    auto* box = new QLineEdit(page);
    placeOnPage(box, 120, 2160, 2835, 315);
    QPalette colours = box->palette();
    colours.setColor(QPalette::Base, systemColor(0x80000000u, colours));
    box->setPalette(colours);
    return box;
}

// Appends at the end, whatever the cursor of the user; CR LF ends a line.
void appendText(QPlainTextEdit* box, const std::string& text) {
    QString added = qs(text);
    added.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(added);
}

// Labels and captions that need more room than designed grow, and the boxes under
// them move down as far as they need to.
void makeRoomForTexts(frmMACHINE& w) {
    for (QLabel* label : {w.Label1, w.Label2, w.Label3}) core::growToText(*label);
    core::keepBelow(*w.Label1, *w.Text5);
    core::keepBelow(*w.Label2, *w.Text7);
    core::keepBelow(*w.Label3, *w.Text6);
    core::keepBelowTitle(*w.Frame1, *w.TextIP);
    for (QPushButton* button : w.findChildren<QPushButton*>()) core::growToText(*button);
}

}  // namespace

frmMACHINE::frmMACHINE(platform::Platform& platform, const std::string& computerName, QWidget* parent)
    : QWidget(parent), platform_(platform) {
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(qs(texts::WindowCaption));
    setFixedSize(px(6210), px(2775));
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, systemColor(0x80000004u, back));
    setPalette(back);
    const QFont big = boxFont(font());

    SSTab1 = new QTabWidget(this);
    place(SSTab1, 120, 60, 5985, 2625);
    QFont tabFont = SSTab1->tabBar()->font();
    tabFont.setFamily(qs(texts::TabFontFamily));
    tabFont.setPointSizeF(9);
    SSTab1->tabBar()->setFont(tabFont);
    auto addPage = [this](const char* caption) {
        auto* page = new QWidget;
        SSTab1->addTab(page, qs(caption));
        return page;
    };
    auto addButton = [](QWidget* page, const char* caption, int x, auto action, frmMACHINE* window) {
        auto* button = new QPushButton(qs(caption), page);
        placeOnPage(button, x, 2160, 1335, 315);
        QObject::connect(button, &QPushButton::clicked, window, [window, action] { (window->*action)(); });
        return button;
    };

    // メッセンジャ
    QWidget* messenger = addPage(texts::TabMessenger);
    Frame3 = new QGroupBox(qs(texts::MessengerFrame), messenger);
    placeOnPage(Frame3, 120, 420, 5715, 1635);
    Label1 = new QLabel(qs(texts::RecipientLabel), Frame3);
    place(Label1, 180, 300, 2055, 195);
    Text5 = new QLineEdit(Frame3);
    place(Text5, 180, 540, 3555, 315);
    Text5->setFont(big);
    Label2 = new QLabel(qs(texts::SenderLabel), Frame3);
    place(Label2, 3900, 300, 1635, 195);
    Text7 = new QLineEdit(Frame3);
    place(Text7, 3900, 540, 1695, 300);
    Text7->setFont(big);
    Text7->setReadOnly(true);
    QPalette grey = Text7->palette();
    grey.setColor(QPalette::Text, systemColor(0x00C0C0C0u, grey));
    Text7->setPalette(grey);
    Label3 = new QLabel(qs(texts::MessageLabel), Frame3);
    place(Label3, 180, 960, 1275, 195);
    Text6 = new MessageEdit(Frame3);
    place(Text6, 180, 1200, 5415, 315);
    Text6->setFont(big);
    Text6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text6->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Command1 = addButton(messenger, texts::ButtonSend, 4500, &frmMACHINE::Command1_Click, this);
    Command3 = addButton(messenger, texts::ButtonCancel, 3060, &frmMACHINE::Unload, this);

    // ポートチェック
    QWidget* ports = addPage(texts::TabPortCheck);
    Frame2 = new QGroupBox(qs(texts::PortCheckFrame), ports);
    placeOnPage(Frame2, 120, 420, 5715, 1635);
    Text1 = new QLineEdit(QStringLiteral("1"), Frame2);
    Text2 = new QLineEdit(QStringLiteral("65535"), Frame2);
    place(Text1, 120, 240, 975, 315);
    place(Text2, 1440, 240, 975, 315);
    for (QLineEdit* bound : {Text1, Text2}) {
        bound->setFont(big);
        bound->setAlignment(Qt::AlignRight);
        bound->setReadOnly(true);
        bound->setEnabled(false);
    }
    Text4 = new QPlainTextEdit(Frame2);
    place(Text4, 2580, 240, 3015, 1275);
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text3 = statusBox(ports);
    cmdScan = addButton(ports, texts::ButtonStartCheck, 4500, &frmMACHINE::cmdScan_Click, this);
    Command4 = addButton(ports, texts::ButtonCancel, 3060, &frmMACHINE::Unload, this);
    connect(&scanSlices_, &QTimer::timeout, this, &frmMACHINE::portCheckSlice);

    // グローバルIP
    QWidget* global = addPage(texts::TabGlobalAddress);
    Frame1 = new QGroupBox(qs(texts::GlobalAddressFrame), global);
    placeOnPage(Frame1, 120, 420, 5715, 675);
    TextIP = new QLineEdit(global);
    placeOnPage(TextIP, 240, 660, 2115, 330);
    TextIP->setFont(big);
    TextIP->raise();
    cmdGET = addButton(global, texts::ButtonFetch, 4500, &frmMACHINE::cmdGET_Click, this);
    Command5 = addButton(global, texts::ButtonCancel, 3060, &frmMACHINE::Unload, this);

    // LANマシン
    QWidget* lan = addPage(texts::TabLanMachines);
    Frame4 = new QGroupBox(qs(texts::LanFrame), lan);
    placeOnPage(Frame4, 120, 420, 5715, 1635);
    Text8 = new QPlainTextEdit(Frame4);
    place(Text8, 120, 240, 5475, 1275);
    // Long lines wrap at the box's width (anywhere when no word fits): the box
    // scrolls only up and down.
    Text8->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text8->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text8->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text8->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Text9 = statusBox(lan);
    Command2 = addButton(lan, texts::ButtonStartSurvey, 4500, &frmMACHINE::Command2_Click, this);
    Command6 = addButton(lan, texts::ButtonCancel, 3060, &frmMACHINE::Unload, this);

    makeRoomForTexts(*this);
    Form_Load(computerName);
}

frmMACHINE::~frmMACHINE() { endWork(); }

void frmMACHINE::Form_Load(const std::string& computerName) {
    Text5->clear();
    Text6->clear();
    Text7->setText(qs(computerName));
    SSTab1->setCurrentIndex(0);
}

// The send is not waited for: the click may have come inside a wait of the
// monitor's, which must not last until the box is closed. So the status comes
// later, and its box is shown once no wait is in progress.
void frmMACHINE::Command1_Click() {
    if (sending_ || unloaded_) return;
    sending_ = true;
    Command1->setEnabled(false);
    QString message = Text6->toPlainText();
    message.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QPointer<frmMACHINE> self(this);
    platform::EventPump& pump = *platform_.pump;
    startMessengerSend(*platform_.netApi, Text5->text().toStdString(), Text7->text().toStdString(),
                       message.toStdString(), [self, &pump](std::uint32_t status) {
                           pump.runAtTopLevel([self, status] {
                               if (self) self->showSendResult(status);
                           });
                       });
}

void frmMACHINE::showSendResult(std::uint32_t status) {
    // The window may have been closed meanwhile; it waited for this answer.
    if (!unloaded_) {
        platform_.shell->MessageBox(messengerResultText(status), texts::DialogTitle,
                                    platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    sending_ = false;
    if (unloaded_) {
        deleteLater();
        return;
    }
    Command1->setEnabled(true);
}

void frmMACHINE::cmdScan_Click() {
    // A check in progress goes on; the press is not taken.
    if (scan_ || unloaded_) return;
    Text3->setText(qs(PortCheckRun::startedText()));
    Text4->clear();
    scan_ = std::make_unique<PortCheckRun>(*platform_.sockets, *platform_.ipHelper);
    scanSlices_.start(0);  // the first slice runs once the event loop has had its turn
}

void frmMACHINE::portCheckSlice() {
    if (!scan_) return;
    const PortCheckRun::Step step = scan_->step();
    if (!step.appended.empty()) appendText(Text4, step.appended);
    if (step.status) Text3->setText(qs(*step.status));
    if (step.finished) {
        scanSlices_.stop();
        scan_.reset();
    }
}

void frmMACHINE::cmdGET_Click() {
    if (unloaded_) return;
    if (!fetch_) fetch_ = std::make_unique<GlobalAddressFetch>(*platform_.inet);
    const bool started = fetch_->start([this](std::optional<std::string> text) {
        if (text) TextIP->setText(qs(*text));
        cmdGET->setEnabled(true);
    });
    if (started) cmdGET->setEnabled(false);
}

void frmMACHINE::Command2_Click() {
    if ((survey_ && survey_->running()) || unloaded_) return;
    Text8->clear();
    Command2->setEnabled(false);
    Text9->setText(qs(texts::Surveying));
    survey_ = std::make_unique<LanSurvey>(
        platform_, LanSurvey::Events{[this](const std::string& text) { appendText(Text8, text); },
                                     [this] {
                                         Command2->setEnabled(true);
                                         Text9->setText(qs(texts::Completed));
                                     }});
    survey_->start();
}

void frmMACHINE::endWork() {
    scanSlices_.stop();
    scan_.reset();
    fetch_.reset();
    survey_.reset();
}

void frmMACHINE::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    endWork();
    hide();
    emit unloaded();
    // A send's answer or its box is still to come, which ends the window itself.
    if (!sending_) deleteLater();
}

void frmMACHINE::closeEvent(QCloseEvent* event) {
    event->ignore();
    Unload();
}

}  // namespace zent::tools
