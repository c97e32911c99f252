/*
 * Converts between RTF and a list of formatted runs of cp1250 text. ReadRtf makes one pass with a
 * Reader: braces save and restore a state, control words change it, and Char sends a character to
 * the text, to the font or colour table or nowhere, depending on the state's destination. WriteRtf
 * works the other way and builds the body first, because that collects the fonts and colours for
 * the tables that precede it. Append joins neighbours of equal format, so reading character by
 * character still gives long runs.
 */
#include "platform/RichText.h"

#include <algorithm>
#include <map>

#include "platform/Cp1250.h"

namespace zx {

namespace {

// name is the text of the table entry and fname that of its \*\fname group. FontName prefers
// fname, because name may carry a suffix such as the " CE" that WriteRtf adds.
struct FontEntry {
  std::string name;
  std::string fname;
  int pitch = 0;
};

// Where the characters of the current group go.
enum class Dest { Text, FontTable, FontName, ColourTable, Skip };

// What an opening brace saves and a closing one brings back. The font is kept as a number and
// looked up in Char, so the format held here has no font name or pitch of its own.
struct State {
  RichCharFormat format;
  int fontNumber = -1;  // -1: the document's default font
  int ucSkip = 1;
  Dest dest = Dest::Text;
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Destinations whose groups hold no text of the document.
bool IsSkippedDestination(std::string_view word) {
  static constexpr std::string_view kSkipped[] = {
      "stylesheet", "info",    "pict",     "header",  "headerl",   "headerr",
      "headerf",    "footer",  "footerl",  "footerr", "footerf",   "listtable",
      "listoverridetable", "revtbl", "rsidtbl", "xmlnstbl", "object", "filetbl",
      "fldinst",    "themedata", "colorschememapping", "latentstyles", "datastore"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

// For a single use: Run moves the result out. The input is held as a view and must outlive the
// reader.
class Reader {
 public:
  explicit Reader(std::string_view rtf) : in_(rtf) {}

  RichText Run() {
    while (pos_ < in_.size()) {
      const char c = in_[pos_++];
      if (c == '{') {
        // The current state stays in force, so a group starts with the format and destination
        // around it.
        stack_.push_back(state_);
        pendingStar_ = false;
      } else if (c == '}') {
        CloseGroup();
      } else if (c == '\\') {
        ControlSequence();
      } else if (c == '\r' || c == '\n') {
        // line ends of the source are no text
      } else {
        Char(c);
      }
    }
    // A paragraph end that closes the document adds nothing.
    if (trailingPar_ && !out_.runs.empty() && out_.runs.back().text.back() == '\r') {
      // Just one paragraph end is taken off, the counterpart of the \par that WriteRtf puts at the
      // end: "a\par\par" leaves "a" and one '\r'. A run left empty is dropped.
      std::string& t = out_.runs.back().text;
      t.pop_back();
      if (t.empty()) out_.runs.pop_back();
    }
    return std::move(out_);
  }

 private:
  void CloseGroup() {
    // A closing brace without a partner is ignored.
    if (stack_.empty()) return;
    // This also restores the destination, so text after a skipped group or a table is read as text
    // again.
    state_ = stack_.back();
    stack_.pop_back();
  }

  // Entered with pos_ just behind the backslash. A non-letter is a symbol of one character;
  // letters form a word with an optional number.
  void ControlSequence() {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      if (c == '\'') {
        // \'e9 gives 14 * 16 + 9 = 233. If a digit is bad or absent, pos_ stays behind the quote
        // and what follows is read as ordinary characters.
        const int hi = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
        const int lo = pos_ + 1 < in_.size() ? HexValue(in_[pos_ + 1]) : -1;
        if (hi >= 0 && lo >= 0) {
          pos_ += 2;
          Char(static_cast<char>(hi * 16 + lo));
        }
      } else if (c == '*') {
        // Holds until the next control word, which Word then treats as an optional destination.
        pendingStar_ = true;
      } else if (c == '\\' || c == '{' || c == '}') {
        Char(c);
      } else if (c == '~') {
        Char(' ');
      } else if (c == '\r' || c == '\n') {
        Par();
      }
      return;
    }
    // A word ends after 32 letters at the latest; further letters are read as ordinary characters.
    const std::size_t start = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_]) && pos_ - start < 32) ++pos_;
    const std::string_view word = in_.substr(start, pos_ - start);
    bool hasParam = false;
    long long param = 0;
    bool negative = false;
    // A minus belongs to the word only if a digit follows; otherwise it remains in the text.
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    for (int digits = 0; pos_ < in_.size() && IsDigit(in_[pos_]); ++pos_) {
      hasParam = true;
      // Digits after the tenth are consumed but not counted, so param can't overflow. 9999999999
      // is then clamped to 2147483647 below.
      if (++digits <= 10) param = param * 10 + (in_[pos_] - '0');
    }
    if (negative) param = -param;
    // One space ends the word and is no text; a second one is.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    Word(word, hasParam, static_cast<int>(std::clamp<long long>(param, -2147483647, 2147483647)));
  }

