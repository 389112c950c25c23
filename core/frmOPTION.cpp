#include "frmOPTION.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "ControlFit.h"
#include "MainWindowView.h"
#include "MonitorCore.h"
#include "SystemColors.h"

namespace zent::core {
namespace {

constexpr int tw(int twips) { return twips / 15; }  // twips to pixels, 15 to a pixel

constexpr std::int32_t kSystemWindow = static_cast<std::int32_t>(0x80000005u);
constexpr std::int32_t kButtonFace = static_cast<std::int32_t>(0x8000000Fu);

QString qs(const char* text) { return QString::fromUtf8(text); }

QColor systemColour(std::int32_t value, const QWidget& widget) {
    return graph::resolveColorRef(value, widget.palette());
}

void setBackground(QWidget& widget, const QColor& colour) {
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
}

// A framed group with its coloured header across the top.
QFrame* addGroup(QWidget* parent, QRect twips, const char* caption, QColor headerBack, QColor headerText,
                 QLabel*& header) {
    auto* group = new QFrame(parent);
    group->setFrameShape(QFrame::Box);
    group->setGeometry(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
    setBackground(*group, systemColour(kButtonFace, *group));
    header = new QLabel(qs(caption), group);
    header->setTextFormat(Qt::PlainText);
    header->setFrameShape(QFrame::Box);
    QFont bold(QStringLiteral("ＭＳ Ｐゴシック"));
    bold.setPointSizeF(11.25);
    bold.setBold(true);
    header->setFont(bold);
    header->setGeometry(0, 0, group->width(), 20);
    // The caption's leading blank sets it off from the border; a header that needs
    // more room widens its group.
    header->setIndent(0);
    growToText(*header);
    group->resize(std::max(group->width(), header->width()), group->height());
    header->resize(group->width(), header->height());
    setBackground(*header, headerBack);
    QPalette text = header->palette();
    text.setColor(QPalette::WindowText, headerText);
    header->setPalette(text);
    return group;
}

QCheckBox* addCheck(QWidget* parent, const char* caption, int x, int y) {
    auto* box = new QCheckBox(qs(caption), parent);
    box->setGeometry(x, y, parent->width() - x - 4, 18);
    growToText(*box);
    return box;
}

QLabel* addLabel(QWidget* parent, const char* caption, QRect place) {
    auto* label = new QLabel(qs(caption), parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    growToText(*label);
    return label;
}

QPushButton* addButton(QWidget* parent, const char* caption, const char* picture, QRect place) {
    auto* button = new QPushButton(qs(caption), parent);
    button->setGeometry(place);
    button->setIcon(QIcon(QString::fromLatin1(picture)));
    button->setIconSize(QSize(12, 12));
    QFont small = button->font();
    small.setPointSizeF(8);
    button->setFont(small);
    growToText(*button);
    return button;
}

// One machine list: the switch, then the boxes in two columns of ten with their row numbers.
void addListBoxes(QFrame* group, const char* switchCaption, QCheckBox*& switchBox, std::array<QLineEdit*, 20>& boxes,
                  QLabel** numbers) {
    switchBox = addCheck(group, switchCaption, 10, 24);
    QFont numberFont = group->font();
    numberFont.setPointSize(12);
    numberFont.setBold(true);
    for (int k = 0; k < 20; ++k) {
        const int column = k / 10;
        const int row = k % 10;
        const int x = 4 + column * 138;
        const int y = 44 + row * 19;
        auto* number = new QLabel(QString::number(k + 1), group);
        number->setFont(numberFont);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->setGeometry(x, y, 20, 18);
        growToText(*number);  // leftwards: it is aligned right, against its box
        numbers[k] = number;
        auto* box = new QLineEdit(group);
        box->setGeometry(x + 24, y, 110, 18);
        boxes[static_cast<std::size_t>(k)] = box;
    }
}

std::optional<std::size_t> selectedIndex(const QComboBox& combo) {
    if (combo.currentIndex() < 0) return std::nullopt;
    return static_cast<std::size_t>(combo.currentIndex());
}

void selectIndex(QComboBox& combo, const std::optional<std::size_t>& index) {
    combo.setCurrentIndex(index && *index < static_cast<std::size_t>(combo.count()) ? static_cast<int>(*index) : -1);
}

std::int32_t colorRefOf(const QColor& colour) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(colour.red()) |
                                     (static_cast<std::uint32_t>(colour.green()) << 8) |
                                     (static_cast<std::uint32_t>(colour.blue()) << 16));
}

}  // namespace

ColourSwatch::ColourSwatch(QWidget* parent) : QLabel(parent) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setColorRef(0);
}

void ColourSwatch::setColorRef(std::int32_t value) {
    value_ = value;
    setBackground(*this, graph::resolveColorRef(value, palette()));
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick();
}

frmOPTION::HandlerScope::HandlerScope(frmOPTION& dialog) : dialog_(dialog) { ++dialog_.handlersRunning_; }

frmOPTION::HandlerScope::~HandlerScope() {
    if (--dialog_.handlersRunning_ == 0 && dialog_.unloadPending_) dialog_.close();
}

