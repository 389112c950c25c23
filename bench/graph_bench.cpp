// One accepted sample of the traffic graph: the buffer step and the full redraw of grid
// and line into the kept picture, in steady state (buffer already full, so it shifts).
#include "PropertyBag.h"
#include "PropertyBagFile.h"
#include "graphMove.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using zent::graph::graphMove;
using zent::graph::PropertyBagFile;
using zent::graph::TwipsPerPixel;

const QString& storedBagPath() {
    static const QString path = QString::fromStdString(
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "resources" / "graphMove2.properties").string());
    return path;
}

// Feeds samples until the buffer shifts, then times further samples.
void timeSamples(benchmark::State& state, graphMove& graph) {
    const float top = graph.MaxValue();
    for (int n = 0; n < 4000; ++n) graph.setValue(static_cast<float>((n * 7919) % 1000) / 1000.0f * top);
    int n = 0;
    for (auto _ : state) {
        const bool taken = graph.setValue(static_cast<float>((n++ * 7919) % 1000) / 1000.0f * top);
        benchmark::DoNotOptimize(taken);
    }
    state.counters["samples"] = static_cast<double>(graph.model().samples().size());
    state.counters["gridLines"] = static_cast<double>(graph.model().scene().horizontalLines.size() +
                                                      graph.model().scene().verticalLines.size());
}

// The main window's graph (stored properties) at the given width, 37 pixels high.
std::unique_ptr<graphMove> storedGraph(benchmark::State& state, int width) {
    auto graph = std::make_unique<graphMove>(TwipsPerPixel{15, 15});
    if (!PropertyBagFile::apply(*graph, storedBagPath())) {
        state.SkipWithError("stored graph properties not found");
        return nullptr;
    }
    graph->resize(width, 37);
    graph->show();
    return graph;
}

// 9675 x 555 twips: 645 x 37 pixels, 69 grid lines, 321 segments.
void BM_SetValueMainWindow(benchmark::State& state) {
    if (auto graph = storedGraph(state, 645)) timeSamples(state, *graph);
}
BENCHMARK(BM_SetValueMainWindow);

// The same stored scale stretched over 2000 pixels: the same lines, longer.
void BM_SetValueStoredScale2000px(benchmark::State& state) {
    if (auto graph = storedGraph(state, 2000)) timeSamples(state, *graph);
}
BENCHMARK(BM_SetValueStoredScale2000px);

// 2000 pixels measured in twips: the buffer and the vertical grid grow with the width
// (998 samples, 200 vertical lines).
void BM_SetValueTwipsScale2000px(benchmark::State& state) {
    graphMove graph(TwipsPerPixel{15, 15});
    graph.setMaxValue(100000.0f);
    graph.resize(2000, 37);
    graph.show();
    timeSamples(state, graph);
}
BENCHMARK(BM_SetValueTwipsScale2000px);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
