// Reading the program's files when they are too large. BM_OversizedSettings reads
// setting.ini of 100 MB, which is refused by its size (counter: bytes the kernel
// read for it), beside BM_UsualSettings, one of its usual size. BM_LargeHostCache
// loads a dns.ini of 64 MiB through the real event pump while a 10 ms timer runs
// on the UI thread: counter ui_stall_ms, the longest gap between two of its ticks,
// says how long the window stood still (the load itself runs off the UI thread).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "CDictionary.h"
#include "FileIo.h"
#include "Profile.h"
#include "QtEventPump.h"
#include "SimMachine.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path = fs::temp_directory_path() / ("zent-file-bench-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    std::string file(const char* name) const { return (path / name).string(); }
};

std::size_t bytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::size_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

void readSettings(benchmark::State& state, std::size_t padding) {
    Folder folder;
    const std::string path = folder.file("setting.ini");
    {
        std::ofstream out(path, std::ios::binary);
        out << "[main]\r\ntime=10\r\nopen=0\r\nstart=1\r\n";
        out << std::string(padding, ';');
    }
    const zent::platform::Codepage utf8("UTF-8");
    std::size_t read = 0;
    for (auto _ : state) {
        const std::size_t before = bytesReadByThisProcess();
        benchmark::DoNotOptimize(zent::platform::GetPrivateProfileSection("main", 32767, path, utf8));
        read += bytesReadByThisProcess() - before;
    }
    state.counters["bytes_read"] = benchmark::Counter(static_cast<double>(read), benchmark::Counter::kAvgIterations);
}

void BM_UsualSettings(benchmark::State& state) { readSettings(state, 200); }
void BM_OversizedSettings(benchmark::State& state) { readSettings(state, std::size_t{100} * 1000 * 1000); }

void BM_LargeHostCache(benchmark::State& state) {
    Folder folder;
    {
        std::ofstream out(folder.file("dns.ini"), std::ios::binary);
        std::size_t written = 0;
        for (std::size_t i = 0; written + 64 < zent::platform::kReadLimit; ++i) {
            const std::string line = "10." + std::to_string(i >> 16 & 255) + "." + std::to_string(i >> 8 & 255) + "." +
                                     std::to_string(i & 255) + ",host-" + std::to_string(i) + ".example.lan\r\n";
            out << line;
            written += line.size();
        }
    }
    zent::platform::sim::SimMachine machine;
    zent::platform::linuxos::QtEventPump pump;
    zent::platform::Platform platform = machine.platform();
    platform.pump = &pump;
    double longestStall = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        double stall = 0;
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            stall = std::max(stall, static_cast<double>(sinceTick.restart()));
        });
        ticks.start(10);
        sinceTick.start();
        zent::connections::CDictionary cache(platform, folder.path.string() + "/");
        cache.loadFile();
        stall = std::max(stall, static_cast<double>(sinceTick.elapsed()));
        benchmark::DoNotOptimize(cache.entries().size());
        longestStall = std::max(longestStall, stall);
    }
    state.counters["ui_stall_ms"] = longestStall;
}

BENCHMARK(BM_UsualSettings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OversizedSettings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeHostCache)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
