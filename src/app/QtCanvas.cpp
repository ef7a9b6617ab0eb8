#include "QtCanvas.h"

#include "text/Cp932.h"

namespace kaldo {

namespace {
QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }
}  // namespace

QtCanvas::QtCanvas(QPainter& painter, int width, int height, const QFont& screenFont)
    : painter_(painter), width_(width), height_(height), screenFont_(screenFont),
      metrics_(screenFont, painter.device()) {
    painter_.setFont(screenFont_);
}

QString QtCanvas::ToQString(const std::string& cp932) {
    bool ascii = true;
    for (unsigned char c : cp932)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return QString::fromLatin1(cp932.data(), static_cast<qsizetype>(cp932.size()));
    const std::string utf8 = Cp932ToUtf8(cp932);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void QtCanvas::SetPen(Color color, int width) { painter_.setPen(QPen(ToQColor(color), width)); }

void QtCanvas::Line(int x1, int y1, int x2, int y2) {
    // The end point is not part of the line, as with the window system's lines.
    const int dx = x2 > x1 ? -1 : x2 < x1 ? 1 : 0;
    const int dy = y2 > y1 ? -1 : y2 < y1 ? 1 : 0;
    painter_.drawLine(x1, y1, x2 + dx, y2 + dy);
}

void QtCanvas::Rectangle(const Rect& r) {
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
}

void QtCanvas::FillRect(const Rect& r, Color color) {
    painter_.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(color));
}

void QtCanvas::SetFont(int pointSize, const std::string& face) {
    QFont font = screenFont_;
    if (pointSize > 0) {
        font = QFont(ToQString(face));
        font.setPointSize(pointSize);
    }
    painter_.setFont(font);
    metrics_ = QFontMetrics(font, painter_.device());
}

void QtCanvas::SetTextColor(Color color) { textColor_ = ToQColor(color); }

void QtCanvas::Text(int x, int y, const std::string& text) {
    painter_.setPen(textColor_);
    painter_.drawText(x, y + metrics_.ascent(), ToQString(text));
}

TextSize QtCanvas::TextExtent(const std::string& text) {
    return {metrics_.horizontalAdvance(ToQString(text)), metrics_.height()};
}

void QtCanvas::SetClip(const Rect& r) { painter_.setClipRect(QRect(r.left, r.top, r.Width(), r.Height())); }

void QtCanvas::ClearClip() { painter_.setClipping(false); }

}  // namespace kaldo
