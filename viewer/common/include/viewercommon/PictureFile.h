#pragma once
// The picture files and clipboard pictures of the 3D tools.
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "viewerkit/PictureRules.h"

namespace zx {

// The picture's pixels, rows from the top without padding, red, green, blue.
std::vector<std::uint8_t> PackedRgb(const QImage& picture);

// Writes the picture in the format, making its folder; says so and returns false when the file
// cannot be written. JPEG files take the writer's defaults.
bool WritePicture(const QImage& picture, const std::string& path, kit::PictureFormat format);

}  // namespace zx
