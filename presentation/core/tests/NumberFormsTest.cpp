/*
 * Compares the number formatters with a table of expected texts, first in the starting locale and
 * then under locales with a decimal comma. Cases builds the table and ExpectForms runs it, so both
 * tests demand identical output. Further tests read fifteen-digit texts back through TextToFloat
 * and probe when axis labels switch to exponents. The locale test changes state of the whole
 * process and has to put it back before it ends.
 */
#include "presentation/NumberForms.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <locale>
#include <string>

#include "platform/Convert.h"

namespace zx {
namespace {

// One table row; the std::function lets formatters with extra arguments share the table with plain
// ones, and form only labels a failure.
struct FormCase {
  const char* form;
  std::function<std::string(double)> format;
  double value;
  const char* text;
};

std::vector<FormCase> Cases() {
  // The inner lambda copies d and e, because it is called after this function has returned.
  auto label = [](int d, bool e) { return [=](double v) { return FormatAxisLabel(v, d, e); }; };
  // Several rows sit at a switch of notation: 1e-5 stays "0.00001" while 1.5e-6 takes an exponent,
  // and 99999999.7 rounds up to a ninth digit in the 8-digit form and so becomes "1E08".
  return {
      {"15", FormatNumber15, 0, "0"},
      {"15", FormatNumber15, 1890, "1890"},
      {"15", FormatNumber15, 1890 - 1890 / 9.0, "1680"},
      {"15", FormatNumber15, 0 - 1890 / 19.0, "-99.4736842105263"},
      {"15", FormatNumber15, 1.0 / 3, "0.333333333333333"},
      {"15", FormatNumber15, 0.1, "0.1"},
      {"15", FormatNumber15, 1e-5, "0.00001"},
      {"15", FormatNumber15, 1.5e-6, "1.5E-6"},
      {"15", FormatNumber15, 123456789012345, "123456789012345"},
      {"15", FormatNumber15, 1e15, "1E15"},
      {"15", FormatNumber15, -2.5e-300, "-2.5E-300"},
      {"15", FormatNumber15, NAN, "NAN"},
      {"15", FormatNumber15, -INFINITY, "-INF"},
      {"8", FormatNumber8, 1.23456789e-7, "1.2345679E-07"},
      {"8", FormatNumber8, 12345.678912, "12345.679"},
      {"8", FormatNumber8, 3.14159265358979, "3.1415927"},
      {"8", FormatNumber8, 1e20, "1E20"},
      {"8", FormatNumber8, 99999999.7, "1E08"},
      {"readout", FormatReadout, 12.345, "12.3"},
      {"readout", FormatReadout, 1234, "1.23E3"},
      {"readout", FormatReadout, 0.000012, "0.000012"},
      {"readout", FormatReadout, -1e-6, "-1E-6"},
      {"exponent", [](double v) { return FormatExponent(v, 3, 2); }, 0.005, "5.00E-03"},
      {"exponent", [](double v) { return FormatExponent(v, 3, 2); }, -12345, "-1.23E+04"},
      {"exponent", [](double v) { return FormatExponent(v, 3, 2); }, 0, "0.00E+00"},
      {"exponent", [](double v) { return FormatExponent(v, 2, 2); }, 1e123, "1.0E+123"},
      {"label d=1", label(1, false), 7.4, "7"},
      {"label d=0", label(0, false), 1.23, "1.2"},
      {"label d=-4", label(-4, false), 0.5, "0.50000"},
      {"label d=-4", label(-4, false), -0.000001, "0.00000"},
      {"label d=6", label(6, false), 1.0 / 3, "0.333333"},
      {"label d=3", label(3, false), 1234567, "1.23E06"},
      {"label d=3 exp", label(3, true), 0.005, "5.00E-03"},
      {"label d=3 exp", label(3, true), 0.5, "5.00E-01"},
  };
}

void ExpectForms() {
  for (const auto& c : Cases()) EXPECT_EQ(c.format(c.value), c.text) << c.form << " " << c.value;
}

TEST(NumberFormsTest, FormsOfTheTable) { ExpectForms(); }

TEST(NumberFormsTest, PointWhateverTheLocale) {
  // A locale with a decimal comma for the C library (built from the system's sources when
  // they are there) and for the C++ streams.
  const std::string dir = ZX_TEST_TMP;
  const std::string cmd = "localedef -i cs_CZ -f UTF-8 " + dir + "/cs_CZ.UTF-8 >/dev/null 2>&1";
  const bool built = std::system(cmd.c_str()) == 0;
  // The C library looks here for the locale just built, so this has to precede setlocale.
  setenv("LOCPATH", dir.c_str(), 1);
  const bool cLocale = built && std::setlocale(LC_ALL, "cs_CZ.UTF-8") != nullptr;
  if (cLocale) {
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  }
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The locale object takes over the facet and deletes it. Having no name, this locale leaves the
  // C library's setting alone, so both commas are in force at once.
  const std::locale old = std::locale::global(std::locale(std::locale::classic(), new Comma));
  ExpectForms();
  // The constant has exactly fifteen significant digits, so the text must read back as the same
  // double.
  EXPECT_EQ(TextToFloat(FormatNumber15(-99.4736842105263)), -99.4736842105263);
  std::locale::global(old);
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  // Skipping comes last, so the checks with the C++ comma have run and the locales are restored.
  if (!cLocale) GTEST_SKIP() << "no cs_CZ locale sources: only the C++ locale was tried";
}

TEST(NumberFormsTest, FifteenDigitsReadBackToTheSameText) {
  std::uint64_t state = 12345;
  for (int i = 0; i < 2000; ++i) {
    // A fixed seed and unsigned arithmetic modulo 2^64 repeat the same values on each run.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The shift keeps the top 53 bits and the divisor is 2^53, which gives a value from 0 up to
    // but not including 1.
    const double mantissa = static_cast<double>(state >> 11) / 9007199254740992.0;
    // The powers of ten run from -20 to 19, and subtracting 0.5 yields both signs.
    const double v = (mantissa - 0.5) * std::pow(10.0, static_cast<int>(state % 40) - 20);
    const std::string text = FormatNumber15(v);
    const double back = TextToFloat(text);
    EXPECT_EQ(FormatNumber15(back), text);
    // Rounding to fifteen digits moves a value by at most 5e-15 of its size, so 1e-14 leaves some
    // room.
    EXPECT_LE(std::fabs(back - v), std::fabs(v) * 1e-14) << text;
  }
}

TEST(NumberFormsTest, ExponentForLabelsNearZero) {
  EXPECT_TRUE(AxisLabelsNeedExponent({-0.5, 0, 0.5}, 3));
  EXPECT_FALSE(AxisLabelsNeedExponent({-0.5, 0, 0.5}, 1));
  // For a second argument of 2 the switch lies between 0.0099 and 0.01, with 0.01 itself still
  // written plainly.
  EXPECT_FALSE(AxisLabelsNeedExponent({0.01, 2}, 2));
  EXPECT_TRUE(AxisLabelsNeedExponent({0.0099, 2}, 2));
}

}  // namespace
}  // namespace zx
