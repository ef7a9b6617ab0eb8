#pragma once
// PNG and PDF for a run without a window: the picture module installed with kaldo-batch paints
// them with the desktop program's painter.
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace kaldo {

// Encodes through the module, loaded on first use from beside the program or from the library
// folder it is installed with (never from a path the environment names); nothing, with the
// reason, when the module is missing or cannot draw.
std::optional<std::string> EncodePictureWithModule(PictureFormat format, const Picture& picture, int dotsPerInch,
                                                   std::string* why);

}  // namespace kaldo
