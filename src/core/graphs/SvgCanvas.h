#pragma once
// A canvas that writes an SVG 1.1 document: one element per line, in drawing order, so that two
// files of the same graph compare line by line. Strokes run through pixel centres (x + 0.5), so a
// one-pixel pen covers exactly the pixels the window draws; fills, pixels and text stand on whole
// coordinates. Text is measured with the file metrics (graphs/FileCanvasMetrics.h) and stands on
// a baseline placed from them, as readers differ in what they make of SVG's baseline properties.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Canvas.h"

namespace kaldo {

class SvgCanvas final : public Canvas {
public:
    SvgCanvas(int width, int height);

    // The complete document (UTF-8); drawing may go on after it.
    std::string Document() const;

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    void SetPen(Color color, int width = 1) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Rectangle(const Rect& r) override;
    void FillRect(const Rect& r, Color color) override;

    void SetFont(int pointSize, const std::string& face) override;
    void SetTextColor(Color color) override;
    void Text(int x, int y, const std::string& text) override;
    TextSize TextExtent(const std::string& text) override;
    int TextHeight() override;
    int AverageCharWidth() override;

    void SetClip(const Rect& r) override;
    void ClearClip() override;

    void SetBrush(std::optional<Color> color) override;
    void Box(const Rect& r) override;
    void Ellipse(const Rect& r) override;
    void Polyline(const std::vector<Point>& points) override;
    void SetPixel(int x, int y, Color color) override;
    void AlignedText(int x, int y, const std::string& text, TextAlign h, TextVAlign v) override;

private:
    // Elements are written into pieces of about this size rather than one string: a file of
    // millions of bytes (a line per row of a large sheet) then never copies what it has written
    // as it grows, nor asks the system for ever larger blocks; Document() joins the pieces once.
    static constexpr std::size_t kPieceBytes = 64 * 1024, kPieceSlack = 4 * 1024;
    void Outline(const Rect& r, const std::string& fill);
    // Called after each element: starts a new piece once the current one is full.
    void EndElement();

    int width_, height_;
    std::vector<std::string> pieces_;  // full pieces, in order
    std::string body_;                 // the piece being written
    // Attribute text of the current pen, brush and font, made once when they change.
    std::string stroke_, fill_, font_;
    Color penColor_;
    int penWidth_ = 1;
    std::optional<Color> brush_;
    Color textColor_ = kBlack;
    int pointSize_ = 10;
    int clips_ = 0;
    bool clipped_ = false;
};

// Text as XML character data or attribute value: markup characters become references and
// characters XML cannot carry are left out. Input is UTF-8; malformed bytes become U+FFFD.
void AppendXmlEscaped(std::string& out, std::string_view utf8);

}  // namespace kaldo
