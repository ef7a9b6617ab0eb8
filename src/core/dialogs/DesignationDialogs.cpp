/*
 * Builds the data-setting dialogs as control lists over the sheet's columns. Each dialog copies
 * its part of the document's designation into members when it is made, changes only those copies
 * in OnButton as the arrow buttons are pressed, and returns them through accessors for the caller
 * to store. Column lists come from ColumnEntries, where list index i names column i + 1. Entry,
 * SelectedColumn and ColumnOfEntry convert between 1-based columns, 0-based selections and entry
 * text, with 0 standing for no column. The F and p edits are filled through FormatEditNumber and
 * read back with range defaults, and the row-count dialog checks its own edit on OK.
 */
#include "dialogs/DesignationDialogs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "doc/SheetColumn.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "text/Numbers.h"

namespace kaldo {

namespace {

// The entry text of 1-based column col, or a static empty string when col is 0 or past the list.
// The static lets a reference be returned even when there is no column, so a designation left at 0
// shows an empty edit.
const std::string& Entry(const std::vector<std::string>& entries, int col) {
    static const std::string none;
    return col >= 1 && col <= static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(col - 1)] : none;
}

// The column whose entry is text, or 0.
int ColumnOfEntry(const std::vector<std::string>& entries, const std::string& text) {
    // Entries from ColumnEntries each carry their own column number, so the first match is the
    // only one. Returns 0 when the text is not found, such as an empty entry.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == text) return static_cast<int>(i) + 1;
    return 0;
}

// Turns a 0-based list selection into a 1-based column, so selection 4 gives column 5. A missing
// list, no selection (-1) or a selection past the entries gives 0, which every caller here treats
// as nothing chosen.
int SelectedColumn(const DialogControl* list) {
    if (!list || list->selected < 0 || list->selected >= static_cast<int>(list->entries.size())) return 0;
    return list->selected + 1;
}

}  // namespace

// One entry per column in column order, so list index i is column i + 1; SelectedColumn and Entry
// rely on this.
std::vector<std::string> ColumnEntries(const CKALDODoc& doc) {
    std::vector<std::string> entries;
    for (int c = 1; c <= kLastColumn; ++c) entries.push_back(Format("第%2d列：%s", c, doc.GetColumnName(c)));
    return entries;
}

std::string FormatEditNumber(double value) {
    // Never an exponent: the edits and the recorded macro lines read plain decimals only, so
    // "1e-05" would come back as 1. Every finite double has an exact decimal expansion of at most
    // 1074 fraction digits, so the loop always ends with the value itself.
    std::string text = FormatText("%.2f", value);
    // Starts at two decimals and adds one at a time until ReadNumber gives back the same double.
    // For 0.001, two decimals print 0.00, which reads back as 0, so the loop goes on to 0.001 at
    // three. A non-finite value skips the loop and keeps the two-decimal text.
    for (int digits = 3; ReadNumber(text) != value && digits <= 1074 && std::isfinite(value); ++digits)
        text = FormatText("%.*f", digits, value);
    return text;
}

// ---------------------------------------------------------------- two groups

CTwoGroupDialog::CTwoGroupDialog(const CKALDODoc& doc)
    : CDialogModel("CTwoGroupDialog", 136, KTEXT("１因子２群のﾃﾞｰﾀ設定")),
      entries_(ColumnEntries(doc)),
      x_(doc.Designation().x),
      y_(doc.Designation().y) {
    // x_ and y_ start from the stored designation. The two edits are disabled, so the arrow
    // buttons are the only way to change them.
    Add({.id = kList, .kind = ControlKind::List, .label = KTEXT("ﾃﾞｰﾀ・ﾘｽﾄ"), .entries = entries_, .selected = 0});
    Add({.id = kSetX, .kind = ControlKind::Button, .label = "->"});
    Add({.id = kXText,
         .kind = ControlKind::Edit,
         .label = KTEXT("Ｘ："),
         .text = Entry(entries_, x_),
         .enabled = false});
    Add({.id = 0, .kind = ControlKind::Label, .label = KTEXT("適合度検定の場合：観測度数")});
    Add({.id = kSetY, .kind = ControlKind::Button, .label = "->"});
    Add({.id = kYText,
         .kind = ControlKind::Edit,
         .label = KTEXT("Ｙ："),
         .text = Entry(entries_, y_),
         .enabled = false});
    Add({.id = 0, .kind = ControlKind::Label, .label = KTEXT("適合度検定の場合：期待度数")});
}

