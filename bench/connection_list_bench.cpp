// The connection list's rebuild on the main window (a watcher tick whose TCP table
// changed its row count: fetch, owners, copy, process scan, rows, sort, icons, and
// the host pass) with 2,001 rows from 60 programs whose icons are already cached,
// on the simulated machine with the real widgets. The anchor: a plain QTreeWidget
// of the same size cleared and filled with the same 2,001 rows' six texts; the
// ratio rebuild / anchor is printed at the end, beside the 100 ms target, with the
// yields per rebuild (the walks yield every 4 ms, not per row).
//
// Then the window's responsiveness while the resolver takes 2 s per lookup: a
// rebuild that wants host names for 2,001 addresses, with the event loop run for
// 4.5 s while the lookups answer from worker threads; the longest gap between two
// ticks of a 1 ms timer is printed beside the 50 ms target.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "Form2.h"
#include "MainWindowConnections.h"
#include "MonitorCore.h"
#include "SimMachine.h"

namespace {

using zent::platform::MibTcpExRow;

constexpr int kRows = 2001;
constexpr int kPrograms = 60;

std::uint32_t ipv4(int a, int b, int c, int d) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                                   static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(d)};
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

// rows established connections (one in nine without a known owner); one more row
// when extra is set, so that alternate fetches change the row count.
std::vector<MibTcpExRow> table(bool extra) {
    std::vector<MibTcpExRow> rows;
    for (int k = 0; k < kRows + (extra ? 1 : 0); ++k) {
        MibTcpExRow row;
        row.dwState = 5;
        row.dwLocalAddr = ipv4(192, 168, 0, 10);
        row.dwLocalPort = htons(static_cast<std::uint16_t>(30000 + k));
        row.dwRemoteAddr = ipv4(10, 1, k / 250, k % 250 + 1);
        row.dwRemotePort = htons(static_cast<std::uint16_t>(k % 3 == 0 ? 443 : 80));
        row.inode = static_cast<std::uint64_t>(k + 1);
        row.cookie = static_cast<std::uint64_t>(k + 1000000);
        rows.push_back(row);
    }
    return rows;
}

// The main window with its connection viewer on a simulated machine that owns the
// rows through kPrograms programs, each with a desktop icon.
struct Machine {
    zent::platform::sim::SimMachine machine;
    zent::core::MonitorCore core{machine.platform()};
    zent::core::Form2 window{core};
    zent::connections::MainWindowConnections connections{core, window};
    std::string appDir;
    bool extra = false;

    explicit Machine(const std::string& dir) : appDir(dir) {
        core.setView(&window);
        core.g.AppDir = appDir;
        core.form2.LastOnline = true;
        machine.pump.processQtEvents = true;
        for (int p = 0; p < kPrograms; ++p) {
            const std::string path = "/usr/lib/program-" + std::to_string(p) + "/bin/program" + std::to_string(p);
            machine.processes.processes[static_cast<std::uint32_t>(1000 + p)] = {path, 77};
            machine.shell.programIcons[path] = {p % 2 ? "utilities-terminal" : "", ""};
        }
        for (int k = 0; k < kRows + 1; ++k)
            if (k % 9 != 0) machine.ipHelper.socketOwners[static_cast<std::uint64_t>(k + 1)] = 1000 + k % kPrograms;
        window.show();
        tick();  // warms the icons
    }
    void tick() {
        machine.ipHelper.tcpTable = table(extra);
        extra = !extra;
        core.Timer3_Timer();
    }
};

std::string g_appDir;

void BM_RebuildOnTheMainWindow(benchmark::State& state) {
    Machine m(g_appDir);
    m.window.ResolveHostchk->setChecked(state.range(0) == 0);
    if (state.range(0) != 0) {
        // Every address already named in the cache.
        for (int k = 0; k < kRows + 1; ++k) {
            const auto a = ipv4(10, 1, k / 250, k % 250 + 1);
            std::uint8_t b[4];
            std::memcpy(b, &a, 4);
            m.machine.sockets.lookupAnswers[{b[0], b[1], b[2], b[3]}] = {0, "host" + std::to_string(k) + ".lan"};
        }
        m.tick();
        m.machine.sockets.deliverLookups(true);
    }
    const int before = m.machine.pump.yields;
    for (auto _ : state) m.tick();
    state.counters["yields"] = static_cast<double>(m.machine.pump.yields - before) / static_cast<double>(state.iterations());
    state.counters["rows"] = m.window.ListView5->topLevelItemCount();
}
BENCHMARK(BM_RebuildOnTheMainWindow)->Arg(0)->Arg(1)->ArgName("hostNames")->Unit(benchmark::kMillisecond);

