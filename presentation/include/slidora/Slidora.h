#pragma once
// Slidora: the presentation library and its entries.
#include <cstdint>

#include "platform/ShortString.h"

#define ZX_SLIDORA_EXPORT __attribute__((visibility("default")))

extern "C" {
// Opens the picture composer modally on "IntPresent.prs" of dataRoot + "Data/" + folder + "/"
// (read when pictureExists is 1, its pictures from the ".jpg" files when bitmapsCurrent is 0).
// On return "IntPresent.bmp" there holds the picture at outputSide; pictureExists is 1 when a
// description exists, bitmapsCurrent 1 when the user saved it.
ZX_SLIDORA_EXPORT void PresPict(zx::ShortString& helpFile, zx::ShortString& dataRoot,
                                zx::ShortString& presentationFolder, std::int32_t outputSide,
                                std::uint8_t pixelFormat, std::uint8_t& pictureExists,
                                std::uint8_t& bitmapsCurrent);
// Opens the page editor modally on the same folder: deleteOld 1 starts without the old
// picture, pictureReady 1 takes "IntPresent.bmp" as the page's picture, print 0 forbids
// printing. The results folder is not used.
ZX_SLIDORA_EXPORT void Present(zx::ShortString& helpFile, zx::ShortString& dataRoot,
                               zx::ShortString& results, zx::ShortString& presentationFolder,
                               std::uint8_t deleteOld, std::uint8_t pictureReady,
                               std::uint8_t print);
}
