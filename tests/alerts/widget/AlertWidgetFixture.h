#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <vector>

#include "AlertClock.h"
#include "AlertSlotMask.h"
#include "SimMachine.h"
#include "frmAlertWindow.h"

namespace zent::alerts::test {

// A 1920 x 1080 screen at 96 dpi whose panel leaves 1040 pixels.
inline ScreenArea fullHdScreen() { return ScreenArea{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), {15, 15}}; }

inline constexpr std::int32_t kDriverBlue = 70 | (115 << 8) | (255 << 16);

// Popups on a simulated NT machine, with slots and a clock of the test's own.
class AlertWidgetTest : public ::testing::Test {
protected:
    AlertContext context() {
        AlertContext c;
        c.system = &machine.system;
        c.slotMask = &slotMask;
        c.clock = &clock;
        c.screen = [this] { return screen; };
        return c;
    }
    frmAlertWindow* popup() {
        auto* p = new frmAlertWindow(context());
        made.push_back(p);
        return p;
    }
    // Ticks every live popup, as the 10 ms clock would, n times.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) clock.tickAll();
    }
    // Runs deferred deletions: an unloaded popup is gone afterwards.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The live popups of this test, by slot.
    std::vector<frmAlertWindow*> live() const {
        std::vector<frmAlertWindow*> out;
        for (const auto& p : made) {
            frmAlertWindow* window = p.data();
            if (window != nullptr && !window->isUnloaded()) out.push_back(window);
        }
        std::stable_sort(out.begin(), out.end(),
                         [](auto* a, auto* b) { return a->Slot() < b->Slot(); });
        return out;
    }
    // Popups that the test or a driver made and that are still there.
    static void deleteAllPopups() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(frmAlertWindow::kName)) delete w;
        settle();
    }
    void TearDown() override { deleteAllPopups(); }

    platform::sim::SimMachine machine;
    AlertSlotMask slotMask;
    AlertClock clock;
    ScreenArea screen = fullHdScreen();
    std::vector<QPointer<frmAlertWindow>> made;
};

inline QColor pixel(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// Colours within a few steps of each other, channel by channel.
inline ::testing::AssertionResult near(const QColor& actual, const QColor& expected, int tolerance = 3) {
    if (std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance &&
        std::abs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rgb(" << actual.red() << "," << actual.green() << "," << actual.blue()
                                         << ") is not near rgb(" << expected.red() << "," << expected.green() << ","
                                         << expected.blue() << ")";
}

}  // namespace zent::alerts::test
