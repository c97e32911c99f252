#pragma once
// Errors that end a running command: the conversion error of a text that is no number and the
// I/O error of the readers that raise one. Window code catches them at the handler and shows
// their message (RunGuarded).
#include <stdexcept>
#include <string>
#include <string_view>

namespace zx {

class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text as an error message quotes it: control bytes (below 32, and 127) as "\xNN", at most
// `limit` characters of the text followed by "..." when it is longer. Other bytes (cp1250
// letters) stay.
std::string PrintableText(std::string_view text, std::size_t limit = 40);

// "'%s' is not a valid floating point value" (the text printable)
ConversionError FloatConversionError(std::string_view text);
// "'%s' is not a valid integer value"
ConversionError IntConversionError(std::string_view text);

// Runs a command; an exception it raises is shown as an error box and ends the command.
// Returns false when the command ended by an error.
template <typename F>
bool RunGuarded(F&& command);

void ShowCommandError(const std::exception& error);

template <typename F>
bool RunGuarded(F&& command) {
  try {
    command();
    return true;
  } catch (const std::exception& e) {
    ShowCommandError(e);
    return false;
  }
}

}  // namespace zx
