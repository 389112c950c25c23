// One session pass and one open-file step of the linux NetApi backend
// (NetSessionEnum2 + NetFileEnum3) against a real smbd with 50 sessions and 500
// open files, side by side with `smbstatus --json` run alone; prints the ratio.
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
#include "SmbStatusParser.h"
#include "Status.h"

#if __has_include("SambaServer.h")
#include "SambaServer.h"
#define ZENT_HAVE_SAMBA_FIXTURE 1
#endif

#ifdef ZENT_HAVE_SAMBA_FIXTURE
namespace {

using zent::platform::linuxos::ChildLimits;
using zent::platform::linuxos::LinuxNetApi;
using zent::platform::linuxos::runChild;

constexpr int kSessions = 50;
constexpr int kFilesPerSession = 10;

class NoPump final : public zent::platform::EventPump {
public:
    void yield() override {}
};

std::string g_conf;
std::string g_report;  // one smbstatus output of the server, for the parser alone

void BM_ParseReport(benchmark::State& state) {
    for (auto _ : state) {
        auto report = zent::platform::linuxos::SmbStatusParser::parse(g_report, 0);
        if (!report) state.SkipWithError("the report does not parse");
        benchmark::DoNotOptimize(report);
    }
}

void BM_SmbstatusAlone(benchmark::State& state) {
    const std::vector<std::string> argv{"smbstatus", "-s", g_conf, "--json"};
    for (auto _ : state) {
        const auto run = runChild(argv, ChildLimits{std::chrono::milliseconds(30000), 64u << 20});
        if (!run.exitedWith(0)) state.SkipWithError("smbstatus failed");
        benchmark::DoNotOptimize(run.out.data());
    }
}

void BM_SessionPassAndOpenFileStep(benchmark::State& state) {
    NoPump pump;
    LinuxNetApi api(pump);
    for (auto _ : state) {
        std::uint32_t resume = 0;
        const auto sessions = api.NetSessionEnum2(0xFFFFFFFF, resume);
        const auto files = api.NetFileEnum3("", "", 0xFFFFFFFF, resume);
        if (sessions.status != 0 || files.status != 0) state.SkipWithError("enumeration failed");
        benchmark::DoNotOptimize(sessions.records.data());
        benchmark::DoNotOptimize(files.records.data());
    }
}

void BM_SessionPassAlone(benchmark::State& state) {
    NoPump pump;
    LinuxNetApi api(pump);
    for (auto _ : state) {
        std::uint32_t resume = 0;
        const auto sessions = api.NetSessionEnum2(0xFFFFFFFF, resume);
        if (sessions.status != 0) state.SkipWithError("enumeration failed");
        benchmark::DoNotOptimize(sessions.records.data());
    }
}
}  // namespace
#endif

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
#ifndef ZENT_HAVE_SAMBA_FIXTURE
    std::fprintf(stderr, "netapi_bench: built without the tests' Samba fixture (ZENT_BUILD_TESTS=OFF)\n");
    return 0;
#else
    const bool required = zent::test::realTestsRequired();
    if (const std::string why = zent::test::sambaUnavailableReason(); !why.empty()) {
        std::fprintf(stderr, "netapi_bench: not run: %s\n", why.c_str());
        return required ? 1 : 0;
    }
    std::unique_ptr<zent::test::SambaServer> server;
    try {
        server = std::make_unique<zent::test::SambaServer>();
        std::vector<std::string> names;
        for (int i = 0; i < kSessions; ++i) names.push_back("BENCHPC" + std::to_string(i));
        const auto clients = server->connectAll(names);
        for (int i = 0; i < kSessions * kFilesPerSession; ++i) {
            server->addFile("file" + std::to_string(i) + ".txt", "x");
        }
        // Each client opens its ten files; the clients answer side by side.
        for (int round = 0; round < kFilesPerSession; ++round) {
            for (int c = 0; c < kSessions; ++c) {
                clients[static_cast<std::size_t>(c)]->send("open file" + std::to_string(c * kFilesPerSession + round) +
                                                           ".txt");
            }
            for (auto* client : clients) {
                if (client->await({"open file ", "NT_STATUS_"}) != 0) {
                    throw std::runtime_error("client " + client->name() + " could not open: " + client->output());
                }
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "netapi_bench: cannot set up the server: %s\n", error.what());
        return 1;
    }
    g_conf = server->confPath();
    ::setenv("ZENT_SMB_CONF", g_conf.c_str(), 1);
    {
        NoPump pump;
        LinuxNetApi api(pump);
        std::uint32_t resume = 0;
        const auto sessions = api.NetSessionEnum2(0xFFFFFFFF, resume);
        const auto files = api.NetFileEnum3("", "", 0xFFFFFFFF, resume);
        std::printf("server: %u sessions, %u open files\n", sessions.entriesread, files.entriesread);
        if (sessions.entriesread != kSessions || files.entriesread != kSessions * kFilesPerSession) {
            std::fprintf(stderr, "netapi_bench: the server does not hold the expected sessions and files\n");
            return 1;
        }
    }

    g_report = runChild({"smbstatus", "-s", g_conf, "--json"}, ChildLimits{std::chrono::milliseconds(30000), 64u << 20}).out;
    benchmark::RegisterBenchmark("BM_ParseReport", BM_ParseReport)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SmbstatusAlone", BM_SmbstatusAlone)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(3.0);
    benchmark::RegisterBenchmark("BM_SessionPassAlone", BM_SessionPassAlone)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(3.0);
    benchmark::RegisterBenchmark("BM_SessionPassAndOpenFileStep", BM_SessionPassAndOpenFileStep)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(3.0);
    zent::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto alone = reporter.seconds.find("BM_SmbstatusAlone");
    const auto pass = reporter.seconds.find("BM_SessionPassAndOpenFileStep");
    if (alone != reporter.seconds.end() && pass != reporter.seconds.end() && alone->second > 0) {
        std::printf("session pass + open-file step: %.1f ms; smbstatus --json alone: %.1f ms; ratio %.2f\n",
                    pass->second * 1e3, alone->second * 1e3, pass->second / alone->second);
    }
    return 0;
#endif
}
