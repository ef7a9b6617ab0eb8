#include "graphs/SvgCanvas.h"

#include <charconv>

#include "graphs/FileCanvasMetrics.h"
#include "graphs/GraphFonts.h"
#include "text/Cp932.h"

namespace kaldo {

namespace {

// Numbers go through to_chars: no locale can turn them into "1,5" or "1 000".
void AppendInt(std::string& out, long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// A coordinate given in half units: 2x + 1 is the centre of pixel x.
void AppendHalf(std::string& out, long long twice) {
    if (twice < 0) {
        out += '-';
        twice = -twice;
    }
    AppendInt(out, twice / 2);
    if (twice % 2) out += ".5";
}

void AppendColor(std::string& out, Color c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '#';
    for (const std::uint8_t v : {c.r, c.g, c.b}) {
        out += kHex[v >> 4];
        out += kHex[v & 15];
    }
}

void AppendAttr(std::string& out, const char* name, long long value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendInt(out, value);
    out += '"';
}

void AppendHalfAttr(std::string& out, const char* name, long long twice) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendHalf(out, twice);
    out += '"';
}

long long Centre(int pixel) { return 2LL * pixel + 1; }

// The next code point of a UTF-8 text, or U+FFFD for a malformed sequence (which then takes one
// byte), so that overlong forms and surrogates never get through.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t cp = 0, min = 0;
    if ((lead & 0xE0) == 0xC0) length = 2, cp = lead & 0x1F, min = 0x80;
    else if ((lead & 0xF0) == 0xE0) length = 3, cp = lead & 0x0F, min = 0x800;
    else if ((lead & 0xF8) == 0xF0) length = 4, cp = lead & 0x07, min = 0x10000;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A family name as a quoted CSS string, so that a face the user typed cannot end the value.
std::string CssString(const std::string& utf8) {
    std::string quoted = "'";
    for (const char c : utf8) {
        if (c == '\'' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '\'';
    return quoted;
}

}  // namespace

void AppendXmlEscaped(std::string& out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        switch (cp) {
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            case '"': out += "&quot;"; continue;
            // Line breaks and tabs would be folded into spaces by the reader; say so outright.
            case '\t':
            case '\n':
            case '\r': out += ' '; continue;
            default: break;
        }
        // Controls (C0, DEL, C1) and the non-characters U+FFFE and U+FFFF are not XML text.
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xFFFE || cp == 0xFFFF) continue;
        AppendUtf8(out, cp);
    }
}

SvgCanvas::SvgCanvas(int width, int height) : width_(width), height_(height) {
    body_.reserve(kPieceBytes + kPieceSlack);
    SetPen(kBlack, 1);
    SetBrush(std::nullopt);
    SetFont(10, "");
}

void SvgCanvas::EndElement() {
    if (body_.size() < kPieceBytes) return;
    pieces_.push_back(std::move(body_));
    body_ = std::string();
    body_.reserve(kPieceBytes + kPieceSlack);
}

std::string SvgCanvas::Document() const {
    std::size_t size = body_.size() + 256;
    for (const std::string& piece : pieces_) size += piece.size();
    std::string doc;
    doc.reserve(size);
    doc +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    AppendAttr(doc, "width", width_);
    AppendAttr(doc, "height", height_);
    doc += " viewBox=\"0 0 ";
    AppendInt(doc, width_);
    doc += ' ';
    AppendInt(doc, height_);
    // Spaces inside labels ("%3d" counts) are kept as drawn.
    doc += "\" xml:space=\"preserve\">\n";
    for (const std::string& piece : pieces_) doc += piece;
    doc += body_;
    if (clipped_) doc += "</g>\n";
    doc += "</svg>\n";
    return doc;
}

void SvgCanvas::SetPen(Color color, int width) {
    // Graphs set the pen for every marker; the attribute text is made only when it changes.
    if (!stroke_.empty() && color == penColor_ && width == penWidth_) return;
    penColor_ = color;
    penWidth_ = width;
    stroke_ = " stroke=\"";
    AppendColor(stroke_, color);
    stroke_ += '"';
    // A zero width is the thinnest line, as on the screen; wider pens have round ends and joins.
    if (width > 1) {
        AppendAttr(stroke_, "stroke-width", width);
        stroke_ += " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    }
}

void SvgCanvas::SetBrush(std::optional<Color> color) {
    if (!fill_.empty() && color == brush_) return;
    brush_ = color;
    if (!color) {
        fill_ = " fill=\"none\"";
        return;
    }
    fill_ = " fill=\"";
    AppendColor(fill_, *color);
    fill_ += '"';
}

void SvgCanvas::Line(int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2) return;
    body_ += "<line";
    AppendHalfAttr(body_, "x1", Centre(x1));
    AppendHalfAttr(body_, "y1", Centre(y1));
    AppendHalfAttr(body_, "x2", Centre(x2));
    AppendHalfAttr(body_, "y2", Centre(y2));
    body_ += stroke_;
    body_ += "/>\n";
    EndElement();
}

void SvgCanvas::Outline(const Rect& r, const std::string& fill) {
    const Rect n = Normalized(r);
    if (n.Width() <= 0 || n.Height() <= 0) return;
    if (n.Width() == 1 || n.Height() == 1) {
        // Its outline would be a rect of no width, which SVG does not draw at all; the screen
        // and the metafile show such a box, the thin bar of a crowded histogram, as a line.
        FillRect(n, penColor_);
        return;
    }
    body_ += "<rect";
    AppendHalfAttr(body_, "x", Centre(n.left));
    AppendHalfAttr(body_, "y", Centre(n.top));
    AppendAttr(body_, "width", n.Width() - 1LL);
    AppendAttr(body_, "height", n.Height() - 1LL);
    body_ += fill;
    body_ += stroke_;
    body_ += "/>\n";
    EndElement();
}

void SvgCanvas::Rectangle(const Rect& r) { Outline(r, " fill=\"none\""); }

void SvgCanvas::Box(const Rect& r) { Outline(r, fill_); }

void SvgCanvas::FillRect(const Rect& r, Color color) {
    const Rect n = Normalized(r);
    if (n.Width() <= 0 || n.Height() <= 0) return;
    body_ += "<rect";
    AppendAttr(body_, "x", n.left);
    AppendAttr(body_, "y", n.top);
    AppendAttr(body_, "width", n.Width());
    AppendAttr(body_, "height", n.Height());
    body_ += " fill=\"";
    AppendColor(body_, color);
    body_ += "\"/>\n";
    EndElement();
}

void SvgCanvas::Ellipse(const Rect& r) {
    const Rect n = Normalized(r);
    if (n.Width() <= 0 || n.Height() <= 0) return;
    body_ += "<ellipse";
    AppendHalfAttr(body_, "cx", static_cast<long long>(n.left) + n.right);
    AppendHalfAttr(body_, "cy", static_cast<long long>(n.top) + n.bottom);
    AppendHalfAttr(body_, "rx", n.Width() - 1LL);
    AppendHalfAttr(body_, "ry", n.Height() - 1LL);
    body_ += fill_;
    body_ += stroke_;
    body_ += "/>\n";
    EndElement();
}

void SvgCanvas::Polyline(const std::vector<Point>& points) {
    if (points.size() < 2) return;
    body_ += "<polyline points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i) body_ += ' ';
        AppendHalf(body_, Centre(points[i].x));
        body_ += ',';
        AppendHalf(body_, Centre(points[i].y));
    }
    body_ += "\" fill=\"none\"";
    body_ += stroke_;
    body_ += "/>\n";
    EndElement();
}

