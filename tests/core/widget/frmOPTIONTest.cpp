#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "DialogFixture.h"
#include "ReadOnlyFile.h"
#include "SambaServer.h"  // realTestsRequired()
#include "TextRoom.h"
#include "frmOPTION.h"

namespace zent::test {
namespace {

using core::frmOPTION;

std::string listBytes(const std::vector<std::string>& rows) {
    std::string text;
    for (const auto& row : rows) text += "\"" + row + "\"\r\n";
    return text;
}

// 21 rows: the switch, then the given rows by box number, the others empty.
std::string listFile(const char* head, const std::vector<std::pair<int, std::string>>& rows) {
    std::vector<std::string> all(21);
    all[0] = head;
    for (const auto& [box, text] : rows) all[static_cast<std::size_t>(box + 1)] = text;
    return listBytes(all);
}

// Runs act on owner's colour dialog once it shows, inside its own event loop.
void whenColourDialogShows(QWidget* owner, std::function<void(QColorDialog*)> act) {
    auto* poll = new QTimer(owner);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, owner, act = std::move(act)] {
        auto* picker = owner->findChild<QColorDialog*>();
        if (picker == nullptr || !picker->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act(picker);
    });
    poll->start();
}

// Runs act inside an event loop of its own, as a message box's loop runs the
// clicks made while it is open, and returns once what act posted is done.
void runInsideBoxLoop(const std::function<void()>& act) {
    QEventLoop boxLoop;
    QTimer::singleShot(0, &boxLoop, [&] {
        act();
        QTimer::singleShot(0, &boxLoop, &QEventLoop::quit);
    });
    boxLoop.exec();
}

class OptionsDialogTest : public DialogTest {
protected:
    frmOPTION* open() {
        core.cmdOPTION_Click();
        return dialogs.optionsDialog();
    }
    std::array<std::string, 3> files() const { return {bytes("pcset.ini"), bytes("pcset2.ini"), bytes("setting.ini")}; }
    int dialogObjects() const { return static_cast<int>(window.findChildren<frmOPTION*>().size()); }
    // setting.ini without its section, so that the dialog's load says "読み込みエラー";
    // act runs inside that box's loop, once.
    void whileTheLoadSaysReadError(std::function<void()> act) {
        writeFileBytes(appFile("setting.ini"), "[other]\r\nkey=v\r\n");
        machine.shell.onMessageBox = [this, act = std::move(act)](const platform::sim::MessageBoxCall& box) {
            if (box.text != "読み込みエラー" || ++readErrorBoxes > 1) return;
            runInsideBoxLoop(act);
        };
    }
    int readErrorBoxes = 0;
};

TEST_F(OptionsDialogTest, ControlsStandAtTheirPlacesWithTheirCaptions) {
    start();
    window.showWindow();
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(window.isVisible());  // the button hides the main window
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowModality(), Qt::NonModal);
    EXPECT_EQ(d->windowTitle(), "オプション");

    struct Group {
        QLabel* header;
        QString caption;
        QRect place;
        QColor back;
    };
    const QColor navy(0, 0, 128);
    const std::vector<Group> groups{
        {d->Label4, " 起動設定", {8, 8, 197, 82}, navy},
        {d->Label5, " ログ設定", {8, 96, 197, 65}, navy},
        {d->Label7, " ディスプレイ設定", {8, 168, 197, 117}, navy},
        {d->Label10, " 詳細設定", {8, 292, 197, 197}, navy},
        {d->Label11, " 許可マシンリスト（PC名／IPアドレス）", {216, 8, 281, 237}, QColor(0, 128, 0)},
        {d->Label12, " 拒否マシンリスト（PC名／IPアドレス）", {216, 252, 281, 237}, QColor(255, 0, 0)},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(g.caption.toStdString());
        EXPECT_EQ(g.header->text(), g.caption);
        // A header that needs more room than designed widens its group.
        const QRect header = placeForText(*g.header, {0, 0, g.place.width(), 20});
        EXPECT_EQ(g.header->parentWidget()->geometry(), QRect(g.place.topLeft(), QSize(header.width(), g.place.height())));
        EXPECT_EQ(g.header->geometry(), header);
        EXPECT_EQ(g.header->palette().color(QPalette::Window), g.back);
        EXPECT_TRUE(g.header->font().bold());
        EXPECT_DOUBLE_EQ(g.header->font().pointSizeF(), 11.25);
    }
    EXPECT_EQ(d->Label4->palette().color(QPalette::WindowText), QColor(Qt::white));