// Copies the column selected in the data list into X or Y and shows its entry in the matching
// edit. With nothing selected, neither value changes.
void CTwoGroupDialog::OnButton(int id) {
    const int col = SelectedColumn(Find(kList));
    if (col == 0) return;
    if (id == kSetX) {
        x_ = col;
        Find(kXText)->text = Entry(entries_, col);
    } else if (id == kSetY) {
        y_ = col;
        Find(kYText)->text = Entry(entries_, col);
    }
}

// ---------------------------------------------------------------- marked columns

CMarkListDialog::CMarkListDialog(std::string className, int resourceId, std::string caption, const CKALDODoc& doc,
                                 const std::array<int, kColumns>& marks, std::string markedLabel, int limit,
                                 std::string limitMessage, IPlatform* platform)
    : CDialogModel(std::move(className), resourceId, std::move(caption)),
      entries_(ColumnEntries(doc)),
      marks_(marks),
      limit_(limit),
      limitMessage_(std::move(limitMessage)),
      platform_(platform) {
    // The marked list is rebuilt in column order from the copied marks, whatever order they were
    // added in. It is empty with selection -1 when no column is marked.
    std::vector<std::string> marked;
    for (int c = 1; c <= kLastColumn; ++c)
        if (IsMarked(c)) marked.push_back(Entry(entries_, c));
    Add({.id = kList, .kind = ControlKind::List, .label = KTEXT("ﾃﾞｰﾀ・ﾘｽﾄ"), .entries = entries_, .selected = 0});
    Add({.id = kAdd, .kind = ControlKind::Button, .label = "->"});
    Add({.id = kRemove, .kind = ControlKind::Button, .label = "<-"});
    Add({.id = kMarked,
         .kind = ControlKind::List,
         .label = std::move(markedLabel),
         .entries = marked,
         .selected = marked.empty() ? -1 : 0});
}

// Keeps marks_ and the marked list in step: adding sets the mark and appends the entry, and
// removing clears the mark and erases the entry, so IsMarked matches what the list shows.
void CMarkListDialog::OnButton(int id) {
    DialogControl& marked = *Find(kMarked);
    if (id == kAdd) {
        const int col = SelectedColumn(Find(kList));
        // A column already marked is not added twice.
        if (col == 0 || IsMarked(col)) return;
        // A limit of 0 means no limit. With CShuseibunDialog's limit of 20, the 21st add is
        // refused, and the limit message is shown only when a platform was given.
        if (limit_ > 0 && static_cast<int>(marked.entries.size()) >= limit_) {
            if (platform_) platform_->MessageBox(limitMessage_, MsgButtons::Ok);
            return;
        }
        marks_[static_cast<std::size_t>(col)] = 1;
        marked.entries.push_back(Entry(entries_, col));
        // The new entry becomes the selection, so a following remove takes it out again.
        marked.selected = static_cast<int>(marked.entries.size()) - 1;
    } else if (id == kRemove) {
        if (marked.selected < 0 || marked.selected >= static_cast<int>(marked.entries.size())) return;
        const auto at = marked.entries.begin() + marked.selected;
        // The marked list holds text rather than column numbers, so the entry is mapped back to
        // its column to clear the mark.
        marks_[static_cast<std::size_t>(ColumnOfEntry(entries_, *at))] = 0;
        marked.entries.erase(at);
        // Keeps the selection at the same position or moves it to the new last entry. Removing
        // index 2 of three entries leaves index 1; removing the only entry leaves -1.
        if (marked.selected >= static_cast<int>(marked.entries.size()))
            marked.selected = static_cast<int>(marked.entries.size()) - 1;
    }
}

// A double click in the column list adds and a double click in the marked list removes; any other
// list does nothing.
int CMarkListDialog::ButtonForDoubleClick(int listId) const {
    return listId == kList ? kAdd : listId == kMarked ? kRemove : 0;
}

// With limit 0 and no platform, any number of columns can be marked and no message is ever shown.
COneFactorDialog::COneFactorDialog(const CKALDODoc& doc)
    : CMarkListDialog("COneFactorDialog", 131, KTEXT("１因子3群以上のﾃﾞｰﾀ設定"), doc, doc.Designation().oneFactor,
                      KTEXT("設定値"), 0, std::string(), nullptr) {}

// At most 20 columns; the platform shows the refusal message when the limit is reached.
CShuseibunDialog::CShuseibunDialog(const CKALDODoc& doc, IPlatform* platform)
    : CMarkListDialog("CShuseibunDialog", 143, KTEXT("主成分分析のﾃﾞｰﾀ設定"), doc, doc.Designation().principal,
                      KTEXT("設定値(最大20個)"), 20, KTEXT("最大２０個までしか設定できません。"), platform) {}

