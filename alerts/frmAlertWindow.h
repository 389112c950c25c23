#pragma once
#include <QImage>
#include <QList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AlertClock.h"
#include "AlertPlacement.h"
#include "AlertSlotMask.h"
#include "AlertTimeline.h"
#include "System.h"

class QLabel;

namespace zent::alerts {

// What a popup draws on: the system whose version gives the effects level (none: no
// effects), the shared slots and clock, and the screen it stands on.
struct AlertContext {
    platform::System* system = nullptr;
    AlertSlotMask* slotMask = &AlertSlotMask::shared();
    AlertClock* clock = &AlertClock::shared();
    std::function<ScreenArea()> screen = &ScreenArea::primary;
};

// A self-closing popup at the lower right of the screen, above the panel: a frameless,
// always-on-top tool window without focus or taskbar entry. One call of DisplayMessage
// configures it; it then slides or fades by the ticks of the shared clock, stacks in
// its slot and deletes itself at the end. It never ends the program and never shows
// another window.
class frmAlertWindow final : public QWidget, private AlertClock::Client {
    Q_OBJECT
public:
    // Popups are known by this name at run time.
    static constexpr const char* kName = "frmAlertWindow";

    explicit frmAlertWindow(AlertContext context = {});
    ~frmAlertWindow() override;

    // Shows SMessage (plain text) for DisplaySeconds x 100 ticks when DisplaySeconds is
    // above 0, until clicked when it is 0, until CloseActivate when it is negative.
    // bFade: fade in and out in place instead of sliding. bAutoFit is not used: the
    // popup keeps 2400 x 1600 twips. bSquare: a square two-line frame instead of the
    // rounded window. iBackColor: the gradient's lower right colour and the inner frame.
    // Throws std::overflow_error, before the window is loaded, when DisplaySeconds x 100
    // is beyond the 32-bit range.
    void DisplayMessage(std::string SMessage, std::int32_t DisplaySeconds, bool bFade, bool bAutoFit, bool bSquare,
                        std::int32_t iBackColor);

    // True starts the closing at the next tick, also for a popup that clicks cannot close.
    void setCloseActivate(bool value);
    bool CloseActivate() const { return false; }

    // One animation tick (the shared clock calls it every 10 ms).
    void Timer1_Timer();

    // The class's default instance, made on first use; cleared when it unloads.
    static frmAlertWindow& defaultInstance(const AlertContext& context);
    // Every loaded popup, found by its name.
    static QList<frmAlertWindow*> loadedWindows();

    // What the popup holds, for the ones that drive it.
    // Empty before DisplayMessage.
    const AlertTimeline& timeline() const { return timeline_ ? *timeline_ : idle_; }
    std::uint8_t OsLevel() const { return osLevel_; }
    std::int32_t Slot() const { return slot_; }  // 0 before the load step
    const AlertPlacement& placement() const { return placement_; }
    const QImage& backImage() const { return backImage_; }
    QLabel* lblMessage = nullptr;
    bool isTopMost() const;
    // The opacity last given through SetTransparency (0 .. 255), when any.
    std::optional<std::uint8_t> appliedAlpha() const { return appliedAlpha_; }
    // Ticks run since DisplayMessage.
    std::int64_t ticksRun() const { return ticksRun_; }
    bool isUnloaded() const { return unloaded_; }

signals:
    void unloaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Click();
    void Form_Unload();
    void SetTopMost(bool b);
    void SetTransparency(std::int32_t level);
    void apply(const AlertStep& step);
    void releaseSlot();
    void clockTick() override { Timer1_Timer(); }

    AlertContext context_;
    AlertPlacement placement_;
    qreal devicePixelRatio_ = 1.0;  // the screen's, for the kept picture
    std::optional<AlertTimeline> timeline_;
    AlertTimeline idle_;
    QImage backImage_;
    std::uint8_t osLevel_ = 0;
    std::int32_t slot_ = 0;  // 0 until the load step takes one
    bool loaded_ = false;
    bool slotHeld_ = false;
    bool unloaded_ = false;
    bool topMost_ = false;
    std::optional<std::uint8_t> appliedAlpha_;
    std::int64_t ticksRun_ = 0;
};

// The text a label shows for a message whose lines end with CR LF.
QString alertLabelText(const std::string& message);

}  // namespace zent::alerts
