#pragma once
// The comparison of two molecules of the same size: Morgan renumbering by the bond graph, the
// turn onto the principal axes, the pairing of their atoms, the manual renumbering and the random
// search that lowers the mean distance of the marked pairs. No Qt: the similarity window shows
// the texts, the grid rows and the label that this core keeps.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "viewerkit/ElementTable.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::didedevo {

// The optimiser's random numbers: state := state * 134775813 + 1 modulo 2^32, u = state / 2^32.
class RandomSequence {
 public:
  explicit RandomSequence(std::uint32_t state = 0) : state_(state) {}
  double Next() {
    state_ = state_ * 134775813u + 1u;
    return state_ / 4294967296.0;
  }
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_;
};
// The generator of the process: state 0 when the library loads, never reseeded.
RandomSequence& ProcessRandom();

// Morgan's extended connectivity: the values of the atoms (by new number, 1-based), the new order
// (newOrder[k] = old number of the atom that becomes k), the new numbers and the passes run.
struct MorganResult {
  std::vector<std::int32_t> values;
  std::vector<int> newOrder, newNumber;
  int passes = 0;
};
// Renumbers the atoms of a text that reads (CheckLoadedMolecule) by their extended connectivity:
// the largest value becomes atom 1. The passes end when the statistic stayed for 11 passes, or
// after kMaxMorganPasses when it swings.
inline constexpr int kMaxMorganPasses = 100;
MorganResult MorganRenumber(kit::MoleculeText& text);

// One row of the pair grid (StringGrid1): "Molecule 1", "Atom 1", "Molecule 2", "Atom2",
// "Compare", "Distance".
struct PairRow {
  std::array<std::string, 6> cells;
};

enum class ShownMolecule { kNone, kMolecule1, kMolecule2, kCombined };

inline constexpr const char* kCountDiffersText = "Count of atoms is not identiacal";
inline constexpr const char* kNotCompatibleText = "Molecules are not compatible";
inline constexpr const char* kManualErrorText = "Error in manual renumering";
inline constexpr const char* kNoHeavyAtomText = "No atom heavier than hydrogen, no average distance";
inline constexpr const char* kNoMarkedPairText =
    "No pair is marked in the column Compare: there is nothing to optimize";
inline constexpr const char* kCombinedShownText =
    "The combined molecule is shown: switch to molecule 2 first";
inline constexpr double kNoPartner = 1e30;

// The pairing of molecule 2's atoms with molecule 1's, atom by atom of molecule 1: a partner
// has the same element (z, 1-based) and connectivity value (v, entry k - 1), is still free and
// lies nearest (the lowest number on a tie). Points p and q are 1-based.
struct AtomPairing {
  std::vector<double> distance;  // by atom of molecule 1, kNoPartner without a partner
  std::vector<int> partner;      // 0 for none
  bool complete = true;          // every atom of molecule 2 taken
  double mean = 0;               // over all atoms, kNoPartner included
};
AtomPairing PairAtoms(const std::vector<int>& z1, const std::vector<std::int32_t>& v1,
                      const std::vector<kit::Point3>& p, const std::vector<int>& z2,
                      const std::vector<std::int32_t>& v2, const std::vector<kit::Point3>& q);

// A marked pair of the grid: atom a of molecule 1 and atom b of molecule 2.
struct MarkedPair {
  int a = 0, b = 0;
};
// The mean of |R_a - T_b| over the pairs (points indexed by atom number).
double MeanMarkedDistance(const std::vector<MarkedPair>& pairs, const std::vector<kit::Point3>& R,
                          const std::vector<kit::Point3>& T);

struct OptimizeOutcome {
  bool ran = false;
  double start = 0, best = 0;
};

class MoleculeComparison {
 public:
  // The element table in the Unchanged form (element Z on line Z - 1).
  explicit MoleculeComparison(const kit::ElementTable& table);

  // The two loads after their dialogs: the file's lines and the appended empty line. A text that
  // does not read is refused with a message naming its line, and nothing changes.
  bool LoadMolecule1(kit::MoleculeText text);
  bool LoadMolecule2(kit::MoleculeText text);
  bool molecule1Loaded() const { return loaded1_; }
  bool molecule2Loaded() const { return loaded2_; }
  // The message of the last command, "" when there was none.
  const std::string& message() const { return message_; }

  // Label7: the mean pair distance of the grid and its text.
  double AverageDistance() const { return average_; }
  const std::string& AverageText() const { return averageText_; }
  std::vector<PairRow>& rows() { return rows_; }
  const std::vector<PairRow>& rows() const { return rows_; }

  // "Optimize distance": the random search of 200000 tries on molecule 2. Refused (with the
  // message) without a marked pair, with a grid cell that holds no atom number, and while the
  // combined molecule is shown.
  OptimizeOutcome OptimizeDistance(RandomSequence& random = ProcessRandom());
  // "Renum Molecule 2": molecule 2 renumbered by column 2 of the grid.
  bool ApplyManualRenumbering();
  // The view selector: the shown text becomes that molecule's and is parsed.
  void Show(ShownMolecule which);
  // The save's turn of the shown text by the view angles in degrees: every atom as a row vector
  // times MakeRotationX(x), then MakeRotationY(-y), then MakeRotationZ(z); the angles become 0.
  // The molecule buffers keep their coordinates. Throws zx::ConversionError at a coordinate
  // that is no number.
  void TurnShownText(int& angleX, int& angleY, int& angleZ);
  ShownMolecule shown() const { return shownWhich_; }

  // ---- the steps of the loads, on the shown text
  void MorganRenumber(int which);
  bool BuildSimilarityModel();
  void AlignPrincipalAxes();
  void BuildCombinedMolecule();
  // Pairs molecule 2 with molecule 1 in the best of the eight sign choices of its axes and
  // renumbers it to the pairing. False (with the message) when atoms stay unpaired.
  bool MatchAtoms();

  const kit::MoleculeText& shownText() const { return shownText_; }
  const kit::MoleculeText& molecule1() const { return b1_; }
  const kit::MoleculeText& molecule2() const { return b2_; }
  const kit::MoleculeText& combined() const { return b12_; }
  const kit::TMoleculeModel& model() const { return model_; }
  // The connectivity values (entry k - 1 for atom k) of molecule 1 or 2.
  const std::vector<std::int32_t>& values(int which) const { return which == 1 ? values1_ : values2_; }
  // The matched distance of atom i of molecule 1 (kNoPartner without a partner).
  double MatchedDistance(int atom) const { return matched_[static_cast<std::size_t>(atom - 1)]; }
  // The sign choice of molecule 2's axes that the pairing kept: bit 0 x, bit 1 y, bit 2 z flipped.
  int axisSignChoice() const { return signChoice_; }

 private:
  bool Refused(const kit::MoleculeText& text);
  void FillPairColumns();
  bool ParseMarkedPairs(std::vector<MarkedPair>& pairs, bool markedOnly);

  const kit::ElementTable& table_;
  kit::MoleculeText shownText_, b1_, b2_, b12_;
  kit::TMoleculeModel model_;
  std::vector<std::int32_t> values1_, values2_;
  std::vector<double> matched_;
  std::vector<PairRow> rows_;
  bool loaded1_ = false, loaded2_ = false;
  ShownMolecule shownWhich_ = ShownMolecule::kNone;
  int signChoice_ = 0;
  double average_ = 0;
  std::string averageText_;
  std::string message_;
};

}  // namespace zx::didedevo
