#pragma once
#include <QIcon>

namespace kaldo {
// The program's icon, drawn at run time so that no image plug-in is needed (the same picture
// as resources/kaldo.svg, which the desktop uses).
QIcon AppIcon();
}  // namespace kaldo