void BM_PlainTreeWidgetFill(benchmark::State& state) {
    Machine m(g_appDir);  // the same rows' texts, read off the rebuilt list
    std::vector<QStringList> texts;
    for (int k = 0; k < m.window.ListView5->topLevelItemCount(); ++k) {
        QStringList row;
        for (int c = 0; c < 6; ++c) row << m.window.ListView5->topLevelItem(k)->text(c);
        texts.push_back(row);
    }
    QTreeWidget plain;
    plain.setGeometry(0, 0, 642, 160);
    plain.setColumnCount(6);
    plain.show();
    for (auto _ : state) {
        plain.clear();
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(texts.size()));
        for (const auto& row : texts) items.append(new QTreeWidgetItem(row));
        plain.addTopLevelItems(items);
        QApplication::processEvents();
    }
    state.counters["rows"] = plain.topLevelItemCount();
}
BENCHMARK(BM_PlainTreeWidgetFill)->Unit(benchmark::kMillisecond);

// A resolver that takes 2 s per lookup on worker threads and answers on the UI thread.
class SlowSockets final : public zent::platform::Sockets {
public:
    std::atomic<int> answered{0};
    int WSAStartup(std::uint16_t) override { return 0; }
    int WSACleanup() override { return 0; }
    std::optional<std::string> gethostname() override { return std::nullopt; }
    std::optional<zent::platform::HostEnt> gethostbyname(const std::string&) override { return std::nullopt; }
    std::optional<zent::platform::HostEnt> gethostbyaddr(const std::array<std::uint8_t, 4>&) override {
        return std::nullopt;
    }
    int listenTest(std::uint16_t) override { return 0; }
    void startMachineLookup(const std::string&, std::function<void(std::optional<zent::platform::HostEnt>)>) override {}
    void startReverseLookup(const std::array<std::uint8_t, 4>&,
                            std::function<void(const zent::platform::ReverseLookup&)> done) override {
        QThreadPool::globalInstance()->start([this, done = std::move(done)]() mutable {
            QThread::msleep(2000);
            QMetaObject::invokeMethod(qApp, [this, done = std::move(done)] {
                ++answered;
                done(zent::platform::ReverseLookup{0, "slow.lan"});
            }, Qt::QueuedConnection);
        });
    }
};

struct Stall {
    double rebuildMs = 0;
    double longestGapMs = 0;
    int answered = 0;
};

Stall measureStall() {
    Machine m(g_appDir);
    SlowSockets slow;
    m.machine.platform().sockets = &slow;
    m.window.ResolveHostchk->setChecked(false);
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    ticker.start(1);
    QElapsedTimer rebuild;
    rebuild.start();
    m.tick();
    Stall result;
    result.rebuildMs = static_cast<double>(rebuild.nsecsElapsed()) / 1e6;
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < 4500) QApplication::processEvents(QEventLoop::AllEvents, 5);
    ticker.stop();
    result.longestGapMs = static_cast<double>(longest) / 1e6;
    result.answered = slow.answered;
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    char folder[] = "/tmp/zent-connection-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return 1;
    g_appDir = std::string(folder) + "/";

    zent::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto plain = reporter.seconds.find("BM_PlainTreeWidgetFill");
    for (const char* name : {"BM_RebuildOnTheMainWindow/hostNames:0", "BM_RebuildOnTheMainWindow/hostNames:1"}) {
        const auto rebuild = reporter.seconds.find(name);
        if (rebuild == reporter.seconds.end() || plain == reporter.seconds.end() || plain->second <= 0) continue;
        std::printf("%s: rebuild of %d rows %.1f ms (target under 100 ms); plain QTreeWidget fill %.1f ms; ratio %.2f\n",
                    name, kRows, rebuild->second * 1e3, plain->second * 1e3, rebuild->second / plain->second);
    }
    const Stall stall = measureStall();
    std::printf("resolver at 2 s per lookup: rebuild returned after %.1f ms; longest UI gap over 4.5 s %.1f ms "
                "(target under 50 ms); %d answers came meanwhile\n",
                stall.rebuildMs, stall.longestGapMs, stall.answered);
    std::filesystem::remove_all(folder);
    return 0;
}