void SvgCanvas::SetPixel(int x, int y, Color color) {
    body_ += "<rect";
    AppendAttr(body_, "x", x);
    AppendAttr(body_, "y", y);
    body_ += " width=\"1\" height=\"1\" fill=\"";
    AppendColor(body_, color);
    body_ += "\"/>\n";
    EndElement();
}

void SvgCanvas::SetFont(int pointSize, const std::string& face) {
    pointSize_ = FilePointSize(pointSize);
    font_ = " font-family=\"";
    AppendXmlEscaped(font_, CssString(GraphFontFamily(face)) + ", " + GraphGenericFamily(face));
    font_ += '"';
    AppendAttr(font_, "font-size", FileFontPixels(pointSize_));
}

void SvgCanvas::SetTextColor(Color color) { textColor_ = color; }

void SvgCanvas::Text(int x, int y, const std::string& text) {
    AlignedText(x, y, text, TextAlign::Left, TextVAlign::Top);
}

void SvgCanvas::AlignedText(int x, int y, const std::string& text, TextAlign h, TextVAlign v) {
    std::string content;
    AppendXmlEscaped(content, Cp932ToUtf8(text));
    if (content.empty()) return;
    // Many readers ignore dominant-baseline, so the baseline is placed here: the em box of a
    // Japanese font stands 0.88 em above its baseline and 0.12 em below it, and the file metrics
    // make the em box the text's height.
    const int em = FileFontPixels(pointSize_);
    const int ascent = (em * 88 + 50) / 100;
    body_ += "<text";
    AppendAttr(body_, "x", x);
    AppendAttr(body_, "y",
               v == TextVAlign::Top ? y + static_cast<long long>(ascent) : y - static_cast<long long>(em - ascent));
    body_ += font_;
    body_ += " fill=\"";
    AppendColor(body_, textColor_);
    body_ += '"';
    if (h == TextAlign::Center) body_ += " text-anchor=\"middle\"";
    else if (h == TextAlign::Right) body_ += " text-anchor=\"end\"";
    body_ += '>';
    body_ += content;
    body_ += "</text>\n";
    EndElement();
}

TextSize SvgCanvas::TextExtent(const std::string& text) { return FileTextExtent(pointSize_, text); }

int SvgCanvas::TextHeight() { return FileFontPixels(pointSize_); }

int SvgCanvas::AverageCharWidth() { return FileCharWidth(pointSize_); }

void SvgCanvas::SetClip(const Rect& r) {
    if (clipped_) body_ += "</g>\n";
    const Rect n = Normalized(r);
    ++clips_;
    body_ += "<clipPath id=\"clip";
    AppendInt(body_, clips_);
    body_ += "\"><rect";
    AppendAttr(body_, "x", n.left);
    AppendAttr(body_, "y", n.top);
    AppendAttr(body_, "width", n.Width());
    AppendAttr(body_, "height", n.Height());
    body_ += "/></clipPath>\n<g clip-path=\"url(#clip";
    AppendInt(body_, clips_);
    body_ += ")\">\n";
    EndElement();
    clipped_ = true;
}

void SvgCanvas::ClearClip() {
    if (!clipped_) return;
    body_ += "</g>\n";
    EndElement();
    clipped_ = false;
}

}  // namespace kaldo
