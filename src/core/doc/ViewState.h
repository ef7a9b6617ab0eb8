#pragma once
// The view's state that the document keeps: what the window shows, the sheet's selection and
// the scroll offsets of the panes.

namespace kaldo {

// What the view shows: the sheet, the result text, one of the graph families, or the two-factor
// designation screen.
enum class WindowMode {
    kData,
    kResult,
    kHistogram,
    kScatter,
    kLine,
    kTwoFactor,
    kBox,
    kScatterMatrix,
    kBar,
};

inline constexpr bool IsGraphMode(WindowMode mode) {
    switch (mode) {
        case WindowMode::kHistogram:
        case WindowMode::kScatter:
        case WindowMode::kLine:
        case WindowMode::kBox:
        case WindowMode::kScatterMatrix:
        case WindowMode::kBar: return true;
        case WindowMode::kData:
        case WindowMode::kResult:
        case WindowMode::kTwoFactor: return false;
    }
    return false;
}

// A cell of the sheet: row 0 holds the column names, column 0 the row labels.
struct CellRef {
    int row = 1;
    int col = 1;
    bool operator==(const CellRef&) const = default;
};

// The sheet's selection: the anchor is where it began (the current cell), the end is the corner
// the user extends with Shift or a drag. Either corner may be above or left of the other.
struct SheetSelection {
    CellRef anchor;
    CellRef end;
    static constexpr SheetSelection Single(int row, int col) { return {{row, col}, {row, col}}; }
    int Top() const { return anchor.row < end.row ? anchor.row : end.row; }
    int Bottom() const { return anchor.row < end.row ? end.row : anchor.row; }
    int Left() const { return anchor.col < end.col ? anchor.col : end.col; }
    int Right() const { return anchor.col < end.col ? end.col : anchor.col; }
    bool operator==(const SheetSelection&) const = default;
};

// The panes whose scroll offsets the document keeps, and an offset in pixels (x across, y
// down; never negative).
enum class Pane { kSheet, kResult, kDesignation };
struct ScrollOffset {
    double x = 0;
    double y = 0;
    bool operator==(const ScrollOffset&) const = default;
};

}  // namespace kaldo
