/*
 * Converts styled text between RichText runs, whose strings are in code page 1250, and the
 * document of a QTextEdit. ShowRichText fills an editor through ToCharFormat and EditorRichText
 * reads it back through FromCharFormat, so a field added to one format function needs its
 * counterpart in the other. ToFontChoice and TakeFontChoice carry the font part to and from a
 * FontChoice, leaving pitch and offset aside.
 */
#include "presentationui/RichTextEdit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <cmath>

#include "platform/qt/QtPlatform.h"
#include "presentation/Image.h"

namespace zx {

QTextCharFormat ToCharFormat(const RichCharFormat& f) {
  QTextCharFormat format;
  format.setFontFamilies({FromCp1250(f.fontName.empty() ? std::string("Arial") : f.fontName)});
  // Sizes are held in half-points, so 25 becomes 12.5 points here and FromCharFormat rounds it
  // back to 25.
  format.setFontPointSize(f.sizeHalfPoints / 2.0);
  const Rgb c = ColourToRgb(f.colour);
  format.setForeground(QColor(c.r, c.g, c.b));
  format.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(f.italic);
  format.setFontUnderline(f.underline);
  format.setFontStrikeOut(f.strikeOut);
  format.setFontFixedPitch(f.pitch == 1);
  format.setVerticalAlignment(f.offsetTwips > 0   ? QTextCharFormat::AlignSuperScript
                              : f.offsetTwips < 0 ? QTextCharFormat::AlignSubScript
                                                  : QTextCharFormat::AlignNormal);
  // The vertical alignment only tells up from down. The distance itself, say -48 twips, travels in
  // this property and is what FromCharFormat reads.
  format.setProperty(kOffsetTwipsProperty, f.offsetTwips);
  return format;
}

RichCharFormat FromCharFormat(const QTextCharFormat& format) {
  RichCharFormat f;
  const QStringList families = format.fontFamilies().toStringList();
  f.fontName = ToCp1250(families.isEmpty() ? format.font().family() : families.front());
  // A format without a point size reports 0 and counts as 12 points, which is 24 half-points.
  const double points = format.fontPointSize() > 0 ? format.fontPointSize() : 12.0;
  f.sizeHalfPoints = static_cast<int>(std::lround(points * 2));
  const QColor c = format.foreground().color();
  f.colour = RgbToColour({static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                          static_cast<std::uint8_t>(c.blue())});
  f.bold = format.fontWeight() >= QFont::Bold;
  f.italic = format.fontItalic();
  f.underline = format.fontUnderline();
  f.strikeOut = format.fontStrikeOut();
  f.pitch = format.fontFixedPitch() ? 1 : 0;
  f.offsetTwips = format.property(kOffsetTwipsProperty).toInt();
  return f;
}

FontChoice ToFontChoice(const RichCharFormat& f) {
  FontChoice c;
  c.name = f.fontName;
  // Whole-number division: 25 half-points give 12, which TakeFontChoice turns into 24.
  c.size = f.sizeHalfPoints / 2;
  c.colour = f.colour;
  c.bold = f.bold;
  c.italic = f.italic;
  c.underline = f.underline;
  c.strikeOut = f.strikeOut;
  return c;
}

void TakeFontChoice(RichCharFormat& f, const FontChoice& c) {
  f.fontName = c.name;
  f.sizeHalfPoints = c.size * 2;
  f.colour = c.colour;
  f.bold = c.bold;
  f.italic = c.italic;
  f.underline = c.underline;
  f.strikeOut = c.strikeOut;
}

QTextCharFormat FontOnlyFormat(const FontChoice& font) {
  RichCharFormat g;
  TakeFontChoice(g, font);
  QTextCharFormat f = ToCharFormat(g);
  // The properties are cleared, not set to zero, so merging this format leaves the target's own
  // offset, alignment and pitch alone.
  for (int property : {kOffsetTwipsProperty, int(QTextFormat::TextVerticalAlignment),
                       int(QTextFormat::FontFixedPitch)})
    f.clearProperty(property);
  return f;
}

void ShowRichText(QTextEdit& edit, const RichText& text) {
  edit.clear();
  QTextCursor cursor(edit.document());
  for (const RichRun& run : text.runs) {
    QString chunk = FromCp1250(run.text);
    // The cursor starts a new block at a paragraph separator, so each '\r' becomes a paragraph of
    // the editor.
    chunk.replace(QLatin1Char('\r'), QChar::ParagraphSeparator);
    cursor.insertText(chunk, ToCharFormat(run.format));
  }
}

RichText EditorRichText(const QTextEdit& edit) {
  RichText text;
  for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
    // Blocks do not contain their separator, so a '\r' goes in before each block except the first:
    // blocks "ab" and "c" give "ab\rc". It takes the format of the run before it.
    if (block != edit.document()->begin()) {
      const RichCharFormat last =
          text.runs.empty() ? RichCharFormat{} : text.runs.back().format;
      text.Append(last, "\r");
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.isValid() && !fragment.text().isEmpty())
        text.Append(FromCharFormat(fragment.charFormat()), ToCp1250(fragment.text()));
    }
  }
  return text;
}

}  // namespace zx
