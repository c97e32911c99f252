#pragma once
// Number text: how a number is written into a data cell, and the test whether a cell holds one.
#include <string>
#include <string_view>

#include "datafiles/DataMatrix.h"

namespace zx {

// At most 10 characters: general form with 5 significant digits for 0.001 <= |x| < 1000,
// otherwise exponent form with 4 significant digits and at least two exponent digits
// ("1.235E+04", "0.000E+00"). Rounds half away from zero on the decimal expansion.
// A negative value with a three-digit exponent keeps 3 significant digits ("-1.23E-100").
std::string FormatCellNumber(double value);

// Fixed notation rounded to `digits` significant digits, trailing zeros removed (the general
// form above with another digit count; no 10-character cut).
std::string FormatGeneral(double value, int digits);

// The forms of the editor's block tools, rounded as the cell form rounds, at least two exponent
// digits with their sign. General: fixed notation when the rounded value's first digit stands
// at 10^x with -5 <= x < digits, else exponent notation; trailing zeros dropped in both
// ("1.2346E+08", "0.25", "1E+20"). Exponent: always exponent notation with exactly `digits`
// significant digits ("1.23E-02", "0.00E+00").
enum class DigitsForm { General, Exponent };
std::string FormatDigits(double value, int digits, DigitsForm form);

// The text itself (cut to 10) when its value lies in the general range, else the exponent form
// of its value. Throws ConversionError when the text is no number.
std::string NormalizeCellNumber(std::string_view text);

// True when every character is a blank, a digit, 'E', 'e', '+', ',', '-' or '.'.
bool IsNumericCellText(std::string_view text);

// The warning of the normalising passes when a data cell held text.
inline constexpr const char* kTextInDataArea = "Text in data area,\ris not Zuba format";

// Rewrites every numeric data cell (rows 1.., columns 1..) as number text; magnitudes below
// 1e-30 become "0". Returns true (after one warning box) when some cell held other text.
// Throws ConversionError at a numeric-looking cell that is no number.
bool NormalizeMatrixCells(TDataMatrix& matrix);

// The same pass as the CSV reader runs it: values are kept as NormalizeCellNumber of their
// 15-digit general form instead of being rounded to 5 digits. No box is shown; returns whether
// text was found.
bool NormalizeCsvCells(TDataMatrix& matrix);

// A cell text fitted to a 10-character number field: texts that fit stay as they are; a longer
// number is written as NormalizeCellNumber of its 15-digit general form, so the cut text is the
// same number to the field's precision; a longer text that is no number is cut.
std::string FitNumberField(std::string_view cell);

}  // namespace zx
