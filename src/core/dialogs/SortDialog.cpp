/*
 * Models the sort form. The data list has the label column at entry 0 followed by the document's
 * columns, so entry c names column c. Targets start from the document's sortKeys, and a key column
 * is chosen from among the targets. After each button change, RefreshTargets rebuilds the shown
 * lists from targets_ and key_. key_ 0 means no key, because the label column can never be one.
 */
#include "dialogs/SortDialog.h"

#include <algorithm>
#include <cstdio>

#include "platform/Platform.h"
#include "text/Cp932.h"

namespace kaldo {

CSortDialog::CSortDialog(const CKALDODoc& doc, IPlatform* platform)
    : CDialogModel("CSortDialog", 151, KTEXT("並べ替え")), platform_(platform) {
    // Puts the label column at entry 0 so entry indices match column numbers.
    entries_.push_back(KTEXT("label列：") + std::string(doc.GetColumnName(0)));
    for (auto& e : ColumnEntries(doc)) entries_.push_back(std::move(e));
    // Columns whose sortKeys flag is nonzero become targets in column order.
    for (int c = 0; c <= kLastColumn; ++c)
        if (doc.sortKeys[static_cast<std::size_t>(c)]) targets_.push_back(c);
    Add({.id = kList, .kind = ControlKind::List, .label = KTEXT("ﾃﾞｰﾀ･ﾘｽﾄ"), .entries = entries_, .selected = 0});
    Add({.id = kAdd, .kind = ControlKind::Button, .label = "->"});
    Add({.id = kRemove, .kind = ControlKind::Button, .label = "<-"});
    Add({.id = kTargets, .kind = ControlKind::List, .label = KTEXT("対象ﾃﾞｰﾀ列")});
    Add({.id = kSetKey, .kind = ControlKind::Button, .label = "->"});
    Add({.id = kKey, .kind = ControlKind::List, .label = KTEXT("並べ替えの基準列"), .oneEntry = true});
    Add({.id = 1010, .kind = ControlKind::Group, .label = KTEXT("並べ替えの方向")});
    Add({.id = kAscending, .kind = ControlKind::Radio, .label = KTEXT("昇順"), .checked = 1, .radioGroup = 1});
    Add({.id = kDescending, .kind = ControlKind::Radio, .label = KTEXT("降順"), .checked = 0, .radioGroup = 1});
    RefreshTargets();
    Find(kTargets)->selected = targets_.empty() ? -1 : 0;
}

void CSortDialog::RefreshTargets() {
    DialogControl& list = *Find(kTargets);
    list.entries.clear();
    // Rebuilds the shown entries and pulls back a selection left past the end.
    for (int c : targets_) list.entries.push_back(entries_[static_cast<std::size_t>(c)]);
    if (list.selected >= static_cast<int>(list.entries.size()))
        list.selected = static_cast<int>(list.entries.size()) - 1;
    DialogControl& key = *Find(kKey);
    key.entries.clear();
    if (key_ != 0) key.entries.push_back(entries_[static_cast<std::size_t>(key_)]);
}

std::array<int, kColumns> CSortDialog::TargetMarks() const {
    std::array<int, kColumns> marks{};
    for (int c : targets_) marks[static_cast<std::size_t>(c)] = 1;
    return marks;
}

void CSortDialog::OnButton(int id) {
    DialogControl& list = *Find(kTargets);
    const bool targetChosen = list.selected >= 0 && list.selected < static_cast<int>(targets_.size());
    if (id == kAdd) {
        const int col = Find(kList)->selected;
        // The data list selection is used directly as the column number because entry c is column
        // c. Out-of-range and duplicate columns are ignored.
        if (col < 0 || col > kLastColumn || std::find(targets_.begin(), targets_.end(), col) != targets_.end()) return;
        targets_.push_back(col);
        list.selected = static_cast<int>(targets_.size()) - 1;
    } else if (id == kRemove && targetChosen) {
        // A key that no longer moves with the rows would reorder the others by a column left
        // standing still.
        if (targets_[static_cast<std::size_t>(list.selected)] == key_) key_ = 0;
        targets_.erase(targets_.begin() + list.selected);
    } else if (id == kSetKey && targetChosen) {
        const int col = targets_[static_cast<std::size_t>(list.selected)];
        // Column 0 (the label column) is refused. Without a platform, the refusal is silent.
        if (col == 0) {
            if (platform_) platform_->MessageBox(KTEXT("label列は並べ替えの基準列に設定できません。"), MsgButtons::Ok);
            return;
        }
        // The key is always taken from the targets, and removing it resets key_ to 0, so a nonzero
        // key is always among the targets.
        key_ = col;
    } else {
        return;
    }
    RefreshTargets();
}

int CSortDialog::ButtonForDoubleClick(int listId) const {
    return listId == kList ? kAdd : listId == kTargets ? kSetKey : 0;
}

std::optional<std::string> CSortDialog::Validate() {
    // A form with no key column chosen is refused.
    if (key_ == 0) return KTEXT("並べ替えの基準列を設定して下さい。");
    return std::nullopt;
}

}  // namespace kaldo
