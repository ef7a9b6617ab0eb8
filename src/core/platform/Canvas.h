#pragma once
// The drawing surface the core paints on: the screen, a printer page, or a recording in tests.
// Text is CP932; coordinates are device units with the origin at the top left.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kaldo {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kLightGrey{192, 192, 192};
inline constexpr Color kDarkGrey{128, 128, 128};

// right and bottom are exclusive, as in the window system's rectangles.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct TextSize {
    int cx = 0, cy = 0;
};

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Which part of a text stands at the given x, and whether its top or bottom stands at y.
enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Bottom };

class Canvas {
public:
    virtual ~Canvas() = default;

    // The drawable area (client area or printable page).
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    virtual void SetPen(Color color, int width = 1) = 0;
    // A line from (x1, y1) up to but not including (x2, y2).
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // The outline of r with the pen.
    virtual void Rectangle(const Rect& r) = 0;
    virtual void FillRect(const Rect& r, Color color) = 0;

    // A point size and face name (CP932); an empty face is the device's default font.
    virtual void SetFont(int pointSize, const std::string& face) = 0;
    virtual void SetTextColor(Color color) = 0;
    // Text with its top left at (x, y), on a transparent background.
    virtual void Text(int x, int y, const std::string& text) = 0;
    virtual TextSize TextExtent(const std::string& text) = 0;
    virtual int TextHeight() = 0;
    virtual int AverageCharWidth() = 0;

    virtual void SetClip(const Rect& r) = 0;
    virtual void ClearClip() = 0;

    // ---- graph primitives: the graphs draw with these and the members above, so the window, the
    // printer and every file format get the same picture.
    // The brush that fills Box and Ellipse; nullopt leaves them hollow.
    virtual void SetBrush(std::optional<Color> color) = 0;
    // A rectangle outlined with the pen and filled with the brush; right and bottom exclusive.
    // Corners may come in any order.
    virtual void Box(const Rect& r) = 0;
    // The ellipse inscribed in r, outlined with the pen and filled with the brush.
    virtual void Ellipse(const Rect& r) = 0;
    // Connected segments through every point, the last one included, with the pen.
    virtual void Polyline(const std::vector<Point>& points) = 0;
    virtual void SetPixel(int x, int y, Color color) = 0;
    // Text placed by its alignment at (x, y), in the text colour, on a transparent background.
    virtual void AlignedText(int x, int y, const std::string& text, TextAlign h, TextVAlign v) {
        const TextSize size = TextExtent(text);
        if (h == TextAlign::Center) x -= size.cx / 2;
        else if (h == TextAlign::Right) x -= size.cx;
        if (v == TextVAlign::Bottom) y -= size.cy;
        Text(x, y, text);
    }
};

// The rectangle with its corners ordered (left <= right, top <= bottom).
inline Rect Normalized(const Rect& r) {
    return {r.left < r.right ? r.left : r.right, r.top < r.bottom ? r.top : r.bottom,
            r.left < r.right ? r.right : r.left, r.top < r.bottom ? r.bottom : r.top};
}

}  // namespace kaldo
