#include "QtCanvas.h"

#include <algorithm>
#include <string_view>

#include "graphs/GraphFonts.h"
#include "text/Cp932.h"

namespace kaldo {

namespace {
QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }
}  // namespace

QtCanvas::QtCanvas(QPainter& painter, int width, int height, const QFont& screenFont)
    : painter_(painter),
      cache_(painter.device()->devType() == QInternal::Widget || painter.device()->devType() == QInternal::Image ||
             painter.device()->devType() == QInternal::Pixmap),
      width_(width),
      height_(height),
      screenFont_(screenFont),
      metrics_(screenFont, painter.device()) {
    painter_.setFont(screenFont_);
    fontKey_ = FontKey(screenFont_);
}

// A point size lays out differently on a screen and on an image of another resolution.
QString QtCanvas::FontKey(const QFont& font) const {
    return font.key() + QChar(1) + QString::number(painter_.device()->logicalDpiY());
}

const QStaticText& QtCanvas::Laid(const std::string& text) {
    static QHash<QString, QStaticText> cache;
    if (cache.size() > 50000) cache.clear();
    const QString key = fontKey_ + QChar(0) + QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    auto it = cache.find(key);
    if (it == cache.end()) {
        QStaticText laid(ToQString(text));
        laid.setTextFormat(Qt::PlainText);
        laid.setPerformanceHint(QStaticText::AggressiveCaching);
        laid.prepare(QTransform(), painter_.font());
        it = cache.insert(key, laid);
    }
    return *it;
}

QFont QtCanvas::SheetFont() {
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(12);
    return font;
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

void QtCanvas::SetPen(Color color, int width) {
    pen_ = QPen(ToQColor(color), width);
    // Wide pens end and join round, as the window system's do; a thin one covers its end pixels.
    if (width > 1) {
        pen_.setCapStyle(Qt::RoundCap);
        pen_.setJoinStyle(Qt::RoundJoin);
    }
    painter_.setPen(pen_);
    textPen_ = false;
}

void QtCanvas::Line(int x1, int y1, int x2, int y2) {
    UsePen();
    // The end point is not part of a thin line, as with the window system's lines.
    if (pen_.width() <= 1) {
        x2 += x2 > x1 ? -1 : x2 < x1 ? 1 : 0;
        y2 += y2 > y1 ? -1 : y2 < y1 ? 1 : 0;
    }
    const qreal o = PixelCentre();
    if (o == 0) painter_.drawLine(x1, y1, x2, y2);
    else painter_.drawLine(QLineF(x1 + o, y1 + o, x2 + o, y2 + o));
}

void QtCanvas::Rectangle(const Rect& r) {
    UsePen();
    painter_.setBrush(Qt::NoBrush);
    const qreal o = PixelCentre();
    if (o == 0) painter_.drawRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
    else painter_.drawRect(QRectF(r.left + o, r.top + o, r.Width() - 1, r.Height() - 1));
}

void QtCanvas::FillRect(const Rect& r, Color color) {
    painter_.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(color));
}

void QtCanvas::SetFont(int pointSize, const std::string& face) {
    QFont font = screenFont_;
    if (pointSize > 0) {
        // The stored names are the program's; the installed Japanese fonts draw them.
        font = QFont(QString::fromStdString(GraphFontFamily(face)));
        font.setStyleHint(GraphGenericFamily(face) == std::string_view("serif") ? QFont::Serif : QFont::SansSerif);
        font.setPointSize(pointSize);
    } else if (!face.empty()) {
        // A face without a size takes the screen font's size, as the result window does.
        font.setFamilies({QString::fromStdString(GraphFontFamily(face))});
    }
    // The reports are laid out for a fixed-pitch face.
    if (face == ReportFace()) {
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    }
    painter_.setFont(font);
    metrics_ = QFontMetrics(font, painter_.device());
    fontKey_ = FontKey(font);
}

void QtCanvas::SetTextColor(Color color) { textColor_ = ToQColor(color); }

void QtCanvas::Text(int x, int y, const std::string& text) {
    if (!textPen_ || penColor_ != textColor_) {
        painter_.setPen(textColor_);
        penColor_ = textColor_;
        textPen_ = true;
    }
    if (cache_) painter_.drawStaticText(x, y, Laid(text));
    else painter_.drawText(x, y + metrics_.ascent(), ToQString(text));
}

TextSize QtCanvas::TextExtent(const std::string& text) {
    if (cache_) return {static_cast<int>(Laid(text).size().width() + 0.5), metrics_.height()};
    return {metrics_.horizontalAdvance(ToQString(text)), metrics_.height()};
}

void QtCanvas::SetClip(const Rect& r) {
    painter_.setClipRect(QRect(r.left, r.top, r.Width(), r.Height()));
    clipped_ = true;
}

void QtCanvas::ClearClip() {
    if (clipped_) painter_.setClipping(false);
    clipped_ = false;
}

void QtCanvas::SetBrush(std::optional<Color> color) { brush_ = color ? QBrush(ToQColor(*color)) : QBrush(Qt::NoBrush); }

// Shapes cover [left, right) x [top, bottom) like the window system's: the outline runs through
// the middle of the first and the last pixel, a pen of width w centred on it.
void QtCanvas::Box(const Rect& r) {
    const Rect n = Normalized(r);
    // A thin outline in the fill's own colour covers exactly the rectangle's pixels: filled
    // directly, the 20000 markers of a large scatter plot paint in a fraction of the time.
    if (pen_.width() <= 1 && brush_.style() == Qt::SolidPattern && brush_.color() == pen_.color()) {
        painter_.fillRect(QRect(n.left, n.top, n.Width(), n.Height()), brush_.color());
        return;
    }
    UsePen();
    const qreal o = PixelCentre();
    painter_.setBrush(brush_);
    painter_.drawRect(QRectF(n.left + o, n.top + o, std::max(n.Width() - 1, 0), std::max(n.Height() - 1, 0)));
    painter_.setBrush(Qt::NoBrush);
}

void QtCanvas::Ellipse(const Rect& r) {
    UsePen();
    const Rect n = Normalized(r);
    const qreal o = PixelCentre();
    painter_.setBrush(brush_);
    painter_.drawEllipse(QRectF(n.left + o, n.top + o, std::max(n.Width() - 1, 0), std::max(n.Height() - 1, 0)));
    painter_.setBrush(Qt::NoBrush);
}

void QtCanvas::Polyline(const std::vector<Point>& points) {
    if (points.size() < 2) return;
    UsePen();
    const qreal o = PixelCentre();
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(points.size()));
    for (const Point& p : points) line << QPointF(p.x + o, p.y + o);
    painter_.drawPolyline(line);
}

void QtCanvas::SetPixel(int x, int y, Color color) { painter_.fillRect(QRect(x, y, 1, 1), ToQColor(color)); }

}  // namespace kaldo
