// One tick of the session cutter (MonitorCore::Timer2_Timer on the linux NetApi
// backend) against a real smbd with 20 sessions: with nothing queued, when the last
// reading of the sessions names the queued client's live smbd, when the client is
// gone and the tick must read the sessions again, and when it reconnected to a new
// smbd that only a new reading finds. `smbstatus --json` alone is the anchor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "ChildProcess.h"
#include "LinuxNetApi.h"
#include "MonitorCore.h"

#if __has_include("SambaServer.h")
#include "SambaServer.h"
#define ZENT_HAVE_SAMBA_FIXTURE 1
#endif

#ifdef ZENT_HAVE_SAMBA_FIXTURE
namespace {

using zent::platform::linuxos::ChildLimits;
using zent::platform::linuxos::LinuxNetApi;
using zent::platform::linuxos::runChild;

constexpr int kSessions = 20;

class NoPump final : public zent::platform::EventPump {
public:
    void yield() override {}
};

zent::test::SambaServer* g_server = nullptr;
int g_reconnects = 0;

// A cutter on the linux backend alone: the tick uses nothing else of the platform.
struct Cutter {
    NoPump pump;
    LinuxNetApi api{pump};
    zent::platform::Platform platform;
    std::unique_ptr<zent::core::MonitorCore> core;
    Cutter() {
        platform.netApi = &api;
        platform.pump = &pump;
        core = std::make_unique<zent::core::MonitorCore>(platform);
    }
    void enumerate() {
        std::uint32_t resume = 0;
        api.NetSessionEnum2(0xFFFFFFFF, resume);
    }
    void queue(const std::string& machine) {
        core->form2.ListView1.push_back({machine, zent::test::SambaServer::guestUser()});
    }
};

void BM_SmbstatusAlone(benchmark::State& state) {
    const std::vector<std::string> argv{"smbstatus", "-s", g_server->confPath(), "--json"};
    for (auto _ : state) {
        const auto run = runChild(argv, ChildLimits{std::chrono::milliseconds(30000), 64u << 20});
        if (!run.exitedWith(0)) state.SkipWithError("smbstatus failed");
    }
}

void BM_CutterTickNothingQueued(benchmark::State& state) {
    Cutter cutter;
    cutter.enumerate();
    for (auto _ : state) cutter.core->Timer2_Timer();
}

// The reading names the client's smbd: the tick asks it to end, nothing more.
void BM_CutterTickReadingServes(benchmark::State& state) {
    Cutter cutter;
    const std::string name = "BENCHCUT" + std::to_string(++g_reconnects);
    cutter.queue(name);
    for (auto _ : state) {
        state.PauseTiming();
        g_server->connect(name);
        cutter.enumerate();
        state.ResumeTiming();
        cutter.core->Timer2_Timer();
    }
}

// The queued client is not connected: every tick reads the sessions again, once.
void BM_CutterTickMustReread(benchmark::State& state) {
    Cutter cutter;
    cutter.enumerate();
    cutter.queue("BENCHABSENT");
    for (auto _ : state) cutter.core->Timer2_Timer();
}

// The client reconnected since the reading: the tick reads again and cuts the new smbd.
void BM_CutterTickRereadsAndCuts(benchmark::State& state) {
    Cutter cutter;
    const std::string name = "BENCHBACK" + std::to_string(++g_reconnects);
    cutter.queue(name);
    cutter.enumerate();
    for (auto _ : state) {
        state.PauseTiming();
        g_server->connect(name);
        state.ResumeTiming();
        cutter.core->Timer2_Timer();
    }
}


}  // namespace
#endif

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
#ifndef ZENT_HAVE_SAMBA_FIXTURE
    std::fprintf(stderr, "cutter_bench: built without the tests' Samba fixture (ZENT_BUILD_TESTS=OFF)\n");
    return 0;
#else
    if (const std::string why = zent::test::sambaUnavailableReason(); !why.empty()) {
        std::fprintf(stderr, "cutter_bench: not run: %s\n", why.c_str());
        return zent::test::realTestsRequired() ? 1 : 0;
    }
    std::unique_ptr<zent::test::SambaServer> server;
    try {
        server = std::make_unique<zent::test::SambaServer>();
        std::vector<std::string> names;
        for (int i = 0; i < kSessions; ++i) names.push_back("BENCHPC" + std::to_string(i));
        server->connectAll(names);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cutter_bench: cannot set up the server: %s\n", error.what());
        return 1;
    }
    g_server = server.get();
    ::setenv("ZENT_SMB_CONF", server->confPath().c_str(), 1);

    benchmark::RegisterBenchmark("BM_SmbstatusAlone", BM_SmbstatusAlone)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::RegisterBenchmark("BM_CutterTickNothingQueued", BM_CutterTickNothingQueued)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_CutterTickReadingServes", BM_CutterTickReadingServes)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RegisterBenchmark("BM_CutterTickMustReread", BM_CutterTickMustReread)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::RegisterBenchmark("BM_CutterTickRereadsAndCuts", BM_CutterTickRereadsAndCuts)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    zent::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto anchor = reporter.seconds.find("BM_SmbstatusAlone");
    if (anchor != reporter.seconds.end() && anchor->second > 0) {
        for (const char* name : {"BM_CutterTickNothingQueued", "BM_CutterTickReadingServes", "BM_CutterTickMustReread",
                                 "BM_CutterTickRereadsAndCuts"}) {
            const auto run = reporter.seconds.find(name);
            if (run == reporter.seconds.end()) continue;
            std::printf("%s: %.3f ms; smbstatus --json alone: %.1f ms; ratio %.3f\n", name, run->second * 1e3,
                        anchor->second * 1e3, run->second / anchor->second);
        }
    }
    return 0;
#endif
}
