#pragma once
// Bond perception from distances, with a cell grid that gives exactly
// the bonds, in exactly the order, of the pairwise rule:
//   for each atom n in order, while fewer than maxBonds bonds are made:
//   - terminal atom (valence digit 1): one bond to the nearest other atom whose atomic number
//     is not 1 (squared distance, the first of equal distances winning), however far; written
//     larger number first. A terminal atom in a molecule without any such atom gets no bond
//     (or, as an option, the bond to atom 1);
//   - otherwise: a bond to each later atom m whose atomic number is not 1 and that lies within
//     the rule's tolerance, written (m, n).
#include <vector>

namespace zx::kit {

enum class DistanceRule {
  // ReadPdbFile: tolerance 2.2 when either atomic number is above 9, else 1.74; the absolute
  // differences of x, y and z and the distance all strictly below it.
  Pdb,
  // ReadXyzFile: distance below (r_n + r_m) x 1.3 / 2, or (r_n + r_m) / 2 when both are carbon.
  Xyz,
};

struct PerceptionAtom {
  double x = 0, y = 0, z = 0;
  int atomicNumber = 0;
  bool terminal = false;  // valence digit 1
  double radius = 0;      // element radius (Xyz rule)
};

struct PerceivedBond {
  int first = 0, second = 0;  // atom numbers from 1, first > second
  bool operator==(const PerceivedBond&) const = default;
};

struct PerceptionOptions {
  DistanceRule rule = DistanceRule::Xyz;
  int maxBonds = 999;
  // The XYZ rule also stops inside one atom's loop at maxBonds; the PDB rule
  // only checks between atoms (its count may pass the limit inside one atom's loop).
  bool stopInsideAtom = true;
  // A terminal atom without a partner is bonded to atom 1 (atom 1 itself to itself) instead
  // of getting no bond.
  bool loneTerminalToAtom1 = false;
};

// Whether atoms a and b (0-based) lie within the rule's tolerance.
bool WithinBondTolerance(const PerceptionAtom& a, const PerceptionAtom& b, DistanceRule rule);

// The cell-grid perception (about linear in the atom count for molecules of normal density).
std::vector<PerceivedBond> PerceiveBonds(const std::vector<PerceptionAtom>& atoms,
                                         const PerceptionOptions& options);
// The pairwise rule on every pair (every ordered pair for terminal atoms). Reference for
// the tests and the benchmark.
std::vector<PerceivedBond> PerceiveBondsQuadratic(const std::vector<PerceptionAtom>& atoms,
                                                  const PerceptionOptions& options);

}  // namespace zx::kit
