#include "macro/MacroMenu.h"

#include <new>
#include <string>

#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "macro/MacroCompiler.h"
#include "macro/MacroConverter.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroProgram.h"
#include "macro/MacroRecorder.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

// False, after telling the user why, when the file cannot be read or is too large for a macro.
bool ReadMacro(CommandContext& view, const std::string& path, std::string& bytes) {
    std::string why;
    switch (ReadMacroFile(path, bytes, why)) {
        case MacroFileRead::Read: return true;
        case MacroFileRead::TooLarge: view.Message(MacroFileTooLargeMessage()); return false;
        case MacroFileRead::Unreadable: break;
    }
    view.Message(Utf8ToCp932(path).text + KTEXT(" を読み込めません。") + "\n(" + Utf8ToCp932(why).text + ")");
    return false;
}

}  // namespace

void RegisterMacroCommands(CommandContext& view) {
    view.RegisterCommand(cmd::kMacroRecord, [&view] { StartMacroRecording(view); });
    view.RegisterCommand(cmd::kMacroStop, [&view] { StopMacroRecording(view); });
    view.RegisterCommand(cmd::kMacroOpen, [&view] {
        FileDialogRequest request;
        request.title = "Open";
        request.filter = KTEXT("KALDOマクロファイル(*.klm)|*.klm|");
        auto path = view.Platform().FileDialog(request);
        if (!path) return;
        MacroProgram program;
        try {
            std::string bytes;
            if (!ReadMacro(view, *path, bytes)) return;
            const Cp932Conversion text = MacroTextFromFile(bytes);
            if (text.report.replaced > 0) view.Message(ReplacedCharactersMessage(text.report.replaced));
            view.Platform().SetWaitCursor(true);
            CompileMacro(text.text, program);
        } catch (const std::bad_alloc&) {
            view.Platform().SetWaitCursor(false);
            view.Message(KTEXT("ファイルが大きすぎます。読み込めません。"));
            return;
        }
        view.Platform().SetWaitCursor(false);
        // A macro that grows the result store without end stops here, and the view leaves the
        // running state it would otherwise keep. What it changed is one undo step, and the
        // document's modified state follows from it.
        const CommandContext::MacroRun run(view);
        CMacroInterpreter interpreter(view);
        interpreter.Run(program);
    });
    view.RegisterCommand(cmd::kMacroConvert, [&view] {
        FileDialogRequest open;
        open.title = "Open";
        open.filter = KTEXT("以前のKALDOマクロファイル(*.mkl)|*.mkl|");
        auto source = view.Platform().FileDialog(open);
        if (!source) return;
        std::string bytes, why;
        if (!ReadMacro(view, *source, bytes)) return;
        const Cp932Conversion old = MacroTextFromFile(bytes);
        const std::string klm = ConvertOldMacroText(old.text);
        // A file written by a UTF-8 editor may hold characters a macro cannot; the saved macro
        // would carry '?' in their place, so the user hears of it before choosing where to save.
        if (old.report.replaced > 0) view.Message(ReplacedCharactersMessage(old.report.replaced));
        view.Message(KTEXT("変換が終了しました。新しい形式(拡張子.klm)でファイルを保存してください。"));
        FileDialogRequest save;
        save.save = true;
        save.title = "Save As";
        save.defaultName = "macro.klm";
        save.defaultExt = "klm";
        save.filter = KTEXT("KALDOﾏｸﾛﾌｧｲﾙ(*.klm)|*.klm|");
        save.overwritePrompt = true;
        // The old file stays as it was, so a cancelled dialog gives up nothing that converting
        // again cannot bring back; a failed write asks for another place.
        while (auto target = view.Platform().FileDialog(save)) {
            why = WriteFileAtomically(*target, klm);
            if (why.empty()) return;
            view.Message(Utf8ToCp932(*target).text + KTEXT(" に書き込めません。") + "\n(" + Utf8ToCp932(why).text +
                         ")");
        }
    });
}

}  // namespace kaldo
