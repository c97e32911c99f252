/*
 * Builds the pixel format request for an OpenGL window or bitmap and tests whether a request is
 * usable.
 */
#include "viewerkit/PixelFormat.h"

namespace zx::kit {

std::uint32_t PixelFormatFlags(int winVersionCode, bool doubleBuffer, bool forWindow) {
  std::uint32_t flags = kPfdSupportOpenGL;
  if (forWindow) {
    flags |= kPfdDrawToWindow;
    // Codes from 6 up ask for GDI support, lower ones for the generic format; bitmaps get neither.
    flags |= winVersionCode >= 6 ? kPfdSupportGdi : kPfdGenericFormat;
  } else {
    flags |= kPfdDrawToBitmap;
  }
  if (doubleBuffer) flags |= kPfdDoubleBuffer;
  return flags;
}

PixelFormatRequest MakePixelFormatRequest(int winVersionCode, bool doubleBuffer, bool colourIndex,
                                          bool forWindow) {
  PixelFormatRequest r;
  r.flags = PixelFormatFlags(winVersionCode, doubleBuffer, forWindow);
  r.pixelType = colourIndex ? kPfdTypeColorIndex : kPfdTypeRgba;
  return r;
}

// A colour index request can be built above but is refused here, as RGBA is required.
bool PixelFormatUsable(const PixelFormatRequest& request) {
  return (request.flags & kPfdSupportOpenGL) != 0 && request.pixelType == kPfdTypeRgba &&
         (request.flags & (kPfdDrawToWindow | kPfdDrawToBitmap)) != 0;
}

}  // namespace zx::kit