frmOPTION::frmOPTION(MonitorCore& core, MainWindowView& mainWindow, QWidget* parent)
    : QWidget(parent), core_(core), mainWindow_(mainWindow), model_(core),
      background_(QStringLiteral(":/pictures/options-back.png")) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qs(texts::OptionsCaption));
    setFixedSize(tw(7575), tw(7905));
    QFont small = font();
    small.setPointSizeF(9);
    setFont(small);

    const QColor navy(0x00, 0x00, 0x80);
    const QColor green(0x00, 0x80, 0x00);
    const QColor red(0xFF, 0x00, 0x00);
    const QColor white(Qt::white);

    QFrame* startup = addGroup(this, {120, 120, 2955, 1230}, texts::GroupStartup, navy, white, Label4);
    chOPEN = addCheck(startup, texts::CheckShowAtStart, 10, 28);
    Check1 = addCheck(startup, texts::CheckStartMonitoring, 10, 52);

    QFrame* log = addGroup(this, {120, 1440, 2955, 975}, texts::GroupLog, navy, white, Label5);
    Check4 = addCheck(log, texts::CheckAutoSaveLog, 10, 32);

    QFrame* display = addGroup(this, {120, 2520, 2955, 1755}, texts::GroupDisplay, navy, white, Label7);
    Label8[1] = addLabel(display, texts::LabelBackColor, {10, 30, 50, 18});
    lblCOLOR[0] = new ColourSwatch(display);
    lblCOLOR[0]->setGeometry(64, 28, 60, 20);
    Label8[2] = addLabel(display, texts::LabelTextColor, {10, 56, 50, 18});
    lblCOLOR[1] = new ColourSwatch(display);
    lblCOLOR[1]->setGeometry(64, 54, 60, 20);
    Command5 = addButton(display, texts::ButtonDefaultColors, ":/pictures/button-default.png", {100, 84, 89, 25});

    QFrame* details = addGroup(this, {120, 4380, 2955, 2955}, texts::GroupDetails, navy,
                               systemColour(kSystemWindow, *this), Label10);
    Label1 = addLabel(details, texts::LabelInterval, {10, 30, 58, 18});
    cmbTIME = new QComboBox(details);
    cmbTIME->setGeometry(70, 28, 60, 22);
    for (const char* interval : kIntervals) cmbTIME->addItem(QString::fromLatin1(interval));
    Label2 = addLabel(details, texts::SecondsUnit, {134, 30, 24, 18});
    Check5 = addCheck(details, texts::CheckPopups, 10, 58);
    Check3 = addCheck(details, texts::CheckBeep, 10, 80);
    Check2 = addCheck(details, texts::CheckPackets, 10, 102);
    Label9 = addLabel(details, texts::LabelNetworkCard, {10, 128, 177, 18});
    Combo1 = new QComboBox(details);
    Combo1->setGeometry(10, 148, 177, 22);
    Combo1->installEventFilter(this);

    QFrame* allow = addGroup(this, {3240, 120, 4215, 3555}, texts::GroupAllowList, green, white, Label11);
    addListBoxes(allow, texts::CheckAllowList, ckPCOK, txtPC, Label3.data());
    QFrame* deny = addGroup(this, {3240, 3780, 4215, 3555}, texts::GroupDenyList, red, white, Label12);
    addListBoxes(deny, texts::CheckDenyList, ckPCNG, txtPC2, Label3.data() + 20);

    Command1 = addButton(this, texts::ButtonOk, ":/pictures/button-ok.png", {tw(3960), tw(7440), tw(1095), tw(375)});
    Command2 = addButton(this, texts::ButtonCancel, ":/pictures/button-cancel.png",
                         {tw(5160), tw(7440), tw(1095), tw(375)});
    Command3 = addButton(this, texts::ButtonRecommended, ":/pictures/button-recommended.png",
                         {tw(6360), tw(7440), tw(1095), tw(375)});

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    lblCOLOR[0]->onClick = [this] { lblCOLOR_Click(0); };
    lblCOLOR[1]->onClick = [this] { lblCOLOR_Click(1); };

    // Groups and buttons that grew for their texts keep the window's margin on their right.
    int right = 0;
    for (const QWidget* control : std::initializer_list<const QWidget*>{allow, deny, Command3})
        right = std::max(right, control->geometry().right() + 1);
    setFixedSize(std::max(width(), right + tw(120)), height());
}

frmOPTION::~frmOPTION() {
    // The list loses its focus while it is destroyed: that is no choice of the user's.
    Combo1->removeEventFilter(this);
}

void frmOPTION::Form_Load() {
    // The load's message box runs clicks meanwhile: one that unloads the dialog
    // closes it when the load returns, not under it.
    HandlerScope scope(*this);
    const OptionsFields fields = model_.Form_Load();
    if (unloadPending_) return;
    Combo1->clear();
    for (const auto& entry : fields.Combo1) Combo1->addItem(QString::fromStdString(entry));
    showFields(fields);
}

