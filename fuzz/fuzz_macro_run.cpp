// Compiles and runs arbitrary macro text against a small sheet, with a step limit.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "ScriptedPlatform.h"
#include "commands/AllCommands.h"
#include "doc/KALDODoc.h"
#include "macro/MacroCompiler.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroProgram.h"
#include "view/KALDOView.h"

namespace {

// One folder under the temporary directory is shared by all inputs and created on first use; each
// platform is pointed at it as its default folder.
const std::string& ScratchFolder() {
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / "kaldo-fuzz-run";
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // A fresh platform, sheet and view for each input, so no state carries over from one input to
    // the next.
    kaldo::ScriptedPlatform platform;
    platform.SetDefaultFolder(ScratchFolder());
    kaldo::CKALDODoc doc(99);
    kaldo::CKALDOView view(doc, platform);
    kaldo::RegisterAllCommands(view);
    kaldo::MacroProgram program;
    kaldo::CompileMacro(kaldo::MacroTextFromFile(text).text, program);
    kaldo::CMacroInterpreter interpreter(view);
    // The step limit ends macros that loop forever, so they cannot hang the fuzzer.
    interpreter.SetMaxSteps(20000);
    // The MacroRun object is built before Run and lasts until the function returns, so the whole
    // run happens inside it.
    const kaldo::CKALDOView::MacroRun run(view);
    interpreter.Run(program);
    return 0;
}
