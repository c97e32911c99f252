#pragma once
// Rich text between the editors and the RTF source the pictures and pages keep.
#include <QTextCharFormat>

#include "platform/Messages.h"
#include "platform/RichText.h"

class QTextEdit;

namespace zx {

// The property of a character format that keeps its vertical offset in twips.
inline constexpr int kOffsetTwipsProperty = QTextFormat::UserProperty + 1;

QTextCharFormat ToCharFormat(const RichCharFormat& format);
RichCharFormat FromCharFormat(const QTextCharFormat& format);
// A character format as the font dialog shows it, and the dialog's font taken into a format.
FontChoice ToFontChoice(const RichCharFormat& format);
void TakeFontChoice(RichCharFormat& format, const FontChoice& font);
// The dialog's font as a format that, merged into a selection, changes only the font, size,
// colour and style of its characters.
QTextCharFormat FontOnlyFormat(const FontChoice& font);
// The text's runs with their fonts, sizes, colours, styles and offsets.
void ShowRichText(QTextEdit& edit, const RichText& text);
// The editor's text; paragraph ends read as '\r'.
RichText EditorRichText(const QTextEdit& edit);

}  // namespace zx
