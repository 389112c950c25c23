#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "BuiltProgram.h"
#include "IpHelper.h"
#include "LinuxBackend.h"
#include "SambaServer.h"  // ZENT_REAL_TEST_CANNOT_RUN
#include "Status.h"
#include "TempDir.h"
#include "VirtualDisplay.h"

namespace zent::test {
namespace {

using namespace std::chrono_literals;

// One loopback TCP connection of the test's own: both ends stay in this process.
struct Loopback {
    int client = -1;
    int server = -1;
    ~Loopback() {
        if (client >= 0) ::close(client);
        if (server >= 0) ::close(server);
    }
};

// What became of a connection's two ends: alive (data goes both ways), or reset.
enum class Fate { Alive, Reset, Other };

Fate fateOf(const Loopback& c) {
    for (const int fd : {c.client, c.server}) {
        char byte = 0;
        const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        if (n < 0 && (errno == ECONNRESET || errno == ECONNABORTED)) return Fate::Reset;
        if (n == 0) return Fate::Other;  // closed in order, not reset
    }
    if (::send(c.client, "p", 1, MSG_NOSIGNAL) != 1) return Fate::Reset;
    for (int k = 0; k < 50; ++k) {
        char byte = 0;
        if (::recv(c.server, &byte, 1, MSG_DONTWAIT) == 1) return byte == 'p' ? Fate::Alive : Fate::Other;
        std::this_thread::sleep_for(10ms);
    }
    return Fate::Other;
}

// The built binary on a virtual X display, in a network namespace of the test's
// own (loopback up, a default route over it, so the machine counts as online),
// where the only TCP connections are two that the test opened itself. The real
// menu path (a right click on the first row, "切断する : ...") closes one of them:
// its peer sees a reset, and the other connection goes on.
class ConnectionCloseTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) ZENT_REAL_TEST_CANNOT_RUN("needs root for a network namespace and for closing connections");
        for (const char* tool : {"Xvfb", "xdotool", "ip"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                ZENT_REAL_TEST_CANNOT_RUN(std::string(tool) + " is not installed (scripts/setup installs it)");
        originalNetns_ = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(originalNetns_, 0);
        // This thread, and the programs it starts, move into a namespace of their own.
        ASSERT_EQ(::unshare(CLONE_NEWNET), 0) << std::strerror(errno);
        ASSERT_EQ(run({"ip", "link", "set", "lo", "up"}), 0);
        ASSERT_EQ(run({"ip", "route", "add", "default", "dev", "lo"}), 0);
    }
    void TearDown() override {
        killBuiltProgram(program);
        display.stop();
        if (originalNetns_ >= 0) {
            ::setns(originalNetns_, CLONE_NEWNET);
            ::close(originalNetns_);
        }
    }

    static int run(const QStringList& argv, QString* output = nullptr) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(argv.first(), argv.mid(1));
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        if (output) *output = QString::fromUtf8(p.readAll()).trimmed();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // The program with its main window on the test's display; the window's id, and
    // the result boxes ("Zent_Quonda2") already shown.
    void showMainWindow(QString& window, QString& boxesBefore) {
        const std::string displayFailure = display.start("1024x768x24");
        ASSERT_TRUE(displayFailure.empty()) << displayFailure;
        writeFileBytes(dir.file("setting.ini"), "[main]\r\ntime=10\r\nopen=1\r\nstart=1\r\nlogflag=0\r\nwindow=0\r\n");
        QProcessEnvironment env = builtProgramEnvironment(dir);
        putOnDisplay(env, display);
        ASSERT_TRUE(startBuiltProgram(program, env, QProcess::ForwardedChannels));
        window = display.waitForWindow("^Zent_Quonda2 v1.00$", 15s);
        ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
        boxesBefore = display.visibleWindows("^Zent_Quonda2$").join('\n');
    }
    static void open(Loopback& c, int listener, const sockaddr_in& at) {
        c.client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(c.client, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
        c.server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(c.server, 0);
    }
    TempDir dir;
    VirtualDisplay display;
    QProcess program;
    int originalNetns_ = -1;
};

TEST_F(ConnectionCloseTest, TheMenuClosesTheClickedConnectionAndLeavesTheOther) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length), 0);
    Loopback first, second;
    open(first, listener, at);
    open(second, listener, at);

    {
        // The platform must list this namespace's connections for the program to show them.
        auto backend = platform::linuxos::makeLinuxBackend();
        std::vector<platform::MibTcpExRow> rows;
        const auto status = backend->platform().ipHelper->AllocateAndGetTcpExTableFromStack(rows);
        if (status == platform::ERROR_NOT_SUPPORTED) {
            ::close(listener);
            ZENT_REAL_TEST_CANNOT_RUN("the linux backend does not list TCP connections yet");
        }
        ASSERT_EQ(status, 0u);
        ASSERT_EQ(rows.size(), 5u) << "the listener and both ends of two connections";
    }

    QString window, boxesBefore;
    ASSERT_NO_FATAL_FAILURE(showMainWindow(window, boxesBefore));

    // The watcher lists the rows within a few of its 200 ms ticks. The list stands at
    // 160 pixels from the window's top; its first row follows the caption row.
    std::this_thread::sleep_for(1500ms);
    ASSERT_EQ(display.xdotool({"mousemove", "--window", window, "100", "190"}), 0);
    ASSERT_EQ(display.xdotool({"click", "3"}), 0);
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(display.xdotool({"key", "Down", "Return"}), 0);  // the first item: 切断する : <program>

    // The result comes in a box of its own, titled "Zent_Quonda2".
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    QString boxes;
    while (std::chrono::steady_clock::now() < deadline) {
        display.xdotool({"search", "--onlyvisible", "--name", "^Zent_Quonda2$"}, &boxes);
        if (boxes.split('\n', Qt::SkipEmptyParts).size() > boxesBefore.split('\n', Qt::SkipEmptyParts).size()) break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_GT(boxes.split('\n', Qt::SkipEmptyParts).size(), boxesBefore.split('\n', Qt::SkipEmptyParts).size())
        << "no result box appeared";

    const Fate firstFate = fateOf(first);
    const Fate secondFate = fateOf(second);
    EXPECT_TRUE((firstFate == Fate::Reset && secondFate == Fate::Alive) ||
                (firstFate == Fate::Alive && secondFate == Fate::Reset))
        << "first " << int(firstFate) << ", second " << int(secondFate);
    ::close(listener);
    EXPECT_EQ(program.state(), QProcess::Running);
}

