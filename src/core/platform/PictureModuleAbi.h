#pragma once
// The contract between kaldo-batch and its picture module, two builds of one source tree: the
// module's entry point takes the program's own Picture, so both must come from the same build.
#include <string>

#include "platform/Platform.h"

// Raised whenever Picture or the entry point changes.
#define KALDO_PICTURE_MODULE_ABI (1000 + static_cast<int>(sizeof(kaldo::Picture)))

// int kaldo_encode_picture(int abi, int format /* 0 PNG, 1 PDF */, const kaldo::Picture* picture,
//                          int dotsPerInch, std::string* bytes, std::string* why): 1 with the file's
// bytes, 0 with the reason.
using KaldoEncodePicture = int (*)(int, int, const kaldo::Picture*, int, std::string*, std::string*);
inline constexpr const char* kPictureModuleEntry = "kaldo_encode_picture";
inline constexpr const char* kPictureModuleName = "kaldo-picture.so";
