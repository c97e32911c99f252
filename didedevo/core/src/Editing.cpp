// Measuring and editing inside one molecule of the set: the moving branch, the typed value
// through the working chain, the bond rotation bar.
#include <cmath>

#include "didedevo/MoleculeSet.h"
#include "viewerkit/Picking.h"
#include "viewerkit/ZMatrix.h"

namespace zx::didedevo {

namespace {

std::size_t U(int i) { return static_cast<std::size_t>(i); }

kit::Point3 Xyz(const kit::TVector4& v) { return {v.x, v.y, v.z}; }

}  // namespace

// Dihedral and improper share the count 4, and every mode outside the switch's cases falls to 0.
// The editing methods below refuse a count under 2, so atom mode and no mode change nothing there.
int AtomsWanted(kit::EditMode mode) {
  switch (mode) {
    case kit::EditMode::kAtom: return 1;
    case kit::EditMode::kBond: return 2;
    case kit::EditMode::kAngle: return 3;
    case kit::EditMode::kDihedral:
    case kit::EditMode::kImproper: return 4;
    case kit::EditMode::kNone: break;
  }
  return 0;
}

std::string MoleculeSet::CheckAtomInSlot(int slot, int atom) const {
  if (slot >= 1 && slot <= kSlotCount && slots_[U(slot)].Holds(atom)) return {};
  return kOutOfMoleculeText + std::to_string(slot);
}

// Old flags are cleared only after the guard, so a call before the mode's last pick leaves the
// previous branch as it was. The picks count from 1, which makes p[wanted] the last pick and the
// start of the branch.
void MoleculeSet::MarkMovingBranch(kit::EditMode mode, const kit::EditPicks& picks) {
  const int wanted = AtomsWanted(mode);
  if (wanted < 2 || picks.count < wanted || !tablesAllocated_) return;
  std::fill(model_.BranchFlags.begin(), model_.BranchFlags.end(), false);
  const auto& p = picks.atoms;
  model_.BranchFlags[U(p[U(wanted)])] = true;
  if (wanted == 2) kit::MarkBranchExcept1(model_, p[1], p[2]);
  if (wanted == 3) kit::MarkBranchExcept2(model_, p[1], p[2], p[3]);
  if (wanted == 4) kit::MarkBranchExcept3(model_, p[1], p[2], p[3], p[4]);
}

// Works on a chain apart from the model: records 1 to 3 are the reference points, the picks follow
// from record 4, then the flagged atoms. The edited row is therefore wanted + 3, such as row 7 for
// a dihedral. MarkMovingBranch has to run first, since the flags decide what follows the last
// pick.
TypedEditOutcome MoleculeSet::ApplyTypedGeometry(kit::EditMode mode, const kit::EditPicks& picks,
                                                 double value) {
  TypedEditOutcome out;
  const int wanted = AtomsWanted(mode);
  // Before the mode's last pick the chain would take frame records for the missing atoms.
  if (wanted < 2 || picks.count < wanted || !tablesAllocated_ || !std::isfinite(value)) return out;
  const auto& p = picks.atoms;
  const int last = p[U(wanted)];
  std::vector<int> flagged;
  for (int i = 1; i <= n_; ++i)
    if (model_.BranchFlags[U(i)]) flagged.push_back(i);
  kit::WorkChain w(flagged.size() + U(wanted) + 8);
  auto copy = [&](int atom) -> kit::TVector4& { return model_.Coords[U(atom) + 3]; };
  for (std::size_t r = 1; r <= 3; ++r) w.W[r] = Xyz(model_.Coords[r]);
  for (int k = 1; k <= wanted; ++k) w.W[U(k) + 3] = Xyz(copy(p[U(k)]));
  int count = wanted + 3;
  // A bond edit shifts the branch as a rigid whole, so its atoms need no rows here. Otherwise the
  // branch is rebuilt from internal coordinates together with the last pick.
  if (mode != kit::EditMode::kBond && (mode != kit::EditMode::kAngle || n_ >= 4))
    for (int atom : flagged) w.W[U(++count)] = Xyz(copy(atom));
  kit::WorkCartesianToInternal(w, count, wanted);
  // A dihedral of points in line (the 9999 marker) cannot be set; a row whose dihedral is
  // undefined cannot be rebuilt unless its angle is straight.
  for (int k = 4; k <= count; ++k) {
    const kit::TInternalRow& row = w.R[U(k)];
    const bool dihedralMode = wanted == 4 && row.dihedral > 360;
    if (dihedralMode || (std::fabs(row.dihedral) > 360 && !kit::StraightInternalAngle(row.bondAngle))) {
      out.message = kit::kAtomsInLineText;
      break;
    }
  }
  if (out.message.empty()) {
    kit::TInternalRow& edited = w.R[U(wanted) + 3];
    if (mode == kit::EditMode::kBond) edited.bondLength = value;
    else if (mode == kit::EditMode::kAngle) edited.bondAngle = value;
    else edited.dihedral = value;
    const kit::Point3 old = Xyz(copy(last));
    if (kit::WorkInternalToCartesian(w, count, out.message)) {
      if (mode == kit::EditMode::kBond) {
        // Record 5 is the second pick, and its displacement is added to each flagged atom. The
        // last pick itself moves only through its own flag.
        const kit::Point3 d = {w.W[5].x - old.x, w.W[5].y - old.y, w.W[5].z - old.z};
        for (int atom : flagged) {
          kit::TVector4& c = copy(atom);
          c.x += d.x;
          c.y += d.y;
          c.z += d.z;
        }
      } else {
        auto put = [&](int atom, kit::Point3 q) {
          kit::TVector4& c = copy(atom);
          c.x = q.x;
          c.y = q.y;
          c.z = q.z;
        };
        put(last, w.W[U(wanted) + 3]);
        // The branch records start right after the last pick's: with four picks, the last pick
        // comes from record 7 and the first flagged atom from record 8.
        if (mode != kit::EditMode::kAngle || n_ >= 4)
          for (std::size_t j = 0; j < flagged.size(); ++j) put(flagged[j], w.W[U(wanted) + 4 + j]);
      }
      out.moved = true;
    }
  }
  // This also runs after a refusal, writing the coordinate copy into the text lines so that both
  // hold the same atoms.
  for (int i = 1; i <= n_; ++i) PutAtom(i, Xyz(copy(i)), 70);
  return out;
}

// The axis is read from the bond base and not from the current coordinates, so TakeBondBase must
// have filled WorkCoords before the first turn.
void MoleculeSet::RotateBranch(int a, int b, double degrees) {
  if (!tablesAllocated_ || a < 1 || b < 1 || a > n_ || b > n_) return;
  kit::RotateBranch(model_, text_, model_.WorkCoords[U(a) + 3], model_.WorkCoords[U(b) + 3], degrees);
}

}  // namespace zx::didedevo
