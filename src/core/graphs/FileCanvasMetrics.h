#pragma once
// Text metrics of the file canvases. A file is not measured: its reference device is a 96-dpi
// screen, a character cell is as high as the font's pixel size and half as wide, and a double-byte
// character takes two cells, so a layout comes out the same on every machine.
#include <algorithm>
#include <string>

#include "platform/Canvas.h"

namespace kaldo {

// Point sizes beyond this are taken as this, so that no size overflows a coordinate.
inline constexpr int kMaxFilePointSize = 1000;

inline int FilePointSize(int pointSize) { return std::clamp(pointSize, 1, kMaxFilePointSize); }
// round(pt * 96 / 72)
inline int FileFontPixels(int pointSize) { return (FilePointSize(pointSize) * 4 + 1) / 3; }
inline int FileCharWidth(int pointSize) { return FileFontPixels(pointSize) / 2; }
inline TextSize FileTextExtent(int pointSize, const std::string& textCp932) {
    const long long width = static_cast<long long>(FileCharWidth(pointSize)) * static_cast<long long>(textCp932.size());
    return {static_cast<int>(std::min<long long>(width, 1 << 30)), FileFontPixels(pointSize)};
}

}  // namespace kaldo