// ---------------------------------------------------------------- option

COptionDialog::COptionDialog(const CKALDODoc& doc, bool askResult)
    : CDialogModel("COptionDialog", 158, KTEXT("データ設定--オプション")) {
    // Any nonzero stored value checks the output radio and zero checks the other, so exactly one
    // of the pair starts checked.
    const int on = doc.Designation().outputDataToResult;
    Add({.id = kGroup, .kind = ControlKind::Group, .label = KTEXT("統計処理の対象データ")});
    Add({.id = kOutput,
         .kind = ControlKind::Radio,
         .label = KTEXT("統計結果に出力する。"),
         .checked = on ? 1 : 0,
         .radioGroup = 1});
    Add({.id = kNoOutput,
         .kind = ControlKind::Radio,
         .label = KTEXT("統計結果に出力しない。"),
         .checked = on ? 0 : 1,
         .radioGroup = 1});
    Add({.id = kAskResult,
         .kind = ControlKind::Check,
         .label = KTEXT("統計処理の前に「統計結果処理を選択」を表示する。"),
         .checked = askResult ? 1 : 0});
}

// ---------------------------------------------------------------- two-factor screen

CTwowayLabelDialog::CTwowayLabelDialog(const std::string& label)
    : CDialogModel("CTwowayLabelDialog", 138, KTEXT("ラベル名の設定")) {
    Add({.id = 0, .kind = ControlKind::Label, .label = KTEXT("ラベル名を入力して下さい。")});
    Add({.id = kEdit, .kind = ControlKind::Edit, .text = label});
}

CTwowayDataDialog::CTwowayDataDialog(const CKALDODoc& doc, int column)
    : CDialogModel("CTwowayDataDialog", 137, KTEXT("データ設定")) {
    // The leading none entry shifts every column down one place, so the combo index equals the
    // column number: column 3 is index 3 and none is index 0.
    std::vector<std::string> entries{KTEXT("なし")};
    for (auto& e : ColumnEntries(doc)) entries.push_back(std::move(e));
    Add({.id = 0, .kind = ControlKind::Label, .label = KTEXT("設定したいデータ列を選択して下さい。")});
    // A column outside 1..kLastColumn selects none.
    Add({.id = kCombo,
         .kind = ControlKind::DropDown,
         .entries = entries,
         .selected = column >= 1 && column <= kLastColumn ? column : 0});
}

// Maps the combo index straight back to a column; no selection (-1) or an index past the columns
// gives 0.
int CTwowayDataDialog::Column() const {
    const int index = Find(kCombo)->selected;
    return index >= 0 && index <= kLastColumn ? index : 0;
}

// ---------------------------------------------------------------- multiple regression

CMultiDialog::CMultiDialog(const CKALDODoc& doc, IPlatform* platform)
    : CDialogModel("CMultiDialog", 183, KTEXT("重回帰分析のﾃﾞｰﾀ設定")),
      entries_(ColumnEntries(doc)),
      marks_(doc.Designation().regressionX),
      y_(doc.Designation().regressionY),
      platform_(platform) {
    const Designations& d = doc.Designation();
    std::vector<std::string> marked;
    for (int c = 1; c <= kLastColumn; ++c)
        if (IsMarked(c)) marked.push_back(Entry(entries_, c));
    // The Y list always holds exactly one entry, which is empty when no Y column is designated;
    // oneEntry makes it one line tall.
    std::vector<std::string> yLine{Entry(entries_, y_)};
    Add({.id = kList, .kind = ControlKind::List, .label = KTEXT("ﾃﾞｰﾀ・ﾘｽﾄ"), .entries = entries_, .selected = 0});
    Add({.id = kSetY, .kind = ControlKind::Button, .label = "->"});
    Add({.id = kYList, .kind = ControlKind::List, .label = KTEXT("Ｙの設定"), .entries = yLine, .oneEntry = true});
    Add({.id = kAddX, .kind = ControlKind::Button, .label = "->"});
    Add({.id = kRemoveX, .kind = ControlKind::Button, .label = "<-"});
    Add({.id = kXList,
         .kind = ControlKind::List,
         .label = KTEXT("Ｘの設定（最大15個）"),
         .entries = marked,
         .selected = marked.empty() ? -1 : 0});
    Add({.id = 1011, .kind = ControlKind::Group, .label = KTEXT("変数選択法")});
    // Each radio is checked only when the stored method equals its value. A stored method outside
    // 0..2 therefore leaves none checked, and Method() then reports 2.
    Add({.id = kForward,
         .kind = ControlKind::Radio,
         .label = KTEXT("変数増加法"),
         .checked = d.regressionMethod == 0,
         .radioGroup = 1});
    Add({.id = kBackward,
         .kind = ControlKind::Radio,
         .label = KTEXT("変数減少法 "),
         .checked = d.regressionMethod == 1,
         .radioGroup = 1});
    Add({.id = kNone,
         .kind = ControlKind::Radio,
         .label = KTEXT("行わない"),
         .checked = d.regressionMethod == 2,
         .radioGroup = 1});
    // The edits are filled through FormatEditNumber, so reading them back unchanged gives the
    // stored value exactly.
    Add({.id = kFIn,
         .kind = ControlKind::Edit,
         .label = KTEXT("重回帰分析：採用F値(1.00-4.00)"),
         .text = FormatEditNumber(d.fIn)});
    Add({.id = kFOut,
         .kind = ControlKind::Edit,
         .label = KTEXT("重回帰分析：除外F値(1.00-4.00)"),
         .text = FormatEditNumber(d.fOut)});
    Add({.id = kPIn,
         .kind = ControlKind::Edit,
         .label = KTEXT("Logistic回帰分析：採用p値"),
         .text = FormatEditNumber(d.pIn)});
    Add({.id = kPOut,
         .kind = ControlKind::Edit,
         .label = KTEXT("Logistic回帰分析：除外p値"),
         .text = FormatEditNumber(d.pOut)});
}

