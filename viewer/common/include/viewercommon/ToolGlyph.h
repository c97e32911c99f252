#pragma once
// The picture of a 3D tool's tool button: its short text on a rounded tile.
#include <QIcon>
#include <QString>

namespace zx {

QIcon ToolGlyph(const QString& text);

}  // namespace zx
