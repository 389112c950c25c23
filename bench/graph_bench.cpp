// One accepted sample of the traffic graph: the buffer step and the full redraw of grid
// and line into the kept picture, in steady state (buffer already full, so it shifts).
// Beside each, the anchor: the same job done plainly with QPainter (clear, the same grid
// lines, one polyline through the same number of samples, 1-pixel cosmetic pens) into an
// image of the same size; the ratio control / anchor is printed at the end.
#include "RatioReporter.h"
#include "GraphModel.h"
#include "GraphRenderer.h"
#include "PropertyBag.h"
#include "PropertyBagFile.h"
#include "SystemColors.h"
#include "graphMove.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using zent::graph::GraphRenderer;
using zent::graph::GraphScene;
using zent::graph::graphMove;
using zent::graph::PropertyBagFile;
using zent::graph::TwipsPerPixel;

const QString& storedBagPath() {
    static const QString path = QString::fromStdString(
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "resources" / "graphMove2.properties").string());
    return path;
}

float sampleAt(int n, float top) { return static_cast<float>((n * 7919) % 1000) / 1000.0f * top; }

// Feeds samples until the buffer shifts.
void fill(graphMove& graph) {
    for (int n = 0; n < 4000; ++n) graph.setValue(sampleAt(n, graph.MaxValue()));
}

// What the control draws, in pixels, for the plain drawing to repeat: the image, the
// interior, the grid rows and columns it draws (inside the interior, each pixel once),
// the column of every sample, and the samples it holds.
struct PlainLayout {
    QSize size;
    QRect interior;
    std::vector<int> rows;
    std::vector<int> columns;
    std::vector<int> sampleColumns;  // oldest first
    std::vector<float> samples;
    float top = 0.0f;
    QColor back, grid, line;
};

PlainLayout layoutOf(const graphMove& graph) {
    const GraphScene scene = graph.model().scene();
    PlainLayout layout;
    layout.size = QSize(scene.pictureWidth, scene.pictureHeight);
    layout.interior = QRect(scene.border, scene.border, scene.pictureWidth - 2 * scene.border,
                            scene.pictureHeight - 2 * scene.border);
    for (const auto y : scene.horizontalLines) {
        const auto row = GraphRenderer::row(scene, y);
        if (row && *row >= 0 && *row < layout.interior.height() &&
            (layout.rows.empty() || layout.rows.back() != *row)) {
            layout.rows.push_back(static_cast<int>(*row));
        }
    }
    for (const auto x : scene.verticalLines) {
        const auto column = GraphRenderer::column(scene, x);
        if (column && *column >= 0 && *column < layout.interior.width() &&
            (layout.columns.empty() || layout.columns.back() != *column)) {
            layout.columns.push_back(static_cast<int>(*column));
        }
    }
    const std::size_t count = graph.model().samples().size();
    const float step = graph.model().gridStep();
    for (std::size_t k = 0; k < count; ++k) {
        const double x = scene.width - step * static_cast<double>(count - 1 - k);
        layout.sampleColumns.push_back(static_cast<int>(std::floor(x * layout.interior.width() / scene.width)));
    }
    layout.samples = graph.model().samples();
    layout.top = graph.MaxValue();
    const QPalette palette = graph.palette();
    layout.back = zent::graph::resolveColorRef(scene.backColor, palette);
    layout.grid = zent::graph::resolveColorRef(scene.gridColor, palette);
    layout.line = zent::graph::resolveColorRef(scene.graphColor, palette);
    return layout;
}

std::size_t gridLinesDrawn(const graphMove& graph) {
    const PlainLayout layout = layoutOf(graph);
    return layout.rows.size() + layout.columns.size();
}

// Times further samples on a filled graph.
void timeSamples(benchmark::State& state, graphMove& graph) {
    fill(graph);
    const float top = graph.MaxValue();
    int n = 0;
    for (auto _ : state) {
        const bool taken = graph.setValue(sampleAt(n++, top));
        benchmark::DoNotOptimize(taken);
    }
    state.counters["samples"] = static_cast<double>(graph.model().samples().size());
    state.counters["gridLines"] = static_cast<double>(gridLinesDrawn(graph));
}

