#pragma once
// A canvas that remembers what was drawn, with simple fixed metrics: every byte is 8 units wide
// and a line is 16 high (the printer variant scales both).
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace kaldo::test {

class RecordingCanvas : public Canvas {
public:
    struct TextOp { int x, y; std::string text; Color color; int pointSize; };
    struct FillOp { Rect rect; Color color; };
    struct LineOp { int x1, y1, x2, y2; Color color; };

    RecordingCanvas(int width, int height, int scale = 1) : width_(width), height_(height), scale_(scale) {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetPen(Color color, int) override { pen_ = color; }
    void Line(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2, pen_}); }
    void Rectangle(const Rect&) override {}
    void FillRect(const Rect& r, Color color) override { fills.push_back({r, color}); }
    void SetFont(int pointSize, const std::string& face) override { pointSize_ = pointSize; lastFace = face; }
    void SetTextColor(Color color) override { textColor_ = color; }
    void Text(int x, int y, const std::string& text) override { texts.push_back({x, y, text, textColor_, pointSize_}); }
    TextSize TextExtent(const std::string& text) override {
        return {static_cast<int>(text.size()) * 8 * scale_, 16 * scale_};
    }
    int TextHeight() override { return 16 * scale_; }
    int AverageCharWidth() override { return 8 * scale_; }
    void SetClip(const Rect&) override {}
    void ClearClip() override {}

    const TextOp* FindText(const std::string& text) const {
        for (const auto& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }

    std::vector<TextOp> texts;
    std::vector<FillOp> fills;
    std::vector<LineOp> lines;
    std::string lastFace;

private:
    int width_, height_, scale_;
    Color pen_{}, textColor_{};
    int pointSize_ = 0;
};

}  // namespace kaldo::test
