#pragma once
// A canvas that records an enhanced metafile for a 96-dpi screen as reference device, one logical
// unit per pixel. Pens, brushes and fonts are created only when a drawing needs a different one,
// so a graph of many markers in one colour stays a list of shapes. Text is measured with the file
// metrics (graphs/FileCanvasMetrics.h), as no device is at hand to measure it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace kaldo {

class EmfCanvas final : public Canvas {
public:
    // The header's bounds and frame cover (0, 0) to (width, height), both corners included.
    EmfCanvas(int width, int height);
    ~EmfCanvas() override;
    EmfCanvas(const EmfCanvas&) = delete;
    EmfCanvas& operator=(const EmfCanvas&) = delete;

    // Ends the recording and returns the file's bytes; drawing after it is not recorded, and
    // later calls return the same bytes. Throws std::bad_alloc when memory runs out.
    std::string Bytes();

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
    struct Pen {
        Color color;
        int width = 1;
        friend bool operator==(const Pen&, const Pen&) = default;
    };
    struct Font {
        int pointSize = 10;
        std::string face;
        friend bool operator==(const Font&, const Font&) = default;
    };
    // What the recorded device context has selected; a handle of 0 is a stock object.
    struct Selection {
        std::optional<Pen> pen;
        std::uint32_t penHandle = 0;
        bool brushKnown = false;
        std::optional<Color> brush;
        std::uint32_t brushHandle = 0;
        std::optional<Font> font;
        std::uint32_t fontHandle = 0;
        Color textColor = kBlack;
        std::uint32_t textAlign = 0;
    };
    enum Slot { kPenSlot, kBrushSlot, kFontSlot };

    void Append(char* record);
    void UsePen(const Pen& pen);
    void Use(const Pen& pen, std::optional<Color> brush);
    void UseFont();
    void Select(Slot slot, std::uint32_t handle);
    std::uint32_t& HandleOf(Selection& s, Slot slot);
    void Restore();

    struct Recording;
    std::unique_ptr<Recording> rec_;
    int width_, height_;
    Pen pen_;
    std::optional<Color> brush_;
    Font font_;
    Color textColor_ = kBlack;
    Selection selected_, saved_;
    bool clipped_ = false;
    std::string bytes_;
    bool finished_ = false;
};

}  // namespace kaldo
