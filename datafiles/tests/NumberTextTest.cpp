/*
 * Checks how numbers become cell texts that fit a field of ten characters, and how texts are told
 * apart from numbers. The tables pair an input with its exact output for single values; the matrix
 * tests then apply the same rules to whole grids, where row 0 and column 0 hold names. Further
 * tests cover the blank and padding helpers, the read error messages, and FormatDigits with its
 * free number of digits. ScriptedMessages collects the message boxes so that tests can count and
 * inspect them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "datafiles/NumberText.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

TEST(FormatCellNumber, WritesTheNumberText) {
  // From 0.001 up to but not including 1000 a size is written plainly with five significant
  // digits, otherwise with an exponent and four. The form follows the value before rounding:
  // 999.995 is still below 1000 and gives "1000", while 1000 itself gives "1.000E+03".
  const struct { double value; const char* text; } cases[] = {
      {12345.678, "1.235E+04"}, {-12345.678, "-1.235E+04"}, {0.0001234, "1.234E-04"},
      {1.5, "1.5"},             {0, "0.000E+00"},           {0.001, "0.001"},
      {1000, "1.000E+03"},      {999.995, "1000"},          {0.0012345, "0.0012345"},
      {-0.5, "-0.5"},           {123.125, "123.13"},        {1234.5, "1.235E+03"},
      {0.00099999, "1.000E-03"}, {5e-4, "5.000E-04"},       {1e100, "1.000E+100"},
      {-0.0012345, "-0.0012345"}, {999.99, "999.99"},       {100, "100"},
      {0.10000, "0.1"},         {-2.5e-7, "-2.500E-07"},
      // A negative value with a three-digit exponent keeps three digits to fit the field.
      {-1.23456e-100, "-1.23E-100"}, {-5e200, "-5.00E+200"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCellNumber(c.value), c.text) << c.value;
  // One step below 0.001 already takes the exponent form, although the rounded text shows the
  // limit itself.
  EXPECT_EQ(FormatCellNumber(std::nextafter(0.001, 0.0)), "1.000E-03");
  EXPECT_EQ(FormatCellNumber(std::nextafter(1000.0, 0.0)), "1000");
}

TEST(FormatGeneral, FifteenDigits) {
  EXPECT_EQ(FormatGeneral(0.1, 15), "0.1");
  EXPECT_EQ(FormatGeneral(1.0 / 3.0, 15), "0.333333333333333");
  EXPECT_EQ(FormatGeneral(123456789012.0, 15), "123456789012");
  // The general form of printf would switch to an exponent here, below 0.0001; this one still
  // writes the zeros out.
  EXPECT_EQ(FormatGeneral(-2.5e-5, 15), "-0.000025");
  EXPECT_EQ(FormatGeneral(0, 15), "0");
}

TEST(NormalizeCellNumber, KeepsGeneralRangeTextAndRewritesTheRest) {
  // A text in the plain range is kept as written, blanks and exponent included, and only cut to
  // ten characters: "123.456789012" becomes "123.456789". Outside the range it is written anew.
  const struct { const char* in; const char* out; } cases[] = {
      {"0.0005", "5.000E-04"}, {"123.456789012", "123.456789"}, {"2000", "2.000E+03"},
      {"3.14159265358979", "3.14159265"}, {"1.5e-3", "1.5e-3"}, {" 12 ", " 12 "},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeCellNumber(c.in), c.out) << c.in;
  // A comma passes IsNumericCellText but does not convert, so the caller must be ready for the
  // exception.
  EXPECT_THROW(NormalizeCellNumber("1,5"), ConversionError);
}

TEST(IsNumericCellText, AcceptsOnlyNumberCharacters) {
  // Only the characters are looked at, not their order: an empty text and "+E." pass although
  // neither is a number.
  for (const char* t : {"", "   ", "1.5e-3", "-1,5", "+E."}) EXPECT_TRUE(IsNumericCellText(t)) << t;
  for (const char* t : {"n.d.", "1\t", "x", "1/2"}) EXPECT_FALSE(IsNumericCellText(t)) << t;
}

TEST(NormalizeMatrixCells, RewritesNumbersAndWarnsOnceAboutText) {
  ScriptedMessages script;
  TDataMatrix m = test::MatrixOf({
      {"", "", "", ""},
      {"row", "12345.678", "1e-31", "   "},  // names are not touched
      {"", "n.d.", "x", "1e-30"},
  });
  EXPECT_TRUE(NormalizeMatrixCells(m));
  EXPECT_EQ(m.Cell(1, 1), "1.235E+04");
  // Sizes below 1e-30 become "0"; 1e-30 itself is kept and written with an exponent. A blank cell
  // stays blank.
  EXPECT_EQ(m.Cell(2, 1), "0");
  EXPECT_EQ(m.Cell(3, 1), "   ");
  EXPECT_EQ(m.Cell(1, 2), "n.d.");
  EXPECT_EQ(m.Cell(3, 2), "1.000E-30");
  EXPECT_EQ(m.Cell(0, 1), "row");
  // Two cells hold text, yet the warning appears once for the whole grid.
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Text in data area,\ris not Zuba format");
  EXPECT_EQ(script.boxes()[0].icon, MsgIcon::Warning);
}

TEST(NormalizeMatrixCells, StopsAtACellThatIsNoNumber) {
  ScriptedMessages script;
  TDataMatrix m(3, 2);
  m.SetCell(1, 1, "2000");
  // Made up of number characters only, so it is not treated as text with a warning like "n.d.";
  // the conversion fails and throws.
  m.SetCell(2, 1, "1.2.3");
  EXPECT_THROW(NormalizeMatrixCells(m), ConversionError);
  EXPECT_EQ(m.Cell(1, 1), "2.000E+03");  // rewritten before the error stay rewritten
  EXPECT_TRUE(script.boxes().empty());
}

TEST(FitNumberField, CutsLongNumbersToTheSameNumber) {
  // Texts over ten characters are cut only where the number survives it. Cutting "123456789012"
  // would leave 1234567890 and cutting "1500000000e-8" would lose the exponent, so these are
  // written anew from their value. Text that is no number is simply cut at ten.
  const struct { const char* in; const char* out; } cases[] = {
      {"1.5", "1.5"},
      {"3.14159265358979", "3.14159265"},
      {"123456789012", "1.235E+11"},
      {"0000000000012", "12"},
      {"1500000000e-8", "15"},
      {"-1.2345E-100", "-1.23E-100"},
      {"a long piece of text", "a long pie"},
  };
  for (const auto& c : cases) EXPECT_EQ(FitNumberField(c.in), c.out) << c.in;
}

TEST(TextHelpers, StripPadAndRemove) {
  EXPECT_EQ(StripBlanks(" a b "), "ab");
  // StripBlanks looks at the first 80 characters only: after 80 blanks nothing is left, after 79
  // just one character. RemoveBlanks has no such limit, and a tab does not count as a blank for
  // StripBlanks.
  EXPECT_EQ(StripBlanks(std::string(80, ' ') + "tail"), "");
  EXPECT_EQ(StripBlanks(std::string(79, ' ') + "xy"), "x");
  EXPECT_EQ(RemoveBlanks(std::string(100, ' ') + "x y"), "xy");
  EXPECT_EQ(StripBlanks("a\tb"), "a\tb");
  EXPECT_EQ(PadRight10("abc"), "abc       ");
  EXPECT_EQ(PadRight10("12345678901"), "1234567890");
  EXPECT_EQ(PadRight20("pH"), "pH" + std::string(18, ' '));
}

TEST(ReadErrorText, BuildsEveryKind) {
  EXPECT_EQ(ReadErrorText(1, "pH   ", 3, "abc"), "Column pH       Row 3 >abc<");
  EXPECT_EQ(ReadErrorText(2, "", 12, "x"), "Row 12   >x<");
  EXPECT_EQ(ReadErrorText(3, "", 0, ""), "Data is not type of DBase III+");
  EXPECT_EQ(ReadErrorText(4, "", 0, ""), "First column in data is not name of object");
  EXPECT_EQ(ReadErrorText(5, "", 0, ""), "Format of data is not *.csv");
  EXPECT_EQ(ReadErrorText(6, "", 255, ""), "String is larger than 255");
  ScriptedMessages script;
  ShowReadError(2, "", 1, "q");
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].icon, MsgIcon::Error);
}


namespace zx {
namespace {

// The CSV pass takes a shortcut for plain decimal texts; it must give what the rule gives.
TEST(NormalizeCsvCells, ShortcutAgreesWithTheRule) {
  // The texts lie on both sides of 0.001 and 1000, or have many digits, signs, leading zeros or an
  // exponent, where a shortcut working on the text could differ from one working on the value.
  const char* texts[] = {"0.001",  "0.00099", "999.99", "1000", "-0.5", "123.456789012",
                         "12345678901234", "0.1234567890123456789012", "7", "-12.5",
                         "0.0000000000000000000015", "999.9999999999999", "100.10",
                         "1.5e-3", "+2", "00012", "-0"};
  // One row more than there are texts, as row 0 is for the column names; hence texts[r - 1] below.
  TDataMatrix m(2, static_cast<int>(std::size(texts)) + 1);
  for (int r = 1; r < m.RowCount(); ++r) m.SetCell(1, r, texts[r - 1]);
  EXPECT_FALSE(NormalizeCsvCells(m));
  for (int r = 1; r < m.RowCount(); ++r) {
    const double v = TextToFloat(texts[r - 1]);
    // The rule spelled out: convert, turn anything below 1e-30 into "0", otherwise write 15 digits
    // and normalize. So "-0" must come out as "0", without its sign.
    const std::string rule =
        std::fabs(v) < 1e-30 ? "0" : NormalizeCellNumber(FormatGeneral(v, 15));
    EXPECT_EQ(m.Cell(1, r), rule) << texts[r - 1];
  }
}

}  // namespace
}  // namespace zx

TEST(FormatDigits, GeneralAndExponentForms) {
  struct Case {
    double value;
    int digits;
    DigitsForm form;
    const char* text;
  };
  // In the General form the choice follows rounding, unlike FormatCellNumber: 9999.6 at four
  // digits rounds to 10000, needs five places and becomes "1E+04", while 1234.56 stays "1235".
  // General drops trailing zeros; Exponent keeps them, so -5 with two digits is "-5.0E+00".
  const Case cases[] = {
      {123456789.25, 5, DigitsForm::General, "1.2346E+08"},
      {-123456789.5, 4, DigitsForm::General, "-1.235E+08"},
      {0.25, 4, DigitsForm::General, "0.25"},
      {1e20, 4, DigitsForm::General, "1E+20"},
      {0.0000012346, 4, DigitsForm::General, "1.235E-06"},
      {0.000012346, 4, DigitsForm::General, "0.00001235"},
      {9999.6, 4, DigitsForm::General, "1E+04"},
      {1234.56, 4, DigitsForm::General, "1235"},
      {0, 4, DigitsForm::General, "0"},
      {1234.56, 2, DigitsForm::Exponent, "1.2E+03"},
      {1234.56, 3, DigitsForm::Exponent, "1.23E+03"},
      {1234.56, 4, DigitsForm::Exponent, "1.235E+03"},
      {0.012345, 3, DigitsForm::Exponent, "1.23E-02"},
      {-5, 2, DigitsForm::Exponent, "-5.0E+00"},
      {0, 3, DigitsForm::Exponent, "0.00E+00"},
      {1e-100, 2, DigitsForm::Exponent, "1.0E-100"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDigits(c.value, c.digits, c.form), c.text) << c.value << " " << c.digits;
}

}  // namespace
}  // namespace zx
