#pragma once
// The core's canvas on a QPainter: a widget's viewport or a printer page.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QString>

#include "platform/Canvas.h"

namespace kaldo {

class QtCanvas : public Canvas {
public:
    // screenFont is the font for SetFont(0, ""): the sheet's own font.
    QtCanvas(QPainter& painter, int width, int height, const QFont& screenFont);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetPen(Color color, int width) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Rectangle(const Rect& r) override;
    void FillRect(const Rect& r, Color color) override;
    void SetFont(int pointSize, const std::string& face) override;
    void SetTextColor(Color color) override;
    void Text(int x, int y, const std::string& text) override;
    TextSize TextExtent(const std::string& text) override;
    int TextHeight() override { return metrics_.height(); }
    int AverageCharWidth() override { return metrics_.averageCharWidth(); }
    void SetClip(const Rect& r) override;
    void ClearClip() override;
    void SetBrush(std::optional<Color> color) override;
    void Box(const Rect& r) override;
    void Ellipse(const Rect& r) override;
    void Polyline(const std::vector<Point>& points) override;
    void SetPixel(int x, int y, Color color) override;

    // The program's text for Qt; ASCII, by far the most common, skips the converter.
    static QString ToQString(const std::string& cp932);
    // The font of the sheet and result window, and SetFont(0, "") of every target.
    static QFont SheetFont();

private:
    // Laid-out texts of the screen font: the sheet draws the same numbers frame after frame,
    // and laying them out again is most of the cost of a repaint.
    const QStaticText& Laid(const std::string& text);
    QString FontKey(const QFont& font) const;
    // Text is drawn with a pen of its own colour; the lines after it get the canvas's pen back.
    void UsePen() {
        if (textPen_) {
            painter_.setPen(pen_);
            textPen_ = false;
        }
    }
    // Antialiased lines centred on a pixel's middle cover that pixel, not half of two.
    qreal PixelCentre() const { return painter_.testRenderHint(QPainter::Antialiasing) ? 0.5 : 0.0; }

    QPainter& painter_;
    bool cache_;
    QString fontKey_;
    int width_, height_;
    QFont screenFont_;
    QFontMetrics metrics_;
    QColor textColor_ = Qt::black;
    QColor penColor_;
    QPen pen_;
    bool textPen_ = false;
    QBrush brush_ = Qt::NoBrush;
    bool clipped_ = false;
};

}  // namespace kaldo
