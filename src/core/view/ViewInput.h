#pragma once
// The vocabulary of input the view understands, independent of any window system.

namespace kaldo {

// Virtual-key codes of the keys the view acts on.
namespace key {
inline constexpr int kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kEscape = 0x1B, kSpace = 0x20;
inline constexpr int kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24;
inline constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kDelete = 0x2E;
}  // namespace key

// A scroll-bar request; "Line/PageBack" is left or up, "Forward" right or down. Thumb carries
// the position 0..100 the user dragged the thumb to.
enum class ScrollRequest { LineBack, LineForward, PageBack, PageForward, Thumb };

enum class PointerShape { Arrow, SizeColumn, Text };

// Drag kinds of the mouse in the data input window, and the selecting of report text.
enum class DragKind { None = 0, Corner = 1, ColumnHeader = 2, RowHeader = 3, Cells = 4, ColumnBorder = 5, Text = 6 };

}  // namespace kaldo