// The anchor: per sample, shift the values, clear the image, draw the grid lines and one
// polyline through the samples.
void timePlain(benchmark::State& state, const PlainLayout& layout) {
    QImage image(layout.size, QImage::Format_RGB32);
    std::vector<float> values = layout.samples;
    QVector<QPoint> points(static_cast<qsizetype>(values.size()));
    const QRect area = layout.interior;
    const int lastRow = area.height() - 1;
    const int lastColumn = area.width() - 1;
    int n = 0;
    for (auto _ : state) {
        std::move(values.begin() + 1, values.end(), values.begin());
        values.back() = sampleAt(n++, layout.top);
        image.fill(layout.back);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setClipRect(area);
        painter.setPen(QPen(layout.grid, 0));
        for (const int row : layout.rows) {
            painter.drawLine(area.left(), area.top() + row, area.left() + lastColumn, area.top() + row);
        }
        for (const int column : layout.columns) {
            painter.drawLine(area.left() + column, area.top(), area.left() + column, area.top() + lastRow);
        }
        for (std::size_t k = 0; k < values.size(); ++k) {
            const int y = static_cast<int>(std::floor(area.height() * (1.0f - values[k] / layout.top)));
            points[static_cast<qsizetype>(k)] = QPoint(area.left() + layout.sampleColumns[k], area.top() + y);
        }
        painter.setPen(QPen(layout.line, 0));
        painter.drawPolyline(points.constData(), static_cast<int>(points.size()));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["samples"] = static_cast<double>(values.size());
    state.counters["gridLines"] = static_cast<double>(layout.rows.size() + layout.columns.size());
}

// The main window's graph (stored properties) at the given width, 37 pixels high.
std::unique_ptr<graphMove> storedGraph(int width) {
    auto graph = std::make_unique<graphMove>(TwipsPerPixel{15, 15});
    if (!PropertyBagFile::apply(*graph, storedBagPath())) return nullptr;
    graph->resize(width, 37);
    graph->show();
    return graph;
}

// A control measured in twips at the given width, values 0 to 100000.
std::unique_ptr<graphMove> twipsGraph(int width) {
    auto graph = std::make_unique<graphMove>(TwipsPerPixel{15, 15});
    graph->setMaxValue(100000.0f);
    graph->resize(width, 37);
    graph->show();
    return graph;
}

struct Case {
    const char* name;
    const char* what;
    std::unique_ptr<graphMove> (*make)(int);
    int width;
};

// 9675 x 555 twips: 645 x 37 pixels, 69 grid lines, 322 samples; the same stored scale
// stretched over 2000 pixels (the same lines, longer); 2000 pixels measured in twips (the
// buffer and the vertical grid grow with the width: 998 samples, 200 vertical lines).
const Case kCases[] = {
    {"MainWindow", "main window 645x37", storedGraph, 645},
    {"StoredScale2000px", "stored scale 2000x37", storedGraph, 2000},
    {"TwipsScale2000px", "twips scale 2000x37", twipsGraph, 2000},
};


}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    if (!storedGraph(645)) {
        std::fprintf(stderr, "graph_bench: stored graph properties not found at %s\n",
                     storedBagPath().toLocal8Bit().constData());
        return 1;
    }
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark((std::string("BM_SetValue") + c.name).c_str(), [&c](benchmark::State& state) {
            const auto graph = c.make(c.width);
            timeSamples(state, *graph);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_PlainQPainter") + c.name).c_str(), [&c](benchmark::State& state) {
            const auto graph = c.make(c.width);
            fill(*graph);
            timePlain(state, layoutOf(*graph));
        })->Unit(benchmark::kMicrosecond);
    }
    zent::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const Case& c : kCases) {
        const auto control = reporter.seconds.find(std::string("BM_SetValue") + c.name);
        const auto plain = reporter.seconds.find(std::string("BM_PlainQPainter") + c.name);
        if (control == reporter.seconds.end() || plain == reporter.seconds.end() || plain->second <= 0) continue;
        std::printf("%s: setValue + redraw %.1f us; plain QPainter grid + polyline %.1f us; ratio %.2f\n", c.what,
                    control->second * 1e6, plain->second * 1e6, control->second / plain->second);
    }
    return 0;
}
