#include "macro/MacroRecorder.h"

#include "dialogs/MacroDialog.h"
#include "doc/CommandContext.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "text/Cp932.h"
#include "view/MacroText.h"

namespace kaldo {

void StartMacroRecording(CommandContext& view) {
    view.SetRecording(true);
    view.ClearRecording();
    view.SetRecordingName({});
    CMacroDialog dialog;
    if (view.Platform().RunDialog(dialog)) {
        const std::string description = dialog.Description();
        view.SetRecordingName(description);
        if (!description.empty()) view.Record("message(" + MacroTextLiteral(description) + ");\r\n");
    }
    view.Record("datainput;\r\n");
}

void StopMacroRecording(CommandContext& view) {
    view.RecordPendingEdit();
    view.SetRecording(false);
    FileDialogRequest request;
    request.save = true;
    request.title = "Save As";
    request.defaultName = "macro.klm";
    request.defaultExt = "klm";
    request.filter = KTEXT("KALDOマクロファイル(*.klm)|*.klm|");
    request.overwritePrompt = true;
    // Once recording has stopped no command can save this text again, so only the question,
    // answered Cancel, gives it up: a cancelled file dialog or a failed write asks once more.
    while (view.Confirm(KTEXT("現在記録したマクロを保存しますか？"))) {
        auto path = view.Platform().FileDialog(request);
        if (!path) continue;
        const std::string why = WriteFileAtomically(*path, view.RecordedText());
        if (why.empty()) return;
        view.Message(Utf8ToCp932(*path).text + KTEXT(" に書き込めません。") + "\n(" + Utf8ToCp932(why).text + ")");
    }
}

}  // namespace kaldo
