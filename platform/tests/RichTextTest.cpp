/*
 * Checks the reading of RTF into runs of text with one format each, and the writing of such runs
 * back to RTF. A known header form must survive both ways byte for byte, and a text built in code
 * must come back with equal runs. Cut, unbalanced and unknown input goes through the reader alone,
 * which has to return the text it can make out. Text inside the runs is in cp1250, so Czech
 * literals are converted first.
 */
#include "platform/RichText.h"

#include <gtest/gtest.h>

#include "platform/Cp1250.h"

namespace zx {
namespace {

// The header the composer and the hand-offs write around a one-line text.
std::string HeaderForm(int halfPoints, const std::string& text) {
  // The size is in half points, so 20 means 10 points. WriteRtf is compared with this string as a
  // whole, so a change in its order or spacing has to be made here too.
  return "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss\\fcharset238{\\*\\fname "
         "Arial;}Arial CE;}}{\\colortbl\\red0\\green0\\blue0;}\\deflang1029\\pard\\plain\\f0\\fs" +
         std::to_string(halfPoints) + " " + text + "\\par }";
}

TEST(RichTextTest, TheSystemsHeaderRows) {
  for (auto [size, text] : {std::pair{20, "3Z-Iderodizo"}, std::pair{14, "Wavelength, nm"},
                            std::pair{14, "ni,cm-1"}, std::pair{20, "PointA"}}) {
    const std::string rtf = HeaderForm(size, text);
    const RichText r = ReadRtf(rtf);
    ASSERT_EQ(r.runs.size(), 1u);
    EXPECT_EQ(r.PlainText(), text);
    const RichCharFormat& f = r.runs[0].format;
    EXPECT_EQ(f.fontName, "Arial");  // the \fname wins over "Arial CE"
    EXPECT_EQ(f.sizeHalfPoints, size);
    EXPECT_EQ(f.colour, 0);
    EXPECT_EQ(f.offsetTwips, 0);
    EXPECT_FALSE(f.bold || f.italic || f.underline || f.strikeOut);
    EXPECT_EQ(WriteRtf(r), rtf);
  }
}

TEST(RichTextTest, EveryAttributeRoundTrips) {
  RichText t;
  RichCharFormat base;
  base.fontName = "Arial";
  base.sizeHalfPoints = 20;
  // Each run starts from a copy of base with the named attributes changed, so a difference after
  // the round trip points to those attributes.
  auto with = [&](auto change) {
    RichCharFormat f = base;
    change(f);
    return f;
  };
  t.Append(base, "H");
  // Offsets are in twips, 20 to a point: -60 lowers the 2 by 3 points, at a size of 6 points.
  t.Append(with([](auto& f) { f.offsetTwips = -60; f.sizeHalfPoints = 12; }), "2");
  t.Append(base, "O ");
  t.Append(with([](auto& f) { f.bold = true; }), "b");
  t.Append(with([](auto& f) { f.italic = true; }), "i");
  t.Append(with([](auto& f) { f.underline = true; }), "u");
  t.Append(with([](auto& f) { f.strikeOut = true; }), "s");
  t.Append(with([](auto& f) { f.colour = 255; }), "red");
  // Colours keep red in the lowest byte, so 255 above is red and 0x00FFFF is red with green,
  // yellow.
  t.Append(with([](auto& f) { f.colour = 0x00FFFF; f.offsetTwips = 60; }), "+");
  t.Append(with([](auto& f) { f.fontName = "Courier New"; f.pitch = 1; }), "mono");
  t.Append(with([](auto& f) { f.fontName = "Symbol"; f.pitch = 2; }), "a");
  // Braces and the backslash are RTF's own signs and have to be escaped. The line end must go out
  // as control words, as the output may hold no raw CR or LF.
  t.Append(base, "x{\\}\r\nline\ttab");
  const std::string rtf = WriteRtf(t);
  EXPECT_EQ(rtf.find('\n'), std::string::npos);
  EXPECT_EQ(rtf.find('\r'), std::string::npos);
  const RichText back = ReadRtf(rtf);
  EXPECT_EQ(back.runs, t.runs);
  // FormatAt counts characters over the whole text, so 1 is the lowered 2 after the H.
  EXPECT_EQ(back.FormatAt(1).offsetTwips, -60);
  EXPECT_EQ(back.FormatAt(0).offsetTwips, 0);
}

TEST(RichTextTest, CzechLetters) {
  const std::string czech = Utf8ToCp1250("Příliš žluťoučký kůň úpěl ďábelské ódy");
  RichText t;
  RichCharFormat f;
  f.fontName = "Arial";
  t.Append(f, czech);
  const std::string rtf = WriteRtf(t);
  EXPECT_NE(rtf.find("P\\'f8\\'edli\\'9a"), std::string::npos);
  EXPECT_EQ(ReadRtf(rtf).PlainText(), czech);
  // Unicode with its fallback characters, \uc giving their number.
  EXPECT_EQ(ReadRtf("{\\rtf1 P\\u345?\\uc2\\u237 xyi\\u-3817??}").PlainText(),
            Utf8ToCp1250("Příi") + "?");
}

TEST(RichTextTest, WhatTheReaderSkipsAndMalformedInput) {
  struct Case {
    const char* rtf;
    const char* plain;
  };
  // \par reads as CR and \line as LF, but a \par that closes the text adds nothing, so two of them
  // give one CR. \bin3 skips three bytes and leaves the d; a count longer than the text swallows
  // the rest. \~ becomes a plain blank and \- vanishes.
  const Case cases[] = {
      {"{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\author me}}{\\*\\generator W;}ab}", "ab"},
      {"{\\rtf1 a\\par b\\line c\\tab d\\par}", "a\rb\nc\td"},
      {"{\\rtf1 \\'e8\\'", "\xe8"},         // a cut escape
      {"{\\rtf1 \\'zz x}", "zz x"},          // no hex digits
      {"{\\rtf1 {{{unclosed", "unclosed"},
      {"}}}{\\rtf1 x}}}", "x"},
      {"plain text", "plain text"},
      {"{\\rtf1 \\bin3 abcd}", "d"},
      {"{\\rtf1 \\bin999999 ab}", ""},
      {"{\\rtf1 \\u", ""},
      {"{\\rtf1 \\fs99999999999999999 x\\cf77 y}", "xy"},
      {"\\", ""},
      {"{\\rtf1 a{\\*\\x hidden}b}", "ab"},  // an unknown destination marked by \*
      {"{\\rtf1 a\\~b\\-c}", "a bc"},
      {"{\\rtf1 \\par\\par}", "\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadRtf(c.rtf).PlainText(), c.plain) << c.rtf;
  // The colour table opens with an empty entry, so red is number 1. Number 9 is not in the table
  // and falls back to 0, and \plain returns to the default size of 24 half points.
  const RichText r = ReadRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 x\\cf9 y\\plain z}");
  EXPECT_EQ(r.FormatAt(0).colour, 255);
  EXPECT_EQ(r.FormatAt(1).colour, 0);
  EXPECT_EQ(r.FormatAt(2).sizeHalfPoints, 24);
  // \deff1 comes before the font table, so the default font can be settled only once the table has
  // been read.
  const RichText deff = ReadRtf("{\\rtf1\\deff1{\\fonttbl\\f0\\fnil Times;\\f1\\fprq1 Courier;}x\\f0 y}");
  EXPECT_EQ(deff.FormatAt(0).fontName, "Courier");
  EXPECT_EQ(deff.FormatAt(0).pitch, 1);
  EXPECT_EQ(deff.FormatAt(1).fontName, "Times");
  const RichText up = ReadRtf("{\\rtf1 a\\up b\\dn4 c\\up0 d}");
  EXPECT_EQ(up.FormatAt(1).offsetTwips, 60);
  EXPECT_EQ(up.FormatAt(2).offsetTwips, -40);
  EXPECT_EQ(up.FormatAt(3).offsetTwips, 0);
}

}  // namespace
}  // namespace zx