OptionsFields frmOPTION::fieldsFromControls() const {
    OptionsFields f;
    for (int i = 0; i < Combo1->count(); ++i) f.Combo1.push_back(Combo1->itemText(i).toStdString());
    f.Combo1Selected = selectedIndex(*Combo1);
    f.ckPCOK = ckPCOK->isChecked();
    f.ckPCNG = ckPCNG->isChecked();
    for (std::size_t k = 0; k < 20; ++k) {
        f.txtPC[k] = txtPC[k]->text().toStdString();
        f.txtPC2[k] = txtPC2[k]->text().toStdString();
    }
    f.cmbTIME = selectedIndex(*cmbTIME);
    f.chOPEN = chOPEN->isChecked();
    f.Check1 = Check1->isChecked();
    f.Check2 = Check2->isChecked();
    f.Check3 = Check3->isChecked();
    f.Check4 = Check4->isChecked();
    f.Check5 = Check5->isChecked();
    f.lblCOLOR = {lblCOLOR[0]->colorRef(), lblCOLOR[1]->colorRef()};
    return f;
}

void frmOPTION::showFields(const OptionsFields& f) {
    selectIndex(*Combo1, f.Combo1Selected);
    ckPCOK->setChecked(f.ckPCOK);
    ckPCNG->setChecked(f.ckPCNG);
    for (std::size_t k = 0; k < 20; ++k) {
        const QString allowText = QString::fromStdString(f.txtPC[k]);
        const QString denyText = QString::fromStdString(f.txtPC2[k]);
        if (txtPC[k]->text() != allowText) txtPC[k]->setText(allowText);
        if (txtPC2[k]->text() != denyText) txtPC2[k]->setText(denyText);
    }
    selectIndex(*cmbTIME, f.cmbTIME);
    chOPEN->setChecked(f.chOPEN);
    Check1->setChecked(f.Check1);
    Check2->setChecked(f.Check2);
    Check3->setChecked(f.Check3);
    Check4->setChecked(f.Check4);
    Check5->setChecked(f.Check5);
    lblCOLOR[0]->setColorRef(f.lblCOLOR[0]);
    lblCOLOR[1]->setColorRef(f.lblCOLOR[1]);
}

void frmOPTION::Combo1_LostFocus() { model_.Combo1_LostFocus(fieldsFromControls()); }

void frmOPTION::Command1_Click() {
    HandlerScope scope(*this);
    const OptionsOkResult result = model_.Command1_Click(fieldsFromControls());
    if (unloadPending_) return;
    if (result.refused) {
        QLineEdit* box = (result.refused->denyList ? txtPC2 : txtPC)[result.refused->box];
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        return;
    }
    // A file not written: the dialog stays with the edits, for another OK or Cancel.
    if (!result.allWritten()) return;
    finish();
}

void frmOPTION::Command2_Click() {
    HandlerScope scope(*this);
    finish();
}

void frmOPTION::Command3_Click() {
    OptionsFields fields = fieldsFromControls();
    OptionsModel::Command3_Click(fields);
    showFields(fields);
}

void frmOPTION::Command5_Click() {
    OptionsFields fields = fieldsFromControls();
    OptionsModel::Command5_Click(fields);
    showFields(fields);
}

void frmOPTION::lblCOLOR_Click(int index) {
    HandlerScope scope(*this);
    // Qt's own dialog, starting at black with sixteen black custom colours each time.
    auto* picker = new QColorDialog(this);
    picker->setOption(QColorDialog::DontUseNativeDialog);
    for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, QColor(Qt::black));
    picker->setCurrentColor(QColor(Qt::black));
    picker_ = picker;
    const int answer = picker->exec();
    const QColor chosen = picker->selectedColor();
    delete picker;
    if (unloadPending_ || answer != QDialog::Accepted || !chosen.isValid()) return;
    lblCOLOR[static_cast<std::size_t>(index)]->setColorRef(colorRefOf(chosen));
}

void frmOPTION::unload() {
    if (handlersRunning_ > 0) {
        unloadPending_ = true;
        hide();
        if (QColorDialog* picker = picker_.data()) picker->reject();
        return;
    }
    close();
}

void frmOPTION::finish() {
    // Closing hides the dialog now and deletes it once the event loop runs.
    unload();
    mainWindow_.refresh();
    mainWindow_.showWindow();
}

void frmOPTION::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), systemColour(kSystemWindow, *this));
    painter.drawPixmap(0, 0, background_);
}

void frmOPTION::closeEvent(QCloseEvent* event) {
    if (handlersRunning_ > 0 && !unloadPending_) {
        // The close box while a handler waits: close when it returns.
        event->ignore();
        unload();
        return;
    }
    event->accept();
}

bool frmOPTION::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Combo1 && event->type() == QEvent::FocusOut) {
        // Only the focus moving to another control of the dialog counts: not the list's
        // own drop-down (a window of its own), nor the dialog losing the desktop's focus.
        const QWidget* next = QApplication::focusWidget();
        if (next != nullptr && next != Combo1 && next->window() == this) Combo1_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zent::core
