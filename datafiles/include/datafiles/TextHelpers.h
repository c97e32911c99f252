#pragma once
// Helpers for fixed-width text fields. Only the blank (character 32) counts as a blank.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"  // PrintableText

namespace zx {

// The first 80 characters without any blank.
std::string StripBlanks(std::string_view text);
// The whole text without any blank.
std::string RemoveBlanks(std::string_view text);
// Exactly 10 (20) characters: the first 80 characters padded with blanks or cut.
std::string PadRight10(std::string_view text);
std::string PadRight20(std::string_view text);
// Exactly `width` characters, padded with blanks on the right or cut.
std::string PadRight(std::string_view text, std::size_t width);

// Lines of a text; CR LF, LF or CR end a line. A final line end adds no empty line.
std::vector<std::string> SplitTextLines(std::string_view text);
// The same lines as views into the text.
std::vector<std::string_view> SplitTextLineViews(std::string_view text);


// The fields of a record between separators, each cut to `maxLength` characters; a record
// without a separator is one field.
std::vector<std::string> SplitFields(std::string_view record, char separator,
                                     std::size_t maxLength = std::string_view::npos);

// Error box of the data readers, kinds 1..6:
// 1 "Column <name>    Row <number> ><content><", 2 "Row <number>   ><content><",
// 3 "Data is not type of DBase III+", 4 "First column in data is not name of object",
// 5 "Format of data is not *.csv", 6 "String is larger than <number>".
std::string ReadErrorText(int kind, std::string_view name, long long number,
                          std::string_view content);
void ShowReadError(int kind, std::string_view name, long long number, std::string_view content);

}  // namespace zx
