/*
 * Tests the fixed-column text helpers: padding, cutting fields out of a line, writing and reading
 * numbers, splitting lines and changing extensions. The coordinate formatter is held against
 * snprintf over many values, since its digits must agree with printf's.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "viewerkit/TextFields.h"

using namespace zx::kit;

TEST(PadLeft10, SevenCharactersGetThreeBlanks) { EXPECT_EQ(PadLeft10("1.23456"), "   1.23456"); }
TEST(PadLeft10, ElevenCharactersStay) { EXPECT_EQ(PadLeft10("12345678901"), "12345678901"); }

TEST(PadRightMin20, OneCharacterGets19Blanks) { EXPECT_EQ(PadRightMin20("a"), "a" + std::string(19, ' ')); }
TEST(PadRightMin20, TwentyFiveStay) {
  const std::string t(25, 'x');
  EXPECT_EQ(PadRightMin20(t), t);
}
// The padding also has an upper bound: longer text loses what lies beyond 80 characters.
TEST(PadRightMin20, HundredIsCutTo80) { EXPECT_EQ(PadRightMin20(std::string(100, 'y')), std::string(80, 'y')); }

// Field takes a first and a last column, both counted from 1 and both included: 2 to 4 of "abcdef"
// is "bcd". Columns past the end give less text or none, and a single missing column reads as a
// blank.
TEST(Field, ShortLinesGiveShortSlices) {
  EXPECT_EQ(Field("abcdef", 2, 4), "bcd");
  EXPECT_EQ(Field("abc", 2, 10), "bc");
  EXPECT_EQ(Field("abc", 5, 10), "");
  EXPECT_EQ(ColumnChar("abc", 3), 'c');
  EXPECT_EQ(ColumnChar("abc", 4), ' ');
}

TEST(FormatCoord, FourDecimalsRightAligned) {
  EXPECT_EQ(FormatCoord(-1), "   -1.0000");
  EXPECT_EQ(FormatCoord(0), "    0.0000");
  EXPECT_EQ(FormatCoord(123456.5), "123456.5000");
  // A value that rounds to zero must not keep its minus sign.
  EXPECT_EQ(FormatCoord(-0.00001), "    0.0000");
}

// Printf's digits for every value: near ties (x.xxxx5), large, tiny and negative ones, and a
// sweep of values as coordinates hold them.
TEST(FormatCoord, AsPrintfWrites) {
  auto printf4 = [](double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s(buf);
    // snprintf writes "-0.0000" for small negative values, so the reference drops the sign the way
    // FormatCoord does.
    if (s == "-0.0000") s = "0.0000";
    return PadLeft10(s);
  };
  std::vector<double> values = {0.00005, -0.00005, 1.23455, 2.00015, 0.12345, -7.99995, 4999.99995, 1e9 + 0.3,
                                -1e-300, 0.5e-4, 3.0, -2.5};
  std::uint64_t seed = 12345;
  for (int k = 0; k < 200000; ++k) {
    // A fixed seed repeats the same values in each run. The top 53 bits divided by 2^53 lie in [0,
    // 1); less 0.5 and scaled, they cover -10 to 10 for every third value and -5000 to 5000 for
    // the rest.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    values.push_back((static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5) * (k % 3 == 0 ? 20 : 10000));
  }
  for (double v : values) {
    const std::string expected = printf4(v);
    ASSERT_EQ(FormatCoord(v), expected) << v;
    char into[10];
    // The buffer holds ten characters and no terminator, and the result tells whether the text
    // fitted. 1e9 + 0.3 needs 15 characters, so false is expected and the buffer is not looked at.
    ASSERT_EQ(FormatCoordInto(into, v), expected.size() == 10) << v;
    if (expected.size() == 10) {
      ASSERT_EQ(std::string(into, 10), expected) << v;
    }
  }
}

TEST(ReadFields, BlanksRemovedThenConverted) {
  // The 2 stands in column 12, outside the field, and must not be joined to the number when blanks
  // are removed.
  EXPECT_DOUBLE_EQ(ReadRealField("   1.5000  2", 1, 10), 1.5);
  EXPECT_EQ(ReadIntField(" 12", 1, 3), 12);
  EXPECT_THROW(ReadRealField("   abc", 1, 6), zx::ConversionError);
  // A blank field is an error, not zero.
  EXPECT_THROW(ReadIntField("   ", 1, 3), zx::ConversionError);
}

TEST(SplitLines, LikeATextBuffer) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // A line ending closes its line and opens no new one, so "a\n" is one line and "a\n\n" two.
  // JoinLines ends the last line as well, which makes the two functions fit together.
  EXPECT_EQ(SplitLines("a\n"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(SplitLines("a\n\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(SplitLines(""), (std::vector<std::string>{}));
  EXPECT_EQ(JoinLines({"a", ""}), "a\n\n");
}

TEST(ReplaceExtension, OnlyTheFileNamesExtension) {
  EXPECT_EQ(ReplaceExtension("C:\\Work.old\\water.xyz", ".mol"), "C:\\Work.old\\water.mol");
  EXPECT_EQ(ReplaceExtension("/tmp/a.b/water", ".mol"), "/tmp/a.b/water.mol");
  EXPECT_EQ(CutExtension("/calc/water.log"), "/calc/water");
}
