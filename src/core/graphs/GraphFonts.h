#pragma once
// The graphs keep the font names the user chose ("ＭＳ ゴシック", "ＭＳ 明朝"); here they become the
// Japanese fonts installed on this system, which every drawing target asks fontconfig for.
#include <string>

namespace kaldo {

// The family (UTF-8) to draw a stored face (CP932) with: the Gothic and Mincho faces map to the
// Noto CJK sans and serif faces; any other name is passed on as it is.
std::string GraphFontFamily(const std::string& faceCp932);
// The generic family of a stored face for formats that name a fallback ("sans-serif" or "serif").
const char* GraphGenericFamily(const std::string& faceCp932);

// The fixed-pitch face reports are drawn in, on the screen (SetFont(0, face): the screen's size)
// and on paper.
const std::string& ReportFace();

}  // namespace kaldo
