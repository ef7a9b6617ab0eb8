// Compile time of a macro of about 2000 instructions: recorded lines mixed with loops,
// conditions and cell arithmetic, as a long hand-edited macro looks.
#include <string>

#include <benchmark/benchmark.h>

#include "macro/MacroCompiler.h"

namespace {

// One block of statements built around n, which supplies the selected cell, the written row and
// the typed value. Each line ends in "\r\n".
std::string Unit(int n) {
    const std::string r = std::to_string(n);
    return "selectcell (1," + r + ")::(1," + r +
           ");\r\n"
           "cell(1," +
           r + ")=\"" + r +
           "\"; // typed value\r\n"
           "#i = #i + 1;\r\n"
           "if (#i > 10 && cell(1, #i) != \"\") {\r\n"
           "    #s = #s + cell(1, #i) * 2;\r\n"
           "} else {\r\n"
           "    message(\"short\");\r\n"
           "}\r\n";
}

// Adds one Unit at a time and recompiles the whole text, wrapped in a while loop, after each
// addition. It returns the first text whose program reaches the count, so the program can exceed
// the count by up to one Unit's instructions.
std::string MacroOfAbout(std::size_t instructions) {
    std::string text = "#i = 0;\r\nwhile (#i < 100) {\r\n";
    std::string body;
    for (int n = 1;; ++n) {
        body += Unit(n);
        kaldo::MacroProgram program;
        kaldo::CompileMacro(text + body + "}\r\n", program);
        if (program.size() >= instructions) return text + body + "}\r\n";
    }
}

void BM_CompileMacro2000(benchmark::State& state) {
    // Building the text is not timed, only its compilation.
    const std::string text = MacroOfAbout(2000);
    std::size_t size = 0;
    for (auto _ : state) {
        // A fresh program on each pass, so every compile starts empty.
        kaldo::MacroProgram program;
        kaldo::CompileMacro(text, program);
        size = program.size();
        benchmark::DoNotOptimize(program.instructions.data());
    }
    state.counters["instructions"] = static_cast<double>(size);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_CompileMacro2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
