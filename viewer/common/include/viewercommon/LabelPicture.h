#pragma once
// The label pictures the scene draws on atoms: a text black on white, centred on a square of
// the scene's label size, bold "Arial Narrow" at 48 points.
#include <QString>

#include <cstdint>
#include <vector>

namespace zx {

// RGB rows from the bottom, as the label texture takes them.
std::vector<std::uint8_t> LabelPicture(const QString& text);

}  // namespace zx
