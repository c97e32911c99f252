#pragma once
// Rich text (RTF) as the pictures and pages keep it: plain text with every character's colour,
// font, pitch, style, size and vertical offset. Text is cp1250 bytes. Paragraph ends read as
// '\r' (but a paragraph end that closes the document adds nothing), line breaks as '\n' and
// tabs as '\t'.
//
// The reader knows groups, \fonttbl (a {\*\fname} name wins over the entry's own name),
// \colortbl, \deff, \ansicpg, \plain, \pard, \f, \fs, \cf, \b, \i, \ul, \ulnone, \strike,
// \up, \dn, \par, \line, \tab, \'xx, \u with \uc, \bin and the escaped \ { }; other control
// words are passed over, and groups opened by \* or by a destination that holds no text
// (style sheet, document information, pictures, headers and footers, lists) are skipped
// whole. \'xx bytes are taken as cp1250 whatever \ansicpg says. It never fails: text that is
// no RTF reads as plain text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

struct RichCharFormat {
  std::int32_t colour = 0;  // Windows colour value (red in the lowest byte)
  std::string fontName;     // cp1250; empty when the font table has no entry
  int pitch = 0;            // \fprq: 0 default, 1 fixed, 2 variable
  bool bold = false, italic = false, underline = false, strikeOut = false;
  int sizeHalfPoints = 24;  // \fs; 12 points when the text gives none
  int offsetTwips = 0;      // raised (positive) or lowered (negative), from \up and \dn
  bool operator==(const RichCharFormat&) const = default;
};

struct RichRun {
  RichCharFormat format;
  std::string text;
  bool operator==(const RichRun&) const = default;
};

struct RichText {
  std::vector<RichRun> runs;  // neighbouring runs have different formats; none is empty

  std::string PlainText() const;
  std::size_t Length() const;
  // The format of character i (0 .. Length() - 1).
  const RichCharFormat& FormatAt(std::size_t i) const;
  // Appends text, joining it to the last run when the format is the same.
  void Append(const RichCharFormat& format, std::string_view text);
};

RichText ReadRtf(std::string_view rtf);

// One line: "{\rtf1\ansi\ansicpg1250\deff0\deftab720" + the font table (every font as
// {\fN\fswiss\fcharset238{\*\fname Name;}Name CE;}) + the colour table (black first) +
// "\deflang1029\pard\plain" + each run as "\fN\fsN" with \cfN, \b, \i, \ul, \strike, \upN or
// \dnN where they apply, a blank and its text + "\par }". Later runs start with \plain.
// Bytes above 127 are written as \'xx. A run of Arial, 10 points, black, gives the form the
// composer writes for point names.
std::string WriteRtf(const RichText& text);

}  // namespace zx
