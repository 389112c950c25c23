#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QIdentityProxyModel>
#include <QScrollBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>

#include "../CoreFixture.h"
#include "FileIo.h"
#include "Form2.h"
#include "LogListView.h"

namespace zent::test {
namespace {

using ::testing::ElementsAre;

// What the event loop does between two ticks: posted events, then the repaint.
void runEventLoop() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

platform::FileInfo3 openFile(int n) {
    platform::FileInfo3 f;
    f.fi3_pathname = "/srv/share/file-" + std::to_string(n) + ".txt";
    f.fi3_username = "taro";
    return f;
}

std::vector<std::string> numberedLines(int from, int count) {
    std::vector<std::string> lines;
    for (int i = from; i < from + count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

// The shown main window on the simulated machine; each tick logs 20 open files.
class LogViewTest : public ::testing::Test {
protected:
    LogViewTest() : core(machine.platform()), window(core) {
        core.setView(&window);
        core.g.AppDir = dir.path() + "/";
        for (int n = 0; n < 20; ++n) machine.netApi.openFiles.push_back(openFile(n));
        window.show();
        runEventLoop();
    }

    // The texts of the view's rows, as the view reads them from its model.
    std::vector<std::string> shownRows() const {
        const QAbstractItemModel* model = window.lblJu->model();
        std::vector<std::string> rows;
        for (int r = 0; r < model->rowCount(); ++r) rows.push_back(model->index(r, 0).data().toString().toStdString());
        return rows;
    }
    const std::vector<std::string>& storedLines() const { return core.form2.lblJu.lines(); }
    // The selected row, when it is the current one and on screen.
    int selectedRowOnScreen() const {
        const auto* view = window.lblJu;
        const QModelIndex current = view->currentIndex();
        if (!current.isValid() || !view->selectionModel()->isSelected(current)) return -1;
        if (!view->viewport()->rect().contains(view->visualRect(current))) return -1;
        return current.row();
    }

    TempDir dir;
    platform::sim::SimMachine machine;
    core::MonitorCore core;
    core::Form2 window;
};

TEST_F(LogViewTest, TicksKeepTheRowsEqualToTheLinesAndShowTheLastOne) {
    for (int tick = 1; tick <= 5; ++tick) {
        core.LogOpenFiles();
        // The tick's lines are rows as soon as the tick selects the last of them.
        ASSERT_EQ(shownRows(), storedLines()) << "tick " << tick;
        EXPECT_EQ(selectedRowOnScreen(), tick * 20 - 1) << "tick " << tick;
        runEventLoop();
        ASSERT_EQ(shownRows(), storedLines()) << "tick " << tick;
        EXPECT_EQ(selectedRowOnScreen(), tick * 20 - 1) << "tick " << tick;
    }
    EXPECT_EQ(storedLines().front(), "[2004/06/12 09:05:07]  使用中のﾌｧｲﾙ : /srv/share/file-0.txt USER : taro");
    EXPECT_EQ(storedLines().back(), "[2004/06/12 09:05:07]  使用中のﾌｧｲﾙ : /srv/share/file-19.txt USER : taro");
}

TEST_F(LogViewTest, LinesAppendedOutsideATickBecomeRowsAtTheNextEventLoopTurn) {
    for (const auto& line : numberedLines(0, 7)) core.addLine(line);
    EXPECT_EQ(core.form2.lblJu.size(), 7u);  // the store is current at once
    runEventLoop();
    EXPECT_EQ(shownRows(), numberedLines(0, 7));
    EXPECT_EQ(window.lblJu->currentIndex().row(), -1);  // nothing asked for a selection
}

TEST_F(LogViewTest, TheViewHearsOfOneTurnsLinesInOneInsertion) {
    core.addLine("first");
    runEventLoop();
    std::vector<std::pair<int, int>> inserted;
    QObject::connect(&core.form2.lblJu, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });
    for (const auto& line : numberedLines(0, 20)) core.addLine(line);
    runEventLoop();
    EXPECT_THAT(inserted, ElementsAre(std::pair(1, 20)));

    core.LogOpenFiles();
    runEventLoop();
    EXPECT_THAT(inserted, ElementsAre(std::pair(1, 20), std::pair(21, 40)));
}

TEST_F(LogViewTest, TheTickScrollsBackToTheEndAfterTheUserScrolledAway) {
    core.form2.lblJu.replaceAll(numberedLines(0, 49000));
    core.LogOpenFiles();
    runEventLoop();
    window.lblJu->verticalScrollBar()->setValue(0);
    window.lblJu->setCurrentIndex(window.lblJu->model()->index(3, 0));
    runEventLoop();
    ASSERT_EQ(selectedRowOnScreen(), 3);

    core.LogOpenFiles();
    runEventLoop();
    EXPECT_EQ(selectedRowOnScreen(), 49039);
    EXPECT_EQ(window.lblJu->indexAt(window.lblJu->visualRect(window.lblJu->currentIndex()).center()).row(), 49039);
}

// A reset while appended lines wait for the event loop: the view shows the new
// contents and the lines appended after it, never rows from before the reset
// nor a row twice.
TEST_F(LogViewTest, AResetWithLinesWaitingShowsNoStaleOrDoubledRows) {
    const std::string loadFile = dir.file("loaded.txt");
    writeFileBytes(loadFile, "loaded 1\r\nloaded 2\r\n");
    FakeView dialogs;  // answers the Open dialog; the window still shows the log
    dialogs.openAnswers.push_back(loadFile);

    struct Case {
        const char* name;
        std::function<void()> reset;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases{
        {"Clear", [&] { core.Command1_Click(); }, {"Zent_Quonda2 v1.00"}},
        {"Load",
         [&] {
             core.setView(&dialogs);
             core.Command7_Click();
             core.setView(&window);
         },
         {"loaded 1", "loaded 2"}},
        {"empty", [&] { core.form2.lblJu.clear(); }, {}},
    };
    for (const auto& c : cases) {
        core.form2.lblJu.replaceAll(numberedLines(0, 100));
        runEventLoop();
        for (const auto& line : numberedLines(100, 20)) core.addLine(line);  // waiting
        c.reset();
        core.addLine("after 1");
        core.addLine("after 2");
        std::vector<std::string> expected = c.after;
        expected.insert(expected.end(), {"after 1", "after 2"});
        ASSERT_EQ(storedLines(), expected) << c.name;
        runEventLoop();
        EXPECT_EQ(shownRows(), expected) << c.name;
        window.selectLastLogLine();
        EXPECT_EQ(selectedRowOnScreen(), static_cast<int>(expected.size()) - 1) << c.name;
        runEventLoop();
        EXPECT_EQ(shownRows(), expected) << c.name;
    }
}

// The cap empties the view in the middle of a tick whose lines are still waiting;
// the save before it may run the event loop (and so publish them) or not.
TEST_F(LogViewTest, TheCapInATickLeavesOnlyTheLinesAfterIt) {
    for (const bool eventLoopDuringSave : {false, true}) {
        machine.pump.processQtEvents = eventLoopDuringSave;
        core.form2.lblJu.replaceAll(numberedLines(0, 49990));
        runEventLoop();
        core.LogOpenFiles();
        ASSERT_LT(storedLines().size(), 100u) << eventLoopDuringSave;
        EXPECT_EQ(storedLines().front(), "Zent_Quonda2 v1.00");
        EXPECT_EQ(shownRows(), storedLines()) << eventLoopDuringSave;
        EXPECT_EQ(selectedRowOnScreen(), static_cast<int>(storedLines().size()) - 1) << eventLoopDuringSave;
        runEventLoop();
        EXPECT_EQ(shownRows(), storedLines()) << eventLoopDuringSave;
    }
}

TEST_F(LogViewTest, ClearAnsweredNoKeepsTheWaitingLines) {
    machine.shell.answers.push_back(platform::IDNO);
    core.addLine("kept 1");
    core.addLine("kept 2");
    core.Command1_Click();
    runEventLoop();
    EXPECT_THAT(shownRows(), ElementsAre("kept 1", "kept 2"));
}

// Counts the rows a view asks its model for.
class RowCountingProxy final : public QIdentityProxyModel {
public:
    mutable int indexCalls = 0;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override {
        ++indexCalls;
        return QIdentityProxyModel::index(row, column, parent);
    }
};

// A tick at the cap's length asks the model only for rows on screen: no pass over
// the whole list per insertion.
TEST(LogListViewTest, ATickAtFiftyThousandLinesReadsOnlyTheRowsOnScreen) {
    core::LogModel lines;
    RowCountingProxy counted;
    counted.setSourceModel(&lines);
    core::LogListView view;
    view.setModel(&counted);
    view.resize(640, 160);
    view.show();
    lines.replaceAll(numberedLines(0, 50000));
    runEventLoop();

    const int rowsOnScreen = 160 / view.rowHeight() + 2;
    for (int tick = 0; tick < 3; ++tick) {
        counted.indexCalls = 0;
        for (const auto& line : numberedLines(50000 + tick * 20, 20)) lines.append(line);
        lines.publishAppended();
        const QModelIndex last = counted.index(counted.rowCount() - 1, 0);
        view.setCurrentIndex(last);
        view.scrollTo(last);
        runEventLoop();
        EXPECT_LT(counted.indexCalls, 4 * rowsOnScreen) << "tick " << tick;
        EXPECT_EQ(view.currentIndex().row(), 50019 + tick * 20);
        EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(view.currentIndex())));
    }
}

// The list's own geometry: rows follow the row number; clicks and keys select
// the row under them, and the selected row is scrolled into sight.
TEST(LogListViewTest, ClicksAndKeysSelectTheRowUnderThem) {
    core::LogModel lines;
    core::LogListView view;
    view.setModel(&lines);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.resize(640, 160);
    view.show();
    lines.replaceAll(numberedLines(0, 1000));
    runEventLoop();
    const int h = view.rowHeight();
    ASSERT_GT(h, 0);
    const int page = view.viewport()->height() / h;

    EXPECT_EQ(view.indexAt(QPoint(10, 0)).row(), 0);
    EXPECT_EQ(view.indexAt(QPoint(10, 2 * h + 1)).row(), 2);
    EXPECT_FALSE(view.indexAt(QPoint(10, -1)).isValid());

    const auto click = [&](int y) {
        const QPoint at(10, y);
        const QPoint global = view.viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &press);
        QCoreApplication::sendEvent(view.viewport(), &release);
    };
    const auto key = [&](int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &press);
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        int row;
    };
    const std::vector<Case> cases{
        {"click the third row", [&] { click(2 * h + h / 2); }, 2},
        {"Down", [&] { key(Qt::Key_Down); }, 3},
        {"End", [&] { key(Qt::Key_End); }, 999},
        {"Down at the end", [&] { key(Qt::Key_Down); }, 999},
        {"Page Up", [&] { key(Qt::Key_PageUp); }, 999 - page},
        // Page Up scrolled its row to the top.
        {"click the second row on screen", [&] { click(h + h / 2); }, 999 - page + 1},
        {"Home", [&] { key(Qt::Key_Home); }, 0},
        {"Up at the top", [&] { key(Qt::Key_Up); }, 0},
        {"Page Down", [&] { key(Qt::Key_PageDown); }, page},
    };
    for (const auto& c : cases) {
        c.act();
        const auto selected = view.selectionModel()->selectedIndexes();
        ASSERT_EQ(selected.size(), 1) << c.name;
        EXPECT_EQ(selected.front().row(), c.row) << c.name;
        EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(selected.front()))) << c.name;
    }

    view.scrollTo(view.model()->index(999, 0));
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    EXPECT_EQ(view.visualRect(view.model()->index(999, 0)).bottom(), view.viewport()->height() - 1);
    view.scrollTo(view.model()->index(0, 0), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace zent::test
