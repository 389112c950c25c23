#include <gmock/gmock.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "AlertWidgetFixture.h"
#include "frmDemo.h"

namespace zent::alerts::test {
namespace {

using ::testing::StartsWith;

class DriverTest : public AlertWidgetTest {
protected:
    std::vector<frmAlertWindow*> popups() const {
        std::vector<frmAlertWindow*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<frmAlertWindow*>(w); p && !p->isUnloaded()) out.push_back(p);
        std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->Slot() < b->Slot(); });
        return out;
    }
    // The colour of the popup's inner frame: its iBackColor.
    static QColor innerFrame(const frmAlertWindow* p) { return pixel(p->backImage(), 80, 1); }
};

TEST_F(DriverTest, LoadsHiddenWithTheDateTextAndTheDriversColour) {
    frmDemo demo(context());
    EXPECT_FALSE(demo.isVisible());
    EXPECT_EQ(demo.windowTitle(), "Test Alert");
    EXPECT_THAT(demo.Text1Text(), StartsWith("Today is "));
    EXPECT_NE(demo.Text1Text().find("\r\n"), std::string::npos);
    // "Blue" is selected as designed, yet the colour is RGB(70, 115, 255).
    EXPECT_TRUE(demo.optColor[1]->isChecked());
    EXPECT_EQ(demo.AlertColor, kDriverBlue);
    EXPECT_FALSE(demo.chkFade->isChecked());
    EXPECT_TRUE(demo.chkSquare->isChecked());
}

TEST_F(DriverTest, TheMonitorsAlertIsASquareSlidingPopupForFourSeconds) {
    frmDemo demo(context());
    demo.chkSquare->setChecked(false);  // not read for the monitor's alert
    demo.setText1("[マシン名]\r\nKEIRI-PC\r\n[ユーザ名]\r\ntaro\r\n");
    EXPECT_EQ(demo.Text1Text(), "[マシン名]\r\nKEIRI-PC\r\n[ユーザ名]\r\ntaro\r\n");
    demo.Command1_Click();
    const auto raised = popups();
    ASSERT_EQ(raised.size(), 1u);
    frmAlertWindow* p = raised[0];
    EXPECT_EQ(p->lblMessage->text(), "【 Zent Monitor 】\n[マシン名]\nKEIRI-PC\n[ユーザ名]\ntaro\n");
    EXPECT_EQ(p->timeline().TicksLeft, 400);
    EXPECT_FALSE(p->timeline().FadeMode);
    EXPECT_TRUE(p->mask().isEmpty());  // square
    EXPECT_TRUE(near(innerFrame(p), QColor(70, 115, 255), 0));
    EXPECT_FALSE(demo.isVisible());
}

TEST_F(DriverTest, FadeAndColourChoicesOfThePanel) {
    frmDemo demo(context());
    demo.chkFade->setChecked(true);
    demo.optColor[2]->click();  // red
    EXPECT_EQ(demo.AlertColor, 255 | (200 << 8) | (200 << 16));
    demo.optColor_Click(7);  // no such option: unchanged
    EXPECT_EQ(demo.AlertColor, 255 | (200 << 8) | (200 << 16));
    demo.Command1_Click();
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_TRUE(popups()[0]->timeline().FadeMode);
    EXPECT_TRUE(near(innerFrame(popups()[0]), QColor(255, 200, 200), 0));
}

TEST_F(DriverTest, TheWaitingButtons) {
    frmDemo demo(context());
    demo.setText1("hello");
    demo.chkSquare->setChecked(false);
    demo.Command2->click();
    ASSERT_EQ(popups().size(), 1u);
    frmAlertWindow* userClose = popups()[0];
    EXPECT_EQ(userClose->lblMessage->text(), "(click here to close)\nClose on User Click\nメッセージを受信しました。\nhello");
    EXPECT_FALSE(userClose->mask().isEmpty());  // rounded, as the box says

    demo.Command3->click();
    ASSERT_EQ(popups().size(), 2u);
    frmAlertWindow* codeClose = &frmAlertWindow::defaultInstance(context());
    EXPECT_EQ(codeClose->lblMessage->text(), "Close By Code Only\nメッセージを受信しました。\nhello");
    EXPECT_TRUE(codeClose->timeline().CloseByCodeOnly);
    EXPECT_TRUE(demo.CodeAlertShown);
    EXPECT_EQ(demo.Command3->text(), "Click Here to Close");

    // The second press closes every loaded popup by name, the waiting ones too.
    demo.Command3->click();
    EXPECT_FALSE(demo.CodeAlertShown);
    EXPECT_EQ(demo.Command3->text(), "Code Close Alert");
    EXPECT_EQ(codeClose->timeline().TicksLeft, 0);
    EXPECT_EQ(userClose->timeline().TicksLeft, 0);
    tick(300);
    EXPECT_TRUE(popups().empty());
}

}  // namespace
}  // namespace zent::alerts::test
