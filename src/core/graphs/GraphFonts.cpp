/*
 * Maps the CP932 face names the graphs store to installed font families. A face containing 明朝 goes
 * to the serif Noto face; one containing ゴシック, or an empty face, goes to the sans face.
 */
#include "graphs/GraphFonts.h"

#include "text/Cp932.h"

namespace kaldo {

namespace {
bool IsMincho(const std::string& face) { return face.find(KTEXT("明朝")) != std::string::npos; }
// An empty face counts as Gothic, so an unnamed font draws sans.
bool IsGothic(const std::string& face) { return face.find(KTEXT("ゴシック")) != std::string::npos || face.empty(); }
}  // namespace

std::string GraphFontFamily(const std::string& faceCp932) {
    // Mincho is tested first, so a name containing both words draws serif.
    if (IsMincho(faceCp932)) return "Noto Serif CJK JP";
    if (IsGothic(faceCp932)) return "Noto Sans CJK JP";
    // Any other name is only converted to UTF-8.
    return Cp932ToUtf8(faceCp932);
}

const char* GraphGenericFamily(const std::string& faceCp932) { return IsMincho(faceCp932) ? "serif" : "sans-serif"; }

const std::string& ReportFace() {
    static const std::string face = "Noto Sans Mono CJK JP";
    return face;
}

}  // namespace kaldo
