/*
 * Checks the conversion of text to numbers, the wording of its errors, the string limited to 255
 * characters and the conversion between UTF-8 and cp1250. The tests are independent of each other
 * and share no state.
 */
#include <gtest/gtest.h>

#include "platform/Convert.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/ShortString.h"

namespace zx {
namespace {

// Blanks around the number are accepted, and a value too small for a double, 1e-400, becomes 0.
// Its counterpart 1e400 is refused in the next test.
TEST(TextToFloat, AcceptsDecimalForms) {
  const struct { const char* text; double value; } cases[] = {
      {"1.5", 1.5},       {"  -2.25 ", -2.25}, {"+3", 3},       {".5", 0.5},
      {"5.", 5},          {"1.5e-3", 1.5e-3},  {"2E+02", 200},  {"1e-400", 0},
      {"-0", 0},          {"0001.250", 1.25},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TextToFloat(c.text), c.value) << c.text;
}

TEST(TextToFloat, RejectsWhatIsNoNumber) {
  for (const char* text : {"", "   ", "E", "+-", "1,5", "1.2.3", "n.d.", "1e", "1e+", "0x10",
                           "inf", "nan", "1e400", "1 5", "\t1"}) {
    EXPECT_FALSE(TryTextToFloat(text).has_value()) << text;
  }
  // The Try form reports failure by an empty result, this one by an exception. FAIL catches the
  // case that nothing is thrown.
  try {
    TextToFloat("1,5");
    FAIL();
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), "'1,5' is not a valid floating point value");
  }
}

TEST(TextToInt, ParsesAndRejects) {
  EXPECT_EQ(TextToInt(" 42 "), 42);
  EXPECT_EQ(TextToInt("-7"), -7);
  EXPECT_EQ(TextToInt("2147483647"), 2147483647);
  // Written as a difference because 2147483648 does not fit in an int, so the literal with a minus
  // would have a wider type.
  EXPECT_EQ(TextToInt("-2147483648"), -2147483647 - 1);
  for (const char* text : {"", "4 2", "2147483648", "1.0", "x", "-"})
    EXPECT_FALSE(TryTextToInt(text).has_value()) << text;
  try {
    TextToInt("abc");
    FAIL();
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
  }
}

// A conversion error quotes the text printably: a binary file's bytes never cut the message.
TEST(ConversionError, QuotesTheTextPrintably) {
  // The length is given because the text starts with a zero byte, at which a plain literal would
  // end.
  EXPECT_STREQ(IntConversionError(std::string("\0\x07\x1b", 3)).what(),
               "'\\x00\\x07\\x1B' is not a valid integer value");
  EXPECT_STREQ(FloatConversionError("1,5\r").what(), "'1,5\\x0D' is not a valid floating point value");
}

TEST(ShortString, KeepsAtMost255Characters) {
  ShortString s(std::string(300, 'x'));
  EXPECT_EQ(s.length, 255);
  EXPECT_EQ(s.str(), std::string(255, 'x'));
  s.assign("abc");
  EXPECT_EQ(s.view(), "abc");
}

TEST(Cp1250, RoundTripsCzechLetters) {
  const std::string utf8 = "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBEllu\xC5\xA5ou\xC4\x8Dk\xC3\xBD";
  const std::string cp = Utf8ToCp1250(utf8);
  // One byte a character: seven of the 17 take two bytes in UTF-8, which makes 24 there.
  EXPECT_EQ(cp.size(), 17u);
  EXPECT_EQ(Cp1250ToUtf8(cp), utf8);
  EXPECT_EQ(Utf8ToCp1250("\xE2\x82\xAC"), "\x80");   // the euro sign
  // The literal is split because a 'b' directly after \xAD would be read as another hex digit.
  EXPECT_EQ(Utf8ToCp1250("a\xE4\xB8\xAD" "b"), "a?b");  // no cp1250 form
}

}  // namespace
}  // namespace zx
