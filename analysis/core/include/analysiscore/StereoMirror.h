#pragma once
// The mirror image of the molecule and the test whether a rigid motion superposes the two.
#include <array>
#include <vector>

#include "analysiscore/StereoDescriptors.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::analysis {

// Reflects every atom in the plane through the view centre (model.CentreX) parallel to y and
// z: the model's coordinate records and the text's columns 1-30 take the new positions, the
// aromatic rings are found again. The caller marks the molecule changed and redraws.
void MakeMirrorImage(kit::TMoleculeModel& model, kit::MoleculeText& text);

// Whether atom a of the molecule may correspond to atom b of its mirror image: the same
// atomic number and, per bond code, the same sum of the neighbours' atomic numbers (for an
// atom with one neighbour, also of its neighbour).
// The bond codes the sums are kept for: single, double, triple, resonance, the blends and the
// crystal edge.
inline constexpr std::array<int, 9> kMatchedBondCodes = {1, 2, 3, 4, 11, 12, 13, 14, 99};

class AtomMatcher {
 public:
  explicit AtomMatcher(const kit::TMoleculeModel& model);
  bool AtomsMatch(int a, int b) const;

 private:
  // Per bond code the sum of code times the neighbours' atomic numbers, then the atom's own.
  using Sums = std::array<long, 10>;
  Sums BondSums(int a) const;
  const kit::TMoleculeModel& model_;
};

// True when no superposition of the mirror image on the molecule was found (chiral). One or
// two atoms are achiral. The progress shows the current atom of the molecule (0 to n).
bool TestMirrorSuperposition(const kit::TMoleculeModel& model, const kit::MoleculeText& text,
                             IStereoProgress* progress = nullptr);

}  // namespace zx::analysis
