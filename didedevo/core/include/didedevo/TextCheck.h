#pragma once
// The check of a molecule text before the multi-molecule viewer or the similarity tool takes it.
#include <string>

#include "viewerkit/MoleculeText.h"

namespace zx::didedevo {

// The largest coordinate magnitude taken: turned about any centre of the set, laid out or
// aligned, an atom then still fits the 10-character coordinate columns.
inline constexpr double kMaxCoordinate = 2000.0;

// "" when every field that the tools read is a number, the lines its counts promise exist, the
// bonds name its own atoms and the coordinates lie inside -2000..2000; otherwise the problem,
// naming the line (counted from 1).
std::string CheckLoadedMolecule(const kit::MoleculeText& text);

}  // namespace zx::didedevo
