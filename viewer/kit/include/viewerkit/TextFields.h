#pragma once
// Fixed-column text fields of the viewer: columns count from 1, lines from 0.
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/DataFile.h"
#include "datafiles/Paths.h"

namespace zx::kit {

// The text with blanks added in front until it has at least 10 characters.
std::string PadLeft10(std::string_view text);
// Blanks in front until the text has at least `width` characters.
std::string PadLeft(std::string_view text, std::size_t width);
// The first 80 characters of the text, with blanks behind until it has at least 20.
std::string PadRightMin20(std::string_view text);

// Columns from..to (1-based, inclusive) of a line; shorter or empty when the line is short.
std::string_view Field(std::string_view line, int from, int to);
// The character in column `col`, or a blank when the line is shorter.
char ColumnChar(std::string_view line, int col);

// A real in fixed notation with 4 decimals, right-aligned in at least 10 characters.
std::string FormatCoord(double value);
// The same into exactly 10 characters; false (out unchanged) when it needs more.
bool FormatCoordInto(char* out, double value);

// Numeric fields: blanks removed (StripBlanks), then converted; throw zx::ConversionError.
double ReadRealField(std::string_view line, int from, int to);
int ReadIntField(std::string_view line, int from, int to);

// Splits text into lines the way a text buffer loads a file: CR LF, LF and CR end a line; a
// line break at the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);
// Every line followed by "\n" (the inverse of SplitLines).
std::string JoinLines(const std::vector<std::string>& lines);

// Whole files as the data kernel reads and writes them: a missing or unreadable file reads as
// empty (the viewer's convention); a write that fails returns false.
using zx::ReadWholeFile;
using zx::WriteWholeFile;

using zx::CutExtension;
using zx::ReplaceExtension;

}  // namespace zx::kit
