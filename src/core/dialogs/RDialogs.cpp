/*
 * Models the column pickers of the R menu. Each layout copies the document's column entries once,
 * where entry i-1 names column i, and moves columns from the data list into its targets through
 * button presses. Double-clicks reach those same buttons through ButtonForDoubleClick. Chosen
 * columns are held as 1-based numbers, with 0 meaning no column. The text shown beside each choice
 * is always taken from the same entry copy, so a number and its label cannot disagree.
 */
#include "dialogs/RDialogs.h"

#include <algorithm>

#include "doc/KALDODoc.h"
#include "text/Cp932.h"

namespace kaldo {

namespace {

// Maps a 1-based column to its entry. Any number outside 1..size, such as a default column 2 in a
// one-column document, gives a shared empty string rather than an out-of-range read.
const std::string& Entry(const std::vector<std::string>& entries, int col) {
    static const std::string none;
    return col >= 1 && col <= static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(col - 1)] : none;
}

// Turns the list's 0-based selection into a 1-based column number: selection 0 is column 1. A
// missing list or an invalid selection gives 0, which every caller treats as "nothing chosen".
int SelectedColumn(const DialogControl* list) {
    if (!list || list->selected < 0 || list->selected >= static_cast<int>(list->entries.size())) return 0;
    return list->selected + 1;
}

const std::string& DataListLabel() { return KTEXT("データ・リスト"); }
const std::string& AddLabel() { return KTEXT("----->"); }
const std::string& RemoveLabel() { return KTEXT("<-----"); }

// Adds the data list's selected column to a target list once; false when nothing changed.
bool AddTarget(const DialogControl* list, std::vector<int>& targets, DialogControl& shown,
               const std::vector<std::string>& entries) {
    const int col = SelectedColumn(list);
    // Duplicates are refused, so a column appears at most once however often "----->" is pressed.
    if (col == 0 || std::find(targets.begin(), targets.end(), col) != targets.end()) return false;
    targets.push_back(col);
    shown.entries.push_back(Entry(entries, col));
    // The new entry becomes the selection, so an immediate "<-----" removes what was just added.
    shown.selected = static_cast<int>(shown.entries.size()) - 1;
    return true;
}

// Keeps targets and the shown entries in step, erasing the same index from both. Index i of the
// list always names targets[i], so any other change to one vector must change the other.
void RemoveTarget(std::vector<int>& targets, DialogControl& shown) {
    if (shown.selected < 0 || shown.selected >= static_cast<int>(shown.entries.size())) return;
    targets.erase(targets.begin() + shown.selected);
    shown.entries.erase(shown.entries.begin() + shown.selected);
    // After removing the last row the selection moves up one; an emptied list ends at -1. For
    // example, removing row 2 of 3 rows keeps the selection at 2 (now 2 rows, clamped to 1).
    if (shown.selected >= static_cast<int>(shown.entries.size()))
        shown.selected = static_cast<int>(shown.entries.size()) - 1;
}

std::vector<int> Sorted(std::vector<int> columns) {
    std::sort(columns.begin(), columns.end());
    return columns;
}

}  // namespace

// ---------------------------------------------------------------- target list

CRColumnListDialog::CRColumnListDialog(std::string className, std::string caption, const CKALDODoc& doc)
    : CDialogModel(std::move(className), 0, std::move(caption)), entries_(ColumnEntries(doc)) {
    Add({.id = kList, .kind = ControlKind::List, .label = DataListLabel(), .entries = entries_, .selected = 0});
    Add({.id = kAdd, .kind = ControlKind::Button, .label = AddLabel()});
    Add({.id = kRemove, .kind = ControlKind::Button, .label = RemoveLabel()});
    Add({.id = kTargets, .kind = ControlKind::List, .label = KTEXT("対象データ")});
}

// The list keeps the order of adding; the caller gets a sorted copy. Adding 5 then 2 shows 5, 2
// but returns {2, 5}.
std::vector<int> CRColumnListDialog::Columns() const { return Sorted(targets_); }

void CRColumnListDialog::OnButton(int id) {
    // Find is dereferenced unchecked, so the constructor must have added kTargets before any
    // button arrives.
    if (id == kAdd) AddTarget(Find(kList), targets_, *Find(kTargets), entries_);
    else if (id == kRemove) RemoveTarget(targets_, *Find(kTargets));
}

int CRColumnListDialog::ButtonForDoubleClick(int listId) const {
    // Double-clicking the data list adds its selection; double-clicking the targets removes the
    // selected one; other lists do nothing.
    return listId == kList ? kAdd : listId == kTargets ? kRemove : 0;
}

// ---------------------------------------------------------------- X and Y

