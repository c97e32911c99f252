#pragma once
// The picture files and clipboard pictures of the 3D tools.
#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewerkit/PictureRules.h"

namespace zx {

// The picture's pixels, rows from the top without padding, red, green, blue.
std::vector<std::uint8_t> PackedRgb(const QImage& picture);

// Writes the picture in the format, making its folder first when asked; says so and returns
// false when the file cannot be written. JPEG files take the writer's defaults.
bool WritePicture(const QImage& picture, const std::string& path, kit::PictureFormat format,
                  bool makeFolder = true);

// The save box of a picture file ("Image Save", bmp, jpg and gif), its name proposed from the
// molecule's `file`; nullopt on cancel.
std::optional<std::string> AskPictureFileName(const std::string& file, const char* defaultExt = "*.bmp");

// The picture in the file the save box names, in the format of its ending; true also on cancel.
bool SavePictureAs(const QImage& picture, const std::string& file, bool makeFolder = true);

// A window's square picture to its target: 1 the printer at the print square, 3 the
// presentation picture `presentationFile` (bmp), 5 a file named in the save box; the clipboard
// (any other target) is the copy's. False when it is not printed or its file is not written.
bool OutputSquarePicture(const QImage& square, int target, const kit::PrintSquare& print,
                         const std::string& presentationFile, const std::string& file, bool makeFolder = true);

}  // namespace zx
