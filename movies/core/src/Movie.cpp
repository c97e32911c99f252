/*
 * Applies trajectory values to a molecule: a length, angle or dihedral moves atoms, and a blend
 * value sets up the lobes at an atom. ApplyTrajectoryValue checks the input, marks the moving
 * branch in BranchFlags and hands over to SetChainGeometry or a lobe routine. Coordinates live
 * twice, in model.Coords and in the text's atom lines. Moves change the model first and mark lines
 * as pending; the lobe routines read the text, so they write pending lines before anything else.
 */
#include "movies/Movie.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "movies/AviMolecule.h"
#include "viewerkit/Picking.h"

namespace zx::movies {

namespace {

using kit::Point3;

Point3 Sub(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 Cross(Point3 a, Point3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Point3 Times(Point3 a, double f) { return {a.x * f, a.y * f, a.z * f}; }
double Dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
bool Finite(Point3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The build's window: nothing to show.
class SilentWindow : public kit::IModelWindow {};

void PutPoint(kit::TVector4& c, Point3 p) {
  c.x = p.x;
  c.y = p.y;
  c.z = p.z;
}

// Atom numbers count from 1, so the zeros that fill unused chain places never pass.
bool InMolecule(const MovieMolecule& m, int atom) { return atom >= 1 && atom <= m.AtomCount(); }

}  // namespace

// Returns a molecule even when the build fails; ok and messages tell the outcome. The text is
// moved in only after the build has used it, and the frame takes its centre from the finished
// model.
MovieMolecule MovieMolecule::FromText(kit::MoleculeText text, const kit::ElementTable& table) {
  MovieMolecule m;
  kit::ModelBuildContext context;
  context.showMessages = false;
  context.stamp = "";
  SilentWindow window;
  m.ok = PrepareAviMolecule(m.model, text, table, context, window, AviBuild::Movie);
  m.messages = context.messages;
  m.text_ = std::move(text);
  m.frame = {m.model.CentreX, m.model.CentreY, m.model.CentreZ, 1};
  m.ClearLobes();
  return m;
}

// ModelBuilt is read before the model is moved away.
MovieMolecule MovieMolecule::FromModel(kit::TMoleculeModel model, kit::MoleculeText text) {
  MovieMolecule m;
  m.ok = model.ModelBuilt;
  m.model = std::move(model);
  m.text_ = std::move(text);
  m.frame = {m.model.CentreX, m.model.CentreY, m.model.CentreZ, 1};
  m.ClearLobes();
  return m;
}

// Sized so that atom numbers index directly: 3 atoms give 5 entries, of which 1 to 3 belong to
// atoms. It also lets a degenerate atom be reported again.
void MovieMolecule::ClearLobes() {
  const auto size = static_cast<std::size_t>(std::max(model.AtomCount, 0)) + 2;
  lobes.assign(size, AtomLobes{});
  degenerateReported.assign(size, false);
}

void MovieMolecule::MarkLinePending(int atom) {
  const auto i = static_cast<std::size_t>(atom);
  // Grows to the whole molecule at once: marking atom 2 of 10 makes 11 entries, so later marks
  // need no resize.
  if (pendingLines_.size() <= i) pendingLines_.resize(std::max(i, static_cast<std::size_t>(AtomCount())) + 1);
  pendingLines_[i] = 1;
  anyPending_ = true;
}

// Writes each marked atom's current coordinates, so several moves of one atom between calls cost a
// single line write.
void MovieMolecule::WritePendingLines() {
  if (!anyPending_) return;
  for (std::size_t i = 1; i < pendingLines_.size(); ++i)
    if (pendingLines_[i]) {
      // Atom i stands at index i + 3 in Coords, as the first atom's entry is number 4.
      const kit::TVector4& c = model.Coords[i + 3];
      text_.SetAtomCoords(static_cast<int>(i), c.x, c.y, c.z, false);
      pendingLines_[i] = 0;
    }
  anyPending_ = false;
}

// Reads the text rather than the model, so a pending move is not seen until WritePendingLines has
// run.
Point3 MovieMolecule::ScenePointOf(int atom) const {
  const kit::AtomXyz c = text_.AtomCoords(atom);
  return {(c.x - frame.centreX) * frame.scale, (c.y - frame.centreY) * frame.scale,
          (c.z - frame.centreZ) * frame.scale};
}

const char* KindCaption(int kind) {
  switch (kind) {
    case kLengthKind: return kLengthCaption;
    case kAngleKind: return kAngleCaption;
    case kDihedralKind: return kDihedralCaption;
    case kImproperKind: return kImproperCaption;
    case kFourAtomBlendKind:
    case kThreeAtomBlendKind: return kBlendingCaption;
    default: return "";
  }
}

// Expects valid atom numbers and BranchFlags already marked for the moving side, including the
// last chain atom. The chain is converted to internal coordinates, one value is replaced, and the
// result is converted back. On an error the model's coordinates stay as they were.
TrajectoryOutcome SetChainGeometry(MovieMolecule& molecule, const std::array<int, 4>& chain,
                                   ChainQuantity quantity, double value, LineWrite lineWrite) {
  TrajectoryOutcome out;
  kit::TMoleculeModel& model = molecule.model;
  const int n = model.AtomCount;
  const int count = quantity == ChainQuantity::kLength ? 2 : quantity == ChainQuantity::kAngle ? 3 : 4;
  const int last = chain[static_cast<std::size_t>(count - 1)];
  // The chain's rows, then the moving atoms (the last chain atom stands as its own row already;
  // an angle in a three-atom molecule moves only C).
  std::vector<int> rows(chain.begin(), chain.begin() + count);
  // A length edit loads just its two chain atoms, because the branch is shifted as a block
  // afterwards.
  if (quantity == ChainQuantity::kDihedral || (quantity == ChainQuantity::kAngle && n > 3))
    for (int i = 1; i <= n; ++i)
      if (model.BranchFlags[static_cast<std::size_t>(i)] && i != last) rows.push_back(i);
  kit::WorkChain w = kit::LoadWorkChain(model, rows);
  const int m = static_cast<int>(rows.size()) + 3;
  ChainCartesianToInternal(w, m, count);
  // Work rows of atoms start at 4, so the last chain atom is row count + 3: 5 for a length, 6 for
  // an angle, 7 for a dihedral.
  const auto edited = static_cast<std::size_t>(count + 3);
  bool move = true;
  if (quantity == ChainQuantity::kDihedral)
    for (int k = 1; k <= m; ++k)
      if (w.R[static_cast<std::size_t>(k)].dihedral > 360) {
        out.error = kit::kAtomsInLineText;
        move = false;
        break;
      }
  if (move) {
    if (quantity == ChainQuantity::kLength)
      w.R[edited].bondLength = value;
    else if (quantity == ChainQuantity::kAngle)
      w.R[edited].bondAngle = value;
    else
      w.R[edited].dihedral = value;
    std::string message;
    if (!kit::WorkInternalToCartesian(w, m, message)) {
      out.error = message;
      move = false;
    }
    // All results are checked before the first one is stored, so a bad value cannot leave the
    // molecule half moved.
    for (int k = 4; move && k <= m; ++k)
      if (!Finite(w.W[static_cast<std::size_t>(k)])) {
        out.error = kit::kIncorrectValueText;
        move = false;
      }
  }
  // Atom lines: the moved atoms' columns 1-30 from their coordinates; every line ends at
  // column 70. The others' coordinates stand in their lines already.
  std::vector<bool> moved(static_cast<std::size_t>(n) + 1, false);
  if (move) {
    if (quantity == ChainQuantity::kLength) {
      // The shift is passed as old position minus new: a last atom going from x = 1.5 to 2.0 gives
      // -0.5.
      kit::ShiftFlaggedAtoms(model, Sub(model.AtomPoint(last), w.W[5]));
      for (int i = 1; i <= n; ++i) moved[static_cast<std::size_t>(i)] = model.BranchFlags[static_cast<std::size_t>(i)];
    } else {
      // Starts at the last chain atom, so the earlier ones keep their exact coordinates. Entry k
      // of rows is work row k + 4: for an angle, k = 2 reads row 6.
      for (std::size_t k = static_cast<std::size_t>(count) - 1; k < rows.size(); ++k) {
        PutPoint(model.Coords[static_cast<std::size_t>(rows[k]) + 3], w.W[k + 4]);
        moved[static_cast<std::size_t>(rows[k])] = true;
      }
    }
  }
  std::vector<std::string>& lines = molecule.text().lines();
  for (int i = 1; i <= n; ++i) {
    if (moved[static_cast<std::size_t>(i)]) {
      molecule.MarkLinePending(i);
    } else if (static_cast<std::size_t>(i) + 3 < lines.size() && lines[static_cast<std::size_t>(i) + 3].size() > 70) {
      lines[static_cast<std::size_t>(i) + 3].resize(70);
    }
  }
  // Writes older pending moves as well. Otherwise the lines wait for a later call or a lobe
  // routine.
  if (lineWrite == LineWrite::kNow) molecule.WritePendingLines();
  return out;
}

// The lobe direction is the normal of the plane through a, b and c. Swapping a and c reverses it.
void SetThreeAtomLobe(MovieMolecule& molecule, int b, int a, int c) {
  molecule.WritePendingLines();
  AtomLobes& l = molecule.lobes[static_cast<std::size_t>(b)];
  const Point3 pb = molecule.ScenePointOf(b), pa = molecule.ScenePointOf(a), pc = molecule.ScenePointOf(c);
  l.position = pb;
  // The long factor puts the point far out along the normal; it is measured from the scene's
  // origin, not from b.
  l.farPoint = Times(Cross(Sub(pa, pb), Sub(pc, pb)), 10000);
  l.degenerate = false;
}

// Takes the plane from b's three neighbours a, c and d, and measures how far the bond from a to b
// leans out of it.
void SetFourAtomLobe(MovieMolecule& molecule, int b, int a, int c, int d) {
  molecule.WritePendingLines();
  AtomLobes& l = molecule.lobes[static_cast<std::size_t>(b)];
  const Point3 pb = molecule.ScenePointOf(b), pa = molecule.ScenePointOf(a);
  const Point3 pc = molecule.ScenePointOf(c), pd = molecule.ScenePointOf(d);
  l.position = pb;
  const Point3 normal = Cross(Sub(pc, pa), Sub(pd, pa));
  const Point3 far = Times(normal, 10000);
  l.farPoint = far;
  const Point3 nb = Sub(far, pb), na = Sub(far, pa), ba = Sub(pb, pa);
  const double h = Dot(nb, nb), i = Dot(na, na), j = Dot(ba, ba);
  // By the law of cosines i + j - h is twice the dot product of na and ba. When it is negative, b
  // lies on the other side of the plane and the axis is turned round.
  l.axis = i + j - h >= 0 ? nb : Times(nb, -1);
  // Neighbours in line or on one point give no plane; B on A gives no bond to measure.
  const double span = Dot(Sub(pc, pa), Sub(pc, pa)) * Dot(Sub(pd, pa), Sub(pd, pa));
  // The first test compares the squared sine of the angle at a with 1e-12, whatever the bond
  // lengths. Writing it as "not greater" also catches NaN.
  l.degenerate = !(Dot(normal, normal) > 1e-12 * span) || !(j > 0) || !(i > 0) || !Finite(far);
  if (l.degenerate) {
    l.angle = 0;
    return;
  }
  // Rounding can push the ratio just past 1, for which acos would return NaN.
  const double ratio = std::clamp((j + i - h) / (2 * std::sqrt(i * j)), -1.0, 1.0);
  // A bond square to the normal has ratio 0, so 90 - 90 = 0 degrees; one along the normal gives
  // -90, one against it 90.
  l.angle = std::acos(ratio) * 180 / std::numbers::pi - 90;
}

// A kind outside the known range returns an empty outcome and changes nothing. The other checks
// also come before any change, so a refused value leaves the molecule intact.
TrajectoryOutcome ApplyTrajectoryValue(MovieMolecule& molecule, int kind, int a, int b, int c, int d,
                                       double value, LineWrite lines) {
  TrajectoryOutcome out;
  kit::TMoleculeModel& model = molecule.model;
  if (kind < kLengthKind || kind > kThreeAtomBlendKind) return out;
  const int needed = kind == kLengthKind ? 2 : kind == kAngleKind || kind == kThreeAtomBlendKind ? 3 : 4;
  const std::array<int, 4> chain{a, b, c, d};
  // Only the atoms this kind needs are checked; the rest of the chain may hold anything.
  for (int k = 0; k < needed; ++k)
    if (!InMolecule(molecule, chain[static_cast<std::size_t>(k)])) {
      out.error = "Atom " + std::to_string(chain[static_cast<std::size_t>(k)]) + " is not in the molecule";
      return out;
    }
  if (!std::isfinite(value) || (kind == kLengthKind && value <= 0)) {
    out.error = kit::kIncorrectValueText;
    return out;
  }
  // Flags from the previous call would otherwise move atoms of another branch.
  std::fill(model.BranchFlags.begin(), model.BranchFlags.end(), false);
  // The moving branch: the start atom, then the marking from it.
  auto branch = [&](std::array<int, 4> key, auto&& mark) {
    // Each branch is worked out once per chain and then replayed from the stored list. The list is
    // reused without a check, so it holds only while the marking would still give the same atoms.
    const auto found = molecule.branches.find(key);
    if (found != molecule.branches.end()) {
      for (int atom : found->second) model.BranchFlags[static_cast<std::size_t>(atom)] = true;
      return;
    }
    // The start atom is the last one needed: b for a length, c for an angle, d for a dihedral.
    model.BranchFlags[static_cast<std::size_t>(key[static_cast<std::size_t>(needed - 1)])] = true;
    mark();
    std::vector<int>& atoms = molecule.branches[key];
    for (int i = 1; i <= model.AtomCount; ++i)
      if (model.BranchFlags[static_cast<std::size_t>(i)]) atoms.push_back(i);
  };
  switch (kind) {
    case kLengthKind:
      branch({a, b, 0, 0}, [&] { kit::MarkBranchExcept1(model, a, b); });
      return SetChainGeometry(molecule, chain, ChainQuantity::kLength, value, lines);
    case kAngleKind:
      branch({a, b, c, 0}, [&] { kit::MarkBranchExcept2(model, a, b, c); });
      return SetChainGeometry(molecule, chain, ChainQuantity::kAngle, value, lines);
    case kDihedralKind:
    // Both kinds mark and turn the branch alike, so they can share a stored list for the same four
    // atoms.
    case kImproperKind:
      branch({a, b, c, d}, [&] { kit::MarkBranchExcept3(model, a, b, c, d); });
      return SetChainGeometry(molecule, chain, ChainQuantity::kDihedral, value, lines);
    case kFourAtomBlendKind: {
      AtomLobes& l = molecule.lobes[static_cast<std::size_t>(b)];
      l.kind = 2;
      SetFourAtomLobe(molecule, b, a, c, d);
      l.intensity = value;
      // The notice appears once per atom until ClearLobes resets the record, not for each value of
      // a trajectory.
      if (l.degenerate && !molecule.degenerateReported[static_cast<std::size_t>(b)]) {
        molecule.degenerateReported[static_cast<std::size_t>(b)] = true;
        out.notice = "The neighbours of atom " + std::to_string(b) + " lie in line, no lobes";
      }
      return out;
    }
    // Three-atom blending ends here.
    default: {
      AtomLobes& l = molecule.lobes[static_cast<std::size_t>(b)];
      l.kind = 1;
      SetThreeAtomLobe(molecule, b, a, c);
      l.intensity = value;
      return out;
    }
  }
}

}  // namespace zx::movies
