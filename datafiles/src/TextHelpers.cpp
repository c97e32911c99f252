/*
 * Text routines shared by the readers and writers: removing and adding blanks, splitting into
 * lines and fields, and wording read errors. Only the space character counts as a blank; tabs
 * stay.
 */
#include "datafiles/TextHelpers.h"

#include "platform/Messages.h"

namespace zx {

// Blanks inside the text go too, so " 1 000" becomes "1000".
std::string RemoveBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out.push_back(c);
  return out;
}

// Looks at the first 80 characters only; whatever follows is dropped.
std::string StripBlanks(std::string_view text) { return RemoveBlanks(text.substr(0, 80)); }

// The result has exactly the given width; longer texts are cut.
std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// The views point into the text, so it must outlive them; SplitTextLines returns copies instead.
// Empty lines in between are kept, but a final line end adds none: "a", LF, LF, "b", LF gives
// three lines.
std::vector<std::string_view> SplitTextLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end;
    // Taking an optional CR and then an optional LF makes CR LF one line end and not two.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  const std::vector<std::string_view> views = SplitTextLineViews(text);
  return {views.begin(), views.end()};
}

std::string PadRight10(std::string_view text) { return PadRight(text.substr(0, 80), 10); }
std::string PadRight20(std::string_view text) { return PadRight(text.substr(0, 80), 20); }

// The kind selects the wording and which of the other arguments are used; an unknown kind gives an
// empty text.
std::string ReadErrorText(int kind, std::string_view name, long long number,
                          std::string_view content) {
  const std::string n = std::to_string(number);
  switch (kind) {
    case 1: return "Column " + std::string(name) + "    Row " + n + " >" + std::string(content) + "<";
    case 2: return "Row " + n + "   >" + std::string(content) + "<";
    case 3: return "Data is not type of DBase III+";
    case 4: return "First column in data is not name of object";
    case 5: return "Format of data is not *.csv";
    case 6: return "String is larger than " + n;
    default: return {};
  }
}

void ShowReadError(int kind, std::string_view name, long long number, std::string_view content) {
  ShowError(ReadErrorText(kind, name, number, content));
}

// Empty fields are kept: "a,,b" gives three and "a," gives two. An empty record gives one empty
// field, so callers may use the first without a check.
std::vector<std::string> SplitFields(std::string_view record, char separator, std::size_t maxLength) {
  std::vector<std::string> fields;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = record.find(separator, pos);
    const std::string_view f =
        record.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    fields.emplace_back(f.substr(0, maxLength));
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return fields;
}

}  // namespace zx