CRXYDialog::CRXYDialog(std::string className, std::string caption, const CKALDODoc& doc)
    : CDialogModel(std::move(className), 0, std::move(caption)), entries_(ColumnEntries(doc)) {
    Add({.id = kList, .kind = ControlKind::List, .label = DataListLabel(), .entries = entries_, .selected = 0});
    Add({.id = kSetX, .kind = ControlKind::Button, .label = AddLabel()});
    // The field starts with the default x_ (column 1). It is disabled, so it changes only through
    // the button.
    Add({.id = kXText,
         .kind = ControlKind::Edit,
         .label = KTEXT("対象データ：X"),
         .text = Entry(entries_, x_),
         .enabled = false});
    Add({.id = kSetY, .kind = ControlKind::Button, .label = AddLabel()});
    Add({.id = kYText,
         .kind = ControlKind::Edit,
         .label = KTEXT("対象データ：Y"),
         .text = Entry(entries_, y_),
         .enabled = false});
}

void CRXYDialog::OnButton(int id) {
    const int col = SelectedColumn(Find(kList));
    // With nothing selected in the data list, both X and Y keep their previous column.
    if (col == 0) return;
    if (id == kSetX) {
        x_ = col;
        Find(kXText)->text = Entry(entries_, col);
    } else if (id == kSetY) {
        y_ = col;
        Find(kYText)->text = Entry(entries_, col);
    }
}

// ---------------------------------------------------------------- dependent and explanatory

CRModelDialog::CRModelDialog(std::string className, std::string caption, const CKALDODoc& doc,
                             const std::string& dependentLabel, const std::string& explanatoryLabel)
    : CDialogModel(std::move(className), 0, std::move(caption)), entries_(ColumnEntries(doc)) {
    Add({.id = kList, .kind = ControlKind::List, .label = DataListLabel(), .entries = entries_, .selected = 0});
    Add({.id = kSetDependent, .kind = ControlKind::Button, .label = AddLabel()});
    Add({.id = kDependentText,
         .kind = ControlKind::Edit,
         .label = dependentLabel,
         .text = Entry(entries_, dependent_),
         .enabled = false});
    // Explanatory columns use the same add/remove helpers as the target-list layout, with the same
    // no-duplicate rule.
    Add({.id = kAdd, .kind = ControlKind::Button, .label = AddLabel()});
    Add({.id = kRemove, .kind = ControlKind::Button, .label = RemoveLabel()});
    Add({.id = kExplanatory, .kind = ControlKind::List, .label = explanatoryLabel});
}

std::vector<int> CRModelDialog::Explanatory() const { return Sorted(explanatory_); }

void CRModelDialog::OnButton(int id) {
    if (id == kSetDependent) {
        const int col = SelectedColumn(Find(kList));
        if (col == 0) return;
        dependent_ = col;
        Find(kDependentText)->text = Entry(entries_, col);
    } else if (id == kAdd) {
        AddTarget(Find(kList), explanatory_, *Find(kExplanatory), entries_);
    } else if (id == kRemove) {
        RemoveTarget(explanatory_, *Find(kExplanatory));
    }
}

// Only the explanatory list answers a double-click; a double-click on the data list sets nothing,
// because it could mean either the dependent or the explanatory column.
int CRModelDialog::ButtonForDoubleClick(int listId) const { return listId == kExplanatory ? kRemove : 0; }

CRRegressionDialog::CRRegressionDialog(std::string className, std::string caption, const CKALDODoc& doc)
    : CRModelDialog(std::move(className), std::move(caption), doc, KTEXT("従属変数"), KTEXT("説明変数")) {}

RMultiregDialog::RMultiregDialog(std::string caption, const CKALDODoc& doc)
    : CRRegressionDialog("RMultiregDialog", std::move(caption), doc) {}
RLogisticDialog::RLogisticDialog(std::string caption, const CKALDODoc& doc)
    : CRRegressionDialog("RLogisticDialog", std::move(caption), doc) {}
RProbitDialog::RProbitDialog(std::string caption, const CKALDODoc& doc)
    : CRRegressionDialog("RProbitDialog", std::move(caption), doc) {}
// The same layout with response and group labels instead of dependent and explanatory.
RAnovaDialog::RAnovaDialog(std::string caption, const CKALDODoc& doc)
    : CRModelDialog("RAnovaDialog", std::move(caption), doc, KTEXT("対象データ"), KTEXT("グループ変数")) {}

// ---------------------------------------------------------------- one column

CRSingleDialog::CRSingleDialog(std::string className, std::string caption, const CKALDODoc& doc)
    : CDialogModel(std::move(className), 0, std::move(caption)), entries_(ColumnEntries(doc)) {
    Add({.id = kList, .kind = ControlKind::List, .label = DataListLabel(), .entries = entries_, .selected = 0});
    Add({.id = kSet, .kind = ControlKind::Button, .label = AddLabel()});
    Add({.id = kText,
         .kind = ControlKind::Edit,
         .label = KTEXT("対象データ"),
         .text = Entry(entries_, column_),
         .enabled = false});
}

void CRSingleDialog::OnButton(int id) {
    const int col = SelectedColumn(Find(kList));
    // The column changes only on kSet with a real selection; any other id is ignored.
    if (id == kSet && col != 0) {
        column_ = col;
        Find(kText)->text = Entry(entries_, col);
    }
}

}  // namespace kaldo
