#pragma once
// The 24-pixel pictures of the 3D tools' tool buttons: a short bold text on a rounded square.
#include <QColor>
#include <QIcon>
#include <QString>

#include <span>

class QToolBar;
class QToolButton;

namespace zx {

inline constexpr QColor kGlyphFill{225, 232, 240};

QIcon ToolGlyph(const QString& text, int pixelSize, QColor fill = kGlyphFill);

// A tool button of a bar: its number, picture text, hint and whether it is a check button.
struct ToolButtonDef {
  int number;
  const char* glyph;
  const char* hint;
  bool check;
};
// Adds the buttons to the bar in their order, each named "ToolButton<number>" with the picture of
// its text (8 pixels for more than two characters, else 11), and keeps each at byNumber[number].
void AddToolButtons(QToolBar* bar, std::span<const ToolButtonDef> buttons, std::span<QToolButton*> byNumber);

}  // namespace zx
