// The result store's commands: preparing it before a report, saving it as text or HTML, copy, cut
// and clear.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "dialogs/SelResultDialog.h"
#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "text/Cp932.h"
#include "text/LineEnds.h"
#include "view/CommandCatalogue.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"
#include "view/ReportHtml.h"

namespace kaldo {

bool CKALDOView::PrepareResultStore() {
    int choice = 0;
    if (!running_) {
        if (!doc_.GetResult().empty()) {
            const std::optional<int> asked = AskResultChoice(platform_);
            if (!asked) return false;
            choice = *asked;
            // The old text is never thrown away unsaved: a cancelled or failed save stops here.
            if (choice == 1 && !SaveResultText()) return false;
        }
        if (choice == 1 || choice == 2) doc_.ClearResult();
        if (choice == 0 && doc_.GetResult().size() > kResultCapacity) {
            if (!Confirm(KTEXT("これ以上統計結果を保存できません。前回までの統計結果をﾃｷｽﾄﾌｧｲﾙとして保存しますか。")))
                return false;
            if (!SaveResultText()) return false;
            doc_.ClearResult();
        }
    } else if (macroResultOption_ == 1) {
        if (!SaveResultText()) return false;
        doc_.ClearResult();
    } else if (macroResultOption_ != 0) {
        doc_.ClearResult();
    }
    doc_.SetModifiedFlag();
    char line[64];
    std::snprintf(line, sizeof line, "resultoption (%d);\r\n", choice);
    Record(line);
    return true;
}

void CKALDOView::ScrollResultToEnd() {
    doc_.SetScroll(Pane::kResult, {0, static_cast<double>(doc_.GetResultLineCount()) * textHeight_});
}

bool CKALDOView::SaveResultText() {
    FileDialogRequest request;
    request.save = true;
    request.title = "Save As";
    request.defaultName = "result.txt";
    request.defaultExt = "txt";
    request.filter = KTEXT(
        "テキストファイル(*.txt)|*.txt|UTF-8 テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*|HTML(*.html)|*.html||");
    request.overwritePrompt = true;
    int type = 0;
    auto path = platform_.FileDialog(request, &type);
    if (!path) return false;
    // The second type is for Linux tools: UTF-8 with bare line feeds; the last (after the types
    // answers files already number), or a name ending in .html, a page with the tables as tables;
    // every other keeps the program's own CP932 with CR LF.
    const bool html = type == 3 || (type != 1 && IsHtmlPath(*path));
    const std::string text = html        ? ReportHtmlDocument(doc_.GetResult())
                             : type == 1 ? Cp932ToUtf8(doc_.GetResult())
                                         : WithCrLf(doc_.GetResult());
    std::string why = WriteFileAtomically(*path, text);
    if (!why.empty()) {
        Message(Utf8ToCp932(*path).text + KTEXT(" に書き込めません。") + "\n(" + Utf8ToCp932(why).text + ")");
        return false;
    }
    return true;
}

void CKALDOView::OnSaveResultCommand() {
    if (SaveResultText()) Record(RecordedLine(cmd::kSaveResult));
}

namespace {

bool PutResultOnClipboard(IPlatform& platform, const std::string& text) {
    return platform.SetClipboardTextAndHtml(WithCrLf(text), ReportClipboardHtml(text));
}

}  // namespace

void CKALDOView::CopyResultToClipboard() {
    if (!PutResultOnClipboard(platform_, doc_.GetResult())) {
        Message(KTEXT("選択範囲が広すぎます。クリップボードに転送できません。"));
        return;
    }
    Record(RecordedLine(cmd::kCopy));
}

void CKALDOView::CutResult() {
    if (Confirm(KTEXT("統計結果をクリップボードに転送後、消去してよろしいですか。"))) {
        // The store is emptied only once its text is safely on the clipboard.
        if (PutResultOnClipboard(platform_, doc_.GetResult())) {
            doc_.ClearResult();
            doc_.SetModifiedFlag();
        } else {
            Message(KTEXT("選択範囲が広すぎます。クリップボードに転送できません。"));
        }
    }
    doc_.ResetScroll(Pane::kResult);
    platform_.Redraw();
    Record(RecordedLine(cmd::kCut));
}

void CKALDOView::ClearResultCommand() {
    if (Confirm(KTEXT("統計結果を消去してよろしいですか。"))) {
        doc_.ClearResult();
        doc_.SetModifiedFlag();
        doc_.ResetScroll(Pane::kResult);
        platform_.Redraw();
    }
    Record(RecordedLine(cmd::kDelete));
}

}  // namespace kaldo
