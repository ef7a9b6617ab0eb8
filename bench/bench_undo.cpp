// Undo and redo of a paste over the whole sheet (100 data columns by 20000 rows, pasted over
// other numbers), and fifty such pastes in a row under the history's default memory budget.
#include <cstdio>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace {

using kaldo::CKALDODoc;
using kaldo::CKALDOView;
namespace cmd = kaldo::cmd;

constexpr int kRowSetting = 19999;

// 20000 lines of 100 numbers, as a spreadsheet would put them on the clipboard.
std::string SheetClipboard(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1000.0, 1000.0);
    std::string text;
    char field[32];
    for (int r = 1; r <= kRowSetting; ++r)
        for (int c = 1; c <= kaldo::kLastColumn; ++c) {
            std::snprintf(field, sizeof field, "%.3f%c", value(random), c == kaldo::kLastColumn ? '\n' : '\t');
            text += field;
        }
    return text;
}

struct Sheet {
    Sheet() { platform.SetClipboardText(SheetClipboard(1)); }
    // Pastes the clipboard at cell (1, 1); over data the question is answered OK.
    void Paste() {
        doc.SetSelection(kaldo::SheetSelection::Single(1, 1));
        view.OnCommand(cmd::kPaste);
    }
    kaldo::ScriptedPlatform platform;
    CKALDODoc doc{kRowSetting};
    CKALDOView view{doc, platform};
};

void CountHistory(benchmark::State& state, const CKALDODoc& doc) {
    state.counters["bytes_held"] = static_cast<double>(doc.History().BytesHeld());
    state.counters["budget"] = static_cast<double>(doc.History().Budget());
    state.counters["steps"] = static_cast<double>(doc.History().UndoCount());
}

void BM_UndoFullSheetPaste(benchmark::State& state) {
    Sheet sheet;
    sheet.Paste();
    sheet.platform.SetClipboardText(SheetClipboard(2));
    for (auto _ : state) {
        state.PauseTiming();
        sheet.Paste();
        state.ResumeTiming();
        sheet.view.OnCommand(cmd::kUndo);
    }
    CountHistory(state, sheet.doc);
}
BENCHMARK(BM_UndoFullSheetPaste)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RedoFullSheetPaste(benchmark::State& state) {
    Sheet sheet;
    sheet.Paste();
    sheet.platform.SetClipboardText(SheetClipboard(2));
    sheet.Paste();
    for (auto _ : state) {
        state.PauseTiming();
        sheet.view.OnCommand(cmd::kUndo);
        state.ResumeTiming();
        sheet.view.OnCommand(cmd::kRedo);
    }
    CountHistory(state, sheet.doc);
}
BENCHMARK(BM_RedoFullSheetPaste)->Unit(benchmark::kMillisecond)->Iterations(5);

// Fifty full-sheet pastes, each over the last: the history drops its oldest steps and holds no
// more than its budget.
void BM_FiftyFullSheetPastes(benchmark::State& state) {
    Sheet sheet;
    const std::string clipboards[2] = {SheetClipboard(1), SheetClipboard(2)};
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            sheet.platform.SetClipboardText(clipboards[i % 2]);
            sheet.Paste();
            if (sheet.doc.History().BytesHeld() > sheet.doc.History().Budget()) {
                state.SkipWithError("the history holds more than its budget");
                break;
            }
        }
    }
    CountHistory(state, sheet.doc);
}
BENCHMARK(BM_FiftyFullSheetPastes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
