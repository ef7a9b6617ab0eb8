// The scatter plot of 20000 pairs with its fitted line, drawn by the graph routine into each file
// format (the target is under 50 ms for each). The bytes written are reported so that the
// memory of a file can be seen to follow the number of points.
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "graphs/EmfCanvas.h"
#include "graphs/GraphSettings.h"
#include "graphs/SvgCanvas.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace {

using namespace kaldo;

struct Scatter {
    explicit Scatter(int points) : doc(points), view(doc, platform) {
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0, 1);
        char text[32];
        for (int r = 1; r <= points; ++r) {
            const double x = noise(random) * 10 + 50;
            std::snprintf(text, sizeof text, "%.3f", x);
            doc.SetCellText(1, r, text);
            std::snprintf(text, sizeof text, "%.3f", 0.8 * x + noise(random) * 4);
            doc.SetCellText(2, r, text);
        }
        view.OnCommand(cmd::kScatter);
    }
    ScriptedPlatform platform;
    CKALDODoc doc;
    CKALDOView view;
};

Scatter& TwentyThousand() {
    static Scatter scatter(20000);
    return scatter;
}

template <class FileCanvas>
void BM_ScatterFile(benchmark::State& state) {
    Scatter& s = TwentyThousand();
    std::size_t bytes = 0;
    for (auto _ : state) {
        FileCanvas canvas(600, 450);
        s.view.DrawGraph(canvas, {600, 450, 16, GraphDevice::kFile});
        if constexpr (std::is_same_v<FileCanvas, SvgCanvas>) bytes = canvas.Document().size();
        else bytes = canvas.Bytes().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_TEMPLATE(BM_ScatterFile, SvgCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ScatterFile, EmfCanvas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
