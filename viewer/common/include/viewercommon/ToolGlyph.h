#pragma once
// The tool-bar pictogram of the 3D tools' buttons: a short text on a rounded tile.
#include <QColor>
#include <QIcon>
#include <QString>

namespace zx {

// A 24 x 24 tile in `fill` with the text in bold (smaller for more than two characters).
QIcon ToolGlyph(const QString& text, const QColor& fill = QColor(225, 232, 240));

}  // namespace zx
