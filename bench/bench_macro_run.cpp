// Interpreted loop speed: 10^6 iterations that each write a cell.
#include <benchmark/benchmark.h>

#include "ScriptedPlatform.h"
#include "commands/AllCommands.h"
#include "doc/KALDODoc.h"
#include "macro/MacroCompiler.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroProgram.h"
#include "view/KALDOView.h"

namespace {

void BM_MacroLoopWritingCells(benchmark::State& state) {
    const long iterations = state.range(0);
    kaldo::MacroProgram program;
    // Compiled once, outside the timed loop, so only the interpreted run is measured.
    kaldo::CompileMacro("#i = 0; while (#i < " + std::to_string(iterations) + ") { cell(1, 1) = #i; #i = #i + 1; }",
                        program);
    for (auto _ : state) {
        // A new platform, document and view on each pass, so every run starts from a blank sheet;
        // building them is part of the time.
        kaldo::ScriptedPlatform platform;
        kaldo::CKALDODoc doc(1000);
        kaldo::CKALDOView view(doc, platform);
        kaldo::RegisterAllCommands(view);
        kaldo::CMacroInterpreter interpreter(view);
        auto outcome = interpreter.Run(program);
        benchmark::DoNotOptimize(outcome);
    }
    // One item per loop iteration, and so per cell write.
    state.SetItemsProcessed(state.iterations() * iterations);
}
// A single iteration, since one run already loops 10^6 times.
BENCHMARK(BM_MacroLoopWritingCells)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
