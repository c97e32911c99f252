#pragma once
// The axial chirality search: a chiral axis (allenes, hindered biaryls) or a helix, found
// from pairs of equivalent atoms and the best path that joins them, with the sense from the
// dihedral of the four defining atoms.
#include <array>
#include <string>

#include "analysiscore/StereoBranches.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::analysis {

struct ChiralityResult {
  std::string text;           // "Axial chirality R", ..., or empty
  std::array<int, 4> atoms{};  // axial Q, s, R, S; planar P, Q, V, R (Q 0 for a ring complex)
  std::array<const char*, 4> labels{"2", "1", "1", "2"};
  bool found = false;          // the four atoms are marked and labelled
  bool overrun = false;        // a walk passed its room: no result
};

// Texts of the result.
inline constexpr const char* kOverrunText =
    "The molecule has too many paths for the chirality search";

// The axial search on built branch strings (s, R, Q, S; the sense window 20..160 degrees,
// text below 159).
ChiralityResult AxialSearch(StereoWork& work, const ChiralityBranches& branches);

// The planar search: bridged substituted aromatic rings and bridged trans double bonds
// (P, Q, V, R; the sense window 15..165 degrees); failing those, an aromatic ring bound to an
// atom through ring bonds (code 8), or else a metal atom with unlike ligands (a carbon,
// nitrogen, sulfur or phosphorus centre is never planar-chiral). Rebuilds the model's
// aromatic rings.
ChiralityResult PlanarSearch(StereoWork& work, const ChiralityBranches& branches,
                             kit::TMoleculeModel& model, const kit::MoleculeText& text);

// The run: branch strings for every heavy atom, then the axial search when every branch
// string is paired or an aromatic marker was met, then the planar search when no axis was
// found. Molecules on one line or of fewer than three atoms give nothing. Clears and sets
// AtomMarks for the found atoms.
ChiralityResult RunAxialChirality(kit::TMoleculeModel& model, const kit::MoleculeText& text,
                                  IStereoProgress* progress = nullptr);

}  // namespace zx::analysis
