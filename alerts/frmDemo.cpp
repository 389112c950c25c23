#include "frmDemo.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "AlertTexts.h"

namespace zent::alerts {
namespace {

QString fromUtf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

frmDemo::frmDemo(AlertContext context) : QWidget(nullptr), context_(std::move(context)) {
    setObjectName(QStringLiteral("frmDemo"));
    setWindowTitle(fromUtf8(texts::DriverCaption));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(static_cast<int>(std::lround(4725 / 15.0)), static_cast<int>(std::lround(3570 / 15.0)));

    Command1 = new QPushButton(fromUtf8(texts::AutoCloseAlert), this);
    Command2 = new QPushButton(fromUtf8(texts::UserCloseAlert), this);
    Command3 = new QPushButton(fromUtf8(texts::CodeCloseAlert), this);
    Text1 = new QPlainTextEdit(this);
    chkFade = new QCheckBox(fromUtf8(texts::Fade), this);
    chkSquare = new QCheckBox(fromUtf8(texts::SquareDefault), this);
    chkSquare->setChecked(true);
    for (std::size_t i = 0; i < optColor.size(); ++i) optColor[i] = new QRadioButton(fromUtf8(texts::ColorNames[i]), this);
    optColor[1]->setChecked(true);  // as designed; it does not set the colour
    Label1 = new QLabel(fromUtf8(texts::ResizeNote), this);
    Label1->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Text1, 0, 0, 1, 2);
    grid->addWidget(Command1, 1, 0);
    grid->addWidget(Command2, 2, 0);
    grid->addWidget(Command3, 3, 0);
    grid->addWidget(chkFade, 1, 1);
    grid->addWidget(chkSquare, 2, 1);
    for (std::size_t i = 0; i < optColor.size(); ++i) grid->addWidget(optColor[i], 4 + static_cast<int>(i), 1);
    grid->addWidget(Label1, 8, 0, 1, 2);

    connect(Command1, &QPushButton::clicked, this, [this] {
        try {
            Command1_Click();
        } catch (const std::exception&) {
            // Nothing to raise; the panel stays usable.
        }
    });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    for (std::size_t i = 0; i < optColor.size(); ++i)
        connect(optColor[i], &QRadioButton::clicked, this, [this, i] { optColor_Click(static_cast<int>(i)); });

    Form_Load();
}

frmDemo::~frmDemo() = default;

void frmDemo::Form_Load() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    setText1(std::string(texts::TodayIs) + locale.toString(now.date(), QLocale::ShortFormat).toStdString() + "\r\n" +
             locale.toString(now.time(), QLocale::LongFormat).toStdString());
    AlertColor = kDriverAlertColor;
}

std::string frmDemo::Text1Text() const {
    QString text = Text1->toPlainText();
    text.replace(QChar('\n'), QStringLiteral("\r\n"));
    return text.toStdString();
}

void frmDemo::setText1(const std::string& text) {
    QString plain = QString::fromStdString(text);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(plain);
}

frmAlertWindow* frmDemo::showRequest(const AlertRequest& r, frmAlertWindow* popup) {
    popup->DisplayMessage(r.SMessage, r.DisplaySeconds, r.bFade, r.bAutoFit, r.bSquare, r.iBackColor);
    return popup;
}

void frmDemo::Command1_Click() {
    const AlertRequest request = autoCloseAlert(Text1Text(), chkFade->isChecked(), AlertColor);
    // A time out of range throws here, before any window is made.
    [[maybe_unused]] const AlertTiming timing = AlertTiming::forSeconds(request.DisplaySeconds);
    auto* popup = new frmAlertWindow(context_);
    try {
        showRequest(request, popup);
    } catch (...) {
        delete popup;
        throw;
    }
}

void frmDemo::Command2_Click() {
    auto* popup = new frmAlertWindow(context_);
    showRequest(userCloseAlert(Text1Text(), chkFade->isChecked(), chkSquare->isChecked(), AlertColor), popup);
}

void frmDemo::Command3_Click() {
    if (!CodeAlertShown) {
        showRequest(codeCloseAlert(Text1Text(), chkFade->isChecked(), chkSquare->isChecked(), AlertColor),
              &frmAlertWindow::defaultInstance(context_));
        CodeAlertShown = true;
        Command3->setText(fromUtf8(texts::ClickHereToClose));
    } else {
        CodeAlertShown = false;
        Command3->setText(fromUtf8(texts::CodeCloseAlert));
        for (frmAlertWindow* popup : frmAlertWindow::loadedWindows()) popup->setCloseActivate(true);
    }
}

void frmDemo::optColor_Click(int Index) { optionColor(Index, AlertColor); }

}  // namespace zent::alerts
