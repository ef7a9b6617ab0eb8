// Graph files of 20000 markers: each marker a small outlined, filled box, the way a scatter plot
// of a full column draws them, written as SVG and as an enhanced metafile. The target is well
// under 50 ms for each; the file size is reported so that memory can be seen to follow the count.
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "graphs/EmfCanvas.h"
#include "graphs/SvgCanvas.h"

namespace {

using kaldo::Rect;

constexpr int kMarkers = 20000;

const std::vector<Rect>& Markers() {
    static const std::vector<Rect> markers = [] {
        std::mt19937 random(2210);
        std::uniform_int_distribution<int> x(60, 560), y(40, 400);
        std::vector<Rect> boxes;
        boxes.reserve(kMarkers);
        for (int i = 0; i < kMarkers; ++i) {
            const int cx = x(random), cy = y(random);
            boxes.push_back({cx - 3, cy - 3, cx + 4, cy + 4});
        }
        return boxes;
    }();
    return markers;
}

template <class Canvas>
void DrawMarkers(Canvas& canvas) {
    canvas.SetClip({60, 40, 561, 401});
    for (const Rect& box : Markers()) {
        canvas.SetPen({0, 0, 255}, 1);
        canvas.SetBrush(kaldo::Color{0, 0, 255});
        canvas.Box(box);
    }
    canvas.ClearClip();
}

void SvgMarkers(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        kaldo::SvgCanvas canvas(600, 450);
        DrawMarkers(canvas);
        const std::string doc = canvas.Document();
        bytes = doc.size();
        benchmark::DoNotOptimize(doc.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(SvgMarkers)->Unit(benchmark::kMillisecond);

void EmfMarkers(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        kaldo::EmfCanvas canvas(600, 450);
        DrawMarkers(canvas);
        const std::string file = canvas.Bytes();
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(EmfMarkers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
