// The TCP connection table of the linux IpHelper backend at 10,000 loopback sockets,
// in a network namespace of the benchmark's own: a fetch that dumps the table and a
// watcher fetch while the sockets are idle, beside `ss -tan`; resolving the owners
// after a few connections changed (in the process that holds the 10,000 sockets, and
// in another one) and at the first call, beside `ss -tanp`; and the CPU that the
// connection watcher spends fetching five times a second while the sockets are idle.
// Prints each figure beside its anchor and the ratio.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LoopbackNet.h"
#include "ChildProcess.h"
#include "IpHelper.h"
#include "LinuxIpHelper.h"

namespace {

using zent::bench::bringLoopbackUp;
using zent::bench::loopback;

using zent::platform::MibTcpExRow;
using zent::platform::linuxos::ChildLimits;
using zent::platform::linuxos::LinuxIpHelper;
using zent::platform::linuxos::runChild;

constexpr int kConnections = 5000;  // two sockets each, and the listener: 10,001 sockets
constexpr int kChangedPerRound = 4;

int g_listener = -1;
std::uint16_t g_port = 0;
using Connection = std::pair<int, int>;  // client, accepted

Connection connectOnce() {
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in server = loopback(g_port);
    if (client < 0 || ::connect(client, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        if (client >= 0) ::close(client);
        return {-1, -1};
    }
    const int accepted = ::accept4(g_listener, nullptr, nullptr, SOCK_CLOEXEC);
    return {client, accepted};
}

// Closes with a reset, so that no TIME_WAIT rows pile up over the rounds.
void closeWithReset(int fd) {
    const linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd);
}

// Connections of this process that come and go between calls.
class Churn {
public:
    explicit Churn(std::vector<Connection>& connections) : connections_(connections) {}
    // A few connections end and as many new ones start, under the file numbers just
    // freed; one more comes or goes, so that the row count changes as under churn.
    void round() {
        for (int i = 0; i < kChangedPerRound; ++i) {
            auto& connection = connections_[next_];
            next_ = (next_ + 1) % connections_.size();
            closeWithReset(connection.first);
            closeWithReset(connection.second);
            connection = connectOnce();
        }
        if (extra_.first >= 0) {
            closeWithReset(extra_.first);
            closeWithReset(extra_.second);
            extra_ = {-1, -1};
        } else {
            extra_ = connectOnce();
        }
    }

private:
    std::vector<Connection>& connections_;
    std::size_t next_ = 0;
    Connection extra_{-1, -1};
};

std::vector<Connection> g_connections;  // the 10,000 sockets, in this process until the holder takes them
std::vector<Connection> g_own;          // this process's few connections once the holder has the others
pid_t g_holder = -1;

// A child takes over the 10,000 sockets (it holds copies, this process closes its
// own), so that the connections that change are no longer in the busy process.
bool handOverToAHolder() {
    if (g_holder > 0) return true;
    g_holder = ::fork();
    if (g_holder < 0) return false;
    if (g_holder == 0) {
        for (;;) ::pause();
    }
    for (const auto& [client, accepted] : g_connections) {
        ::close(client);
        ::close(accepted);
    }
    g_connections.clear();
    for (int i = 0; i < 16; ++i) g_own.push_back(connectOnce());
    return true;
}

std::string setUp() {
    if (::geteuid() != 0) return "needs root for a network namespace of its own";
    if (::unshare(CLONE_NEWNET) != 0) return std::string("unshare(CLONE_NEWNET): ") + std::strerror(errno);
    if (!bringLoopbackUp()) return "cannot bring up the loopback link";
    // Every socket is a file of this process: the soft limit goes up to the hard one.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur < 2 * kConnections + 100)
        return "RLIMIT_NOFILE allows too few files: " + std::to_string(files.rlim_max);
    g_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in any = loopback(0);
    if (g_listener < 0 || ::bind(g_listener, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 ||
        ::listen(g_listener, 4096) != 0)
        return "cannot listen";
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(g_listener, reinterpret_cast<sockaddr*>(&bound), &length);
    g_port = ntohs(bound.sin_port);
    for (int i = 0; i < kConnections; ++i) {
        const auto connection = connectOnce();
        if (connection.first < 0 || connection.second < 0) return "cannot open connection " + std::to_string(i);
        g_connections.push_back(connection);
    }
    return {};
}

const ChildLimits kSsLimits{std::chrono::milliseconds(30000), 64u << 20};

void BM_SsTan(benchmark::State& state) {
    for (auto _ : state) {
        const auto run = runChild({"ss", "-tan"}, kSsLimits);
        if (!run.exitedWith(0)) state.SkipWithError("ss -tan failed");
        benchmark::DoNotOptimize(run.out.data());
    }
}

void BM_SsTanp(benchmark::State& state) {
    for (auto _ : state) {
        const auto run = runChild({"ss", "-tanp"}, kSsLimits);
        if (!run.exitedWith(0)) state.SkipWithError("ss -tanp failed");
        benchmark::DoNotOptimize(run.out.data());
    }
}

// A fetch that dumps the table: the first of a helper, or one after the count changed.
void BM_FetchWithDump(benchmark::State& state) {
    std::vector<MibTcpExRow> table;
    for (auto _ : state) {
        LinuxIpHelper helper;
        if (helper.AllocateAndGetTcpExTableFromStack(table) != 0) state.SkipWithError("fetch failed");
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["rows"] = static_cast<double>(table.size());
}

// The watcher's fetch while nothing comes or goes: the kernel's count stands in for the dump.
void BM_WatcherFetchAtIdle(benchmark::State& state) {
    LinuxIpHelper helper;
    std::vector<MibTcpExRow> table;
    helper.AllocateAndGetTcpExTableFromStack(table);
    for (auto _ : state) {
        if (helper.AllocateAndGetTcpExTableFromStack(table) != 0) state.SkipWithError("fetch failed");
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["rows"] = static_cast<double>(table.size());
}

// Owners after a round of churn since the previous call; only the call is timed.
void ownersAfterChurn(benchmark::State& state, std::vector<Connection>& connections) {
    LinuxIpHelper helper;
    Churn churn(connections);
    std::vector<MibTcpExRow> table;
    helper.AllocateAndGetTcpExTableFromStack(table);
    helper.ResolveTcpOwners(table);  // the first call reads every process
    for (auto _ : state) {
        churn.round();
        if (helper.AllocateAndGetTcpExTableFromStack(table) != 0) state.SkipWithError("fetch failed");
        const auto start = std::chrono::steady_clock::now();
        helper.ResolveTcpOwners(table);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::size_t owned = 0;
    for (const auto& row : table) owned += row.dwProcessId != 0;
    state.counters["rows"] = static_cast<double>(table.size());
    state.counters["owned"] = static_cast<double>(owned);
}

// The connections that change are in the process that holds the 10,000 sockets: it is read again.
void BM_OwnersAfterChurnInTheBusyProcess(benchmark::State& state) { ownersAfterChurn(state, g_connections); }

// The connections that change are in another process: only that one is read again.
void BM_OwnersAfterChurnElsewhere(benchmark::State& state) {
    if (!handOverToAHolder()) {
        state.SkipWithError("fork failed");
        return;
    }
    ownersAfterChurn(state, g_own);
}

// The first call, which reads every process.
void BM_OwnersFirstCall(benchmark::State& state) {
    std::vector<MibTcpExRow> table;
    for (auto _ : state) {
        LinuxIpHelper helper;
        helper.AllocateAndGetTcpExTableFromStack(table);
        const auto start = std::chrono::steady_clock::now();
        helper.ResolveTcpOwners(table);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

double processCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Keeps each benchmark's time per iteration, for the ratios.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(::isatty(1) ? OO_Defaults : OO_Tabular) {}
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                seconds[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio(const char* what, const char* measured, const char* anchor, double target) const {
        const auto m = seconds.find(measured), a = seconds.find(anchor);
        if (m == seconds.end() || a == seconds.end() || a->second <= 0) return;
        std::printf("%s: %.2f ms; anchor %s: %.2f ms; ratio %.3f (target <= %.2f)\n", what, m->second * 1e3, anchor,
                    a->second * 1e3, m->second / a->second, target);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (const std::string why = setUp(); !why.empty()) {
        std::fprintf(stderr, "tcp_table_bench: not run: %s\n", why.c_str());
        return 0;
    }
    {
        LinuxIpHelper helper;
        std::vector<MibTcpExRow> table;
        helper.AllocateAndGetTcpExTableFromStack(table);
        std::printf("table: %zu rows in the benchmark's namespace\n", table.size());
    }
    const auto timed = [](const char* name, auto* function, double seconds) {
        benchmark::RegisterBenchmark(name, function)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(seconds);
    };
    const auto manual = [](const char* name, auto* function, double seconds) {
        benchmark::RegisterBenchmark(name, function)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(seconds);
    };
    timed("BM_SsTan", BM_SsTan, 2.0);
    timed("BM_FetchWithDump", BM_FetchWithDump, 2.0);
    timed("BM_WatcherFetchAtIdle", BM_WatcherFetchAtIdle, 2.0);
    timed("BM_SsTanp", BM_SsTanp, 2.0);
    manual("BM_OwnersFirstCall", BM_OwnersFirstCall, 1.0);
    manual("BM_OwnersAfterChurnInTheBusyProcess", BM_OwnersAfterChurnInTheBusyProcess, 2.0);
    manual("BM_OwnersAfterChurnElsewhere", BM_OwnersAfterChurnElsewhere, 2.0);  // hands the sockets over
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The watcher at idle: five fetches a second for five seconds, and the CPU they took.
    constexpr int kFetches = 25;
    LinuxIpHelper helper;
    std::vector<MibTcpExRow> table;
    helper.AllocateAndGetTcpExTableFromStack(table);  // the watcher's first fetch dumps, as after any change
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (int i = 0; i < kFetches; ++i) {
        helper.AllocateAndGetTcpExTableFromStack(table);
        std::this_thread::sleep_until(wallBefore + std::chrono::milliseconds(200) * (i + 1));
    }
    const double cpu = processCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();

    std::printf("\n");
    reporter.printRatio("fetch with a dump at 10,000 sockets", "BM_FetchWithDump", "BM_SsTan", 0.25);
    reporter.printRatio("watcher fetch at 10,000 idle sockets", "BM_WatcherFetchAtIdle", "BM_SsTan", 0.25);
    reporter.printRatio("owners, first call (every process read)", "BM_OwnersFirstCall", "BM_SsTanp", 0.5);
    reporter.printRatio("owners after a few changed in the busy process", "BM_OwnersAfterChurnInTheBusyProcess",
                        "BM_SsTanp", 0.5);
    reporter.printRatio("owners after a few changed in another process", "BM_OwnersAfterChurnElsewhere", "BM_SsTanp",
                        0.5);
    std::printf("watcher CPU at idle: %.2f ms per fetch, %.2f %% of a core at 5 fetches/s "
                "(anchor: 3 %% of a core = 6 ms per fetch; ratio %.3f)\n",
                cpu / kFetches * 1e3, cpu / wall * 100.0, (cpu / wall) / 0.03);
    if (g_holder > 0) {
        ::kill(g_holder, SIGKILL);
        ::waitpid(g_holder, nullptr, 0);
    }
    return 0;
}
