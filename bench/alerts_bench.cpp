// CPU per second of popup animation with 1, 8, 32 and 200 live popups, raised the way the
// monitor raises them: one tick sees that many sessions at once, and each becomes a
// sliding, square popup for 4 seconds through the alert driver, all on the shared 10 ms
// clock. Two figures for each: one second of the slide-in (from 0.25 s after they were
// raised, every popup above slot 1 still moving: the busiest part) and the whole life,
// from the raising to the last popup's unload, window making included. Beside each, its target
// (under 2 % of a core for 8 popups, under 10 % for 200; 1 and 32 are held to the
// target above and below them) and the ratio. Every popup must also stay on its
// timeline: its ticks, not the clock, decide its state, so each must get its 100 ticks a
// second and unload after exactly the ticks its timeline has.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise (xcb under an X
// server counts the window moves this process makes, not the X server's own work).
#include <time.h>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AlertTimeline.h"
#include "MainWindowView.h"
#include "MonitorAlerts.h"
#include "MonitorCore.h"
#include "SimMachine.h"
#include "frmAlertWindow.h"

namespace {

using zent::alerts::frmAlertWindow;

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void runEventsFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The ticks a popup's timeline takes from its first tick to its unload.
std::int64_t lifeTicks(const frmAlertWindow& popup) {
    zent::alerts::AlertTimeline timeline(zent::alerts::AlertTiming::forSeconds(4), popup.placement(), popup.Slot(),
                                         false);
    std::int64_t ticks = 0;
    while (!timeline.tick().unload) ++ticks;
    return ticks + 1;
}

struct Result {
    int popups = 0;
    double firstSecondCpu = 0;  // fraction of a core, while sliding in
    double lifeCpu = 0;
    double ticksPerSecond = 0;  // per popup, while sliding in
    double lifeSeconds = 0;
    int onTimeline = 0;
};

Result measure(int count) {
    zent::platform::sim::SimMachine machine;
    zent::core::MonitorCore core(machine.platform());
    core.g.OSFamily = "NT";
    core.raisePopup = zent::alerts::monitorAlertHook({&machine.system});
    for (int i = 0; i < count; ++i) {
        zent::platform::SessionInfo2 s;
        s.sesi2_cname = "PC" + std::to_string(i);
        s.sesi2_username = "user" + std::to_string(i);
        s.sesi2_cltype_name = "SMB3_11";
        machine.netApi.sessions.push_back(s);
    }
    core.MonitorTick();

    std::vector<QPointer<frmAlertWindow>> popups;
    std::vector<std::int64_t> expectedTicks;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<frmAlertWindow*>(w); p && !p->isUnloaded()) {
            popups.emplace_back(p);
            expectedTicks.push_back(lifeTicks(*p));
        }
    }

    const auto ticksSoFar = [&] {
        std::int64_t ticks = 0;
        for (const auto& p : popups) {
            const frmAlertWindow* w = p.data();
            if (w != nullptr) ticks += w->ticksRun();
        }
        return ticks;
    };
    Result r;
    r.popups = static_cast<int>(popups.size());
    const double wall0 = wallSeconds();
    const double cpu0 = processCpuSeconds();
    // The windows are made and first painted in the first moments; the slide-in goes on
    // for 0.32 s in slot 1 and 1.28 s above it: the second from 0.25 s is all animation.
    runEventsFor(250);
    const double wallA = wallSeconds();
    const double cpuA = processCpuSeconds();
    const std::int64_t ticksA = ticksSoFar();
    runEventsFor(1000);
    const double wallB = wallSeconds();
    const double cpuB = processCpuSeconds();
    r.firstSecondCpu = (cpuB - cpuA) / (wallB - wallA);
    r.ticksPerSecond = popups.empty() ? 0
                                      : static_cast<double>(ticksSoFar() - ticksA) /
                                            static_cast<double>(popups.size()) / (wallB - wallA);

    // Each unloading popup reports its ticks before it goes.
    std::vector<std::int64_t> ticksAtUnload(popups.size(), -1);
    for (std::size_t i = 0; i < popups.size(); ++i) {
        frmAlertWindow* p = popups[i].data();
        if (p == nullptr) continue;
        QObject::connect(p, &frmAlertWindow::unloaded, p, [&ticksAtUnload, i, p] { ticksAtUnload[i] = p->ticksRun(); });
    }
    const auto allGone = [&] {
        for (const auto& p : popups) {
            const frmAlertWindow* w = p.data();
            if (w != nullptr && !w->isUnloaded()) return false;
        }
        return true;
    };
    while (!allGone() && wallSeconds() - wall0 < 30.0) runEventsFor(50);
    const double wall2 = wallSeconds();
    const double cpu2 = processCpuSeconds();
    r.lifeCpu = (cpu2 - cpu0) / (wall2 - wall0);
    r.lifeSeconds = wall2 - wall0;
    for (std::size_t i = 0; i < popups.size(); ++i)
        if (ticksAtUnload[i] == expectedTicks[i]) ++r.onTimeline;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::printf("popup animation on the %s platform, one shared %d ms clock\n",
                QGuiApplication::platformName().toLocal8Bit().constData(), zent::alerts::AlertClock::kIntervalMs);
    std::printf("%8s %22s %22s %12s %14s %12s\n", "popups", "CPU sliding in", "CPU whole life", "target",
                "ticks/s each", "on timeline");
    struct Run {
        int popups;
        double target;
    };
    // Popup counts may be named on the command line (for a profile of one of them).
    std::vector<int> only;
    for (int i = 1; i < argc; ++i) only.push_back(std::atoi(argv[i]));
    for (const Run run : {Run{1, 0.02}, Run{8, 0.02}, Run{32, 0.10}, Run{200, 0.10}}) {
        if (!only.empty() && std::find(only.begin(), only.end(), run.popups) == only.end()) continue;
        const Result r = measure(run.popups);
        std::printf("%8d %10.2f %% (x%5.2f) %10.2f %% (x%5.2f) %10.0f %% %10.1f/100 %7d/%d   (life %.2f s)\n",
                    r.popups, r.firstSecondCpu * 100, r.firstSecondCpu / run.target, r.lifeCpu * 100,
                    r.lifeCpu / run.target, run.target * 100, r.ticksPerSecond, r.onTimeline, r.popups,
                    r.lifeSeconds);
    }
    std::printf("(x: the figure divided by its target; under 1 meets it)\n");
    return 0;
}
