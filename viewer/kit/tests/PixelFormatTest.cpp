/*
 * Checks the pixel format request that is built from a version code, double buffering, colour
 * index mode and the drawing target. The flag word is compared bit for bit first, then the OpenGL
 * bit over a range of codes, and last the fixed descriptor fields.
 */
#include <gtest/gtest.h>

#include "viewerkit/PixelFormat.h"

namespace zx::kit {
namespace {

struct FlagCase {
  int code;
  bool doubleBuffer;
  bool forWindow;
  std::uint32_t flags;
};

// Double buffering adds 0x1, a window target 0x4 and an off-screen one 0x8, with 0x20 for OpenGL
// in all rows. The version code matters for windows: 6 and 7 add 0x10, the others 0x40.
// Off-screen, codes 1 and 6 give the same 0x28.
TEST(PixelFormat, FlagsByVersionCodeAndTarget) {
  const FlagCase cases[] = {
      {5, false, true, 0x64}, {5, true, true, 0x65}, {1, true, true, 0x65},
      {0, true, true, 0x65},  // an unlisted version
      {6, false, true, 0x34}, {6, true, true, 0x35}, {7, true, true, 0x35},
      {1, false, false, 0x28}, {6, false, false, 0x28}, {6, true, false, 0x29},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " double " << c.doubleBuffer
                                    << " window " << c.forWindow);
    EXPECT_EQ(PixelFormatFlags(c.code, c.doubleBuffer, c.forWindow), c.flags);
  }
}

TEST(PixelFormat, NoVersionCodeLosesOpenGLSupport) {
  // The range goes past the listed codes at both ends, so unknown versions are covered too.
  for (int code = -1; code <= 8; ++code)
    for (bool window : {false, true})
      for (bool dbl : {false, true}) {
        const PixelFormatRequest r = MakePixelFormatRequest(code, dbl, false, window);
        EXPECT_TRUE(r.flags & kPfdSupportOpenGL) << code;
        EXPECT_TRUE(PixelFormatUsable(r)) << code;
      }
}

TEST(PixelFormat, DescriptorFields) {
  const PixelFormatRequest r = MakePixelFormatRequest(3, true, false, true);
  EXPECT_EQ(r.size, 40);
  EXPECT_EQ(r.version, 1);
  EXPECT_EQ(r.colorBits, 24);
  EXPECT_EQ(r.depthBits, 24);
  EXPECT_EQ(r.stencilBits, 8);
  EXPECT_EQ(r.pixelType, kPfdTypeRgba);
  const PixelFormatRequest index = MakePixelFormatRequest(3, true, true, true);
  EXPECT_EQ(index.pixelType, kPfdTypeColorIndex);
  // The OpenGL flag alone is not enough: a colour index request counts as unusable.
  EXPECT_FALSE(PixelFormatUsable(index));
}

}  // namespace
}  // namespace zx::kit
