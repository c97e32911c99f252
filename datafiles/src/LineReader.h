#pragma once
// Reads a text line by line without copying. A line ends at CR LF, LF or CR; the line end is
// not part of the line. A text that ends with a line end has no empty line after it.
#include <string_view>

namespace zx {

class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }

  // The next line; false (and an empty line) at the end of the text.
  bool Next(std::string_view& line) {
    if (AtEnd()) {
      line = {};
      return false;
    }
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    line = text_.substr(pos_, end - pos_);
    if (end < text_.size()) {
      const bool cr = text_[end] == '\r';
      ++end;
      if (cr && end < text_.size() && text_[end] == '\n') ++end;
    }
    pos_ = end;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace zx
