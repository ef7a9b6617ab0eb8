// Each statistics command on a full 20000-row column pair, through the view as a menu command
// runs it (checks, result store, dialog with its initial values, report).
#include <cmath>
#include <string>

#include <benchmark/benchmark.h>

#include "ScriptedPlatform.h"
#include "commands/AllCommands.h"
#include "doc/KALDODoc.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace {

using namespace kaldo;

constexpr int kRows = 20000;

// Two columns of 20000 values with different means and spreads, and optionally all 100.
struct Sheet {
    explicit Sheet(int columns = 2) : doc(kRows) {
        RegisterAllCommands(view);
        for (int c = 1; c <= columns; ++c) {
            doc.SetCellText(c, 0, "c" + std::to_string(c));
            for (int r = 1; r <= kRows; ++r) {
                double v = 50 + c + 10 * std::sin(r * 0.37 + c) + (r % 97) * 0.013 * c;
                char text[32];
                std::snprintf(text, sizeof text, "%.4f", v);
                doc.SetCellText(c, r, text);
            }
        }
        doc.SetSelection(SheetSelection::Single(1, 1));
    }
    ScriptedPlatform platform;
    CKALDODoc doc;
    CKALDOView view{doc, platform};
};

void RunCommand(benchmark::State& state, int id) {
    Sheet sheet;
    for (auto _ : state) {
        sheet.doc.ClearResult();  // an empty store asks nothing
        sheet.view.OnCommand(id);
        benchmark::DoNotOptimize(sheet.doc.GetResult().size());
    }
    if (!sheet.platform.Messages().empty()) state.SkipWithError("the command showed a message");
}

void BM_BasicStatistics(benchmark::State& s) { RunCommand(s, cmd::kBasic); }
void BM_FrequencyTable(benchmark::State& s) { RunCommand(s, cmd::kDosuu); }
void BM_RandomTable(benchmark::State& s) { RunCommand(s, cmd::kRandom); }
void BM_UnpairedT(benchmark::State& s) { RunCommand(s, cmd::kUnpairedT); }
void BM_PairedT(benchmark::State& s) { RunCommand(s, cmd::kPairedT); }
void BM_FTest(benchmark::State& s) { RunCommand(s, cmd::kFTest); }

// Basic statistics of every column of a full 100-column sheet, one command per column.
void BM_BasicStatisticsAllColumns(benchmark::State& state) {
    Sheet sheet(100);
    for (auto _ : state) {
        sheet.doc.ClearResult();
        const CKALDOView::MacroRun run(sheet.view);  // as a macro runs it: the store keeps growing unasked
        for (int c = 1; c <= 100; ++c) {
            sheet.doc.SetSelection(SheetSelection::Single(1, c));
            sheet.view.OnCommand(cmd::kBasic);
        }
        benchmark::DoNotOptimize(sheet.doc.GetResult().size());
    }
}

BENCHMARK(BM_BasicStatistics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrequencyTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnpairedT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairedT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasicStatisticsAllColumns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