    struct Control {
        QWidget* widget;
        QLabel* group;
        QString caption;
    };
    const std::vector<Control> controls{
        {d->chOPEN, d->Label4, "起動時に画面表示"},       {d->Check1, d->Label4, "起動時に監視を開始"},
        {d->Check4, d->Label5, "終了時にﾛｸﾞ自動保存"},    {d->Label8[1], d->Label7, "背景色"},
        {d->lblCOLOR[0], d->Label7, ""},                  {d->Label8[2], d->Label7, "文字色"},
        {d->lblCOLOR[1], d->Label7, ""},                  {d->Command5, d->Label7, "ﾃﾞﾌｫﾙﾄ設定"},
        {d->Label1, d->Label10, "ﾛｸﾞ間隔"},               {d->cmbTIME, d->Label10, ""},
        {d->Label2, d->Label10, "秒"},                    {d->Check5, d->Label10, "別ウィンドウによる通知"},
        {d->Check3, d->Label10, "侵入時に音を鳴らす"},    {d->Check2, d->Label10, "通信ﾊﾟｹｯﾄを監視"},
        {d->Label9, d->Label10, "ﾈｯﾄﾜｰｸｶｰﾄﾞ"},             {d->Combo1, d->Label10, ""},
        {d->ckPCOK, d->Label11, "ｱｸｾｽ許可設定を有効にする"}, {d->ckPCNG, d->Label12, "ｱｸｾｽ拒否設定を有効にする"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.caption.toStdString());
        EXPECT_EQ(c.widget->parentWidget(), c.group->parentWidget());
        EXPECT_GE(c.widget->y(), c.group->height());  // below the header
        if (auto* button = qobject_cast<QAbstractButton*>(c.widget)) {
            EXPECT_EQ(button->text(), c.caption);
        }
        if (auto* label = qobject_cast<QLabel*>(c.widget); label && !c.caption.isEmpty()) {
            EXPECT_EQ(label->text(), c.caption);
        }
    }
    // Top to bottom within their groups.
    EXPECT_LT(d->chOPEN->y(), d->Check1->y());
    EXPECT_LT(d->lblCOLOR[0]->y(), d->lblCOLOR[1]->y());
    EXPECT_LT(d->lblCOLOR[1]->y(), d->Command5->y());
    EXPECT_LT(d->cmbTIME->y(), d->Check5->y());
    EXPECT_LT(d->Check5->y(), d->Check3->y());
    EXPECT_LT(d->Check3->y(), d->Check2->y());
    EXPECT_LT(d->Check2->y(), d->Label9->y());
    EXPECT_LT(d->Label9->y(), d->Combo1->y());

    // Two columns of ten per list, each box after its row number.
    for (int list = 0; list < 2; ++list) {
        const auto& boxes = list == 0 ? d->txtPC : d->txtPC2;
        const QLabel* header = list == 0 ? d->Label11 : d->Label12;
        for (std::size_t k = 0; k < 20; ++k) {
            SCOPED_TRACE("list " + std::to_string(list) + " box " + std::to_string(k));
            const QLineEdit* box = boxes[k];
            const QLabel* number = d->Label3[k + 20 * static_cast<std::size_t>(list)];
            EXPECT_EQ(box->parentWidget(), header->parentWidget());
            EXPECT_EQ(number->text(), QString::number(k + 1));
            EXPECT_TRUE(number->font().bold());
            EXPECT_EQ(number->font().pointSize(), 12);
            EXPECT_EQ(number->y(), box->y());
            EXPECT_LE(number->x() + number->width(), box->x());
            EXPECT_EQ(box->x(), boxes[k < 10 ? 0 : 10]->x());
            EXPECT_EQ(box->y(), boxes[k % 10]->y());
            if (k % 10 > 0) {
                EXPECT_GT(box->y(), boxes[k - 1]->y());
            }
            EXPECT_LE(box->y() + box->height(), header->parentWidget()->height());
        }
        EXPECT_GE(boxes[10]->x(), boxes[0]->x() + boxes[0]->width());
    }

    struct Button {
        QPushButton* button;
        QString caption;
        QRect place;
    };
    for (const auto& b : std::vector<Button>{{d->Command1, "OK", {264, 496, 73, 25}},
                                             {d->Command2, "ｷｬﾝｾﾙ", {344, 496, 73, 25}},
                                             {d->Command3, "推奨設定(&E)", {424, 496, 73, 25}}}) {
        EXPECT_EQ(b.button->text(), b.caption);
        EXPECT_EQ(b.button->geometry(), placeForText(*b.button, b.place));
        EXPECT_EQ(b.button->parentWidget(), d);
        EXPECT_FALSE(b.button->icon().isNull());
    }
    EXPECT_FALSE(d->Command5->icon().isNull());
    // 505 x 527, or wider by what the lists and buttons grew: 8 pixels stay on their right.
    int right = 505 - 8;
    for (const QWidget* control : std::initializer_list<const QWidget*>{d->Label11->parentWidget(),
                                                                        d->Label12->parentWidget(), d->Command3})
        right = std::max(right, control->geometry().right() + 1);
    EXPECT_EQ(d->size(), QSize(right + 8, 527));

