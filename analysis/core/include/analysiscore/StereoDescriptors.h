#pragma once
// R/S and E/Z descriptors: substituents are ranked by comparing path keys (atomic numbers
// along every path that leaves the atom, multiple bonds counted as duplicated atoms) and the
// sense is taken from the signed dihedral of the ranked substituents. Results go into the
// model's StereoMarks (the stereo flag), StereoNeighbours (14 bytes an atom) and AtomMarks.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "viewerkit/Geometry.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::analysis {

// Descriptor codes in slot 0 of an atom's stereo record.
inline constexpr std::uint8_t kDescriptorR = 1, kDescriptorS = 2;
inline constexpr std::uint8_t kDescriptorZ = 1, kDescriptorE = 2;
// A double-bond end with one substituent: the second slot.
inline constexpr std::uint8_t kNoSubstituent = 255;
inline constexpr int kStereoRecordSize = 14;
// The longest path kept (atoms).
inline constexpr int kMaxPathLength = 500;

// What a run shows while it works; every method has an empty default.
class IStereoProgress {
 public:
  virtual ~IStereoProgress() = default;
  virtual void SetProgressMax(int max) { (void)max; }
  virtual void SetProgress(int position) { (void)position; }
  virtual void RenderScene() {}
};

// The given progress, or one that shows nothing.
IStereoProgress& OrSilent(IStereoProgress* progress);

// The working data of one run: atomic numbers, bonds and the walk list.
class StereoWork {
 public:
  StereoWork(const kit::TMoleculeModel& model, const kit::MoleculeText& text);

  int N() const { return n_; }
  int Z(int atom) const { return z_[static_cast<std::size_t>(atom)]; }
  int BondCode(int i, int j) const { return model_.Bond(i, j); }
  // The atoms bonded to `atom` (any code), in rising order.
  std::span<const int> NeighboursOf(int atom) const {
    const auto a = static_cast<std::size_t>(atom);
    return {adjacent_.data() + first_[a], first_[a + 1] - first_[a]};
  }
  kit::Point3 Position(int atom) const;
  // Two-digit text of an atomic number ("06"; 100 and above keep their first two digits).
  static std::string TwoDigits(int z);
  static std::array<char, 2> Digits(int z);  // TwoDigits without the string

  // The walks of the branch at b beside the fixed atom c; they replace the walk list.
  // WalkBranch returns false (and leaves a partial list) when the list would pass its room of
  // 10 n^2 + 1 entries; the bounded walk stops entering atoms at that room.
  bool WalkBranch(int b, int c);
  void WalkBranchBounded(int b, int c);
  const std::vector<int>& WalkList() const { return walk_; }
  // The full walk, or the bounded one when the full walk overruns or bounded is asked for.
  void Walk(int b, int c, bool bounded);
  // The full walk of every path from `start` (only the start visited); false on an overrun.
  bool WalkAllPaths(int start);

  // The maximal paths of the walk list (each from b, at most kMaxPathLength atoms), longest
  // first: the extraction, ordering and pruning in one.
  std::vector<std::vector<int>> MaximalPaths() const;

  // Key of one path: E/Z form (ez) writes a double-bonded neighbour of the first atom as
  // z + 1 then z, a triple one as z + 1, z, z.
  std::string PathKey(const std::vector<int>& path, int c, bool ez) const;
  // The greatest `count` keys of the branch b beside c (missing ones empty), greatest first:
  // those of MaximalPaths after Walk (b, c, bounded).
  std::vector<std::string> BranchKeys(int b, int c, bool bounded, bool ez, int count);

