/*
 * Adds a coordinate limit to the general check of a molecule text; an empty result means the text
 * is accepted.
 */
#include "didedevo/TextCheck.h"

#include <cmath>

namespace zx::didedevo {

std::string CheckLoadedMolecule(const kit::MoleculeText& text) {
  std::string problem = kit::CheckMoleculeText(text);
  if (!problem.empty()) return problem;
  for (int i = 1; i <= text.AtomCount(); ++i) {
    const kit::AtomXyz p = text.AtomCoords(i);
    if (!(std::fabs(p.x) < kMaxCoordinate && std::fabs(p.y) < kMaxCoordinate &&
          std::fabs(p.z) < kMaxCoordinate))
      return "Line " + std::to_string(i + 4) + ": a coordinate outside -2000..2000";
  }
  return {};
}

}  // namespace zx::didedevo
