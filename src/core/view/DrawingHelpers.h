#pragma once
// Pieces of drawing shared by the windows of the view.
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

// Splits text at its line ends and where a line would pass maxWidth, never inside a double-byte
// character. Used for the cells of the two-factor screen.
std::string WrapText(Canvas& canvas, std::string_view text, int maxWidth);

}  // namespace kaldo