 private:
  bool Full(int a, int c);
  void Bounded(int a, int c);
  // The part of a path key that `atom` adds when the path came from `skip` (its own two digits,
  // then its further neighbours' tokens, greatest first); firstEz: the E/Z form of the first atom.
  std::string Segment(int atom, int skip, bool firstEz) const;
  // Segment (atom, prev, false) appended to the key, from the table when prev is a neighbour.
  void AppendSegmentAfter(std::string& key, int atom, int prev) const;
  // The full walk of BranchKeys with the keys built along it, keeping the greatest; false when
  // the walk would pass its room or a path its length (the walk list is then used).
  bool KeysOfFullWalk(int b, int c, bool ez, std::size_t count);
  // The keys of the paths MaximalPaths gives for the walk list, in no order.
  std::vector<std::string> KeysOfWalkList(int c, bool ez) const;
  // The slot texts and the reverse slots, on first use.
  void BuildSegments();
  bool KeyWalk(int a, std::size_t depth);
  void OfferKey();
  const kit::TMoleculeModel& model_;
  const kit::MoleculeText& text_;
  int n_ = 0;
  std::size_t room_ = 0;
  int open_ = 0;
  std::vector<int> z_;
  // The bonds as slots: atom a owns slots first_[a] .. first_[a + 1] - 1, slot e leads to
  // adjacent_[e]; reverse_[e] is the slot that leads back (-1 when there is none). The text of
  // slot e, Segment (a, adjacent_[e], false), is segments_ from segmentAt_[e] to
  // segmentAt_[e + 1].
  std::vector<std::size_t> first_;
  std::vector<int> adjacent_;
  std::vector<int> reverse_;
  std::string segments_;
  std::vector<std::size_t> segmentAt_;
  std::vector<char> visited_;
  std::vector<int> walk_;
  // Positions read from the text on first use.
  mutable std::vector<kit::Point3> positions_;
  mutable std::vector<char> positionRead_;
  // The key walk: the key of the current path, the greatest keys so far, the nodes entered.
  std::string key_;
  std::vector<std::string> top_;
  std::size_t topCount_ = 0, nodes_ = 0;
};

// Orders branches by their three keys each (padded per rank, joined greatest first). Returns
// the branch atoms in falling priority, or empty when two neighbouring branch keys are equal.
std::vector<int> OrderBranches(const std::vector<int>& branches,
                               const std::vector<std::vector<std::string>>& keys);

// The stereo record of one atom.
std::uint8_t* StereoRecord(kit::TMoleculeModel& model, int atom);

// Ranks the branches of the centre and fills its record and stereo flag; true when it is a
// stereocentre with a descriptor.
bool RankCentreBranches(StereoWork& work, kit::TMoleculeModel& model, int centre,
                        const std::vector<int>& branches);
// 1 "R", 2 "S" or 0 from the positions of the ranked branches (three branches: the centre as
// the fourth point; 0 when it lies within 10 degrees of their plane).
std::uint8_t CentreSense(const StereoWork& work, int centre, const std::vector<int>& ranked);

// Flags every heavy atom on a chordless ring of 3 to 7 heavy atoms.
void FlagSmallRings(const StereoWork& work, std::vector<bool>& flags);
// The heavy atom s is on such a ring.
bool OnSmallRing(const StereoWork& work, int s);
// The ranking of the double-bond end `end` beside `other` (at most `maxSubstituents`):
// (top, second or 255), or empty when it has no ranking.
std::vector<int> RankDoubleBondEnd(StereoWork& work, int end, int other, int maxSubstituents,
                                   bool bounded);
// 2 "E" when |dihedral(top of a, a, j, top of j)| >= 90, 1 "Z", 0 when degenerate.
std::uint8_t DoubleBondSense(const StereoWork& work, int topA, int a, int j, int topJ);

// The labels of one flagged atom's detail view: R/S the centre's "R" or "S" and "1", "2", ...
// for its ranked branches; E/Z "1" for slots 1 and 3, "2" for slots 2 and 4 and the
// descriptor for both double-bond atoms. Empty for an atom without the stereo flag.
std::vector<std::pair<int, std::string>> DetailLabels(const kit::TMoleculeModel& model, int atom,
                                                      bool ez);

// The two runs: clear and write StereoMarks, StereoNeighbours and AtomMarks.
void RunRSDescriptors(kit::TMoleculeModel& model, const kit::MoleculeText& text,
                      IStereoProgress* progress = nullptr);
void RunEZDescriptors(kit::TMoleculeModel& model, const kit::MoleculeText& text,
                      IStereoProgress* progress = nullptr);

}  // namespace zx::analysis
