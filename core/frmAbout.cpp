#include "frmAbout.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "ControlFit.h"
#include "MonitorCore.h"
#include "ProgramVersion.h"

namespace zent::core {
namespace {

constexpr int tw(int twips) { return twips / 15; }  // twips to pixels, 15 to a pixel

QLabel* addLabel(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return label;
}

void setTextColour(QLabel& label, const QColor& colour) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

}  // namespace

std::string versionText() {
    return std::string(texts::AppTitle) + texts::VersionPrefix + std::to_string(version::Major) + "." +
           std::to_string(version::Minor) + "." + std::to_string(version::Revision);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick();
}

frmAbout::frmAbout(MonitorCore& core, QWidget* parent) : QDialog(parent), core_(core) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(texts::AboutDesignCaption));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    QFont small = font();
    small.setPointSizeF(9);
    setFont(small);

    Image1 = new QLabel(this);
    Image1->setGeometry(tw(120), tw(120), tw(1410), tw(870));
    Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/about.png")));

    lblVersion = addLabel(this, QString(), 1680, 240, 3885, 225);
    QFont bold(QStringLiteral("ＭＳ Ｐゴシック"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    lblVersion->setFont(bold);

    Label6 = addLabel(this, QString::fromUtf8(texts::AboutTerms), 1680, 630, 4695, 1005);
    Label6->setWordWrap(true);
    Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont terms = font();
    terms.setPointSizeF(8);
    Label6->setFont(terms);
    // Terms that need more lines push the rest of the box down, and the box grows as much.
    termsGrowth_ = growToText(*Label6);

    Label1 = addLabel(this, QString::fromUtf8(texts::AboutLegalNotice), 135, 1740, 6165, 825);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    growToText(*Label1);
    Label1->setAutoFillBackground(true);
    setTextColour(*Label1, Qt::black);

    const QColor blue(0x00, 0x00, 0xFF);
    Label5 = addLabel(this, QString::fromUtf8(texts::AboutLatest), 1605, 2835, 855, 255);
    Label3 = addLabel(this, QString::fromUtf8(texts::AboutUrl), 2925, 2835, 375, 255);
    setTextColour(*Label3, blue);
    Label2 = new LinkLabel(this);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setText(QString::fromUtf8(texts::MakerSite));
    Label2->setGeometry(tw(3405), tw(2835), tw(3015), tw(255));
    Label2->setCursor(Qt::PointingHandCursor);
    setTextColour(*Label2, blue);
    Label2->onClick = [this] { Label2_Click(); };
    Label4 = addLabel(this, QString::fromUtf8(texts::AboutMakerNotice), 1005, 3435, 3975, 255);

    // Enter and Esc both press OK.
    cmdOK = new QPushButton(QString::fromUtf8(texts::ButtonOk), this);
    cmdOK->setGeometry(tw(5085), tw(3315), tw(1260), tw(375));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(this, &QDialog::finished, this, &QObject::deleteLater);

    for (QLabel* label : std::initializer_list<QLabel*>{Label5, Label3, Label2, Label4}) growToText(*label);
    for (QWidget* below : std::initializer_list<QWidget*>{Label1, Label5, Label3, Label2, Label4, cmdOK})
        below->move(below->x(), below->y() + termsGrowth_);
    setFixedSize(tw(6480), tw(3750) + termsGrowth_);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmAbout::Form_Load() {
    setWindowTitle(QString::fromUtf8(texts::AppTitle) + QString::fromUtf8(texts::AboutCaptionSuffix));
    lblVersion->setText(QString::fromStdString(versionText()));
    growToText(*lblVersion);
}

void frmAbout::cmdOK_Click() { close(); }

void frmAbout::Label2_Click() {
    // The box stays open.
    if (core_.openMakerSite) core_.openMakerSite();
}

void frmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.translate(0, termsGrowth_);  // the rules stand under the terms
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(tw(120), tw(1620), tw(5760), tw(1620));
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.drawLine(tw(-405), tw(2640), tw(6480), tw(2640));
    painter.setPen(QPen(QColor(0x00, 0x00, 0xFF), 1));
    painter.drawLine(tw(3405), tw(3030), tw(6285), tw(3030));
}

}  // namespace zent::core
