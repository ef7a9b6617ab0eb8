/*
 * Implements Canvas for tests by adding each text, fill, line, box, ellipse and pixel call to a
 * public vector that tests read directly. Size queries are answered from fixed metrics. Pen,
 * brush, text colour, point size and face are kept as current state and copied into each record at
 * the time of the call, so a test sees the settings that were in force for each item drawn.
 */
#pragma once
// A canvas that remembers what was drawn, with simple fixed metrics: every byte is 8 units wide
// and a line is 16 high (the printer variant scales both).
#include <optional>
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace kaldo::test {

class RecordingCanvas : public Canvas {
public:
    struct TextOp {
        int x, y;
        std::string text;
        Color color;
        int pointSize;
        std::string face;
    };
    struct FillOp {
        Rect rect;
        Color color;
    };
    struct LineOp {
        int x1, y1, x2, y2;
        Color color;
    };
    struct ShapeOp {
        Rect rect;
        Color pen;
        std::optional<Color> brush;
        bool ellipse;
    };

    // scale multiplies every measured size: at scale 2 a 3-byte string measures 3 * 8 * 2 = 48 by
    // 32.
    RecordingCanvas(int width, int height, int scale = 1) : width_(width), height_(height), scale_(scale) {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetPen(Color color, int) override { pen_ = color; }
    void Line(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2, pen_}); }
    // Outlines, clip rectangles and clip clearing leave no record, so nothing about them can be
    // checked.
    void Rectangle(const Rect&) override {}
    void FillRect(const Rect& r, Color color) override { fills.push_back({r, color}); }
    void SetFont(int pointSize, const std::string& face) override {
        pointSize_ = pointSize;
        lastFace = face;
    }
    void SetTextColor(Color color) override { textColor_ = color; }
    void Text(int x, int y, const std::string& text) override {
        texts.push_back({x, y, text, textColor_, pointSize_, lastFace});
    }
    TextSize TextExtent(const std::string& text) override {
        // Width counts bytes, not characters, so a two-byte character measures 16 units at scale
        // 1.
        return {static_cast<int>(text.size()) * 8 * scale_, 16 * scale_};
    }
    int TextHeight() override { return 16 * scale_; }
    int AverageCharWidth() override { return 8 * scale_; }
    void SetClip(const Rect&) override {}
    void ClearClip() override {}
    void SetBrush(std::optional<Color> color) override { brush_ = color; }
    // Box and Ellipse record the rectangle after Normalized, with the current pen and brush; the
    // last field tells which of the two drew it.
    void Box(const Rect& r) override { shapes.push_back({Normalized(r), pen_, brush_, false}); }
    void Ellipse(const Rect& r) override { shapes.push_back({Normalized(r), pen_, brush_, true}); }
    // A polyline of n points becomes n - 1 line records in order. A single point or an empty list
    // records nothing.
    void Polyline(const std::vector<Point>& points) override {
        for (std::size_t i = 1; i < points.size(); ++i)
            lines.push_back({points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, pen_});
    }
    // A pixel is stored as a fill from (x, y) to (x + 1, y + 1) in its own vector, apart from real
    // fills.
    void SetPixel(int x, int y, Color color) override { pixels.push_back({{x, y, x + 1, y + 1}, color}); }

    // Returns the first record whose text matches exactly, or nullptr. The pointer becomes invalid
    // once texts grows.
    const TextOp* FindText(const std::string& text) const {
        for (const auto& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }

    std::vector<TextOp> texts;
    std::vector<FillOp> fills;
    std::vector<LineOp> lines;
    std::vector<ShapeOp> shapes;
    std::vector<FillOp> pixels;
    // Holds the face from the latest SetFont, which is also stamped into every later text record.
    std::string lastFace;

private:
    int width_, height_, scale_;
    // Value-initialized until the first SetPen or SetTextColor, so records drawn before either
    // call carry the default Color.
    Color pen_{}, textColor_{};
    std::optional<Color> brush_;
    int pointSize_ = 0;
};

}  // namespace kaldo::test