    QStringList intervals;
    for (int i = 0; i < d->cmbTIME->count(); ++i) intervals << d->cmbTIME->itemText(i);
    EXPECT_EQ(intervals, QStringList({"10", "15", "20", "25", "30", "35", "40", "45", "50", "55", "60"}));
    QStringList interfaces;
    for (int i = 0; i < d->Combo1->count(); ++i) interfaces << d->Combo1->itemText(i);
    EXPECT_EQ(interfaces, QStringList({"0: lo", "1: eth0", "2: wlan0"}));
    EXPECT_EQ(d->Combo1->currentText(), "2: wlan0");  // the watched one
}

TEST_F(OptionsDialogTest, LoadsTheListsCreatingADeletedAllowList) {
    start();
    std::remove(appFile("pcset.ini").c_str());
    writeFileBytes(appFile("pcset2.ini"), listBytes({"ok", "PC-A", "192.168.1.9"}));
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(bytes("pcset.ini"), "\"NG\"\r\n");
    EXPECT_FALSE(d->ckPCOK->isChecked());
    for (const auto* box : d->txtPC) EXPECT_EQ(box->text(), "");
    EXPECT_FALSE(d->ckPCNG->isChecked());  // "ok" is not "OK"
    EXPECT_EQ(d->txtPC2[0]->text(), "PC-A");
    EXPECT_EQ(d->txtPC2[1]->text(), "192.168.1.9");
    for (std::size_t k = 2; k < 20; ++k) EXPECT_EQ(d->txtPC2[k]->text(), "");
    EXPECT_EQ(core.g.DenyList[0], "ok");

    d->Command1->click();
    EXPECT_EQ(bytes("pcset.ini"), listFile("NG", {}));
    EXPECT_EQ(bytes("pcset2.ini"), listFile("NG", {{0, "PC-A"}, {1, "192.168.1.9"}}));
}

TEST_F(OptionsDialogTest, AShorterListFileLeavesNoStaleEntriesInMemory) {
    start();
    core.g.AllowList.fill("STALE");
    writeFileBytes(appFile("pcset.ini"), listBytes({"OK", "PC1"}));
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(core.g.AllowList[0], "OK");
    EXPECT_EQ(core.g.AllowList[1], "PC1");
    for (std::size_t i = 2; i < core.g.AllowList.size(); ++i) EXPECT_EQ(core.g.AllowList[i], "") << i;
}

struct LoadCase {
    const char* name;
    std::string body;       // setting.ini section lines read by the dialog
    const char* interval;   // the selected cmbTIME entry, "" for none
    bool open, start, packet, beep, logflag, window;
    std::int32_t back, fore;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class OptionsLoadTable : public OptionsDialogTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(OptionsLoadTable, ShowsTheSettingsOfTheFile) {
    const LoadCase& c = GetParam();
    start();
    writeFileBytes(appFile("setting.ini"), "[main]\r\n" + c.body);
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->cmbTIME->currentText(), c.interval);
    EXPECT_EQ(d->chOPEN->isChecked(), c.open);
    EXPECT_EQ(d->Check1->isChecked(), c.start);
    EXPECT_EQ(d->Check2->isChecked(), c.packet);
    EXPECT_EQ(d->Check3->isChecked(), c.beep);
    EXPECT_EQ(d->Check4->isChecked(), c.logflag);
    EXPECT_EQ(d->Check5->isChecked(), c.window);
    EXPECT_EQ(d->lblCOLOR[0]->colorRef(), c.back);
    EXPECT_EQ(d->lblCOLOR[1]->colorRef(), c.fore);
    // The swatch shows the colour (0x00BBGGRR).
    const QColor shown = c.back >= 0 ? QColor(c.back & 0xFF, (c.back >> 8) & 0xFF, (c.back >> 16) & 0xFF)
                                     : d->palette().color(QPalette::Base);  // the system window colour
    EXPECT_EQ(d->lblCOLOR[0]->palette().color(QPalette::Window), shown);
}

