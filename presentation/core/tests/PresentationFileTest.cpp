#include "presentation/PictureModel.h"

#include <gtest/gtest.h>

namespace zx {
namespace {
TEST(PresentationFileTest, Placeholder) { SUCCEED(); }
}  // namespace
}  // namespace zx
