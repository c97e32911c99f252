#pragma once
// The 24-pixel pictures of the 3D tools' tool buttons: a short bold text on a rounded square.
#include <QColor>
#include <QIcon>
#include <QString>

namespace zx {

inline constexpr QColor kGlyphFill{225, 232, 240};

QIcon ToolGlyph(const QString& text, int pixelSize, QColor fill = kGlyphFill);

}  // namespace zx