// Keys missing from the file keep what start-up read: time 10, open 0, start 0,
// packet 1, beep 0, logflag 1, white on black... (kSettings).
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsLoadTable,
    ::testing::Values(
        LoadCase{"asStarted", kSettings, "10", false, false, true, false, true, true, 16777215, 0},
        LoadCase{"allOn",
                 "time=60\r\nopen=1\r\nstart=1\r\npacket=1\r\nbeep=1\r\nlogflag=1\r\nbackcolor=255\r\n"
                 "fontcolor=65280\r\nwindow=1\r\n",
                 "60", true, true, true, true, true, true, 255, 65280},
        LoadCase{"allOff", "time=15\r\nopen=0\r\nstart=0\r\npacket=0\r\nbeep=0\r\nlogflag=0\r\nwindow=0\r\n", "15",
                 false, false, false, false, false, false, 16777215, 0},
        LoadCase{"openAsANumber", "open=01\r\n", "10", true, false, true, false, true, true, 16777215, 0},
        LoadCase{"openTwo", "open=2\r\n", "10", false, false, true, false, true, true, 16777215, 0},
        LoadCase{"openNotANumberShowsTheWindowAtStart", "open=abc\r\n", "10", true, false, true, false, true, true,
                 16777215, 0},
        LoadCase{"logflagTwoIsNotOne", "logflag=2\r\n", "10", false, false, true, false, false, true, 16777215, 0},
        LoadCase{"intervalNotListed", "time=12\r\n", "", false, false, true, false, true, true, 16777215, 0},
        LoadCase{"systemWindowColour", "backcolor=-2147483643\r\n", "10", false, false, true, false, true, true,
                 -2147483643, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(OptionsDialogTest, OkWritesAllThreeFilesAndTheSettingsInMemory) {
    start(std::string(kSettings) + "extra=1\r\n[other]\r\nkey=v\r\n");
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    d->ckPCOK->setChecked(true);
    d->txtPC[0]->setText("PC1");
    d->txtPC[19]->setText("192.168.0.9");
    d->txtPC2[2]->setText("悪いPC");
    d->cmbTIME->setCurrentIndex(1);  // 15
    d->chOPEN->setChecked(true);
    d->Check1->setChecked(false);
    d->Check2->setChecked(true);
    d->Check3->setChecked(true);
    d->Check4->setChecked(false);
    d->Check5->setChecked(false);
    d->lblCOLOR[0]->setColorRef(0x00123456);
    d->lblCOLOR[1]->setColorRef(0x000000FF);
    QPointer<frmOPTION> guard(d);

    d->Command1->click();

    EXPECT_EQ(bytes("pcset.ini"), listFile("OK", {{0, "PC1"}, {19, "192.168.0.9"}}));
    EXPECT_EQ(bytes("pcset2.ini"), listFile("NG", {{2, "悪いPC"}}));
    EXPECT_EQ(bytes("setting.ini"),
              "[main]\r\ntime=15\r\nopen=1\r\nstart=0\r\npacket=1\r\nbeep=1\r\nlogflag=0\r\n"
              "backcolor=1193046\r\nfontcolor=255\r\nwindow=0\r\n[other]\r\nkey=v\r\n");
    EXPECT_EQ(core.g.AllowList[0], "OK");
    EXPECT_EQ(core.g.AllowList[1], "PC1");
    EXPECT_EQ(core.g.AllowList[20], "192.168.0.9");
    EXPECT_EQ(core.g.DenyList[0], "NG");
    EXPECT_EQ(core.g.DenyList[3], "悪いPC");
    const auto& s = core.g.settings;
    EXPECT_EQ(s.LogInterval, "15");
    EXPECT_EQ(s.OpenFlag, "1");
    EXPECT_EQ(s.StartFlag, 0);
    EXPECT_EQ(s.PacketFlag, 1);
    EXPECT_EQ(s.BeepFlag, 1);
    EXPECT_EQ(s.LogFlag, 0);
    EXPECT_EQ(s.LogColors[0], 0x00123456);
    EXPECT_EQ(s.LogColors[1], 0x000000FF);
    EXPECT_EQ(s.WindowFlag, 0);
    EXPECT_EQ(window.Label1[3]->text(), "監視間隔 : 15 秒");
    // The log view keeps its colours until monitoring is next started.
    EXPECT_EQ(core.form2.lblJuBackColor, 16777215);
    EXPECT_TRUE(machine.shell.messageBoxes.empty());

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(dialogs.optionsDialog(), nullptr);
    deleteClosedWindows();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(OptionsDialogTest, CancelWritesNothingAndChangesNoSetting) {
    start();
    const auto before = files();
    const core::Globals globals = core.g;
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    d->ckPCOK->setChecked(true);
    d->txtPC[0]->setText("PC1");
    d->cmbTIME->setCurrentIndex(4);
    d->Check3->setChecked(true);
    d->Command3->click();
    d->lblCOLOR[1]->setColorRef(255);

    d->Command2->click();

    EXPECT_EQ(files(), before);
    EXPECT_EQ(core.g.AllowList, globals.AllowList);
    EXPECT_EQ(core.g.settings.LogInterval, "10");
    EXPECT_EQ(core.g.settings.BeepFlag, 0);
    EXPECT_EQ(core.g.settings.LogFlag, 1);
    EXPECT_EQ(core.g.settings.LogColors[1], 0);
    EXPECT_EQ(window.Label1[3]->text(), "ﾛｸﾞ間隔 : 10 秒");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(dialogs.optionsDialog(), nullptr);
}

TEST_F(OptionsDialogTest, RecommendedSettingsThenOkStoreLogflagOffAndSilver) {
    start();
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    d->txtPC[0]->setText("KEEP");
    d->cmbTIME->setCurrentIndex(5);
    d->chOPEN->setChecked(true);
    d->Check1->setChecked(false);
    d->Check2->setChecked(false);
    d->Check3->setChecked(true);
    d->Check4->setChecked(true);
    d->Check5->setChecked(false);
    d->Combo1->setCurrentIndex(0);

    d->Command3->click();
    EXPECT_EQ(d->cmbTIME->currentText(), "10");
    EXPECT_FALSE(d->chOPEN->isChecked());
    EXPECT_TRUE(d->Check1->isChecked());
    EXPECT_TRUE(d->Check2->isChecked());
    EXPECT_FALSE(d->Check3->isChecked());
    EXPECT_FALSE(d->Check4->isChecked());
    EXPECT_TRUE(d->Check5->isChecked());
    EXPECT_EQ(d->lblCOLOR[0]->colorRef(), 0x00C0C0C0);
    EXPECT_EQ(d->lblCOLOR[1]->colorRef(), 0);
    EXPECT_EQ(d->txtPC[0]->text(), "KEEP");      // the lists stay
    EXPECT_EQ(d->Combo1->currentIndex(), 0);      // and the interface choice
    EXPECT_EQ(bytes("setting.ini"), std::string("[main]\r\n") + kSettings);  // nothing written yet

    d->Command1->click();
    EXPECT_EQ(bytes("setting.ini"),
              "[main]\r\ntime=10\r\nopen=0\r\nstart=1\r\npacket=1\r\nbeep=0\r\nlogflag=0\r\n"
              "backcolor=12632256\r\nfontcolor=0\r\nwindow=1\r\n");
    EXPECT_EQ(core.g.settings.LogFlag, 0);
    EXPECT_EQ(core.g.settings.LogColors[0], 12632256);
}

TEST_F(OptionsDialogTest, DefaultColoursSetOnlyTheSwatches) {
    start();
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    d->lblCOLOR[0]->setColorRef(0x00FF0000);
    d->lblCOLOR[1]->setColorRef(0x0000FF00);
    d->cmbTIME->setCurrentIndex(3);
    d->Check3->setChecked(true);

    d->Command5->click();
    EXPECT_EQ(d->lblCOLOR[0]->colorRef(), 0x00C0C0C0);
    EXPECT_EQ(d->lblCOLOR[0]->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(d->lblCOLOR[1]->colorRef(), 0);
    EXPECT_EQ(d->cmbTIME->currentText(), "25");
    EXPECT_TRUE(d->Check3->isChecked());

    d->Command2->click();
    EXPECT_EQ(bytes("setting.ini"), std::string("[main]\r\n") + kSettings);
    EXPECT_EQ(core.g.settings.LogColors[0], 16777215);
}

struct IntervalCase {
    const char* name;
    const char* fileLine;
    const char* stored;
};

void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

class OptionsIntervalTable : public OptionsDialogTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(OptionsIntervalTable, OkWithNoIntervalChosenKeepsTheOldOneAndNeverWritesAnEmptyOne) {
    const IntervalCase& c = GetParam();
    start();
    writeFileBytes(appFile("setting.ini"), std::string("[main]\r\n") + c.fileLine + "\r\n");
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    d->Command1->click();
    EXPECT_NE(bytes("setting.ini").find(std::string("\r\ntime=") + c.stored + "\r\n"), std::string::npos)
        << bytes("setting.ini");
    EXPECT_EQ(core.g.settings.LogInterval, c.stored);
    EXPECT_EQ(window.Label1[3]->text().toStdString(), std::string("監視間隔 : ") + c.stored + " 秒");
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsIntervalTable,
                         ::testing::Values(IntervalCase{"listed", "time=45", "45"},
                                           IntervalCase{"notListedKept", "time=12", "12"},
                                           IntervalCase{"emptyGetsTheDefault", "time=", "10"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(OptionsDialogTest, TheInterfaceChoiceAppliesWhenTheListLosesTheFocusAlsoOnCancel) {
    start();
    ASSERT_EQ(core.form2.lblSoJu[3], "2: wlan0");
    const auto before = files();
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->Combo1->setFocus(Qt::TabFocusReason);
    d->Combo1->setCurrentIndex(1);
    EXPECT_EQ(core.form2.lblSoJu[3], "2: wlan0");  // not while the list has the focus

    // Its own drop-down takes the focus for a while: that is no leaving.
    d->Combo1->showPopup();
    QCoreApplication::processEvents();
    d->Combo1->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(core.form2.lblSoJu[3], "2: wlan0");

    QTest::mouseClick(d->Command2, Qt::LeftButton);
    EXPECT_EQ(core.form2.lblSoJu[3], "1: eth0");
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(window.isVisible());

    // The next tick samples that interface.
    core.sampleTraffic();
    ASSERT_FALSE(machine.ipHelper.entryCalls.empty());
    EXPECT_EQ(machine.ipHelper.entryCalls.back(), 2u);
}

TEST_F(OptionsDialogTest, LeavingTheListWithNothingSelectedKeepsTheWatchedInterface) {
    start();
    core.form2.lblSoJu[3] = "7: gone";  // no entry of the list
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_EQ(d->Combo1->currentIndex(), -1);
    d->Combo1->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    EXPECT_EQ(core.form2.lblSoJu[3], "7: gone");
}

TEST_F(OptionsDialogTest, LeavingAnEmptyInterfaceListKeepsTheWatchedInterface) {
    machine.ipHelper.table.clear();
    start();
    ASSERT_EQ(core.form2.lblSoJu[3], "Label2");
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_EQ(d->Combo1->count(), 0);
    d->Combo1->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(d->Command2, Qt::LeftButton);
    EXPECT_EQ(core.form2.lblSoJu[3], "Label2");
}

struct RefusedCase {
    const char* name;
    bool denyList;
    std::size_t box;
    const char* text;
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class OptionsRefusedTable : public OptionsDialogTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(OptionsRefusedTable, AnEntryTheListFileCannotHoldIsRefusedBeforeAnythingIsWritten) {
    const RefusedCase& c = GetParam();
    start();
    const auto before = files();
    const core::Globals globals = core.g;
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    d->txtPC[0]->setText("GOOD");  // a valid edit that must not be written either
    d->cmbTIME->setCurrentIndex(2);
    QLineEdit* box = (c.denyList ? d->txtPC2 : d->txtPC)[c.box];
    box->setText(QString::fromUtf8(c.text));
    ASSERT_EQ(box->text().toStdString(), c.text);

    d->Command1->click();
    ASSERT_EQ(machine.shell.messageBoxes.size(), 1u);
    EXPECT_EQ(machine.shell.messageBoxes[0].text, c.message);
    EXPECT_EQ(machine.shell.messageBoxes[0].title, "Zent_Quonda2");
    EXPECT_EQ(machine.shell.messageBoxes[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(core.g.AllowList, globals.AllowList);
    EXPECT_EQ(core.g.DenyList, globals.DenyList);
    EXPECT_EQ(core.g.settings.LogInterval, "10");
    // The dialog stays open on the refused box.
    EXPECT_EQ(dialogs.optionsDialog(), d);
    EXPECT_EQ(d->focusWidget(), box);
    EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsRefusedTable,
    ::testing::Values(
        RefusedCase{"doubleQuote", false, 0, "PC\"1",
                    "許可マシンリストの 1 番目に使えない文字があります。\nダブルクォート（\"）、改行、"
                    "タブなどの制御文字は入力できません。"},
        RefusedCase{"lineBreak", true, 4, "PC\r\n2",
                    "拒否マシンリストの 5 番目に使えない文字があります。\nダブルクォート（\"）、改行、"
                    "タブなどの制御文字は入力できません。"},
        RefusedCase{"tab", true, 19, "A\tB",
                    "拒否マシンリストの 20 番目に使えない文字があります。\nダブルクォート（\"）、改行、"
                    "タブなどの制御文字は入力できません。"}),
    [](const auto& param) { return std::string(param.param.name); });

class OptionsFailedWriteTable : public OptionsDialogTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OptionsFailedWriteTable, AFailedWriteIsReportedAndKeepsThatFileAndItsSettings) {
    const std::string locked = GetParam();
    const std::string why = ReadOnlyFile::whyUnavailable();
    if (!why.empty()) {
        if (realTestsRequired()) FAIL() << why;
        GTEST_SKIP() << why;
    }
    start();
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    d->ckPCOK->setChecked(true);
    d->txtPC[0]->setText("NEWALLOW");
    d->txtPC2[0]->setText("NEWDENY");
    d->cmbTIME->setCurrentIndex(2);  // 20
    const std::string old = bytes(locked);
    auto lock = std::make_unique<ReadOnlyFile>(appFile(locked));
    ASSERT_TRUE(lock->mounted());

    d->Command1->click();

    EXPECT_EQ(messageTexts(), std::vector<std::string>{"INIファイル書き込みエラー"});
    EXPECT_EQ(bytes(locked), old);
    const bool allowWritten = locked != "pcset.ini";
    const bool denyWritten = locked != "pcset2.ini";
    const bool settingsWritten = locked != "setting.ini";
    EXPECT_EQ(bytes("pcset.ini") == listFile("OK", {{0, "NEWALLOW"}}), allowWritten);
    EXPECT_EQ(core.g.AllowList[1] == "NEWALLOW", allowWritten);
    EXPECT_EQ(core.g.AllowList[0], allowWritten ? "OK" : "NG");
    EXPECT_EQ(bytes("pcset2.ini") == listFile("NG", {{0, "NEWDENY"}}), denyWritten);
    EXPECT_EQ(core.g.DenyList[1] == "NEWDENY", denyWritten);
    EXPECT_EQ(core.g.settings.LogInterval, settingsWritten ? "20" : "10");
    EXPECT_EQ(core.form2.Label1[3], settingsWritten ? "監視間隔 : 20 秒" : "ﾛｸﾞ間隔 : 10 秒");
    // No temporary file is left beside them.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // After the message the dialog stays open with every edit, and the main window hidden.
    EXPECT_EQ(dialogs.optionsDialog(), d);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(d->ckPCOK->isChecked());
    EXPECT_EQ(d->txtPC[0]->text(), "NEWALLOW");
    EXPECT_EQ(d->txtPC2[0]->text(), "NEWDENY");
    EXPECT_EQ(d->cmbTIME->currentText(), "20");

    // Once the file can be written, OK again writes it and closes the dialog.
    lock.reset();
    machine.shell.messageBoxes.clear();
    d->Command1->click();
    EXPECT_TRUE(machine.shell.messageBoxes.empty());
    EXPECT_EQ(bytes("pcset.ini"), listFile("OK", {{0, "NEWALLOW"}}));
    EXPECT_EQ(bytes("pcset2.ini"), listFile("NG", {{0, "NEWDENY"}}));
    EXPECT_EQ(core.g.DenyList[1], "NEWDENY");
    EXPECT_EQ(core.g.settings.LogInterval, "20");
    EXPECT_EQ(dialogs.optionsDialog(), nullptr);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Label1[3]->text(), "監視間隔 : 20 秒");
}

TEST_F(OptionsDialogTest, CancelAfterAFailedWriteDiscardsTheEditsLeftInTheDialog) {
    const std::string why = ReadOnlyFile::whyUnavailable();
    if (!why.empty()) {
        if (realTestsRequired()) FAIL() << why;
        GTEST_SKIP() << why;
    }
    start();
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    d->txtPC2[0]->setText("NEWDENY");
    d->Check3->setChecked(true);
    ReadOnlyFile lock(appFile("pcset2.ini"));
    ASSERT_TRUE(lock.mounted());
    d->Command1->click();
    ASSERT_EQ(messageTexts(), std::vector<std::string>{"INIファイル書き込みエラー"});
    ASSERT_EQ(dialogs.optionsDialog(), d);
    const auto afterOk = files();
    const core::Globals globals = core.g;

    d->Command2->click();
    EXPECT_EQ(files(), afterOk);
    EXPECT_EQ(core.g.DenyList, globals.DenyList);
    EXPECT_EQ(core.g.DenyList[1], "");
    EXPECT_EQ(core.g.settings.BeepFlag, globals.settings.BeepFlag);
    EXPECT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(dialogs.optionsDialog(), nullptr);
    EXPECT_TRUE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Files, OptionsFailedWriteTable, ::testing::Values("pcset.ini", "pcset2.ini", "setting.ini"),
                         [](const auto& param) {
                             std::string name = param.param;
                             return name.substr(0, name.find('.'));
                         });

TEST_F(OptionsDialogTest, TheOptionsButtonNeverOpensASecondDialog) {
    start();
    window.showWindow();
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    d->txtPC[0]->setText("EDIT");
    window.showWindow();  // as the tray menu's open entry does
    window.cmdOPTION->click();
    EXPECT_EQ(dialogs.optionsDialog(), d);
    EXPECT_EQ(openWindows<frmOPTION>(), 1);
    EXPECT_EQ(d->txtPC[0]->text(), "EDIT");  // not loaded again
    EXPECT_FALSE(window.isVisible());
}

TEST_F(OptionsDialogTest, ATrayLeftClickUnloadsTheDialogWithoutSavingAndTheMainWindowStaysHidden) {
    start();
    const auto before = files();
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    QPointer<frmOPTION> guard(d);
    d->txtPC[0]->setText("EDIT");
    d->Check3->setChecked(true);

    machine.shell.mouseOnTray(platform::WM_LBUTTONDOWN);
    EXPECT_EQ(dialogs.optionsDialog(), nullptr);
    deleteClosedWindows();
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(files(), before);
    EXPECT_EQ(core.g.AllowList[1], "");
    EXPECT_EQ(core.g.settings.BeepFlag, 0);

    frmOPTION* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->txtPC[0]->text(), "");
    EXPECT_FALSE(again->Check3->isChecked());
}

TEST_F(OptionsDialogTest, ATrayLeftClickInsideTheLoadsMessageBoxUnloadsTheDialogOnceTheLoadIsDone) {
    start();
    whileTheLoadSaysReadError([this] { machine.shell.mouseOnTray(platform::WM_LBUTTONDOWN); });
    core.cmdOPTION_Click();
    EXPECT_EQ(readErrorBoxes, 1);
    EXPECT_EQ(dialogs.optionsDialog(), nullptr);
    EXPECT_EQ(openWindows<frmOPTION>(), 0);  // never shown
    EXPECT_FALSE(window.isVisible());
    deleteClosedWindows();
    EXPECT_EQ(dialogObjects(), 0);

    // The next opening loads a dialog afresh.
    machine.shell.onMessageBox = nullptr;
    writeFileBytes(appFile("setting.ini"), std::string("[main]\r\n") + kSettings);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(openWindows<frmOPTION>(), 1);
}

TEST_F(OptionsDialogTest, TheOptionsButtonInsideTheLoadsMessageBoxOpensNoSecondDialog) {
    start();
    whileTheLoadSaysReadError([this] {
        window.showWindow();  // as the tray's double click does
        window.cmdOPTION->click();
    });
    core.cmdOPTION_Click();
    EXPECT_EQ(readErrorBoxes, 1);
    EXPECT_EQ(openWindows<frmOPTION>(), 1);
    EXPECT_NE(dialogs.optionsDialog(), nullptr);
    deleteClosedWindows();
    EXPECT_EQ(dialogObjects(), 1);
}

TEST_F(OptionsDialogTest, ASwatchOpensQtsColourDialogAtBlackWithBlackCustomColours) {
    start();
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    QColorDialog::setCustomColor(3, QColor(Qt::red));  // left by an earlier use
    QColor startColour;
    std::vector<QColor> customs;
    bool qtsOwn = false;
    whenColourDialogShows(d, [&](QColorDialog* picker) {
        startColour = picker->currentColor();
        for (int i = 0; i < QColorDialog::customCount(); ++i) customs.push_back(QColorDialog::customColor(i));
        qtsOwn = picker->testOption(QColorDialog::DontUseNativeDialog);
        picker->setCurrentColor(QColor(0x12, 0x34, 0x56));
        picker->accept();
    });
    QTest::mouseClick(d->lblCOLOR[0], Qt::LeftButton);
    EXPECT_EQ(startColour, QColor(Qt::black));
    EXPECT_EQ(customs, std::vector<QColor>(16, QColor(Qt::black)));
    EXPECT_TRUE(qtsOwn);
    EXPECT_EQ(d->lblCOLOR[0]->colorRef(), 0x00563412);

    // Cancelled: the swatch keeps its colour.
    whenColourDialogShows(d, [](QColorDialog* picker) {
        picker->setCurrentColor(QColor(Qt::green));
        picker->reject();
    });
    QTest::mouseClick(d->lblCOLOR[1], Qt::LeftButton);
    EXPECT_EQ(d->lblCOLOR[1]->colorRef(), 0);
    EXPECT_EQ(bytes("setting.ini"), std::string("[main]\r\n") + kSettings);
}

TEST_F(OptionsDialogTest, ATrayLeftClickWhileTheColourDialogIsOpenClosesBoth) {
    start();
    const auto before = files();
    frmOPTION* d = open();
    ASSERT_NE(d, nullptr);
    QPointer<frmOPTION> guard(d);
    whenColourDialogShows(d, [&](QColorDialog* picker) {
        machine.shell.mouseOnTray(platform::WM_LBUTTONDOWN);
        QTimer::singleShot(2000, picker, &QDialog::reject);  // a picker left open fails the test, not hangs it
    });
    QTest::mouseClick(d->lblCOLOR[0], Qt::LeftButton);  // returns once the colour dialog is gone
    EXPECT_EQ(dialogs.optionsDialog(), nullptr);
    deleteClosedWindows();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(files(), before);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace zent::test
