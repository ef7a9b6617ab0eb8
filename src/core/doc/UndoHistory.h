#pragma once
// The document's undo history. While a step is open, the document notes the old value of each
// thing it is about to change: cell texts, the columns' last rows, column widths, the
// designations, the row setting and the document's name. A closed step keeps only what really
// changed; undo puts those values back and keeps the values it replaced, so that redo can put
// them back in turn. The steps are held within a memory budget, the oldest dropped first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/ViewState.h"
#include "platform/LargeBlocks.h"

namespace kaldo {

class CKALDODoc;
struct Designations;

using UndoNumbers = std::vector<double, LargeBlockAllocator<double>>;

// The values one side of a step puts back.
struct UndoValues {
    struct Run {
        int column, row, count;
    };
    std::vector<Run> runs;  // cells, column by column, rows ascending
    std::string texts;      // the texts of the cells of runs, each ended by '\0'
    // The values of the cells of runs as they stood: one for each text, and one for each empty
    // text whose cell held a value other than 0 (a cleared cell keeps its value), whose places
    // among the cells strays lists. An empty cell that reads 0 costs nothing.
    UndoNumbers numbers;
    std::vector<std::uint32_t> strays;
    std::vector<std::pair<int, int>> lastRows;  // column, last row
    std::vector<int> widths;                    // every column's width, or empty
    std::unique_ptr<Designations> designations;
    std::optional<int> rowSetting;
    std::optional<std::pair<std::string, bool>> name;  // path name and whether Save asks for a name

    UndoValues();
    UndoValues(UndoValues&&) noexcept;
    UndoValues& operator=(UndoValues&&) noexcept;
    ~UndoValues();
    bool Empty() const;
    // Whether putting these back changes what the document file holds (the row setting alone
    // lives in the profile).
    bool TouchesDocument() const;
    std::size_t Bytes() const;
};

struct UndoStep {
    std::uint64_t id = 0;
    std::string name;  // CP932, as the menus show it
    SheetSelection selectionBefore, selectionAfter;
    UndoValues values;  // what undo (once undone: redo) puts back
    bool touchesDocument = false;
};

class CUndoHistory {
public:
    static constexpr std::size_t kDefaultBudget = std::size_t{256} << 20;

    explicit CUndoHistory(CKALDODoc& doc);
    ~CUndoHistory();
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    // A document without a window (one being read, a scratch copy) keeps no history.
    void Enable(bool on);
    bool IsEnabled() const { return enabled_; }
    void SetBudget(std::size_t bytes);
    std::size_t Budget() const { return budget_; }
    // Memory held by the closed steps, undo and redo sides.
    std::size_t BytesHeld() const { return held_; }

    // Steps nest; only the outermost becomes an entry. Changes made outside any step gather in a
    // step of their own that ends when the next step begins or the history is asked about.
    void BeginStep(std::string name);
    void EndStep();
    bool InStep() const { return depth_ > 0; }
    void Seal();

    bool CanUndo() const;
    bool CanRedo() const { return !redo_.empty(); }
    std::string UndoName() const;
    std::string RedoName() const;
    std::size_t UndoCount() const;
    std::size_t RedoCount() const { return redo_.size(); }
    bool Undo();
    bool Redo();
    // Forgets every step (a new or opened document); what is open is dropped and the rest of
    // it is not noted.
    void Clear();

    // The saved state: MarkSaved after a save; DiffersFromSaved tells whether the document now
    // holds something else.
    void MarkSaved();
    bool DiffersFromSaved() const;

    // While a pause lives nothing is noted.
    class Pause {
    public:
        explicit Pause(CUndoHistory& history) : history_(history) { ++history_.paused_; }
        ~Pause() { --history_.paused_; }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        CUndoHistory& history_;
    };

    // ---- notes, made by the document before it changes something
    void NoteCell(int column, int row, std::string_view old, double oldValue);
    void NoteLastRow(int column, int old);
    void NoteWidths();
    void NoteDesignations();
    void NoteRowSetting();
    void NoteName();
    // Whether notes are taken now: a caller may skip gathering what it would note.
    bool Noting() const { return enabled_ && paused_ == 0 && !suppressed_; }

private:
    struct Open;
    Open& OpenForNote();
    void Close();
    std::uint64_t CurrentId() const { return undo_.empty() ? baseId_ : undo_.back().id; }
    bool Replay(std::deque<UndoStep>& from, std::deque<UndoStep>& to, SheetSelection UndoStep::*selection);
    UndoValues Apply(UndoValues& values);
    void Push(UndoStep step, std::deque<UndoStep>& to);
    void KeepWithinBudget(bool undoing);

    CKALDODoc& doc_;
    bool enabled_ = false;
    std::size_t budget_ = kDefaultBudget;
    std::size_t held_ = 0;
    std::deque<UndoStep> undo_;  // oldest first
    std::deque<UndoStep> redo_;  // the next to redo last
    std::unique_ptr<Open> open_;
    int depth_ = 0;
    int paused_ = 0;
    bool suppressed_ = false;
    std::uint64_t nextId_ = 1;
    std::uint64_t baseId_ = 0;  // the state below the oldest step
    std::uint64_t savedId_ = 0;
};

}  // namespace kaldo