  // The order of the tests matters: binary data, skipped groups, starred words, the tables, and
  // last the words that act on text.
  void Word(std::string_view w, bool hasParam, int n) {
    const bool star = pendingStar_;
    pendingStar_ = false;
    if (w == "bin") {
      // Binary bytes may contain braces, so they are jumped over even in a skipped group. The
      // length is cut to what is left of the input.
      pos_ += std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), in_.size() - pos_);
      return;
    }
    if (state_.dest == Dest::Skip) return;
    if (star) {
      // A starred destination is skipped, except \*\fname in the font table. The change lasts
      // until the group closes.
      state_.dest = (w == "fname" && state_.dest == Dest::FontTable) ? Dest::FontName : Dest::Skip;
      // Char appends to the name, so a second definition of the same number would otherwise
      // lengthen the first.
      if (state_.dest == Dest::FontName) fonts_[entryNumber_].fname.clear();
      return;
    }
    // In the font table \f names the entry being defined and must not change the font of the text.
    if (state_.dest == Dest::FontTable || state_.dest == Dest::FontName) {
      if (w == "f") {
        entryNumber_ = n;
        // Indexing creates the entry even if no name follows.
        fonts_[entryNumber_];
      } else if (w == "fprq") {
        fonts_[entryNumber_].pitch = n;
      }
      return;
    }
    if (state_.dest == Dest::ColourTable) {
      if (w == "red") colour_.r = n & 0xFF;
      else if (w == "green") colour_.g = n & 0xFF;
      else if (w == "blue") colour_.b = n & 0xFF;
      return;
    }
    RichCharFormat& f = state_.format;
    if (w == "fonttbl") state_.dest = Dest::FontTable;
    else if (w == "colortbl") state_.dest = Dest::ColourTable;
    else if (IsSkippedDestination(w)) state_.dest = Dest::Skip;
    else if (w == "deff") defaultFont_ = n;
    else if (w == "plain") {
      f = RichCharFormat();
      // \plain returns to the document's default font as well as the default format.
      state_.fontNumber = -1;
    } else if (w == "f") state_.fontNumber = n;
    else if (w == "fs") f.sizeHalfPoints = hasParam ? n : 24;
    else if (w == "cf") f.colour = ColourAt(n);
    else if (w == "b") f.bold = !hasParam || n != 0;
    else if (w == "i") f.italic = !hasParam || n != 0;
    else if (w == "ul") f.underline = !hasParam || n != 0;
    else if (w == "ulnone") f.underline = false;
    else if (w == "strike") f.strikeOut = !hasParam || n != 0;
    else if (w == "up") f.offsetTwips = std::clamp(hasParam ? n : 6, -100000, 100000) * 10;
    else if (w == "dn") f.offsetTwips = -std::clamp(hasParam ? n : 6, -100000, 100000) * 10;
    else if (w == "par") Par();
    else if (w == "line") Char('\n');
    else if (w == "tab") Char('\t');
    else if (w == "uc") state_.ucSkip = std::max(n, 0);
    else if (w == "u" && hasParam) Unicode(n);
  }

  void Unicode(int n) {
    // RTF writes codes above 32767 as negative numbers: -10 stands for 65526.
    const auto code = static_cast<std::uint32_t>(n < 0 ? n + 65536 : n);
    // The code goes through UTF-8 because the cp1250 conversion takes that: 8364 becomes E2 82 AC
    // and then the single byte 0x80.
    std::string utf8;
    if (code < 0x80) {
      utf8 = static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | ((code >> 12) & 0x0F));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
    for (char c : Utf8ToCp1250(utf8)) Char(c);
    skip_ = state_.ucSkip;
  }

  // The colour is looked up when \cf is read, so the table must come before the text that uses it.
  // An unknown index gives 0, black.
  std::int32_t ColourAt(int n) const {
    if (n < 0 || static_cast<std::size_t>(n) >= colours_.size()) return 0;
    return colours_[static_cast<std::size_t>(n)];
  }

  void Par() {
    // Char clears trailingPar_ when it adds a character, so the flag is set after the call.
    if (state_.dest == Dest::Text && Char('\r')) trailingPar_ = true;
  }

  // True when c became a character of the text.
  bool Char(char c) {
    // Counted before the destination is looked at; an escaped byte or a \par uses up one as well.
    if (skip_ > 0) {
      --skip_;
      return false;
    }
    switch (state_.dest) {
      case Dest::Skip:
        return false;
      case Dest::FontTable:
      case Dest::FontName: {
        FontEntry& e = fonts_[entryNumber_];
        std::string& name = state_.dest == Dest::FontName ? e.fname : e.name;
        // The semicolon ends an entry and is not part of the name. Names stop at 255 characters.
        if (c != ';' && name.size() < 255) name += c;
        return false;
      }
      case Dest::ColourTable:
        if (c == ';') {
          // Red is in the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
          // An entry with no components, as often comes first, gives 0.
          colours_.push_back(colour_.r | (colour_.g << 8) | (colour_.b << 16));
          colour_ = {};
        }
        return false;
      case Dest::Text:
        break;
    }
    trailingPar_ = false;
    RichCharFormat f = state_.format;
    // Looked up for each character, so \deff and the font table take effect whatever the state
    // saved earlier.
    const int font = state_.fontNumber < 0 ? defaultFont_ : state_.fontNumber;
    f.fontName = FontName(font);
    f.pitch = FontPitch(font);
    out_.Append(f, std::string_view(&c, 1));
    return true;
  }

  // An unknown number gives an empty name, and FontPitch gives 0 for it.
  std::string FontName(int n) const {
    const auto it = fonts_.find(n);
    if (it == fonts_.end()) return {};
    return it->second.fname.empty() ? Trim(it->second.name) : Trim(it->second.fname);
  }
  int FontPitch(int n) const {
    const auto it = fonts_.find(n);
    return it == fonts_.end() ? 0 : it->second.pitch;
  }
  static std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
  }

  struct Colour {
    int r = 0, g = 0, b = 0;
  };

  std::string_view in_;
  std::size_t pos_ = 0;
  State state_;
  std::vector<State> stack_;
  bool pendingStar_ = false;
  bool trailingPar_ = false;
  int skip_ = 0;
  int defaultFont_ = 0;
  // The font table entry that names and pitch currently go to.
  int entryNumber_ = 0;
  std::map<int, FontEntry> fonts_;
  std::vector<std::int32_t> colours_;
  Colour colour_;
  RichText out_;
};

