#pragma once
// Pieces of drawing shared by the windows of the view.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "graphs/GraphFonts.h"
#include "platform/Canvas.h"

namespace kaldo {

// The grey band over the top 20 pixels that tells which keys do what.
void DrawHintStrip(Canvas& canvas, const std::string& text);

struct ReportTable;

// One line of result text with its top left at (x0, y), in cells of the current font (a
// half-width character one cell, a full-width one two): a line of a table (ReportTables.h) with
// its cells in the table's columns and its rule as a line across the table, any other line as it
// is. step is the line's height. Draws only what starts left of clipRight.
void DrawReportLine(Canvas& canvas, std::string_view line, const ReportTable* table, int x0, int y, int step,
                    int clipRight);

// The width of eight cells of the current font, the unit result lines are laid out in.
int EightCells(Canvas& canvas);

// The character boundary of a line nearest to a position in cells, given where each byte stands
// (ReportLineCells).
std::size_t ByteAtCell(std::string_view line, const std::vector<int>& cells, double cell);

// Splits text at its line ends and where a line would pass maxWidth, never inside a double-byte
// character. Used for the cells of the two-factor screen.
std::string WrapText(Canvas& canvas, std::string_view text, int maxWidth);

}  // namespace kaldo
