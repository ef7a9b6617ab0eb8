// Feeds arbitrary bytes to the macro compiler, as a file would reach it. Besides crashes and hangs
// it stops on any program that breaks the stack discipline the interpreter relies on.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "macro/MacroCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kaldo::MacroProgram program;
    kaldo::CompileMacro(kaldo::MacroTextFromFile(bytes).text, program);
    if (std::string fault = kaldo::FindStackFault(program); !fault.empty()) {
        std::fprintf(stderr, "compiled program breaks the stack discipline: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
