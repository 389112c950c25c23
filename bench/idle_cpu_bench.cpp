// The CPU that the program spends while nothing happens. The built binary runs with
// its default settings (monitoring on, so the connection watcher ticks every 200 ms)
// in a network namespace of its own with a default route over loopback, so that it
// counts as online and fetches the TCP table on every tick; beside it runs the
// anchor, a bare Qt tray app with a 1 s timer, in a namespace of its own too. Both
// are measured over the same stretch, twice: with no other sockets in the kernel's
// TCP hash (which every namespace shares), and with 10,000 loopback sockets held
// idle in another namespace. Prints each share of a core, the ratio to the anchor
// and the target (the program at <= 0.3 % of a core).
//
// Needs root (namespaces). --seconds=N sets the measured stretch (default 30), after
// a warm-up of 5 s in which both programs start.
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackNet.h"

extern char** environ;

namespace {

using zent::bench::bringLoopbackUp;
using zent::bench::loopback;

constexpr double kTargetPercent = 0.3;
constexpr int kWarmUpSeconds = 5;
constexpr int kConnections = 5000;  // two sockets each, and the listener: 10,001 sockets

// A default route over loopback: the program counts the machine as online.
bool addDefaultRouteOverLoopback() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    rtentry route{};
    reinterpret_cast<sockaddr_in*>(&route.rt_dst)->sin_family = AF_INET;
    reinterpret_cast<sockaddr_in*>(&route.rt_genmask)->sin_family = AF_INET;
    route.rt_flags = RTF_UP;
    char device[] = "lo";
    route.rt_dev = device;
    const bool added = ::ioctl(fd, SIOCADDRT, &route) == 0;
    ::close(fd);
    return added;
}

// Opens the listener and its connections in the calling process's namespace.
bool openIdleSockets() {
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur < 2 * kConnections + 100) return false;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 4096) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    for (int i = 0; i < kConnections; ++i) {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (client < 0 || ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return false;
        if (::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) < 0) return false;
    }
    return true;
}

// A child that holds 10,000 idle loopback sockets in a namespace of its own until
// it is killed; -1 when it could not open them.
pid_t startSocketHolder() {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        const char ok = ::unshare(CLONE_NEWNET) == 0 && bringLoopbackUp() && openIdleSockets() ? 1 : 0;
        (void)!::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    const bool started = pid > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 1;
    ::close(ready[0]);
    if (!started && pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return started ? pid : -1;
}

// Starts a program in a namespace of its own (loopback up, a default route over it)
// with extra environment entries.
pid_t startInOwnNamespace(const std::string& path, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const auto& extra : extraEnv)
            replaced = replaced || text.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0;
        if (!replaced) env.push_back(text);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = path;
    char* argv[] = {program.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::unshare(CLONE_NEWNET) != 0 || !bringLoopbackUp() || !addDefaultRouteOverLoopback()) ::_exit(126);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
        }
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

bool stillRunning(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

// The CPU time of a process so far (every thread, those ended included).
std::optional<double> cpuSecondsOf(pid_t pid) {
    clockid_t clock{};
    timespec t{};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &t) != 0) return std::nullopt;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Measured {
    std::optional<double> program;  // % of a core
    std::optional<double> anchor;
};

// Runs both programs, each in a folder and a namespace of its own, and measures them
// over the same stretch after the warm-up.
Measured measure(const std::filesystem::path& work, int seconds) {
    const auto appDir = work / "app", runtime = work / "run", pids = work / "pid";
    for (const auto& dir : {appDir, runtime, pids}) std::filesystem::create_directories(dir);
    ::chmod(runtime.c_str(), 0700);
    // A Samba configuration whose server does not run: the monitor ticks find no sessions.
    std::ofstream(work / "smb.conf") << "[global]\n   pid directory = " << pids.string() << "\n";
    const std::vector<std::string> common{"XDG_RUNTIME_DIR=" + runtime.string(), "QT_QPA_PLATFORM=offscreen"};
    auto programEnv = common;
    programEnv.push_back("ZENT_APPDIR=" + appDir.string() + "/");
    programEnv.push_back("ZENT_SMB_CONF=" + (work / "smb.conf").string());

    const pid_t program = startInOwnNamespace(ZENT_BINARY_PATH, programEnv);
    const pid_t anchor = startInOwnNamespace(ZENT_ANCHOR_PATH, common);
    std::this_thread::sleep_for(std::chrono::seconds(kWarmUpSeconds));
    Measured result;
    const auto programBefore = stillRunning(program) ? cpuSecondsOf(program) : std::nullopt;
    const auto anchorBefore = stillRunning(anchor) ? cpuSecondsOf(anchor) : std::nullopt;
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto programAfter = stillRunning(program) ? cpuSecondsOf(program) : std::nullopt;
    const auto anchorAfter = stillRunning(anchor) ? cpuSecondsOf(anchor) : std::nullopt;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    if (programBefore && programAfter) result.program = (*programAfter - *programBefore) / wall * 100.0;
    if (anchorBefore && anchorAfter) result.anchor = (*anchorAfter - *anchorBefore) / wall * 100.0;
    stop(program);
    stop(anchor);
    return result;
}

void report(const char* setting, const Measured& m) {
    if (!m.program || !m.anchor) {
        std::printf("idle CPU, %s: not measured (a program did not keep running)\n", setting);
        return;
    }
    std::printf("idle CPU, %s: zent-quonda2 %.3f %% of a core; anchor (bare Qt tray app, 1 s timer) %.3f %%; "
                "ratio %.1f; target <= %.1f %%: %s\n",
                setting, *m.program, *m.anchor, *m.anchor > 0 ? *m.program / *m.anchor : 0.0, kTargetPercent,
                *m.program <= kTargetPercent ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 30;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) seconds = std::max(1, std::atoi(argv[i] + 10));
    if (::geteuid() != 0) {
        std::fprintf(stderr, "idle_cpu_bench: not run: needs root for network namespaces\n");
        return 0;
    }
    char pattern[] = "/tmp/zent-idle-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::fprintf(stderr, "idle_cpu_bench: not run: no temporary folder\n");
        return 0;
    }
    const std::filesystem::path work = pattern;

    const Measured empty = measure(work / "empty", seconds);
    const pid_t holder = startSocketHolder();
    std::optional<Measured> busy;
    if (holder > 0) busy = measure(work / "busy", seconds);
    stop(holder);
    std::filesystem::remove_all(work);

    report("no other sockets", empty);
    if (busy)
        report("10,000 idle sockets in another namespace", *busy);
    else
        std::printf("idle CPU, 10,000 idle sockets in another namespace: not measured (cannot open the sockets)\n");
    return 0;
}
