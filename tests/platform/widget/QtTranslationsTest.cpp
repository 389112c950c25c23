#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include "LinuxShell.h"
#include "QtTranslations.h"
#include "SambaServer.h"  // realTestsRequired()

namespace zent::test {
namespace {

using platform::linuxos::installQtTranslations;
using platform::linuxos::qtTranslationsFolder;

// A button's text without its mnemonic: "はい(&Y)" gives "はい", "&Yes" gives "Yes".
QString withoutMnemonic(QString text) {
    const auto open = text.indexOf(QStringLiteral("(&"));
    if (open >= 0) text.truncate(open);
    return text.remove(QLatin1Char('&'));
}

struct SeenButtons {
    QString yes;
    QString no;
};

// Shows a Yes/No box through the desktop shell and reads its buttons, answering No.
SeenButtons yesNoButtons(int& answer) {
    SeenButtons seen;
    QTimer poll;  // until the box shows, inside its own event loop
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        poll.stop();
        seen.yes = withoutMnemonic(box->button(QMessageBox::Yes)->text());
        seen.no = withoutMnemonic(box->button(QMessageBox::No)->text());
        box->button(QMessageBox::No)->click();
    });
    poll.start();
    platform::linuxos::LinuxShell shell;
    answer = shell.MessageBox("終了してもよろしいでしょうか", "Zent_Quonda2",
                              platform::MB_YESNO | platform::MB_ICONQUESTION);
    return seen;
}

TEST(QtTranslationsTest, AJapaneseDesktopShowsHaiAndIieOnAYesNoBox) {
    if (!QFile::exists(qtTranslationsFolder() + QStringLiteral("/qtbase_ja.qm"))) {
        const std::string why = "Qt's Japanese translations are not installed in " +
                                qtTranslationsFolder().toStdString() + " (Debian package qt6-translations-l10n)";
        if (realTestsRequired()) FAIL() << why;
        GTEST_SKIP() << why;
    }
    ASSERT_TRUE(installQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan)));
    int answer = 0;
    const SeenButtons japanese = yesNoButtons(answer);
    EXPECT_EQ(japanese.yes, QStringLiteral("はい"));
    EXPECT_EQ(japanese.no, QStringLiteral("いいえ"));
    EXPECT_EQ(answer, platform::IDNO);

    // A locale without translations puts Qt's own English back.
    EXPECT_FALSE(installQtTranslations(QLocale::c()));
    const SeenButtons english = yesNoButtons(answer);
    EXPECT_EQ(english.yes, QStringLiteral("Yes"));
    EXPECT_EQ(english.no, QStringLiteral("No"));
}

}  // namespace
}  // namespace zent::test
