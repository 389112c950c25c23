// The smbstatus parser on large reports (as many open files as sessions, each
// session served by its own smbd), side by side with reading the same JSON text
// alone, which the parser cannot beat; prints the ratio for each size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonDocument>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "SmbStatusParser.h"

namespace {

using zent::platform::linuxos::SmbStatusParser;

const std::vector<int> kSizes{1000, 20000, 100000};

// A report in the shape that Samba 4.17 prints, with the fields the parser reads.
std::string report(int size) {
    std::string text = "{\"timestamp\": \"2026-12-21T22:00:20.000000+0000\", \"version\": \"4.17.12-Debian\",\n";
    text += "\"sessions\": {\n";
    for (int i = 0; i < size; ++i) {
        const std::string id = std::to_string(3000000000LL + i);
        const std::string pid = std::to_string(10000 + i);
        text += (i ? ",\n\"" : "\"") + id + "\": {\"session_id\": \"" + id + "\", \"server_id\": {\"pid\": \"" + pid +
                "\", \"task_id\": \"0\", \"vnn\": \"4294967295\", \"unique_id\": \"" + std::to_string(7000000 + i) +
                "\"}, \"uid\": " + std::to_string(1000 + i % 50) + ", \"username\": \"user" + std::to_string(i % 50) +
                "\", \"remote_machine\": \"pc" + std::to_string(i) + "\", \"hostname\": \"ipv4:192.0.2." +
                std::to_string(i % 250) + ":4" + std::to_string(i % 10000) + "\", \"session_dialect\": \"SMB3_11\"}";
    }
    text += "},\n\"tcons\": {\n";
    for (int i = 0; i < size; ++i) {
        const std::string id = std::to_string(3000000000LL + i);
        text += (i ? ",\n\"" : "\"") + std::to_string(1000000000LL + i) + "\": {\"service\": \"share\", \"session_id\": \"" +
                id + "\", \"connected_at\": \"2026-12-21T22:00:12.662698+00:00\"}";
    }
    text += "},\n\"open_files\": {\n";
    for (int i = 0; i < size; ++i) {
        const std::string pid = std::to_string(10000 + i);
        const std::string name = "dir" + std::to_string(i % 100) + "/file" + std::to_string(i) + ".txt";
        text += (i ? ",\n\"" : "\"") + std::string("/srv/share/") + name +
                "\": {\"service_path\": \"/srv/share\", \"filename\": \"" + name + "\", \"opens\": {\"" + pid +
                "/1\": {\"server_id\": {\"pid\": \"" + pid + "\", \"task_id\": \"0\", \"vnn\": \"4294967295\", "
                "\"unique_id\": \"" + std::to_string(7000000 + i) + "\"}, \"uid\": " + std::to_string(1000 + i % 50) +
                ", \"share_file_id\": \"1\", \"access_mask\": {\"hex\": \"0x00000003\"}}}}";
    }
    text += "}}\n";
    return text;
}

std::map<int, std::string> g_reports;

void BM_Parse(benchmark::State& state) {
    const std::string& text = g_reports.at(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto parsed = SmbStatusParser::parse(text, 0);
        if (!parsed || parsed->openFiles.size() != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("the report does not parse");
        }
        benchmark::DoNotOptimize(parsed);
    }
}

void BM_JsonAlone(benchmark::State& state) {
    const std::string& text = g_reports.at(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QJsonDocument document =
            QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
        if (!document.isObject()) state.SkipWithError("not JSON");
        benchmark::DoNotOptimize(document);
    }
}


}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const int size : kSizes) g_reports[size] = report(size);
    for (const int size : kSizes) {
        benchmark::RegisterBenchmark("BM_JsonAlone", BM_JsonAlone)->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Parse", BM_Parse)->Arg(size)->Unit(benchmark::kMillisecond);
    }
    zent::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const int size : kSizes) {
        const auto alone = reporter.seconds.find("BM_JsonAlone/" + std::to_string(size));
        const auto parse = reporter.seconds.find("BM_Parse/" + std::to_string(size));
        if (alone == reporter.seconds.end() || parse == reporter.seconds.end() || alone->second <= 0) continue;
        std::printf("%d sessions and open files (%.1f MB): parse %.1f ms; JSON alone %.1f ms; ratio %.2f\n", size,
                    static_cast<double>(g_reports[size].size()) / 1e6, parse->second * 1e3, alone->second * 1e3,
                    parse->second / alone->second);
    }
    return 0;
}
