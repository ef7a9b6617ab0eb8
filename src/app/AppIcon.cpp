#include "AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace kaldo {

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 64.0, size / 64.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x4e, 0x8c));
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 10, 44, 44));
        p.setBrush(QColor(0xe8, 0x6a, 0x1a));
        const double heights[] = {14, 26, 20, 34};
        for (int i = 0; i < 4; ++i) p.drawRect(QRectF(14 + i * 10, 50 - heights[i], 7, heights[i]));
        p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 2));
        p.drawLine(QPointF(12, 50), QPointF(52, 50));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace kaldo
