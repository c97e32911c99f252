#pragma once
// The branch strings of the axial and planar chirality search: for every heavy atom with two
// or more neighbours, the greatest string of the paths through each neighbour, the neighbours
// in rank order and the environment and symmetric flags.
#include <string>
#include <vector>

#include "analysiscore/StereoDescriptors.h"

namespace zx::analysis {

struct AtomBranches {
  int neighbourCount = 0;
  std::vector<int> branchAtoms;            // rank order (at most 12)
  std::vector<std::string> branchStrings;  // one per branch atom, padded after all atoms
  bool environment = false;
  bool symmetric = false;
};

class ChiralityBranches {
 public:
  explicit ChiralityBranches(StereoWork& work);
  // Builds every heavy atom's branch data and pads the strings; false when a walk overran.
  bool Build();
  // BuildBranchStrings for atom j (two or more neighbours); false when its walk overran.
  bool BuildBranchStrings(int j);
  // Pads every branch string with '0' to the longest of the molecule.
  void PadStrings();
  // The string of a path from its second atom on.
  std::string PathString(const std::vector<int>& path);
  // Every branch string of every atom equals at least one other.
  bool AllBranchStringsPaired() const;

  const AtomBranches& Atom(int j) const { return atoms_[static_cast<std::size_t>(j)]; }
  bool AromaticMarker() const { return aromaticMarker_; }
  bool AxialAllowed() const { return axial_; }

 private:
  StereoWork& work_;
  std::vector<AtomBranches> atoms_;
  bool aromaticMarker_ = false;
  bool axial_ = true;
};

}  // namespace zx::analysis
