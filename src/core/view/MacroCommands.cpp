/*
 * Binds the macro commands to a view. Record and stop hand off to the recorder functions. Open
 * asks for a macro file, reads it, compiles it and runs it on the view.
 */
#include "doc/KALDODoc.h"
#include "macro/MacroCompiler.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroProgram.h"
#include "macro/MacroRecorder.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "text/Cp932.h"
#include "view/CommandGroups.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {

void RegisterMacroCommands(CKALDOView& view) {
    view.RegisterCommand(cmd::kMacroRecord, [&view] { StartMacroRecording(view); });
    view.RegisterCommand(cmd::kMacroStop, [&view] { StopMacroRecording(view); });
    view.RegisterCommand(cmd::kMacroOpen, [&view] {
        FileDialogSpec spec;
        spec.title = "Open";
        spec.filter = KTEXT("KALDOマクロファイル(*.klm)|*.klm|");
        auto path = view.Platform().FileDialog(spec);
        if (!path) return;
        std::string bytes, why;
        // If the file cannot be read, the path and the reason are shown in CP932 and nothing runs.
        if (!ReadWholeFile(*path, bytes, &why)) {
            view.Message(Utf8ToCp932(*path) + KTEXT(" を読み込めません。") + "\n(" + Utf8ToCp932(why) + ")");
            return;
        }
        // The running flag and the result option are set before compiling and reset after the run,
        // so they span the whole run. The document is then marked modified whatever the macro did.
        view.SetRunningMacro(true);
        view.SetMacroResultOption(0);
        view.Platform().SetWaitCursor(true);
        MacroProgram program;
        CompileMacro(MacroTextFromFile(bytes), program);
        view.Platform().SetWaitCursor(false);
        CMacroInterpreter interpreter(view);
        interpreter.Run(program);
        view.SetRunningMacro(false);
        view.SetMacroResultOption(0);
        view.GetDocument().SetModifiedFlag();
    });
}

}  // namespace kaldo
