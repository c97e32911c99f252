// Code 11's alpha in the movie window follows the bond length.
#include <gtest/gtest.h>

#include "viewerscene/Scene.h"

namespace zx {
namespace {

TEST(MovieBondAlpha, FromTheLength) {
  struct Case {
    double d;
    float alpha;
  };
  for (const Case c : {Case{1.0, 1}, Case{1.4, 1}, Case{1.5, 0.5f / (0.0016f + 0.5f)}, Case{1.7, 1}, Case{2.7, 1.0f / 3},
                       Case{0.7, 1}}) {
    SCOPED_TRACE(c.d);
    EXPECT_NEAR(MovieBondAlpha(c.d), c.alpha, 1e-6);
  }
  EXPECT_LT(MovieBondAlpha(4.0), 0.02);
}

}  // namespace
}  // namespace zx
