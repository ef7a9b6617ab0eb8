#pragma once
// Graph files the face paints (PNG, PDF), written like every other file of the program.
#include <string>

#include "platform/Platform.h"

namespace kaldo {

// The resolutions a graph is saved at as PNG; 96 draws it at its own 600 x 450 pixels.
inline constexpr int kPictureResolutions[] = {96, 150, 300, 600};

// Encodes the picture through the face and replaces the file with it only once it is complete:
// an empty string on success, otherwise the reason (UTF-8).
std::string WritePictureFile(IPlatform& platform, const std::string& path, PictureFormat format, const Picture& picture,
                             int dotsPerInch);

}  // namespace kaldo
