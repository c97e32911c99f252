#pragma once
// The picture of a 3D tool's tool button: its short text on a rounded tile, in bold letters of
// `pixelSize` pixels (0: 11, 8 or 7 by the text's length).
#include <QIcon>
#include <QString>

namespace zx {

QIcon ToolGlyph(const QString& text, int pixelSize = 0);

}  // namespace zx
