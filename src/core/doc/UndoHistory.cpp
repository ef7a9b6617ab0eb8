#include "doc/UndoHistory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "doc/KALDODoc.h"
#include "text/Cp932.h"

namespace kaldo {

UndoValues::UndoValues() = default;
UndoValues::UndoValues(UndoValues&&) noexcept = default;
UndoValues& UndoValues::operator=(UndoValues&&) noexcept = default;
UndoValues::~UndoValues() = default;

bool UndoValues::Empty() const { return runs.empty() && lastRows.empty() && !rowSetting && !TouchesDocument(); }

bool UndoValues::TouchesDocument() const {
    return !runs.empty() || !lastRows.empty() || !widths.empty() || designations || name;
}

std::size_t UndoValues::Bytes() const {
    std::size_t bytes = sizeof(UndoValues) + runs.capacity() * sizeof(Run) + texts.capacity() +
                        numbers.capacity() * sizeof(double) + strays.capacity() * sizeof(std::uint32_t) +
                        lastRows.capacity() * sizeof(lastRows[0]) + widths.capacity() * sizeof(int);
    if (designations) {
        bytes += sizeof(Designations);
        for (const auto& label : designations->labelsA) bytes += label.capacity();
        for (const auto& label : designations->labelsB) bytes += label.capacity();
    }
    if (name) bytes += name->first.capacity();
    return bytes;
}

// The step being gathered. Each cell's first old text is kept in a pool; slots[column][row]
// holds its offset plus one (0: not noted yet), so every note costs the same whatever came
// before it.
struct CUndoHistory::Open {
    UndoStep step;
    bool implicit = false;
    std::vector<std::vector<std::uint32_t>> slots = std::vector<std::vector<std::uint32_t>>(kColumns);
    // Per noted cell: 1 when its value follows the text, else 0; its text and '\0'; its value's
    // bytes, kept for a text or a value other than 0.
    std::string pool;
    std::array<int, kColumns> lastRows{};
    std::array<bool, kColumns> lastRowNoted{};
    std::size_t documentNotes = 0;
};

namespace {

bool HoldsNumber(double x) { return x != 0.0 || std::signbit(x); }

// Files the value of the cell-th cell of a step, whose text is empty or not.
void KeepNumber(UndoValues& values, std::uint32_t cell, bool emptyText, double number) {
    if (emptyText) {
        if (!HoldsNumber(number)) return;
        values.strays.push_back(cell);
    }
    values.numbers.push_back(number);
}

}  // namespace

CUndoHistory::CUndoHistory(CKALDODoc& doc) : doc_(doc) {}
CUndoHistory::~CUndoHistory() = default;

void CUndoHistory::Enable(bool on) {
    enabled_ = on;
    if (!on) Clear();
}

void CUndoHistory::SetBudget(std::size_t bytes) {
    budget_ = bytes;
    KeepWithinBudget(false);
}

// ---------------------------------------------------------------- steps

void CUndoHistory::BeginStep(std::string name) {
    if (depth_++ > 0 || !enabled_) return;
    Seal();
    open_ = std::make_unique<Open>();
    open_->step.id = nextId_++;
    open_->step.name = std::move(name);
    open_->step.selectionBefore = doc_.GetSelection();
}

void CUndoHistory::EndStep() {
    if (depth_ == 0 || --depth_ > 0) return;
    suppressed_ = false;
    if (open_) Close();
}

void CUndoHistory::Seal() {
    if (open_ && open_->implicit) Close();
}

CUndoHistory::Open& CUndoHistory::OpenForNote() {
    if (!open_) {
        // A change outside any step (a macro played without a window, an edit of some other
        // face) still becomes a step of its own.
        open_ = std::make_unique<Open>();
        open_->implicit = true;
        open_->step.id = nextId_++;
        open_->step.name = KTEXT("編集");
        open_->step.selectionBefore = doc_.GetSelection();
    }
    return *open_;
}

void CUndoHistory::Close() {
    std::unique_ptr<Open> open = std::move(open_);
    UndoStep& step = open->step;
    UndoValues& values = step.values;
    // Only what differs from the document as it now stands is kept: a step that changed a
    // cell and changed it back, or typed the text the cell had, holds nothing.
    std::uint32_t cells = 0;
    for (int c = 0; c < kColumns; ++c) {
        const std::vector<std::uint32_t>& slots = open->slots[static_cast<std::size_t>(c)];
        const CSheetColumn& column = doc_.GetColumn(c);
        for (std::size_t r = 0; r < slots.size(); ++r) {
            if (slots[r] == 0) continue;
            const char* note = open->pool.data() + slots[r] - 1;
            const char* old = note + 1;
            const int row = static_cast<int>(r);
            if (column.GetText(row) == std::string_view(old)) continue;
            if (!values.runs.empty() && values.runs.back().column == c &&
                values.runs.back().row + values.runs.back().count == row)
                ++values.runs.back().count;
            else values.runs.push_back({c, row, 1});
            const std::size_t length = std::char_traits<char>::length(old);
            values.texts.append(old, length + 1);
            double number = 0;
            if (*note != 0) std::memcpy(&number, old + length + 1, sizeof number);
            KeepNumber(values, cells++, length == 0, number);
        }
        if (open->lastRowNoted[static_cast<std::size_t>(c)] &&
            open->lastRows[static_cast<std::size_t>(c)] != column.GetLastRow())
            values.lastRows.emplace_back(c, open->lastRows[static_cast<std::size_t>(c)]);
    }
    if (!values.widths.empty() && std::equal(values.widths.begin(), values.widths.end(), doc_.widths_.begin()))
        values.widths.clear();
    if (values.designations && *values.designations == doc_.des_) values.designations.reset();
    if (values.rowSetting && *values.rowSetting == doc_.rowSetting_) values.rowSetting.reset();
    if (values.name && values.name->first == doc_.path_ && values.name->second == doc_.saveAsked) values.name.reset();
    if (values.Empty()) {
        // Saved in the middle of a step that came to nothing: the saved state is the one before.
        if (savedId_ == step.id) savedId_ = CurrentId();
        return;
    }
    values.runs.shrink_to_fit();
    values.texts.shrink_to_fit();
    values.numbers.shrink_to_fit();
    values.strays.shrink_to_fit();
    values.widths.shrink_to_fit();
    step.selectionAfter = doc_.GetSelection();
    // Changes outside any step come from code that marks the document modified itself (macros
    // played without a window, test set-ups); they are undoable but leave the flag to it.
    step.touchesDocument = values.TouchesDocument() && !open->implicit;
    for (const UndoStep& dropped : redo_) held_ -= dropped.values.Bytes();
    redo_.clear();
    Push(std::move(step), undo_);
}

void CUndoHistory::Push(UndoStep step, std::deque<UndoStep>& to) {
    held_ += step.values.Bytes();
    to.push_back(std::move(step));
    KeepWithinBudget(&to == &redo_);
}

void CUndoHistory::KeepWithinBudget(bool undoing) {
    // Going back, the redo steps farthest away go first, so that undo keeps going back.
    while (undoing && held_ > budget_ && redo_.size() > 1) {
        held_ -= redo_.front().values.Bytes();
        redo_.pop_front();
    }
    while (held_ > budget_ && !undo_.empty()) {
        held_ -= undo_.front().values.Bytes();
        baseId_ = undo_.front().id;
        undo_.pop_front();
    }
    while (held_ > budget_ && !redo_.empty()) {
        held_ -= redo_.front().values.Bytes();
        redo_.pop_front();
    }
}

// ---------------------------------------------------------------- undo and redo

bool CUndoHistory::CanUndo() const {
    return !undo_.empty() || (open_ && open_->implicit && (open_->documentNotes > 0 || open_->step.values.rowSetting));
}

std::size_t CUndoHistory::UndoCount() const { return undo_.size() + (open_ && open_->implicit ? 1 : 0); }

std::string CUndoHistory::UndoName() const {
    if (open_ && open_->implicit) return open_->step.name;
    return undo_.empty() ? std::string() : undo_.back().name;
}

std::string CUndoHistory::RedoName() const { return redo_.empty() ? std::string() : redo_.back().name; }

bool CUndoHistory::Undo() { return Replay(undo_, redo_, &UndoStep::selectionBefore); }

bool CUndoHistory::Redo() { return Replay(redo_, undo_, &UndoStep::selectionAfter); }

// Takes the newest step of from, puts its values back (keeping those it replaces for the way
// back), restores the selection it names and files it in to.
bool CUndoHistory::Replay(std::deque<UndoStep>& from, std::deque<UndoStep>& to, SheetSelection UndoStep::*selection) {
    if (depth_ > 0) return false;
    Seal();
    if (from.empty()) return false;
    UndoStep step = std::move(from.back());
    from.pop_back();
    held_ -= step.values.Bytes();
    step.values = Apply(step.values);
    if (!step.touchesDocument && step.values.TouchesDocument()) doc_.modified_ = true;
    doc_.SetSelection(step.*selection);
    Push(std::move(step), to);
    return true;
}

UndoValues CUndoHistory::Apply(UndoValues& values) {
    Pause pause(*this);
    UndoValues replaced;
    replaced.runs = values.runs;
    // The texts put back and those they replace are mostly alike in length: room for an eighth
    // more keeps the texts from moving, and a step whose replaced texts came out much shorter
    // gives back the room it did not use.
    replaced.texts.reserve(values.texts.size() + values.texts.size() / 8 + 64);
    PopulateBuffer(replaced.texts.data(), replaced.texts.capacity());
    replaced.numbers.reserve(values.numbers.size());
    const char* next = values.texts.data();
    const double* number = values.numbers.data();
    auto stray = values.strays.begin();
    std::uint32_t cell = 0;
    for (const UndoValues::Run& run : values.runs) {
        CSheetColumn& column = doc_.GetColumn(run.column);
        for (int row = run.row; row < run.row + run.count; ++row, ++cell) {
            const std::string_view text(next);
            double value = 0.0;
            if (!text.empty()) {
                value = *number++;
            } else if (stray != values.strays.end() && *stray == cell) {
                value = *number++;
                ++stray;
            }
            const std::size_t at = replaced.texts.size();
            const double old = column.ExchangeText(row, text, value, replaced.texts);
            KeepNumber(replaced, cell, replaced.texts[at] == '\0', old);
            next += text.size() + 1;
        }
    }
    replaced.strays.shrink_to_fit();
    if (replaced.texts.capacity() - replaced.texts.size() > replaced.texts.size() / 4) replaced.texts.shrink_to_fit();
    for (auto [c, last] : values.lastRows) {
        CSheetColumn& column = doc_.GetColumn(c);
        replaced.lastRows.emplace_back(c, column.GetLastRow());
        column.SetLastRow(last);
    }
    if (!values.widths.empty()) {
        replaced.widths.assign(doc_.widths_.begin(), doc_.widths_.end());
        std::copy(values.widths.begin(), values.widths.end(), doc_.widths_.begin());
    }
    if (values.designations) {
        replaced.designations = std::make_unique<Designations>(doc_.des_);
        doc_.des_ = *values.designations;
    }
    if (values.rowSetting) {
        replaced.rowSetting = doc_.rowSetting_;
        doc_.rowSetting_ = *values.rowSetting;
    }
    if (values.name) {
        replaced.name.emplace(doc_.path_, doc_.saveAsked);
        doc_.path_ = values.name->first;
        doc_.saveAsked = values.name->second;
    }
    return replaced;
}

void CUndoHistory::Clear() {
    const bool modified = DiffersFromSaved();
    undo_.clear();
    redo_.clear();
    held_ = 0;
    open_.reset();
    suppressed_ = depth_ > 0;
    baseId_ = nextId_++;
    savedId_ = modified ? 0 : baseId_;
}

// ---------------------------------------------------------------- saved state

void CUndoHistory::MarkSaved() {
    Seal();
    // Saved before the open step changed anything (Save, or the save question of a command): the
    // saved state is the one the step starts from.
    savedId_ = open_ && open_->documentNotes > 0 ? open_->step.id : CurrentId();
}

bool CUndoHistory::DiffersFromSaved() const {
    if (open_ && !open_->implicit && open_->documentNotes > 0) return true;
    if (savedId_ == CurrentId()) return false;
    // The steps between the saved state and this one decide: the row setting alone changes no file.
    bool touches = false;
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        if (it->id == savedId_) return touches;
        touches = touches || it->touchesDocument;
    }
    if (savedId_ == baseId_) return touches;
    touches = false;
    for (auto it = redo_.rbegin(); it != redo_.rend(); ++it) {
        touches = touches || it->touchesDocument;
        if (it->id == savedId_) return touches;
    }
    return true;
}

