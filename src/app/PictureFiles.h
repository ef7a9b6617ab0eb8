#pragma once
// Graph pictures painted by Qt: images at a chosen resolution and PDF pages. The desktop program
// uses them directly; kaldo-batch loads them from the picture module on Qt's offscreen platform.
#include <optional>
#include <string>

#include <QImage>

#include "platform/Platform.h"

namespace kaldo {

// The picture drawn on a white image of scale times its size (scale 1 at 96 dots per inch):
// lines and text are drawn at that resolution, not enlarged from the small picture.
QImage RenderPicture(const Picture& picture, double scale);

// The picture as PNG bytes at dotsPerInch or a one-page PDF; nothing, with the reason, when it
// cannot be drawn or encoded.
std::optional<std::string> EncodePictureBytes(PictureFormat format, const Picture& picture, int dotsPerInch,
                                              std::string* why);

}  // namespace kaldo