void CMultiDialog::OnButton(int id) {
    DialogControl& marked = *Find(kXList);
    // The selected column is read once for all three buttons. Each branch does nothing when its
    // own condition fails, for example Set Y with no selection.
    const int col = SelectedColumn(Find(kList));
    if (id == kSetY && col != 0) {
        y_ = col;
        // The Y list is replaced rather than appended to, so it keeps a single entry.
        Find(kYList)->entries = {Entry(entries_, col)};
    } else if (id == kAddX && col != 0 && !IsMarked(col)) {
        // At most fifteen X columns; the sixteenth add is refused, with a message only when a
        // platform was given.
        if (marked.entries.size() >= 15) {
            if (platform_) platform_->MessageBox(KTEXT("最大15個までしか設定できません。"), MsgButtons::Ok);
            return;
        }
        marks_[static_cast<std::size_t>(col)] = 1;
        marked.entries.push_back(Entry(entries_, col));
        marked.selected = static_cast<int>(marked.entries.size()) - 1;
    } else if (id == kRemoveX && marked.selected >= 0 && marked.selected < static_cast<int>(marked.entries.size())) {
        const auto at = marked.entries.begin() + marked.selected;
        // Same removal as in CMarkListDialog: the text is mapped back to its column, the mark is
        // cleared and the selection is kept in range.
        marks_[static_cast<std::size_t>(ColumnOfEntry(entries_, *at))] = 0;
        marked.entries.erase(at);
        if (marked.selected >= static_cast<int>(marked.entries.size()))
            marked.selected = static_cast<int>(marked.entries.size()) - 1;
    }
}

// Returns 0 for forward and 1 for backward; both the none radio and no checked radio give 2.
int CMultiDialog::Method() const {
    const int id = CheckedRadio(1);
    return id == kForward ? 0 : id == kBackward ? 1 : 2;
}

double CMultiDialog::FIn() const {
    // Text that reads outside 1..4, such as 5 or 0.5, comes back as the default 2.0; the bounds 1
    // and 4 themselves are kept.
    const double f = ReadNumber(Find(kFIn)->text);
    return f >= 1.0 && f <= 4.0 ? f : 2.0;
}

double CMultiDialog::FOut() const {
    const double f = ReadNumber(Find(kFOut)->text);
    return f >= 1.0 && f <= 4.0 ? f : 2.0;
}

double CMultiDialog::PIn() const {
    // The p limits must lie strictly between 0 and 1, so both 0 and 1 fall back to 0.2.
    const double p = ReadNumber(Find(kPIn)->text);
    return p > 0.0 && p < 1.0 ? p : 0.2;
}

double CMultiDialog::POut() const {
    const double p = ReadNumber(Find(kPOut)->text);
    return p > 0.0 && p < 1.0 ? p : 0.2;
}

// ---------------------------------------------------------------- discriminant

