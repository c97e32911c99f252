#pragma once
// The picture of a 3D tool's tool button: its short text on a rounded tile of the colour, in bold
// letters of `pixelSize` pixels (0: 11, 8 or 7 by the text's length).
#include <QColor>
#include <QIcon>
#include <QString>

#include <span>

class QToolBar;
class QToolButton;

namespace zx {

QIcon ToolGlyph(const QString& text, int pixelSize = 0, const QColor& tile = QColor(225, 232, 240));

// A tool button of a bar: its number, picture text, hint, whether it is a check button and its
// help context (0: the window's).
struct ToolButtonDef {
  int number;
  const char* glyph;
  const char* hint;
  bool check;
  int help = 0;
};
// Adds the buttons to the bar in their order, each named "ToolButton<number>" with the picture of
// its text (`glyph`'s, ToolGlyph's without) and its help context, and keeps each at
// byNumber[number].
using GlyphOf = QIcon (*)(const QString& text);
void AddToolButtons(QToolBar* bar, std::span<const ToolButtonDef> buttons, std::span<QToolButton*> byNumber,
                    GlyphOf glyph = nullptr);

}  // namespace zx
