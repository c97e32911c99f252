#pragma once
// Reads a text line by line without copying. A line ends at CR LF, LF or CR; the line end is
// not part of the line. A text that ends with a line end has no empty line after it.
#include <string_view>

namespace zx {

class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The number of the line read last (1 for the first line of the text).
  long long LineNumber() const { return line_; }

  // The next line; false (and an empty line) at the end of the text.
  bool Next(std::string_view& line) {
    if (AtEnd()) {
      line = {};
      return false;
    }
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    line = text_.substr(pos_, end - pos_);
    pos_ = end;
    SkipLineEnd();
    ++line_;
    return true;
  }

  // Next() for a line that is most likely `width` characters and a '#' (a value line of the
  // data files): taken by that length when it is exactly that.
  bool NextField(std::string_view& line, std::size_t width) {
    const std::size_t after = pos_ + width + 1;
    if (after <= text_.size() && text_[after - 1] == '#' &&
        (after == text_.size() || text_[after] == '\r' || text_[after] == '\n')) {
      bool plain = true;
      for (std::size_t i = pos_; i + 1 < after; ++i)
        if (text_[i] == '\r' || text_[i] == '\n') plain = false;
      if (plain) {
        line = text_.substr(pos_, width + 1);
        pos_ = after;
        SkipLineEnd();
        ++line_;
        return true;
      }
    }
    return Next(line);
  }

 private:
  // Steps over the line end at pos_ (CR LF, LF or CR), if there is one.
  void SkipLineEnd() {
    if (pos_ >= text_.size()) return;
    const bool atCr = text_[pos_] == '\r';
    ++pos_;
    if (atCr && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  long long line_ = 0;
};

}  // namespace zx