std::string ColourWord(const std::string& word, int v) { return "\\" + word + std::to_string(v); }

// Text as RTF: the special characters escaped, line ends and tabs as control words, bytes
// outside printable ASCII as \'xx.
void AddEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (ch == '\\' || ch == '{' || ch == '}') {
      out += '\\';
      out += ch;
    } else if (ch == '\r') {
      // The space ends the control word, so letters that follow are not taken for part of it;
      // ControlSequence swallows it.
      out += "\\par ";
    } else if (ch == '\n') {
      out += "\\line ";
    } else if (ch == '\t') {
      out += "\\tab ";
    } else if (b >= 0x80 || b < 0x20) {
      // Always two digits: 0xE9 is written as \'e9, from 14 and 9.
      out += "\\'";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += ch;
    }
  }
}

}  // namespace

std::string RichText::PlainText() const {
  std::string out;
  for (const auto& r : runs) out += r.text;
  return out;
}

std::size_t RichText::Length() const {
  std::size_t n = 0;
  for (const auto& r : runs) n += r.text.size();
  return n;
}

// With runs of 3 and 4 characters, index 5 passes the first, becomes 2 and falls in the second. An
// index past the end gives the last run's format.
const RichCharFormat& RichText::FormatAt(std::size_t i) const {
  for (const auto& r : runs) {
    if (i < r.text.size()) return r.format;
    i -= r.text.size();
  }
  // Static because a reference to it is returned.
  static const RichCharFormat kNone;
  return runs.empty() ? kNone : runs.back().format;
}

