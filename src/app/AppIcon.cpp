/*
 * Paints the program icon and the tool bar's pictures with QPainter at run time. Each picture is
 * drawn once on a fixed design grid, 64 units for the program icon and 16 for a tool glyph, and
 * scaled to every pixel size in its list; the pixmaps are gathered into one QIcon, from which Qt
 * picks a size. DrawGlyph holds one drawing per ToolGlyph, built from the Page and Lines helpers
 * and a few shared colours; ToolIcon only prepares each pixmap and calls it.
 */
#include "AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kaldo {

QIcon AppIcon() {
    QIcon icon;
    // Scaling by size/64 maps the design grid onto the pixmap: at 16 pixels the factor is 0.25, so
    // the 60-unit rounded square becomes 15 pixels.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        // A transparent fill lets the background show through around the rounded corners.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 64.0, size / 64.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x4e, 0x8c));
        // A blue rounded square from 2 to 62, a white panel inset to 10..54, then four orange bars
        // standing on the baseline at y 50.
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 10, 44, 44));
        p.setBrush(QColor(0xe8, 0x6a, 0x1a));
        const double heights[] = {14, 26, 20, 34};
        // Bar i starts at x 14 + 10i and rises by its height: bar 3 spans x 44..51 and y 16..50.
        for (int i = 0; i < 4; ++i) p.drawRect(QRectF(14 + i * 10, 50 - heights[i], 7, heights[i]));
        p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 2));
        // The axis is drawn after the bars so that it covers their feet.
        p.drawLine(QPointF(12, 50), QPointF(52, 50));
        // Painting must be ended before the pixmap is added to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

namespace {

const QColor kInk(0x33, 0x33, 0x33);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kBlue(0x1f, 0x4e, 0x8c);
const QColor kFolder(0xe8, 0xb0, 0x3a);

// A sheet of paper with a folded corner, its outline on the pixel grid.
void Page(QPainter& p, double left, double top, double right, double bottom) {
    // The top-right corner is cut 3 units in; the polyline then draws the fold's crease over the
    // filled shape.
    QPainterPath page;
    page.moveTo(left, top);
    page.lineTo(right - 3, top);
    page.lineTo(right, top + 3);
    page.lineTo(right, bottom);
    page.lineTo(left, bottom);
    page.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(right - 3, top), QPointF(right - 3, top + 3), QPointF(right, top + 3)}));
}

void Lines(QPainter& p, double left, double right, double top, int count) {
    for (int i = 0; i < count; ++i) p.drawLine(QPointF(left, top + 2 * i), QPointF(right, top + 2 * i));
}

void DrawGlyph(QPainter& p, ToolGlyph glyph) {
    // A 1-unit pen with mitred joins keeps corners square. Antialiasing stays off, except for the
    // round parts of Cut, About and Help, so straight edges stay sharp at 1x.
    QPen pen(kInk, 1);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    switch (glyph) {
        case ToolGlyph::New: Page(p, 3.5, 1.5, 12.5, 14.5); break;
        case ToolGlyph::Open: {
            // The darker back of the folder is drawn first; the lighter front flap then overlaps
            // it.
            p.setBrush(kFolder.darker(115));
            p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(5.5, 3.5), QPointF(6.5, 4.5), QPointF(12.5, 4.5),
                                     QPointF(12.5, 13.5), QPointF(1.5, 13.5)}));
            p.setBrush(kFolder);
            p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(14.5, 7.5), QPointF(12.5, 13.5), QPointF(1.5, 13.5)}));
            break;
        }
        case ToolGlyph::Save:
            p.setBrush(kBlue);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.setBrush(QColor(0xcc, 0xcc, 0xcc));
            p.drawRect(QRectF(3.5, 9.5, 9, 5));
            // fillRect draws with no pen, giving the disk's shutter slot as a solid block.
            p.fillRect(QRectF(9, 2, 2, 4), kInk);
            break;
        case ToolGlyph::Cut:
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(5, 10), QPointF(11, 1.5));
            p.drawLine(QPointF(11, 10), QPointF(5, 1.5));
            // Antialiasing is turned on only after the straight blades are drawn, so that only the
            // round handles are smoothed.
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(kBlue, 1.5));
            p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
            p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
            break;
        case ToolGlyph::Copy:
            Page(p, 1.5, 1.5, 9.5, 11.5);
            Page(p, 6.5, 4.5, 14.5, 14.5);
            Lines(p, 8.5, 12.5, 8.5, 3);
            break;
        case ToolGlyph::Paste:
            p.setBrush(QColor(0xb0, 0x7a, 0x3a));
            p.drawRect(QRectF(1.5, 2.5, 10, 12));
            p.setBrush(QColor(0xcc, 0xcc, 0xcc));
            p.drawRect(QRectF(4.5, 1.5, 4, 3));
            Page(p, 6.5, 6.5, 14.5, 14.5);
            Lines(p, 8.5, 12.5, 9.5, 3);
            break;
        case ToolGlyph::Print:
            Page(p, 4.5, 1.5, 11.5, 7.5);
            p.setBrush(QColor(0x99, 0x99, 0x99));
            p.drawRect(QRectF(1.5, 6.5, 13, 6));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4.5, 10.5, 7, 4));
            // A single green light on the printer body.
            p.fillRect(QRectF(12, 8, 1, 1), QColor(0x2e, 0xa0, 0x44));
            break;
        case ToolGlyph::About:
        // About and Help share the blue disc and white round-capped pen; About then draws an
        // upright stroke with a dot above it, and Help draws the hook made of two curves with a
        // dot below it.
        case ToolGlyph::Help: {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawEllipse(QRectF(1, 1, 14, 14));
            p.setPen(QPen(kPaper, 2, Qt::SolidLine, Qt::RoundCap));
            if (glyph == ToolGlyph::About) {
                p.drawLine(QPointF(8, 7), QPointF(8, 12));
                p.drawPoint(QPointF(8, 4.2));
            } else {
                QPainterPath hook;
                hook.moveTo(5.6, 6);
                hook.cubicTo(5.6, 3.2, 10.6, 3.2, 10.4, 6);
                hook.cubicTo(10.3, 7.8, 8, 7.6, 8, 9.6);
                p.setBrush(Qt::NoBrush);
                p.drawPath(hook);
                p.drawPoint(QPointF(8, 12.2));
            }
            break;
        }
    }
}

}  // namespace

QIcon ToolIcon(ToolGlyph glyph) {
    QIcon icon;
    // Scaling by size/16 doubles every coordinate at 32 pixels; the sizes drawn are 16, 24, 32 and
    // 48.
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.scale(size / 16.0, size / 16.0);
        DrawGlyph(p, glyph);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace kaldo
