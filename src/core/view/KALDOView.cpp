#include "view/KALDOView.h"

#include <algorithm>
#include <new>

#include "doc/KALDODoc.h"
#include "graphs/GraphFamily.h"
#include "graphs/GraphSettings.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "view/CommandCatalogue.h"
#include "view/CommandGroups.h"
#include "view/CommandIds.h"

namespace kaldo {

CKALDOView::CKALDOView(CKALDODoc& doc, IPlatform& platform)
    : doc_(doc), platform_(platform), graph_(std::make_unique<CGraphSettings>()) {
    RegisterBuiltInCommands();
    // The document shown in a window keeps its history, within the profile's budget.
    doc_.History().Enable(true);
    const int megabytes = platform_.GetProfileInt("Undo", "BudgetMB", kDefaultUndoBudgetMB);
    if (megabytes > 0) doc_.History().SetBudget(static_cast<std::size_t>(megabytes) << 20);
}

CKALDOView::~CKALDOView() = default;

void CKALDOView::BeginMacroRun() {
    running_ = true;
    macroResultOption_ = 0;
    platform_.BeginLongRun();
}

void CKALDOView::EndMacroRun() {
    platform_.EndLongRun();
    running_ = false;
    macroResultOption_ = 0;
}

void CKALDOView::RegisterBuiltInCommands() {
    RegisterCommand(cmd::kSaveResult, [this] { OnSaveResultCommand(); });
    RegisterCommand(cmd::kDataWindow, [this] { OnDataInputWindow(); });
    RegisterCommand(cmd::kResultWindow, [this] { OnResultWindow(); });
    RegisterCommand(cmd::kCopy, [this] {
        if (doc_.GetWindowMode() == WindowMode::kResult) CopyResultToClipboard();
    });
    RegisterCommand(cmd::kCut, [this] {
        if (doc_.GetWindowMode() == WindowMode::kResult) CutResult();
    });
    RegisterCommand(cmd::kDelete, [this] {
        if (doc_.GetWindowMode() == WindowMode::kResult) ClearResultCommand();
    });
    RegisterFileCommands(*this);
    RegisterEditCommands(*this);
    RegisterDesignationCommands(*this);
    RegisterGraphCommands(*this);
    RegisterUndoCommands(*this);
}

bool CKALDOView::OnCommand(int id) {
    if (!IsCommandEnabled(id)) return false;
    auto it = handlers_.find(id);
    if (it == handlers_.end()) {
        Message(KTEXT("このコマンドはまだ使えません。"));
        return false;
    }
    // A command run in the middle of an entry works on the entry as typed so far, so a replay
    // must have it in the cell first.
    if (id != cmd::kMacroStop) RecordPendingEdit();
    // The entry typed so far (or a border drag a key interrupted) is a step of its own, before
    // whatever the command changes.
    EndTypingStep();
    if (borderStep_) {
        borderStep_ = false;
        doc_.History().EndStep();
    }
    // Undo and redo move through the history; every other command is one step of it (commands
    // a macro runs belong to the macro's step).
    const bool step = id != cmd::kUndo && id != cmd::kRedo;
    if (step) doc_.History().BeginStep(StepName(id));
    // Running out of memory stops the command, not the program; the document keeps what it has.
    try {
        it->second();
    } catch (const std::bad_alloc&) {
        Message(KTEXT("メモリが足りないため、コマンドを中止しました。"));
    }
    if (step) doc_.History().EndStep();
    return true;
}

bool CKALDOView::IsCommandEnabled(int id) const {
    const CommandRow* row = FindCommandRow(id);
    if (!row) return true;
    const WindowMode mode = doc_.GetWindowMode();
    const auto sel = doc_.GetSelection();
    const bool sheetOrResult = mode == WindowMode::kData || mode == WindowMode::kResult;
    const bool editsShown = mode == WindowMode::kData || mode == WindowMode::kTwoFactor;
    switch (row->enable) {
        case EnableRule::Always: return true;
        case EnableRule::NotRecording: return !recording_;
        case EnableRule::Recording: return recording_;
        case EnableRule::Printable: return mode != WindowMode::kTwoFactor && !recording_;
        case EnableRule::NotTwoFactor: return mode != WindowMode::kTwoFactor;
        case EnableRule::Cut:
            return mode == WindowMode::kData || (mode == WindowMode::kResult && !doc_.GetResult().empty());
        case EnableRule::Paste: return mode == WindowMode::kData && platform_.GetClipboardText().has_value();
        // An entry under way is the step undo takes back first. Undo and redo change the sheet and
        // the designations, so they work only where those are shown: over a report or a graph the
        // change would go unseen (and the report or graph would no longer match the sheet).
        case EnableRule::Undo:
            return EntryUnderWay() || (editsShown && doc_.History().CanUndo() && !doc_.History().InStep());
        case EnableRule::Redo: return editsShown && doc_.History().CanRedo() && !doc_.History().InStep();
        case EnableRule::WholeRows: return mode == WindowMode::kData && sel.Top() >= 1;
        case EnableRule::GraphShown: return IsGraphMode(mode);
        case EnableRule::FillRight: return sheetOrResult && sel.anchor.col < sel.end.col && sel.anchor.col != 0;
        case EnableRule::FillLeft: return sheetOrResult && sel.end.col < sel.anchor.col;
        case EnableRule::FillUp: return sheetOrResult && sel.end.row < sel.anchor.row;
        case EnableRule::FillDown: return sheetOrResult && sel.anchor.row < sel.end.row && sel.anchor.row != 0;
        case EnableRule::Delete: return sheetOrResult || mode == WindowMode::kTwoFactor;
        case EnableRule::DataWindow: return mode == WindowMode::kData;
        case EnableRule::SheetOrResult: return sheetOrResult;
        case EnableRule::NotInDataWindow: return mode != WindowMode::kData;
        case EnableRule::NotInResultWindow: return mode != WindowMode::kResult;
        // Showing a graph again has no macro line, so it waits until a recording ends.
        case EnableRule::GraphWindow: return lastGraph_ && mode != lastGraph_->mode && !recording_;
        case EnableRule::ResultWithText: return mode == WindowMode::kResult && !doc_.GetResult().empty();
    }
    return true;
}

void CKALDOView::Record(const std::string& line) {
    if (recording_) recorded_ += line;
}

void CKALDOView::Message(const std::string& text) { platform_.MessageBox(text, MsgButtons::Ok); }

bool CKALDOView::Confirm(const std::string& text) {
    return platform_.MessageBox(text, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

// ---------------------------------------------------------------- windows

bool CKALDOView::AskSaveGraphBeforeLeaving() {
    if (!IsGraphMode(doc_.GetWindowMode()) || graphSaved_) return true;
    if (platform_.MessageBox(KTEXT("現在のグラフを拡張メタファイルとして保存しますか？"), MsgButtons::YesNo) ==
        MsgAnswer::Yes)
        OnCommand(cmd::kSaveGraph);
    return true;
}

void CKALDOView::OnDataInputWindow() {
    AskSaveGraphBeforeLeaving();
    doc_.SetWindowMode(WindowMode::kData);
    doc_.ResetScroll(Pane::kResult);
    platform_.Redraw();
    Record(RecordedLine(cmd::kDataWindow));
}

void CKALDOView::OnResultWindow() {
    AskSaveGraphBeforeLeaving();
    doc_.SetWindowMode(WindowMode::kResult);
    platform_.Redraw();
    Record(RecordedLine(cmd::kResultWindow));
}

void CKALDOView::ShowResultWindow() {
    doc_.SetWindowMode(WindowMode::kResult);
    platform_.Redraw();
}

}  // namespace kaldo