void RichText::Append(const RichCharFormat& format, std::string_view text) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().format == format) runs.back().text += text;
  else runs.push_back({format, std::string(text)});
}

RichText ReadRtf(std::string_view rtf) { return Reader(rtf).Run(); }

std::string WriteRtf(const RichText& text) {
  std::vector<std::pair<std::string, int>> fonts;  // name, pitch
  // Index 0 is black, so black runs need no \cf.
  std::vector<std::int32_t> colours{0};
  // Gives the position that serves as the \f number. Fonts differ by name or pitch, and an empty
  // name is written as Arial.
  auto fontIndex = [&](const RichCharFormat& f) {
    const std::string name = f.fontName.empty() ? "Arial" : f.fontName;
    for (std::size_t i = 0; i < fonts.size(); ++i)
      if (fonts[i].first == name && fonts[i].second == f.pitch) return i;
    fonts.emplace_back(name, f.pitch);
    return fonts.size() - 1;
  };
  auto colourIndex = [&](std::int32_t c) {
    const auto it = std::find(colours.begin(), colours.end(), c & 0xFFFFFF);
    if (it != colours.end()) return static_cast<std::size_t>(it - colours.begin());
    colours.push_back(c & 0xFFFFFF);
    return colours.size() - 1;
  };
  // The header refers to font 0, so even an empty text needs one entry.
  if (text.runs.empty()) fontIndex(RichCharFormat());
  std::string body;
  for (std::size_t i = 0; i < text.runs.size(); ++i) {
    const RichRun& run = text.runs[i];
    const RichCharFormat& f = run.format;
    // Clears the previous run's format, so only what is switched on has to be written. The first
    // run follows the \plain of the header.
    if (i > 0) body += "\\plain";
    body += "\\f" + std::to_string(fontIndex(f)) + "\\fs" + std::to_string(f.sizeHalfPoints);
    if (const auto c = colourIndex(f.colour); c != 0) body += "\\cf" + std::to_string(c);
    if (f.bold) body += "\\b";
    if (f.italic) body += "\\i";
    if (f.underline) body += "\\ul";
    if (f.strikeOut) body += "\\strike";
    if (f.offsetTwips > 0) body += "\\up" + std::to_string(f.offsetTwips / 10);
    if (f.offsetTwips < 0) body += "\\dn" + std::to_string(-f.offsetTwips / 10);
    body += ' ';
    AddEscaped(body, run.text);
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deftab720{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fswiss\\fcharset238";
    if (fonts[i].second != 0) out += "\\fprq" + std::to_string(fonts[i].second);
    // The plain name goes into the \fname group and the one with " CE" follows as the entry's
    // text; Reader takes the first.
    out += "{\\*\\fname ";
    AddEscaped(out, fonts[i].first);
    out += ";}";
    AddEscaped(out, fonts[i].first);
    out += " CE;}";
  }
  out += "}{\\colortbl";
  for (std::int32_t c : colours)
    out += ColourWord("red", c & 0xFF) + ColourWord("green", (c >> 8) & 0xFF) +
           ColourWord("blue", (c >> 16) & 0xFF) + ";";
  // Run removes this closing \par again, so a text that itself ends in '\r' keeps its own.
  out += "}\\deflang1029\\pard\\plain" + body + "\\par }";
  return out;
}

}  // namespace zx