// A server that keeps its accepted connection in a child, the way a forking server
// hands a client over: it connects to itself, forks a keeper that holds every file
// until it is killed, and reports the keeper's pid. Told to, it puts /dev/null on
// both ends' numbers, so that it no longer holds the connection but has as many
// open files as before. Runs in a forked child: plain system calls only.
[[noreturn]] void serveAndHandOver(int reportFd, int commandFd) {
    struct sigaction reapAtOnce{};
    reapAtOnce.sa_handler = SIG_IGN;
    ::sigaction(SIGCHLD, &reapAtOnce, nullptr);  // the keeper leaves no zombie when it ends
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
        ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length) != 0)
        ::_exit(1);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0 || ::connect(client, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) ::_exit(1);
    const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted < 0) ::_exit(1);
    const pid_t keeper = ::fork();
    if (keeper < 0) ::_exit(1);
    if (keeper == 0)
        for (;;) ::pause();
    if (::write(reportFd, &keeper, sizeof keeper) != sizeof keeper) ::_exit(1);
    char command = 0;
    if (::read(commandFd, &command, 1) == 1) {
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null < 0 || ::dup2(null, accepted) != accepted || ::dup2(null, client) != client) ::_exit(1);
        ::close(null);
        if (::write(reportFd, &command, 1) != 1) ::_exit(1);
    }
    for (;;) ::pause();
}

bool alive(pid_t pid) {
    const std::string stat = readFileBytes("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// The list was built while the server still held its connection, so its rows name
// the server (the lower pid). Then the server lets go and its keeper holds on.
// "アプリケーションを閉じる" on a row ends the keeper, never the server.
TEST_F(ConnectionCloseTest, TerminateEndsTheProcessThatStillHoldsTheConnection) {
    int report[2], command[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(command, O_CLOEXEC), 0);
    const pid_t server = ::fork();
    ASSERT_GE(server, 0);
    if (server == 0) serveAndHandOver(report[1], command[0]);
    struct Reap {
        pid_t server;
        pid_t keeper = -1;
        ~Reap() {
            if (keeper > 0) ::kill(keeper, SIGKILL);
            ::kill(server, SIGKILL);
            ::waitpid(server, nullptr, 0);
        }
    } reap{server};
    ASSERT_EQ(::read(report[0], &reap.keeper, sizeof reap.keeper), static_cast<ssize_t>(sizeof reap.keeper));
    ASSERT_LT(server, reap.keeper) << "the rows must name the server first";

    QString window, boxesBefore;
    ASSERT_NO_FATAL_FAILURE(showMainWindow(window, boxesBefore));
    // The watcher lists both ends of the connection within a few of its 200 ms ticks.
    std::this_thread::sleep_for(2500ms);

    char byte = 'd';
    ASSERT_EQ(::write(command[1], &byte, 1), 1);
    ASSERT_EQ(::read(report[0], &byte, 1), 1);
    ASSERT_EQ(display.xdotool({"mousemove", "--window", window, "100", "190"}), 0);
    ASSERT_EQ(display.xdotool({"click", "3"}), 0);
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(display.xdotool({"key", "Down", "Down", "Return"}), 0);  // the second item: アプリケーションを閉じる : <program>

    const auto deadline = std::chrono::steady_clock::now() + 10s;
    QString boxes;
    while (std::chrono::steady_clock::now() < deadline) {
        display.xdotool({"search", "--onlyvisible", "--name", "^Zent_Quonda2$"}, &boxes);
        if (boxes.split('\n', Qt::SkipEmptyParts).size() > boxesBefore.split('\n', Qt::SkipEmptyParts).size() &&
            !alive(reap.keeper))
            break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_GT(boxes.split('\n', Qt::SkipEmptyParts).size(), boxesBefore.split('\n', Qt::SkipEmptyParts).size())
        << "no result box appeared";
    EXPECT_FALSE(alive(reap.keeper)) << "the keeper, which holds the connection, still runs";
    EXPECT_TRUE(alive(server)) << "the server, which let go of the connection, was ended";
    for (const int fd : {report[0], report[1], command[0], command[1]}) ::close(fd);
    EXPECT_EQ(program.state(), QProcess::Running);
}

}  // namespace
}  // namespace zent::test
