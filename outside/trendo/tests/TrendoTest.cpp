#include "trendo/Trendo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zx::trendo {
namespace {

TMatrix Padded(const std::vector<std::vector<double>>& rows) {
  const std::size_t n = rows.size();
  TMatrix m(n + 2, std::vector<double>(n + 2, -99));  // rows and columns 0 and n + 1 unused
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) m[i + 1][j + 1] = rows[i][j];
  return m;
}

TEST(Inver1, InvertsInPlaceAndFlagsSingularMatrices) {
  struct Case {
    std::vector<std::vector<double>> a, inverse;
    std::uint8_t error;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {{{4, 7}, {2, 6}}, {{0.6, -0.7}, {-0.2, 0.4}}, 0},
      {{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}, 1},                // models 1 and 2 hand over zeros
      {{{1, 2}, {2, 4}}, {{0.04, 0.08}, {0.08, 0.16}}, 1},    // rank one: a / 25
      {{{1, nan}, {0, 1}}, {{0, 0}, {0, 0}}, 1},
  };
  for (const Case& c : cases) {
    TMatrix m = Padded(c.a);
    std::uint8_t error = 7;
    Inver1(2, m, error);
    EXPECT_EQ(error, c.error);
    for (std::size_t i = 0; i < 2; ++i)
      for (std::size_t j = 0; j < 2; ++j) EXPECT_NEAR(m[i + 1][j + 1], c.inverse[i][j], 1e-12);
    EXPECT_EQ(m[0][0], -99);
    EXPECT_EQ(m[3][3], -99);
  }
}

}  // namespace
}  // namespace zx::trendo
