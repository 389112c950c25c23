// Appending to the shown log view of the main window, in monitor ticks of 20 lines
// that end by selecting the last line, with the event loop run between ticks; at
// 1,000 and at 49,000 lines in the view. Prints the cost per line at both lengths
// and their ratio: appending should cost the same however long the view is.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Form2.h"
#include "MonitorCore.h"
#include "SimMachine.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLinesPerTick = 20;
constexpr int kTimedTicks = 25;  // 500 lines: 49,000 stays below the cap of 50,000
constexpr int kWarmTicks = 5;
constexpr int kRounds = 7;

std::string openFileLine(int n) {
    return "[2004/06/12 09:05:07]  使用中のﾌｧｲﾙ : /srv/share/projects/report-" + std::to_string(n) +
           ".xls USER : taro";
}

// What the event loop does between two ticks: the posted events, the view's delayed
// layout and the repaint.
void runEventLoop() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void tick(zent::core::MonitorCore& core, zent::core::Form2& window, int& n) {
    for (int i = 0; i < kLinesPerTick; ++i) core.addLine(openFileLine(n++));
    window.selectLastLogLine();
    runEventLoop();
}

// Microseconds per appended line, ticks and event loop included, with the view
// holding `length` lines when the timed ticks begin.
double microsecondsPerLine(int length) {
    zent::platform::sim::SimMachine machine;
    zent::core::MonitorCore core(machine.platform());
    zent::core::Form2 window(core);
    core.setView(&window);
    window.show();

    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) lines.push_back(openFileLine(i));
    core.form2.lblJu.replaceAll(std::move(lines));
    window.selectLastLogLine();
    runEventLoop();

    int n = length;
    for (int t = 0; t < kWarmTicks; ++t) tick(core, window, n);
    const auto start = Clock::now();
    for (int t = 0; t < kTimedTicks; ++t) tick(core, window, n);
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    if (core.form2.lblJu.rowCount() != n) {
        std::fprintf(stderr, "the view shows %d rows, the log holds %d lines\n", core.form2.lblJu.rowCount(), n);
        std::exit(1);
    }
    return spent.count() / (kTimedTicks * kLinesPerTick);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    std::vector<double> shortView, longView;
    for (int round = 0; round < kRounds; ++round) {
        shortView.push_back(microsecondsPerLine(1000));
        longView.push_back(microsecondsPerLine(49000));
    }
    const double anchor = median(shortView);
    const double measured = median(longView);
    std::printf("log view append, ticks of %d lines, event loop between ticks (median of %d rounds)\n",
                kLinesPerTick, kRounds);
    std::printf("  at  1,000 lines: %8.2f us/line (anchor)\n", anchor);
    std::printf("  at 49,000 lines: %8.2f us/line\n", measured);
    std::printf("  ratio: %.2f (target <= 1.20)\n", measured / anchor);
    return 0;
}
