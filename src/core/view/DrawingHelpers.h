#pragma once
// Pieces of drawing shared by the windows of the view.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Canvas.h"

namespace kaldo {

// The grey band over the top 20 pixels that tells which keys do what.
void DrawHintStrip(Canvas& canvas, const std::string& text);

// The fixed-pitch face reports are drawn in, on the screen (SetFont(0, face): the screen's size)
// and on paper.
const std::string& ReportFace();

// One line of result text with its tabs expanded, in cells of the current font (a half-width
// character one cell, a full-width one two): ten stops every 8 cells from x0, then steps of 8
// cells. Draws only what starts left of clipRight.
void DrawTabbedLine(Canvas& canvas, std::string_view line, int x0, int y, int clipRight);

// The cell after byte ch of a result line that stands at cell: a tab goes to the next stop.
inline long NextCell(long cell, char ch) {
    if (ch != '\t') return cell + 1;
    const long k = cell / 8 + 1;
    return k <= 10 ? 8 * k : cell + 8;
}
// The cell where byte offset byte of a result line starts.
long CellOfByte(std::string_view line, std::size_t byte);
// The character boundary of a line nearest to a position in cells.
std::size_t ByteAtCell(std::string_view line, double cell);

// Splits text at its line ends and where a line would pass maxWidth, never inside a double-byte
// character. Used for the cells of the two-factor screen.
std::string WrapText(Canvas& canvas, std::string_view text, int maxWidth);

}  // namespace kaldo
