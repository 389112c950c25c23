#include <gmock/gmock.h>

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>
#include <stdexcept>

#include "AlertPicture.h"
#include "AlertWidgetFixture.h"
#include "ColorRef.h"
#include "SystemColors.h"

namespace zent::alerts::test {
namespace {

constexpr const char* kText = "【 Zent Monitor 】\r\n[マシン名]\r\nKEIRI-PC\r\n[ユーザ名]\r\ntaro\r\n";

class AlertWindowTest : public AlertWidgetTest {
protected:
    frmAlertWindow* shown(std::int32_t seconds = 4, bool fade = false, bool square = true,
                          std::int32_t colour = kDriverBlue, const std::string& text = kText) {
        frmAlertWindow* p = popup();
        p->DisplayMessage(text, seconds, fade, true, square, colour);
        return p;
    }
    static void click(QWidget* widget, QPoint at) {
        QWindow* window = widget->windowHandle();
        ASSERT_NE(window, nullptr);
        const QPointF local(at);
        const QPointF global(widget->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &press);
        QGuiApplication::sendEvent(window, &release);
    }
    static QColor buttonFace(const QWidget* w) {
        return graph::resolveColorRef(graph::ColorRef::kButtonFace, w->palette());
    }
};

TEST_F(AlertWindowTest, AFramelessToolWindowThatTakesNoFocusStartingBelowTheWorkArea) {
    QWidget other;
    other.show();
    other.activateWindow();
    frmAlertWindow* p = shown();
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->geometry(), QRect(1760, 1040, 160, 107));
    const Qt::WindowFlags flags = p->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);  // no taskbar entry
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(p->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(p->isTopMost());
    EXPECT_NE(QApplication::activeWindow(), p);
    EXPECT_EQ(p->objectName(), "frmAlertWindow");
    EXPECT_EQ(p->Slot(), 1);
    EXPECT_EQ(p->OsLevel(), 2);
}

TEST_F(AlertWindowTest, SlidesIntoItsSlotComesOnTopAndGoesAwayByItself) {
    frmAlertWindow* first = shown();
    frmAlertWindow* second = shown();
    QPointer<frmAlertWindow> watch = first;
    tick(32);
    EXPECT_EQ(first->y(), 933);  // 14000 twips
    EXPECT_FALSE(first->isTopMost());
    tick();
    EXPECT_TRUE(first->isTopMost());
    EXPECT_TRUE(first->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(second->y(), 827);  // 12400 twips, 100 twips a tick
    tick(399);
    EXPECT_TRUE(first->isTopMost());
    tick();
    EXPECT_FALSE(first->isTopMost());  // sliding out behind the panel
    EXPECT_FALSE(first->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    tick(44);
    EXPECT_FALSE(first->isUnloaded());
    tick();
    EXPECT_TRUE(first->isUnloaded());
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(slotMask.bits() & 1, 0);  // its slot is free again
    settle();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(AlertWindowTest, ASecondScreenLeftOfTheFirstGetsThePopupAtItsOwnLowerRight) {
    screen = ScreenArea{QRect(-1280, -200, 1280, 1024), QRect(-1280, -200, 1280, 984), {15, 15}};
    frmAlertWindow* p = shown();
    tick(40);
    EXPECT_EQ(p->geometry(), QRect(-160, 677, 160, 107));
}

TEST_F(AlertWindowTest, TheSquarePictureGradientAndBothFrames) {
    frmAlertWindow* p = shown();
    const QImage& image = p->backImage();
    ASSERT_EQ(image.size(), QSize(160, 107));
    const int sw = 160, sh = 107;
    const QColor blue(70, 115, 255);
    EXPECT_TRUE(p->mask().isEmpty());  // square: the whole rectangle
    // Outer frame in the button face colour, inner frame in the popup's colour.
    for (const QPoint outer : {QPoint(sw - 1, sh / 2), QPoint(0, sh / 2), QPoint(sw / 2, 0), QPoint(sw / 2, sh - 1)})
        EXPECT_TRUE(near(pixel(image, outer.x(), outer.y()), buttonFace(p), 0)) << outer.x() << "," << outer.y();
    for (const QPoint inner : {QPoint(sw - 2, sh / 2), QPoint(1, sh / 2), QPoint(sw / 2, 1), QPoint(sw / 2, sh - 2)})
        EXPECT_TRUE(near(pixel(image, inner.x(), inner.y()), blue, 0)) << inner.x() << "," << inner.y();
    // White along the top and left edges, the colour towards the lower right corner.
    EXPECT_TRUE(near(pixel(image, 2, 2), QColor(255, 255, 255), 5));
    EXPECT_TRUE(near(pixel(image, sw - 3, 2), QColor(255, 255, 255), 5));
    EXPECT_TRUE(near(pixel(image, 2, sh - 3), QColor(255, 255, 255), 5));
    EXPECT_TRUE(near(pixel(image, sw - 3, sh - 3), blue, 8));
    EXPECT_TRUE(near(pixel(image, sw / 2, sh / 2), QColor(163, 185, 255), 3));
    // The black text is part of the kept picture, inside the label's place.
    const QRect label = p->lblMessage->geometry() & QRect(0, 0, sw, sh);
    int dark = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x) dark += qGray(image.pixel(x, y)) < 80;
    EXPECT_GT(dark, 50);
    for (int y = 0; y < label.top(); ++y)
        for (int x = 0; x < sw; ++x) ASSERT_GE(qGray(image.pixel(x, y)), 80) << x << "," << y;
}

// On a screen scaled by 2 the kept picture holds two device pixels per pixel: the
// frames keep their place at the edges, and the text is drawn at the finer grid, not
// pixel-doubled (somewhere a 2 x 2 block of its pixels is not one colour).
TEST_F(AlertWindowTest, OnAScreenScaledByTwoThePictureAndItsTextAreDrawnAtTheDevicePixels) {
    screen.devicePixelRatio = 2.0;
    for (const bool square : {true, false}) {
        SCOPED_TRACE(square ? "square" : "rounded");
        frmAlertWindow* p = shown(4, false, square);
        EXPECT_EQ(p->size(), QSize(160, 107));
        const QImage& image = p->backImage();
        EXPECT_EQ(image.devicePixelRatio(), 2.0);
        ASSERT_EQ(image.size(), QSize(320, 214));
        const int sw = 320, sh = 214;
        const QColor blue(70, 115, 255);
        // The outer frame's pixels (the rounded outline ends one pixel inside on the right
        // and at the bottom), each two device pixels wide.
        const int right = square ? 159 : 158, bottom = square ? 106 : 105;
        for (const QPoint outer : {QPoint(right, 53), QPoint(0, 53), QPoint(80, 0), QPoint(80, bottom)})
            for (const QPoint device : {outer * 2, outer * 2 + QPoint(1, 1)})
                EXPECT_TRUE(near(pixel(image, device.x(), device.y()), buttonFace(p), 0)) << device.x() << "," << device.y();
        EXPECT_TRUE(near(pixel(image, sw - 8, sh - 8), blue, 8));
        EXPECT_TRUE(near(pixel(image, sw / 2, sh / 2), QColor(163, 185, 255), 3));

        const QRect label(p->lblMessage->x() * 2, p->lblMessage->y() * 2, p->lblMessage->width() * 2,
                          std::min(p->lblMessage->height(), 107 - p->lblMessage->y()) * 2);
        int dark = 0;
        int finerThanDoubled = 0;
        for (int y = label.top(); y + 1 <= label.bottom(); y += 2)
            for (int x = label.left(); x + 1 <= label.right(); x += 2) {
                const QRgb block[4] = {image.pixel(x, y), image.pixel(x + 1, y), image.pixel(x, y + 1),
                                       image.pixel(x + 1, y + 1)};
                dark += qGray(block[0]) < 80;
                for (const QRgb other : block)
                    if (std::abs(qGray(other) - qGray(block[0])) > 60) {
                        ++finerThanDoubled;
                        break;
                    }
            }
        EXPECT_GT(dark, 50);
        EXPECT_GT(finerThanDoubled, 50);
    }
}

TEST_F(AlertWindowTest, TheRoundedWindowIsClippedAndFramedInTwoOutlines) {
    frmAlertWindow* p = shown(4, false, false);
    const int sw = 160, sh = 107;
    const QRegion mask = p->mask();
    for (const QPoint out : {QPoint(0, 0), QPoint(1, 1), QPoint(sw - 1, 0), QPoint(0, sh - 1), QPoint(sw - 1, sh - 1)})
        EXPECT_FALSE(mask.contains(out)) << out.x() << "," << out.y();
    for (const QPoint in : {QPoint(4, 4), QPoint(10, 0), QPoint(0, 10), QPoint(sw / 2, sh / 2), QPoint(sw - 1, sh / 2)})
        EXPECT_TRUE(mask.contains(in)) << in.x() << "," << in.y();
    const QImage& image = p->backImage();
    EXPECT_TRUE(near(pixel(image, sw / 2, 0), buttonFace(p), 0));
    EXPECT_TRUE(near(pixel(image, 0, sh / 2), buttonFace(p), 0));
    EXPECT_TRUE(near(pixel(image, sw / 2, 1), QColor(70, 115, 255), 0));
    EXPECT_TRUE(near(pixel(image, 1, sh / 2), QColor(70, 115, 255), 0));
}

TEST_F(AlertWindowTest, WithoutEffectsTheBackColourShows) {
    machine.system.versionOk = false;
    frmAlertWindow* p = shown(4, true);
    EXPECT_EQ(p->OsLevel(), 0);
    EXPECT_TRUE(near(pixel(p->backImage(), 80, 53), QColor(192, 255, 255), 0));
    // The fade still runs its ticks, fully opaque.
    tick(10);
    EXPECT_FALSE(p->appliedAlpha());
    EXPECT_DOUBLE_EQ(p->windowOpacity(), 1.0);
}

TEST_F(AlertWindowTest, FadingUsesTheWindowsOpacityWhereTheSystemHasTransparency) {
    frmAlertWindow* p = shown(4, true);
    EXPECT_EQ(p->appliedAlpha(), 0);
    EXPECT_TRUE(p->isTopMost());  // for its whole life
    EXPECT_EQ(p->y(), 933);
    tick(25);
    EXPECT_EQ(p->appliedAlpha(), 128);
    tick(25);
    EXPECT_EQ(p->appliedAlpha(), 255);
    tick(400 + 50);
    EXPECT_EQ(p->appliedAlpha(), 0);  // level 100
    tick();                           // level 102: no change
    EXPECT_EQ(p->appliedAlpha(), 0);
    EXPECT_FALSE(p->isUnloaded());
    tick();
    EXPECT_TRUE(p->isUnloaded());

    // Windows 98: a gradient but no transparency, so opaque from the start.
    machine.system.platformId = platform::VER_PLATFORM_WIN32_WINDOWS;
    machine.system.minorVersion = 10;
    frmAlertWindow* old = shown(4, true);
    EXPECT_EQ(old->OsLevel(), 1);
    tick(20);
    EXPECT_FALSE(old->appliedAlpha());
    EXPECT_TRUE(near(pixel(old->backImage(), 2, 2), QColor(255, 255, 255), 5));
}

TEST_F(AlertWindowTest, TheMessageIsPlainTextOneLineEach) {
    frmAlertWindow* timed = shown(4, false, true, kDriverBlue, "A & B <b>bold</b>\r\nsecond\r\n");
    EXPECT_EQ(timed->lblMessage->textFormat(), Qt::PlainText);
    EXPECT_EQ(timed->lblMessage->text(), "A & B <b>bold</b>\nsecond\n");
    EXPECT_EQ(timed->lblMessage->geometry().topLeft(), QPoint(5, 10));
    EXPECT_EQ(timed->lblMessage->width(), 150);

    frmAlertWindow* waiting = shown(0, false, true, kDriverBlue, "hello");
    EXPECT_EQ(waiting->lblMessage->text(), "(click here to close)\nhello");
    EXPECT_EQ(waiting->lblMessage->y(), 5);
    frmAlertWindow* byCode = shown(-1, false, true, kDriverBlue, "hello");
    EXPECT_EQ(byCode->lblMessage->text(), "hello");
    EXPECT_EQ(byCode->lblMessage->y(), 5);
}

TEST_F(AlertWindowTest, AClickOnTheWindowOrItsTextStartsTheClosing) {
    frmAlertWindow* onWindow = shown(0);
    frmAlertWindow* onText = shown(0);
    frmAlertWindow* codeOnly = shown(-1);
    tick(200);
    click(onWindow, QPoint(2, 2));
    click(onText, onText->lblMessage->geometry().center());
    click(codeOnly, QPoint(80, 50));
    EXPECT_EQ(onWindow->timeline().TicksLeft, 0);
    EXPECT_EQ(onText->timeline().TicksLeft, 0);
    EXPECT_EQ(codeOnly->timeline().TicksLeft, 1);
    codeOnly->setCloseActivate(false);
    EXPECT_EQ(codeOnly->timeline().TicksLeft, 1);
    codeOnly->setCloseActivate(true);
    EXPECT_FALSE(codeOnly->CloseActivate());
    EXPECT_EQ(codeOnly->timeline().TicksLeft, 0);
    tick(200);
    EXPECT_TRUE(onWindow->isUnloaded());
    EXPECT_TRUE(onText->isUnloaded());
    EXPECT_TRUE(codeOnly->isUnloaded());
}

TEST_F(AlertWindowTest, ATimeBeyondTheRangeIsRefusedBeforeAnyWindowExists) {
    frmAlertWindow* p = popup();
    EXPECT_THROW(p->DisplayMessage("x", 21474837, false, true, true, kDriverBlue), std::overflow_error);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->windowHandle(), nullptr);
    EXPECT_EQ(slotMask.bits(), 0);
    EXPECT_EQ(clock.liveCount(), 0u);
}

TEST_F(AlertWindowTest, TheSlotIsFreedHoweverThePopupEnds) {
    frmAlertWindow* deleted = shown();
    frmAlertWindow* closed = shown();
    frmAlertWindow* byQuit = shown();
    EXPECT_EQ(slotMask.bits(), 0b111);
    delete deleted;
    EXPECT_EQ(slotMask.bits(), 0b110);
    EXPECT_TRUE(closed->close());  // the desktop closes it
    EXPECT_EQ(slotMask.bits(), 0b100);
    QApplication::closeAllWindows();  // the program's end
    EXPECT_EQ(slotMask.bits(), 0);
    EXPECT_TRUE(byQuit->isUnloaded());
    EXPECT_EQ(clock.liveCount(), 0u);
    settle();
    EXPECT_EQ(live().size(), 0u);
}

TEST_F(AlertWindowTest, PopupsNeverEndTheProgramNorShowAnotherWindow) {
    const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    int lastClosed = 0;
    const auto connection =
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, [&] { ++lastClosed; });
    QWidget mainWindow;  // hidden, as the main window usually is
    frmAlertWindow* timed = shown(1);
    frmAlertWindow* clicked = shown(0);
    tick(400);
    EXPECT_TRUE(timed->isUnloaded());
    clicked->close();
    settle();
    EXPECT_EQ(lastClosed, 0);
    EXPECT_FALSE(mainWindow.isVisible());
    QObject::disconnect(connection);
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
}

TEST_F(AlertWindowTest, EightSlotsStackUpwardsAndLaterPopupsShareTheEighth) {
    for (int i = 0; i < 10; ++i) shown();
    tick(200);
    const auto popups = live();
    ASSERT_EQ(popups.size(), 10u);
    std::vector<int> tops;
    for (auto* p : popups) tops.push_back(p->y());
    EXPECT_THAT(tops, ::testing::ElementsAre(933, 827, 720, 613, 507, 400, 293, 187, 187, 187));
}

TEST_F(AlertWindowTest, TheDefaultInstanceIsMadeOnceAndClearedWhenItUnloads) {
    frmAlertWindow& first = frmAlertWindow::defaultInstance(context());
    EXPECT_EQ(&frmAlertWindow::defaultInstance(context()), &first);
    first.DisplayMessage("x", -1, false, false, true, kDriverBlue);
    EXPECT_EQ(frmAlertWindow::loadedWindows().size(), 1);
    first.setCloseActivate(true);
    tick(100);
    EXPECT_TRUE(first.isUnloaded());
    EXPECT_NE(&frmAlertWindow::defaultInstance(context()), &first);
}

}  // namespace
}  // namespace zent::alerts::test
