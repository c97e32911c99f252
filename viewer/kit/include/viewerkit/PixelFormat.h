#pragma once
// The pixel-format request of every 3D tool: the descriptor fields chosen from the Windows
// version code and the kind of target. The GL layer of the platform turns it into a surface
// format.
#include <cstdint>

namespace zx::kit {

inline constexpr std::uint32_t kPfdDoubleBuffer = 0x01;
inline constexpr std::uint32_t kPfdDrawToWindow = 0x04;
inline constexpr std::uint32_t kPfdDrawToBitmap = 0x08;
inline constexpr std::uint32_t kPfdSupportGdi = 0x10;
inline constexpr std::uint32_t kPfdSupportOpenGL = 0x20;
inline constexpr std::uint32_t kPfdGenericFormat = 0x40;

inline constexpr std::uint8_t kPfdTypeRgba = 0;
inline constexpr std::uint8_t kPfdTypeColorIndex = 1;

struct PixelFormatRequest {
  std::uint16_t size = 40;
  std::uint16_t version = 1;
  std::uint32_t flags = 0;
  std::uint8_t pixelType = kPfdTypeRgba;
  std::uint8_t colorBits = 24;
  std::uint8_t depthBits = 24;
  std::uint8_t stencilBits = 8;
  std::uint8_t layerType = 0;  // main plane
};

// A window: drawn to the window with OpenGL support; codes below 6 (and 0, an unlisted
// version) also ask for the generic format, codes 6 and above for GDI support instead. Every
// code keeps OpenGL support. A bitmap: drawn to the bitmap with OpenGL support, whatever the
// code. Double buffering adds its flag.
std::uint32_t PixelFormatFlags(int winVersionCode, bool doubleBuffer, bool forWindow);

PixelFormatRequest MakePixelFormatRequest(int winVersionCode, bool doubleBuffer, bool colourIndex,
                                          bool forWindow);

// A request that an OpenGL context can be made for: OpenGL support and RGBA pixels.
bool PixelFormatUsable(const PixelFormatRequest& request);

}  // namespace zx::kit
