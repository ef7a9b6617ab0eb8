// The histogram of 20000 values and the two-group line graphs over 20000 rows (the means, and
// every row joined for the paired graph), drawn by the graph routines into each file format. The
// bytes written are reported so that the size of a file can be seen to follow the rows drawn.
#include <random>
#include <string>
#include <type_traits>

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

// Two columns of 20000 measurements before and after.
struct Rows {
    explicit Rows(int rows) : doc(rows), view(doc, platform) {
        std::mt19937 random(11);
        std::normal_distribution<double> noise(0, 1);
        char text[32];
        for (int r = 1; r <= rows; ++r) {
            const double before = noise(random) * 8 + 60;
            std::snprintf(text, sizeof text, "%.2f", before);
            doc.SetCellText(1, r, text);
            std::snprintf(text, sizeof text, "%.2f", before + 3 + noise(random) * 2);
            doc.SetCellText(2, r, text);
        }
        doc.SetTwoGroupX(1);
        doc.SetTwoGroupY(2);
        doc.SetSelection(SheetSelection::Single(1, 1));
    }
    ScriptedPlatform platform;
    CKALDODoc doc;
    CKALDOView view;
};

Rows& TwentyThousand() {
    static Rows rows(20000);
    return rows;
}

// range(0) is the graph command.
template <class FileCanvas>
void BM_GraphFile(benchmark::State& state) {
    Rows& s = TwentyThousand();
    s.doc.SetWindowMode(WindowMode::kData);
    s.view.OnCommand(static_cast<int>(state.range(0)));
    if (!IsGraphMode(s.doc.GetWindowMode())) {
        state.SkipWithError("the graph command refused the rows");
        return;
    }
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
void Graphs(benchmark::internal::Benchmark* b) {
    b->ArgName("command")
        ->Arg(cmd::kHistogram)
        ->Arg(cmd::kLine2)
        ->Arg(cmd::kLine2Paired)
        ->Unit(benchmark::kMillisecond);
}
BENCHMARK_TEMPLATE(BM_GraphFile, SvgCanvas)->Apply(Graphs);
BENCHMARK_TEMPLATE(BM_GraphFile, EmfCanvas)->Apply(Graphs);

}  // namespace

BENCHMARK_MAIN();