// ---------------------------------------------------------------- notes

void CUndoHistory::NoteCell(int column, int row, std::string_view old, double oldValue) {
    if (!Noting() || column < 0 || column >= kColumns || row < 0) return;
    Open& open = OpenForNote();
    std::vector<std::uint32_t>& slots = open.slots[static_cast<std::size_t>(column)];
    if (slots.empty()) slots.assign(static_cast<std::size_t>(doc_.GetRowCount()), 0);
    const auto r = static_cast<std::size_t>(row);
    if (r >= slots.size() || slots[r] != 0) return;
    slots[r] = static_cast<std::uint32_t>(open.pool.size() + 1);
    const bool keep = !old.empty() || HoldsNumber(oldValue);
    open.pool.push_back(keep ? '\1' : '\0');
    open.pool.append(old);
    open.pool.push_back('\0');
    if (keep) open.pool.append(reinterpret_cast<const char*>(&oldValue), sizeof oldValue);
    ++open.documentNotes;
}

void CUndoHistory::NoteLastRow(int column, int old) {
    if (!Noting() || column < 0 || column >= kColumns) return;
    Open& open = OpenForNote();
    const auto c = static_cast<std::size_t>(column);
    if (open.lastRowNoted[c]) return;
    open.lastRowNoted[c] = true;
    open.lastRows[c] = old;
    ++open.documentNotes;
}

void CUndoHistory::NoteWidths() {
    if (!Noting()) return;
    Open& open = OpenForNote();
    if (!open.step.values.widths.empty()) return;
    open.step.values.widths.assign(doc_.widths_.begin(), doc_.widths_.end());
    ++open.documentNotes;
}

void CUndoHistory::NoteDesignations() {
    if (!Noting()) return;
    Open& open = OpenForNote();
    if (open.step.values.designations) return;
    open.step.values.designations = std::make_unique<Designations>(doc_.des_);
    ++open.documentNotes;
}

void CUndoHistory::NoteRowSetting() {
    if (!Noting()) return;
    Open& open = OpenForNote();
    if (!open.step.values.rowSetting) open.step.values.rowSetting = doc_.rowSetting_;
}

void CUndoHistory::NoteName() {
    if (!Noting()) return;
    Open& open = OpenForNote();
    if (open.step.values.name) return;
    open.step.values.name.emplace(doc_.path_, doc_.saveAsked);
    ++open.documentNotes;
}

}  // namespace kaldo
