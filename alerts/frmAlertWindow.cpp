#include "frmAlertWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <algorithm>

#include "AlertPicture.h"
#include "AlertTexts.h"
#include "EffectsLevel.h"

namespace zent::alerts {
namespace {

QPointer<frmAlertWindow>& defaultPopup() {
    static QPointer<frmAlertWindow> popup;
    return popup;
}

}  // namespace

QString alertLabelText(const std::string& message) {
    QString text = QString::fromStdString(message);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

frmAlertWindow::frmAlertWindow(AlertContext context) : QWidget(nullptr), context_(std::move(context)) {
    setObjectName(QString::fromLatin1(kName));
    // No caption, no taskbar entry, no focus; never the window whose closing quits.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers the whole window

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMessage->setWordWrap(true);
    lblMessage->setAutoFillBackground(false);
    QPalette text = lblMessage->palette();
    text.setColor(QPalette::WindowText, Qt::black);
    lblMessage->setPalette(text);
    // A click on the text closes like a click on the window.
    lblMessage->setAttribute(Qt::WA_TransparentForMouseEvents);
}

frmAlertWindow::~frmAlertWindow() {
    // However the popup ends, its slot and its place on the clock are given back.
    releaseSlot();
    if (context_.clock) context_.clock->remove(this);
}

void frmAlertWindow::Form_Load() {
    loaded_ = true;
    osLevel_ = context_.system ? effectsLevel(*context_.system) : platform::WINDOW_EFFECTS_NONE;
    const ScreenArea screen = context_.screen ? context_.screen() : ScreenArea::primary();
    placement_ = AlertPlacement::forScreen(screen);
    devicePixelRatio_ = screen.devicePixelRatio;
    setGeometry(placement_.windowRect(placement_.workAreaBottom));
    slot_ = context_.slotMask ? context_.slotMask->take() : 1;
    slotHeld_ = context_.slotMask != nullptr;
}

void frmAlertWindow::DisplayMessage(std::string SMessage, std::int32_t DisplaySeconds, bool bFade, bool /*bAutoFit*/,
                                    bool bSquare, std::int32_t iBackColor) {
    const AlertTiming timing = AlertTiming::forSeconds(DisplaySeconds);  // may throw: nothing is loaded yet
    if (timing.showsClickLine()) SMessage = std::string(texts::ClickToClose) + "\r\n" + SMessage;
    if (unloaded_) return;

    const bool wasLoaded = loaded_;
    std::optional<AlertTimeline> previous = timeline_;
    if (!loaded_) Form_Load();
    timeline_.emplace(timing, placement_, slot_, bFade);
    if (wasLoaded && previous && !bFade) {
        // A popup shown again slides on from where it is.
        timeline_->Top = previous->Top;
        timeline_->Arrived = previous->Arrived;
    }

    const QSize client = size();
    lblMessage->setText(alertLabelText(SMessage));
    const int labelWidth = std::max(0, client.width() - 10);
    lblMessage->setGeometry(5, timeline_->labelTop(), labelWidth, lblMessage->heightForWidth(labelWidth));

    const AlertStep start = timeline_->start();
    if (start.top) move(placement_.windowRect(*start.top).topLeft());
    if (start.transparency) SetTransparency(*start.transparency);
    if (start.topMost) SetTopMost(*start.topMost);

    // At the screen's device pixel ratio, so the picture and its text are as sharp as
    // the other windows on a scaled screen.
    backImage_ = alertPicture(client, osLevel_, iBackColor, bSquare, palette(), devicePixelRatio_);
    // The text goes into the kept picture once: each animation tick moves the window,
    // and a repaint is then one copy of the picture, not a new layout of the text.
    lblMessage->render(&backImage_, lblMessage->pos(), QRegion(), QWidget::RenderFlags());
    lblMessage->hide();
    if (bSquare)
        clearMask();
    else
        setMask(roundedWindowMask(client));
    update();

    show();
    if (context_.clock) context_.clock->add(this);
}

void frmAlertWindow::setCloseActivate(bool value) {
    if (timeline_) timeline_->setCloseActivate(value);
}

void frmAlertWindow::Timer1_Timer() {
    if (!timeline_ || unloaded_) return;
    ++ticksRun_;
    apply(timeline_->tick());
}

void frmAlertWindow::apply(const AlertStep& step) {
    if (step.transparency) SetTransparency(*step.transparency);
    if (step.topMost && !*step.topMost) SetTopMost(false);
    if (step.top) move(placement_.windowRect(*step.top).topLeft());
    if (step.topMost && *step.topMost) SetTopMost(true);
    if (step.unload) Form_Unload();
}

void frmAlertWindow::SetTopMost(bool b) {
    topMost_ = b;
    // Changing the flag on the native window keeps it: no new window, no flicker.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, b);
    else
        setWindowFlag(Qt::WindowStaysOnTopHint, b);
    // Like SWP_SHOWWINDOW | SWP_NOACTIVATE: shown, never activated.
    if (!isVisible()) show();
    // Windows without a desktop (offscreen) have no stacking order to change.
    if (b && QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
}

bool frmAlertWindow::isTopMost() const { return topMost_; }

void frmAlertWindow::SetTransparency(std::int32_t level) {
    if (osLevel_ != platform::WINDOW_EFFECTS_GRADIENT_TRANSPARENCY) return;
    const auto alpha = transparencyAlpha(level);
    if (!alpha) return;
    appliedAlpha_ = alpha;
    // Without a compositing desktop the window stays opaque.
    setWindowOpacity(*alpha / 255.0);
}

void frmAlertWindow::Form_Click() {
    if (timeline_) timeline_->click();
}

void frmAlertWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Form_Click();
    event->accept();
}

void frmAlertWindow::paintEvent(QPaintEvent*) {
    if (backImage_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, backImage_);
}

void frmAlertWindow::closeEvent(QCloseEvent* event) {
    // Closed from outside (the desktop, the program's end): an unload like any other.
    event->accept();
    Form_Unload();
}

void frmAlertWindow::releaseSlot() {
    if (slotHeld_ && context_.slotMask) context_.slotMask->release(slot_);
    slotHeld_ = false;
}

void frmAlertWindow::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    releaseSlot();
    if (context_.clock) context_.clock->remove(this);
    if (defaultPopup() == this) defaultPopup() = nullptr;
    hide();
    emit unloaded();
    deleteLater();
}

frmAlertWindow& frmAlertWindow::defaultInstance(const AlertContext& context) {
    auto& popup = defaultPopup();
    frmAlertWindow* current = popup.data();
    if (current == nullptr || current->isUnloaded()) {
        current = new frmAlertWindow(context);
        popup = current;
    }
    return *current;
}

QList<frmAlertWindow*> frmAlertWindow::loadedWindows() {
    QList<frmAlertWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != QLatin1String(kName)) continue;
        auto* popup = qobject_cast<frmAlertWindow*>(widget);
        if (popup && !popup->isUnloaded()) windows.push_back(popup);
    }
    return windows;
}

}  // namespace zent::alerts