CHanbetuDialog::CHanbetuDialog(const CKALDODoc& doc, IPlatform* platform)
    : CDialogModel("CHanbetuDialog", 144, KTEXT("判別分析のﾃﾞｰﾀ設定")),
      entries_(ColumnEntries(doc)),
      slots_(doc.Designation().discriminant),
      platform_(platform) {
    Add({.id = kList, .kind = ControlKind::List, .label = KTEXT("ﾃﾞｰﾀ・ﾘｽﾄ"), .entries = entries_, .selected = 0});
    Add({.id = kAdd1, .kind = ControlKind::Button, .label = "->"});
    Add({.id = kRemove1, .kind = ControlKind::Button, .label = "<-"});
    Add({.id = kGroup1, .kind = ControlKind::List, .label = KTEXT("第１群の設定（最大15個）"), .selected = 0});
    Add({.id = kAdd2, .kind = ControlKind::Button, .label = "->"});
    Add({.id = kRemove2, .kind = ControlKind::Button, .label = "<-"});
    Add({.id = kGroup2, .kind = ControlKind::List, .label = KTEXT("第２群の設定（最大15個）"), .selected = 0});
    // Fills both group lists from the copied slots; the group controls are added empty and get
    // their lines only here.
    Refresh(1);
    Refresh(2);
}

// Rebuilds one group list with a line per slot, empty slots included. Line k - 1 therefore always
// shows slot k as x<k>: followed by its column entry, or nothing when the slot is 0.
void CHanbetuDialog::Refresh(int group) {
    DialogControl& list = *Find(group == 1 ? kGroup1 : kGroup2);
    list.entries.clear();
    char head[16];
    for (int k = 1; k <= kDiscriminantSlots; ++k) {
        std::snprintf(head, sizeof head, "x%d:", k);
        list.entries.push_back(head + Entry(entries_, Slot(group, k)));
    }
}

void CHanbetuDialog::OnButton(int id) {
    // Each add/remove button belongs to one group; ids of neither group are ignored.
    const int group = id == kAdd1 || id == kRemove1 ? 1 : id == kAdd2 || id == kRemove2 ? 2 : 0;
    if (group == 0) return;
    DialogControl& list = *Find(group == 1 ? kGroup1 : kGroup2);
    // slots_ is indexed by group (1 or 2) and then by slot (1..kDiscriminantSlots); index 0 is not
    // used in either dimension here.
    auto& slots = slots_[static_cast<std::size_t>(group)];
    if (id == kAdd1 || id == kAdd2) {
        const int col = SelectedColumn(Find(kList));
        if (col == 0) return;
        // Takes the lowest empty slot, so a slot cleared earlier is refilled before later ones:
        // with x1 empty and x2 set, the next add goes to x1.
        int k = 1;
        while (k <= kDiscriminantSlots && slots[static_cast<std::size_t>(k)] != 0) ++k;
        // When every slot is taken the add is refused, with the message shown only when a platform
        // was given.
        if (k > kDiscriminantSlots) {
            if (platform_) platform_->MessageBox(KTEXT("最大15個までしか設定できません。"), MsgButtons::Ok);
            return;
        }
        slots[static_cast<std::size_t>(k)] = col;
        Refresh(group);
        // Selects the line of the slot just filled.
        list.selected = k - 1;
    } else if (list.selected >= 0 && list.selected < kDiscriminantSlots) {
        // Clears the slot at the selected line without moving later slots up, so the other
        // variables keep their x numbers. The selection stays on the now empty line.
        slots[static_cast<std::size_t>(list.selected + 1)] = 0;
        Refresh(group);
    }
}

// ---------------------------------------------------------------- row count

CRowSetting::CRowSetting(int rows) : CDialogModel("CRowSetting", 179, KTEXT("データシートの行数の設定")) {
    Add({.id = kEdit,
         .kind = ControlKind::Edit,
         .label = KTEXT("行数（100から20000まで）"),
         .text = std::to_string(rows)});
}

// atoi reads only the leading integer of the text; Validate decides whether the whole text is
// acceptable.
int CRowSetting::Rows() const { return std::atoi(Find(kEdit)->text.c_str()); }

std::optional<std::string> CRowSetting::Validate() {
    const std::string& text = Find(kEdit)->text;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    const bool anyDigit = i > digits;
    while (i < text.size() && text[i] == ' ') ++i;
    // Only text shorter than 12 characters counts, so a very long digit string is refused before
    // the range check.
    const bool integer = anyDigit && i == text.size() && text.size() < 12;
    // A well-formed integer must still lie in 100..20000; 50 gets the same message.
    if (!integer || Rows() < kMin || Rows() > kMax) return KTEXT("100 から 20000 までの整数を入力してください。");
    return std::nullopt;
}

}  // namespace kaldo
