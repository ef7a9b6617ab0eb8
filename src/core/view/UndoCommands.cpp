// Undo and redo through the document's history, and the whole-row commands of the edit menu.
#include <algorithm>
#include <string>

#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "view/CommandCatalogue.h"
#include "view/CommandGroups.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {

// The catalogue row's step text names the step; an id with no row, or a row with no step, gets the
// generic word instead.
std::string CKALDOView::StepName(int id) {
    const CommandRow* row = FindCommandRow(id);
    return row && row->step ? ProgramText(row->step) : KTEXT("操作");
}

void CKALDOView::Undo() {
    // Read before the step so AfterUndoOrRedo can tell whether undoing changed the row setting.
    const int rowSetting = doc_.GetRowSetting();
    // The follow-up runs only when the history actually moved a step.
    if (doc_.History().Undo()) AfterUndoOrRedo(rowSetting);
}

void CKALDOView::Redo() {
    const int rowSetting = doc_.GetRowSetting();
    if (doc_.History().Redo()) AfterUndoOrRedo(rowSetting);
}

void CKALDOView::AfterUndoOrRedo(int rowSettingBefore) {
    // The cell holds a finished text again: the next key starts a new entry.
    doc_.SetTyping(false);
    pendingLead_ = 0;
    entryRecorded_ = false;
    // The profile is written only on a change, so the row count saved under ProgramData/Row
    // follows an undone or redone row setting.
    if (doc_.GetRowSetting() != rowSettingBefore) platform_.WriteProfileInt("ProgramData", "Row", doc_.GetRowSetting());
    platform_.Redraw();
}

std::string CKALDOView::UndoPrompt() const {
    // An entry still being typed is offered for undo before anything in the history, and is named
    // as input.
    if (EntryUnderWay()) return KTEXT("元に戻す: 入力");
    if (!doc_.History().CanUndo()) return KTEXT("直前の操作を元に戻します。");
    return KTEXT("元に戻す: ") + doc_.History().UndoName();
}

std::string CKALDOView::RedoPrompt() const {
    if (!doc_.History().CanRedo()) return KTEXT("元に戻した操作をやり直します。");
    return KTEXT("やり直し: ") + doc_.History().RedoName();
}

namespace {

struct Rows {
    int first, count;
};

Rows SelectedRows(const CKALDODoc& doc) {
    const auto s = doc.GetSelection();
    const int first = s.Top();
    // Rows Top..Bottom are inclusive: a selection over rows 3 to 5 gives {3, 3}.
    return {first, s.Bottom() - first + 1};
}

bool AskYes(CKALDOView& view, const std::string& question) {
    return view.Platform().MessageBox(question, MsgButtons::YesNo) == MsgAnswer::Yes;
}

void InsertRows(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    const Rows rows = SelectedRows(doc);
    const int last = doc.GetRowCount() - 1;
    // Inserting count rows pushes the last count rows off the sheet, so those are checked,
    // starting no higher than the first selected row: with rows 0..99, 3 rows at 10 check 97..99
    // and 3 rows at 98 check 98..99.
    if (doc.RowsHoldData(std::max(last - rows.count + 1, rows.first), last) &&
        !AskYes(view,
                KTEXT("行を挿入すると、シートの最終行からあふれるデータが失われます。行を挿入してよろしいですか？")))
        return;
    doc.InsertRows(rows.first, rows.count);
    view.Platform().Redraw();
}

void DeleteRows(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    const Rows rows = SelectedRows(doc);
    // Deleting rows that hold nothing goes ahead without a question.
    if (doc.RowsHoldData(rows.first, rows.first + rows.count - 1) &&
        !AskYes(view, KTEXT("選択された行にはデータがあります。行を削除してよろしいですか？")))
        return;
    doc.DeleteRows(rows.first, rows.count);
    view.Platform().Redraw();
}

}  // namespace

// Each handler keeps a reference to the view, so none may run after the view is destroyed.
void RegisterUndoCommands(CKALDOView& view) {
    view.RegisterCommand(cmd::kUndo, [&view] { view.Undo(); });
    view.RegisterCommand(cmd::kRedo, [&view] { view.Redo(); });
    view.RegisterCommand(cmd::kInsertRows, [&view] { InsertRows(view); });
    view.RegisterCommand(cmd::kDeleteRows, [&view] { DeleteRows(view); });
}

}  // namespace kaldo
