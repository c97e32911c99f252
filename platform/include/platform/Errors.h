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

// The text as a message can show it (cp1250): tab, CR and LF as \t, \r, \n, the other control
// bytes and those without a cp1250 character as \xNN; after maxBytes bytes "..." ends it.
std::string PrintableText(std::string_view text, std::size_t maxBytes = 60);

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
