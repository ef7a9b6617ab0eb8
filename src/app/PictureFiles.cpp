/*
 * Draws a Picture through QtCanvas into either a raster image or a one-page A4 PDF. RenderPicture
 * paints on a white RGB32 image scaled by a factor. It tags the image at 96 dpi while painting and
 * at the scaled resolution afterwards. EncodePictureBytes first checks the picture and the
 * resolution. It then picks RenderPicture plus PNG encoding, or PaintPdf. Either way it writes
 * into an in-memory buffer and returns the bytes, or returns nothing with a reason.
 */
#include "PictureFiles.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "QtCanvas.h"

namespace kaldo {

namespace {

// Pictures are laid out at 96 dots per inch, as on a screen without scaling, so their point
// fonts have the size the graph was laid out for whatever resolution they are drawn at.
constexpr double kLayoutDpi = 96.0;
constexpr double kInchesPerMeter = 1 / 0.0254;

// For example, 96 dpi times about 39.37 inches per metre gives 3779.5, which rounds to 3780.
int DotsPerMeter(double dotsPerInch) { return static_cast<int>(std::lround(dotsPerInch * kInchesPerMeter)); }

bool Drawable(const Picture& picture) { return picture.draw && picture.width > 0 && picture.height > 0; }

// One page, landscape for a wide picture, the picture as large as the margins allow.
bool PaintPdf(QBuffer& buffer, const Picture& picture) {
    QPdfWriter writer(&buffer);
    writer.setCreator("KALDO");
    writer.setResolution(static_cast<int>(kLayoutDpi));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     picture.width > picture.height ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
    // The factor fits the whole picture inside the margins without distortion. The translate on
    // the next line then centres the unused space on the other axis.
    const double scale = std::min(double(page.width()) / picture.width, double(page.height()) / picture.height);
    painter.translate((page.width() - picture.width * scale) / 2, (page.height() - picture.height * scale) / 2);
    painter.scale(scale, scale);
    QtCanvas canvas(painter, picture.width, picture.height, QtCanvas::SheetFont());
    picture.draw(canvas);
    return painter.end();
}

}  // namespace

QImage RenderPicture(const Picture& picture, double scale) {
    QImage image(static_cast<int>(std::lround(picture.width * scale)),
                 static_cast<int>(std::lround(picture.height * scale)), QImage::Format_RGB32);
    // The image is null when a scaled side rounds to zero or the pixels cannot be allocated; the
    // caller reports that as a memory failure.
    if (image.isNull()) return image;
    // With this ratio the painter works in the picture's own units, so QtCanvas draws width x
    // height while every unit covers scale pixels.
    image.setDevicePixelRatio(scale);
    // While painting, the image reports 96 dpi, so point sizes and QtCanvas's resolution-keyed
    // text cache lay out as at scale 1.
    image.setDotsPerMeterX(DotsPerMeter(kLayoutDpi));
    image.setDotsPerMeterY(DotsPerMeter(kLayoutDpi));
    image.fill(Qt::white);
    {
        // The painter must end with this block, before the resolution is retagged and the image
        // returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QtCanvas canvas(painter, picture.width, picture.height, QtCanvas::SheetFont());
        picture.draw(canvas);
    }
    // A program that honours the resolution places the finer image at the picture's size.
    image.setDotsPerMeterX(DotsPerMeter(kLayoutDpi * scale));
    // For example, scale 3.125 (300 dpi) gives 300 × 39.37 = 11811 dots per metre.
    image.setDotsPerMeterY(DotsPerMeter(kLayoutDpi * scale));
    return image;
}

std::optional<std::string> EncodePictureBytes(PictureFormat format, const Picture& picture, int dotsPerInch,
                                              std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!Drawable(picture)) return fail("the picture is empty");
    // Accepted resolutions run from 1 to 1200 dpi inclusive.
    if (dotsPerInch < 1 || dotsPerInch > 1200) return fail("the resolution is out of range");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == PictureFormat::Png) {
        // For example, 300 dpi gives scale 3.125, so an 800x600 picture becomes a 2500x1875 image.
        const QImage image = RenderPicture(picture, dotsPerInch / kLayoutDpi);
        if (image.isNull()) return fail("there is not enough memory for the image");
        if (!image.save(&buffer, "PNG")) return fail("the PNG image could not be encoded");
    } else if (!PaintPdf(buffer, picture)) {
        return fail("the PDF page could not be drawn");
    }
    return bytes.toStdString();
}

}  // namespace kaldo
