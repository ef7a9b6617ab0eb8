#pragma once
#include <QIcon>

namespace kaldo {
// The program's icon, drawn at run time so that no image plug-in is needed (the same picture
// as resources/kaldo.svg, which the desktop uses).
QIcon AppIcon();

// The tool bar's pictures, the program's own so that they mean the same on every desktop, with
// or without an icon theme. Drawn on a 16-unit grid at 16 and 32 pixels (1x and 2x screens).
enum class ToolGlyph { New, Open, Save, Cut, Copy, Paste, Print, About, Help };
QIcon ToolIcon(ToolGlyph glyph);
}  // namespace kaldo
