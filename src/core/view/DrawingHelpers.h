#pragma once
// Pieces of drawing shared by the windows of the view.
#include <string>
#include <string_view>

#include "platform/Canvas.h"

namespace kaldo {

// The grey band over the top 20 pixels that tells which keys do what.
void DrawHintStrip(Canvas& canvas, const std::string& text);

// One line of result text with its tabs expanded: ten stops every 8 average character widths
// from x0, then steps of 8 widths. Returns nothing; draws only what lies left of clipRight.
void DrawTabbedLine(Canvas& canvas, std::string_view line, int x0, int y, int clipRight);

// Splits text at its line ends and where a line would pass maxWidth, never inside a double-byte
// character. Used for the cells of the two-factor screen.
std::string WrapText(Canvas& canvas, std::string_view text, int maxWidth);

}  // namespace kaldo
