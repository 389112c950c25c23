// The port check of the tool window over ports 1 to 65535, from its button to its
// "完了しました。", beside the anchor: a plain loop of socket, bind, listen and close
// over the same ports in the same run. Prints both, the ratio window / anchor, and
// the longest time the window's event loop waited meanwhile (a 1 ms timer's
// largest gap). Runs in a network namespace of its own when it may make one, so
// that its listen tests cannot get in the way of other programs' ports.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "LinuxBackend.h"
#include "frmMACHINE.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The anchor: every port once; returns the number found in use, and the time.
std::pair<int, double> plainLoop() {
    int inUse = 0;
    const auto start = Clock::now();
    for (unsigned port = 1; port <= 65535; ++port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, 1) != 0) ++inUse;
        ::close(fd);
    }
    return {inUse, seconds(Clock::now() - start)};
}

struct WindowRun {
    double seconds = 0;
    double longestGapMs = 0;
    int listed = 0;
};

WindowRun windowCheck(zent::platform::Platform& platform) {
    zent::tools::frmMACHINE window(platform, "BENCH");
    window.show();
    QElapsedTimer sinceTick;
    double longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    for (int n = 0; n < 20; ++n) QCoreApplication::processEvents();
    const auto start = Clock::now();
    window.cmdScan->click();
    sinceTick.start();
    ticker.start(1);
    while (window.portCheckRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    WindowRun run;
    run.seconds = seconds(Clock::now() - start);
    ticker.stop();
    run.longestGapMs = longestGap;
    run.listed = window.Text4->document()->blockCount() - 1;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const bool ownNamespace = ::unshare(CLONE_NEWNET) == 0;
    QApplication app(argc, argv);
    auto backend = zent::platform::linuxos::makeLinuxBackend();
    std::printf("port check over 1..65535 (%s)\n", ownNamespace ? "own network namespace" : "this machine's ports");
    std::vector<double> anchors, windows, gaps;
    int anchorInUse = 0, listed = 0;
    for (int round = 0; round < 3; ++round) {
        const auto [inUse, anchor] = plainLoop();
        const WindowRun run = windowCheck(backend->platform());
        anchorInUse = inUse;
        listed = run.listed;
        anchors.push_back(anchor);
        windows.push_back(run.seconds);
        gaps.push_back(run.longestGapMs);
    }
    std::sort(anchors.begin(), anchors.end());
    std::sort(windows.begin(), windows.end());
    const double anchor = anchors[1], window = windows[1];
    std::printf("anchor  plain bind+listen+close loop : %.3f s (median of 3), %d in use\n", anchor, anchorInUse);
    std::printf("window  cmdScan to its end         : %.3f s (median of 3), %d listed\n", window, listed);
    std::printf("ratio   window / anchor            : %.2f (target <= 1.5)\n", window / anchor);
    std::printf("longest event-loop gap meanwhile   : %.1f ms (largest of 3)\n", *std::max_element(gaps.begin(), gaps.end()));
    std::fflush(stdout);
    std::_Exit(0);
}
