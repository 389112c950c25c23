#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "DialogFixture.h"
#include "TextRoom.h"
#include "frmAbout.h"
#include "frmMENU.h"

namespace zent::test {
namespace {

using core::frmAbout;

class AboutBoxTest : public DialogTest {
protected:
    frmAbout* openAbout() {
        core.showAboutBox();
        return dialogs.aboutBox();
    }
};

TEST_F(AboutBoxTest, ShowsTheNameVersionTermsAndLink) {
    start();
    frmAbout* box = openAbout();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Zent_Quonda2 （ﾊﾞｰｼﾞｮﾝ情報）");
    EXPECT_EQ(box->lblVersion->text(), "Zent_Quonda2 Version.1.0.0");
    EXPECT_TRUE(box->lblVersion->font().bold());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(box->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(box->Image1->pixmap().size(), QSize(94, 58));

    // The designed places; a text that needs more room grows its control just enough,
    // and terms that need more lines push the rest of the box down by as much.
    const QRect termsPlace = placeForText(*box->Label6, {112, 42, 313, 67});
    const int pushed = termsPlace.height() - 67;
    EXPECT_EQ(box->size(), QSize(432, 250 + pushed));
    struct Place {
        QWidget* widget;
        QRect pixels;
        int down;
    };
    for (const auto& p : std::vector<Place>{{box->Image1, {8, 8, 94, 58}, 0},
                                            {box->lblVersion, {112, 16, 259, 15}, 0},
                                            {box->Label6, {112, 42, 313, 67}, 0},
                                            {box->Label1, {9, 116, 411, 55}, pushed},
                                            {box->Label5, {107, 189, 57, 17}, pushed},
                                            {box->Label3, {195, 189, 25, 17}, pushed},
                                            {box->Label2, {227, 189, 201, 17}, pushed},
                                            {box->Label4, {67, 229, 265, 17}, pushed},
                                            {box->cmdOK, {339, 221, 84, 25}, pushed}})
        EXPECT_EQ(p.widget->geometry(), placeForText(*p.widget, p.pixels).translated(0, p.down))
            << p.widget->metaObject()->className();

    // The terms: a heading set between two box-drawing rules, then two items opened by a black square.
    const QStringList terms = box->Label6->text().split('\n');
    ASSERT_EQ(terms.size(), 3);
    EXPECT_TRUE(terms[0].startsWith(QStringLiteral("━━━")));
    EXPECT_TRUE(terms[0].contains(QStringLiteral("免責事項")));
    EXPECT_TRUE(terms[0].endsWith(QStringLiteral("━━━")));
    EXPECT_TRUE(terms[1].startsWith(QStringLiteral("■")));
    EXPECT_TRUE(terms[2].startsWith(QStringLiteral("■")));
    EXPECT_TRUE(box->Label6->wordWrap());
    EXPECT_TRUE(box->Label1->wordWrap());
    EXPECT_FALSE(box->Label1->text().isEmpty());
    EXPECT_FALSE(box->Label4->text().isEmpty());

    EXPECT_EQ(box->Label5->text(), "最新情報");
    EXPECT_EQ(box->Label3->text(), "URL");
    EXPECT_TRUE(box->Label2->text().startsWith(QStringLiteral("https://")));
    EXPECT_EQ(box->Label2->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->Label2->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(box->Label2->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(box->cmdOK->text(), "OK");
    EXPECT_TRUE(box->cmdOK->isDefault());
}

TEST_F(AboutBoxTest, OpeningTwiceGivesOneWindowLoadedOnce) {
    start();
    frmAbout* first = openAbout();
    ASSERT_NE(first, nullptr);
    first->setWindowTitle("changed");  // a second load would set it again
    EXPECT_EQ(openAbout(), first);
    EXPECT_EQ(openWindows<frmAbout>(), 1);
    EXPECT_EQ(first->windowTitle(), "changed");
}

class AboutCloseTable : public AboutBoxTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(AboutCloseTable, AKeyClosesTheBoxAndTheNextOpeningLoadsItAfresh) {
    start();
    frmAbout* first = openAbout();
    ASSERT_NE(first, nullptr);
    QPointer<frmAbout> guard(first);
    first->setWindowTitle("changed");
    first->lblVersion->setText("changed");
    QTest::keyClick(first, GetParam());
    EXPECT_EQ(dialogs.aboutBox(), nullptr);
    deleteClosedWindows();
    EXPECT_TRUE(guard.isNull());  // unloaded

    frmAbout* again = openAbout();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->windowTitle(), "Zent_Quonda2 （ﾊﾞｰｼﾞｮﾝ情報）");
    EXPECT_EQ(again->lblVersion->text(), "Zent_Quonda2 Version.1.0.0");
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutCloseTable, ::testing::Values(Qt::Key_Escape, Qt::Key_Return),
                         [](const auto& param) { return param.param == Qt::Key_Escape ? "escape" : "enter"; });

TEST_F(AboutBoxTest, TheLinkAndTheTrayEntryOpenTheOneAddressInTheDesktopsBrowser) {
    start();
    frmAbout* box = openAbout();
    ASSERT_NE(box, nullptr);
    const std::string address = box->Label2->text().toStdString();
    QTest::mouseClick(box->Label2, Qt::LeftButton);
    QTest::mouseClick(box->Label2, Qt::LeftButton);
    EXPECT_EQ(machine.shell.openedUrls, (std::vector<std::string>{address, address}));  // one each time
    EXPECT_EQ(dialogs.aboutBox(), box);  // the box stays open

    core::frmMENU menu(core, window);
    menu.popUp();
    EXPECT_TRUE(menu.mnuweb->isEnabled());
    EXPECT_TRUE(menu.mnuVer->isEnabled());
    menu.mnuTray.close();
    menu.mnuweb->trigger();
    EXPECT_EQ(machine.shell.openedUrls, (std::vector<std::string>{address, address, address}));
}

TEST_F(AboutBoxTest, TheTrayVersionEntryOpensTheBox) {
    start();
    core::frmMENU menu(core, window);
    menu.mnuVer->trigger();
    ASSERT_NE(dialogs.aboutBox(), nullptr);
    EXPECT_EQ(dialogs.aboutBox()->lblVersion->text(), "Zent_Quonda2 Version.1.0.0");
}

}  // namespace
}  // namespace zent::test
