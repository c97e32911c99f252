#pragma once
// The signatures of the tool libraries' exports, in the entry convention. The main program's
// launcher calls each export through its type here, and each tool library checks its entry
// against it.
#include <cstdint>

#include "platform/ShortString.h"

namespace zx::exports {

using PresentFn = void (*)(ShortString& helpFile, ShortString& dataRoot, ShortString& results,
                           ShortString& presentation, std::uint8_t deleteOld,
                           std::uint8_t pictureReady, std::uint8_t print);
using KonstFn = void (*)(ShortString& mode, ShortString& helpFile, ShortString& dataRoot,
                         ShortString& results, ShortString& equil, ShortString& presentation,
                         std::int32_t unused, std::int32_t& row, std::int32_t& col,
                         std::uint8_t print);
using PlotyFn = void (*)(ShortString& result, ShortString& helpFile, ShortString& dataRoot,
                         ShortString& file, ShortString& results, ShortString& presentation,
                         std::int32_t& row, std::int32_t& col, std::uint8_t fromMenu,
                         std::uint8_t print);
using StaveniFn = void (*)(ShortString& helpFile, ShortString& dataRoot);
using ViewerFn = void (*)(ShortString& result, std::int32_t winVersionCode, ShortString& helpFile,
                          ShortString& dataRoot, ShortString& installRoot, ShortString& results,
                          ShortString& presentation, ShortString& adododer, std::uint8_t print);
using AviFn = void (*)(ShortString& result, std::int32_t winVersionCode, ShortString& helpFile,
                       ShortString& dataRoot, ShortString& installRoot, ShortString& results,
                       ShortString& presentation, ShortString& folder, ShortString& avi,
                       std::uint8_t print);
using UvisSimFn = void (*)(ShortString& result, ShortString& helpFile, ShortString& dataRoot,
                           ShortString& waves, ShortString& results, ShortString& presentation,
                           std::uint8_t print);
using EditaceDatFn = void (*)(ShortString& helpFile, ShortString& dataRoot, ShortString& results,
                              ShortString& presentation, std::int32_t& row, std::int32_t& col,
                              std::uint8_t print, std::uint8_t& changed);
// The picture composer: the picture's square side in pixels, the bitmap kind, and the two
// bytes it hands back (the user saved; the bitmaps are current).
using PresPictFn = void (*)(ShortString& helpFile, ShortString& dataRoot,
                            ShortString& presentation, std::int32_t outputSide,
                            std::uint8_t pixelFormat, std::uint8_t& pictureExists,
                            std::uint8_t& bitmapsCurrent);
// A new tool library's export: its type here, its pointer in the launcher's ToolExports, and
// a static_assert of its entry against the type in the library (as orbelin/Orbelin.cpp does).

}  // namespace zx::exports
