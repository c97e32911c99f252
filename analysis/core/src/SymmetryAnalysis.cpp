/*
 * Finds a molecule's point group and the orientations of its symmetry elements by applying trial
 * rotations and mirrors to the atoms and checking that each atom lands near one of the same
 * element. Run loads centred positions and a chirality reference, turns the molecule to its
 * principal axes, searches by kind of top, names the group and finally restores the original
 * handedness. The stages share the working positions, the element lists and a spatial grid built
 * from those positions. So the grid must be rebuilt after atoms move, and lists already found must
 * either turn with the atoms or be rewritten. Positions are row vectors multiplied from the left,
 * and the main axis ends up along y.
 */
#include "analysiscore/SymmetryAnalysis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "MirrorCandidates.h"
#include "platform/Messages.h"
#include "viewerkit/JacobiEigen3.h"
#include "viewerkit/Perception.h"

namespace zx::analysis {

using kit::TMatrix4;
using kit::TVector4;

namespace {

constexpr double kRad = std::numbers::pi / 180.0;
// The largest tolerance of any test: the grid's cells are sized for it.
constexpr double kLargestTolerance = 0.029;

kit::Point3 P3(const TVector4& v) { return {v.x, v.y, v.z}; }

double Length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// For row vectors the left factor acts first, so Mul(ra, rb) tilts by ra and then by rb. Swapping
// the arguments gives a different frame.
TMatrix4 Mul(const TMatrix4& a, const TMatrix4& b) { return kit::MulMatrixMatrix(a, b); }

// The angle j-i-k at atom i as BondAngle gives it, tested strictly between two bounds: from
// its cosine, and through BondAngle itself where the cosine lies within rounding of a bound.
class AngleScan {
 public:
  // Caches the distance from atom i to each atom, so that a pair (j, k) later costs one new
  // distance. The arrays are 1-based like the atoms. A cosine falls as its angle grows, hence
  // cosLow_ is the larger of the two bounds.
  AngleScan(const std::vector<TVector4>& pos, int n, int i, double low, double high, bool always)
      : pos_(pos), i_(static_cast<std::size_t>(i)), always_(always), low_(low), high_(high),
        cosLow_(std::cos(low * kRad)), cosHigh_(std::cos(high * kRad)),
        square_(static_cast<std::size_t>(n) + 1), root_(static_cast<std::size_t>(n) + 1) {
    for (std::size_t j = 1; j <= static_cast<std::size_t>(n); ++j) {
      square_[j] = Square(i_, j);
      root_[j] = std::sqrt(square_[j]);
    }
  }
  // Uses the law of cosines without dividing: num = 2 |ij| |ik| cos(angle) and den = 2 |ij| |ik|.
  // An equilateral triangle of side 1.5 gives num 2.25 and den 4.5, a cosine of 0.5. That lies
  // between cos 62 (about 0.469) and cos 58 (about 0.530), so the triple is inside the 58 to 62
  // window.
  bool Inside(int j, int k) const {
    const auto a = static_cast<std::size_t>(j), b = static_cast<std::size_t>(k);
    if (always_) return Angle(a, b);
    // Rejects atoms closer to i than about 0.003, which have no usable direction. The callers run
    // j and k over all atoms, so this also drops i itself.
    if (square_[b] < 1e-5 || square_[a] < 1e-5) return false;  // BondAngle gives 0
    const double num = square_[b] + square_[a] - Square(a, b), den = 2 * root_[a] * root_[b];
    const double g = 1e-9 * den;
    if (num >= cosLow_ * den + g || num <= cosHigh_ * den - g) return false;
    if (num <= cosLow_ * den - g && num >= cosHigh_ * den + g) return true;
    return Angle(a, b);
  }

 private:
  double Square(std::size_t a, std::size_t b) const {
    const double dx = pos_[a].x - pos_[b].x, dy = pos_[a].y - pos_[b].y, dz = pos_[a].z - pos_[b].z;
    return dx * dx + dy * dy + dz * dz;
  }
  bool Angle(std::size_t a, std::size_t b) const {
    const double alpha = std::fabs(kit::BondAngle(P3(pos_[i_]), P3(pos_[a]), P3(pos_[b])));
    return alpha > low_ && alpha < high_;
  }
  // Held by reference, with distances taken at construction: the positions must stay alive and
  // unmoved while a scan is in use.
  const std::vector<TVector4>& pos_;
  std::size_t i_;
  bool always_;  // BondAngle for every triple
  double low_, high_, cosLow_, cosHigh_;
  std::vector<double> square_, root_;
};

}  // namespace

// Starts from the default settings and overrides the ones listed; a field not named here keeps its
// default.
SymmetryVariant SymmetryVariant::Vibrations() {
  SymmetryVariant v;
  // LoadAtoms then zeroes the slack, so the match radius depends on the tolerance and
  // PrecisionFactor alone.
  v.atomSlack = false;
  // With equal first and second moments, x and y are exchanged instead of y and z before the main
  // axis is picked.
  v.swapYZForEqualMoments = false;
  v.alignAboutMainAxis = false;
  v.linearInversionTolerance = 0.01;
  // Adds the ten perpendicular C2 axes of a linear molecule even when it has no centre of
  // inversion.
  v.linearTwoFoldAxesAlways = true;
  v.sphericalTolerance = 0.01;
  // Serves twice in the spherical search: an atom nearer the origin than this is the central atom,
  // and a pair midpoint nearer than this has no direction worth testing.
  v.centreDistance = 0.08;
  // A rotation-reflection is then accepted on its first power alone.
  v.rotationReflectionPowers = false;
  v.orderFourScanStart = -85;
  v.sortedOrderFourCleanUp = true;
  v.vibrationTwoFoldScan = true;
  v.negateYAfterTdFrame = false;
  v.planeTestInCsBranch = false;
  v.flipListsInHandedness = false;
  v.nameHighOrderCn = false;
  v.findRings = false;
  return v;
}

// A plain ISymmetryWindow, such as the one NamePointGroup creates, hands its errors to the message
// service with a single OK button.
void ISymmetryWindow::ShowErrorBox(const std::string& text) {
  Messages().Show(MsgIcon::Error, text, MsgButtons::Ok, "");
}

SymmetryAnalysis::SymmetryAnalysis(kit::TMoleculeModel& model, kit::MoleculeText& text,
                                   const kit::ElementTable& table, ISymmetryWindow& window)
    : model_(model), text_(text), table_(table), window_(window) {
  // These fixed matrices are built once. The identity also fills the stage arguments of
  // TestSymmetryOperation whose use flag is false.
  e_ = MakeIdentity();
  mirrorXY_ = kit::MakeMirrorXY();
  mirrorXZ_ = kit::MakeMirrorXZ();
  mirrorYZ_ = kit::MakeMirrorYZ();
  inversion_ = kit::MakeInversion();
}

// ---------------------------------------------------------------- atoms

bool SymmetryAnalysis::LoadAtoms() {
  // Positions, elements and slack are gathered in locals and handed over by SetAtoms at the end,
  // so a failed load leaves the previous atoms in place and the reason in Error.
  Error = kit::CheckMoleculeText(text_);
  if (!Error.empty()) return false;
  const int n = text_.AtomCount();
  // Slot 0 is unused because atoms count from 1, and one spare slot follows the last atom.
  // SetAtoms relies on exactly these two extra entries to recover the atom count.
  std::vector<TVector4> positions(static_cast<std::size_t>(n) + 2);
  std::vector<int> elements(static_cast<std::size_t>(n) + 2, 0);
  std::vector<double> slack(static_cast<std::size_t>(n) + 2, 0);
  // The model's half centroid distances fit only if it describes the same number of atoms.
  // Otherwise they are worked out from the text further down.
  const bool modelSlack = model_.AtomCount == n &&
                          model_.HalfCentroidDistance.size() >= static_cast<std::size_t>(n) + 1;
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const kit::AtomXyz a = text_.AtomCoords(i);
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) {
      Error = "Line " + std::to_string(i + 4) + ": a coordinate is no finite number";
      return false;
    }
    // The trial rotations and mirrors all pass through the origin, so the model's centre has to
    // become the origin first.
    positions[k] = {a.x - model_.CentreX, a.y - model_.CentreY, a.z - model_.CentreZ, 0};
    elements[k] = table_.Index(text_.AtomSymbol(i));
    if (modelSlack) slack[k] = model_.HalfCentroidDistance[k];
  }
  if (!Variant.atomSlack) {
    slack.assign(slack.size(), 0);
  } else if (!modelSlack && n > 0) {
    const kit::ViewCentre vc = kit::ComputeViewCentre(text_, n);
    for (int i = 1; i <= n; ++i)
      slack[static_cast<std::size_t>(i)] = vc.halfCentroidDistance[static_cast<std::size_t>(i)];
  }
  SetAtoms(positions, elements, slack);
  return true;
}

void SymmetryAnalysis::SetAtoms(const std::vector<TVector4>& positions,
                                const std::vector<int>& elements,
                                const std::vector<double>& slack) {
  // Twelve atoms arrive as fourteen entries. Vectors with fewer than two entries count as no
  // atoms.
  n_ = std::max(0, static_cast<int>(positions.size()) - 2);
  pos_ = positions;
  element_ = elements;
  slack_ = slack;
  element_.resize(pos_.size(), 0);
  slack_.resize(pos_.size(), 0);
  // The scratch record: allocated once for the atoms of this analysis.
  for (auto* a : {&scratch_.x, &scratch_.y, &scratch_.z})
    for (auto& v : *a) v.assign(pos_.size(), 0);
  gridValid_ = false;
}

// The fourth component w is fed to the multiplication, and the fourth component of the result is
// dropped. Clearing gridValid_ makes the next grid-based test sort the atoms afresh.
void SymmetryAnalysis::Transform(const TMatrix4& m, double w) {
  for (int i = 1; i <= n_; ++i) {
    TVector4& p = pos_[static_cast<std::size_t>(i)];
    const TVector4 r = kit::MulVectorMatrix({p.x, p.y, p.z, w}, m);
    p.x = r.x;
    p.y = r.y;
    p.z = r.z;
  }
  gridValid_ = false;
}

// Each new coordinate from an old one: 0 x, 1 y, 2 z.
void SymmetryAnalysis::Permute(int newX, int newY, int newZ) {
  for (int i = 1; i <= n_; ++i) {
    TVector4& p = pos_[static_cast<std::size_t>(i)];
    // The old values are copied first because each assignment overwrites one. Permute(2, 0, 1)
    // turns (1, 2, 3) into (3, 1, 2). Exchanging just two axes, as Permute(0, 2, 1) does, is a
    // reflection and yields the mirror image of a chiral molecule; CorrectHandedness looks for
    // that at the end.
    const double old[3] = {p.x, p.y, p.z};
    p.x = old[newX];
    p.y = old[newY];
    p.z = old[newZ];
  }
  gridValid_ = false;
}

// Brings the y axis through the unweighted mean of the atoms and leaves their heights alone. Each
// atom counts once whatever its element. Without atoms it returns before dividing by the count.
void SymmetryAnalysis::SubtractMeanXZ() {
  if (n_ <= 0) return;
  double sx = 0, sz = 0;
  for (int i = 1; i <= n_; ++i) {
    sx += pos_[static_cast<std::size_t>(i)].x;
    sz += pos_[static_cast<std::size_t>(i)].z;
  }
  sx /= n_;
  sz /= n_;
  for (int i = 1; i <= n_; ++i) {
    pos_[static_cast<std::size_t>(i)].x -= sx;
    pos_[static_cast<std::size_t>(i)].z -= sz;
  }
  gridValid_ = false;
}

void SymmetryAnalysis::WriteBack() {
  for (int i = 1; i <= n_; ++i) {
    const TVector4& p = pos_[static_cast<std::size_t>(i)];
    // Atom 1 lives at Coords[4] of the model. Atoms beyond the end of that array are skipped
    // there, while the text gets every atom.
    const std::size_t c = static_cast<std::size_t>(i) + 3;
    if (c < model_.Coords.size()) {
      model_.Coords[c].x = p.x;
      model_.Coords[c].y = p.y;
      model_.Coords[c].z = p.z;
    }
    text_.SetAtomCoords(i, p.x, p.y, p.z, true);
  }
}

// ---------------------------------------------------------------- the operation test

bool SymmetryAnalysis::TestSymmetryOperation(const TMatrix4& m1, bool use1, const TMatrix4& m2,
                                             bool use2, const TMatrix4& m3, bool use3,
                                             const TMatrix4& m4, int referenceStage,
                                             double tolerance) {
  // Up to three optional stages are applied in turn and m4 last. The result is compared with the
  // positions after referenceStage, where 0 means the untouched atoms. With Ry(t) as stage 3,
  // Rz(180) as m4 and reference 3, the question is whether the molecule, once turned by t about y,
  // has a two-fold axis along z.
  ++TestCount;
  const TMatrix4 m[4] = {m1, m2, m3, m4};
  const bool use[3] = {use1, use2, use3};
  const double reach = tolerance * PrecisionFactor;
  // The negated comparison also catches a NaN reach. Such a reach, or a tolerance beyond the one
  // the grid is sized for, goes to the plain pairwise test.
  if (PlainTests || !(reach > 0) || !std::isfinite(reach) || tolerance > kLargestTolerance)
    return PlainTest(m, use, referenceStage, tolerance);
  return FastTest(m, use, referenceStage, tolerance);
}

// Records each atom's position after each used stage, then compares every final position with the
// reference positions of its element. The work grows with the square of the atom count, but it
// needs neither the grid nor orthogonal matrices.
bool SymmetryAnalysis::PlainTest(const TMatrix4 m[4], const bool use[3], int referenceStage,
                                 double tol) {
  Scratch& s = scratch_;
  for (int i = 1; i <= n_; ++i) {
    const auto k = static_cast<std::size_t>(i);
    TVector4 v{pos_[k].x, pos_[k].y, pos_[k].z, 0};
    s.x[0][k] = v.x;
    s.y[0][k] = v.y;
    s.z[0][k] = v.z;
    for (std::size_t st = 0; st < 3; ++st)
      if (use[st]) {
        v = kit::MulVectorMatrix(v, m[st]);
        s.x[st + 1][k] = v.x;
        s.y[st + 1][k] = v.y;
        s.z[st + 1][k] = v.z;
      }
    v = kit::MulVectorMatrix(v, m[3]);
    s.x[4][k] = v.x;
    s.y[4][k] = v.y;
    s.z[4][k] = v.z;
  }
  // The reference stage must be 0 or a stage whose use flag is set, since a skipped stage writes
  // nothing into its record.
  const auto r = static_cast<std::size_t>(std::clamp(referenceStage, 0, 3));
  for (int i = 1; i <= n_; ++i) {
    const auto a = static_cast<std::size_t>(i);
    bool matched = false;
    for (int j = 1; j <= n_ && !matched; ++j) {
      const auto b = static_cast<std::size_t>(j);
      if (element_[a] != element_[b]) continue;
      const double dx = s.x[4][a] - s.x[r][b], dy = s.y[4][a] - s.y[r][b],
                   dz = s.z[4][a] - s.z[r][b];
      // The tolerance bounds a squared distance. With PrecisionFactor 1 and no slack, 0.018 allows
      // a miss of about 0.134; a slack of 0.5 on both atoms doubles the squared limit and allows
      // about 0.19.
      matched = dx * dx + dy * dy + dz * dz < (1 + slack_[a] + slack_[b]) * tol * PrecisionFactor;
    }
    if (!matched) return false;
  }
  return true;
}

// Prepares three lookups from the current positions: the atoms by cubic cell, the atoms by
// element, and the order in which a test visits them. MatchAtom reads them all, so they must be
// rebuilt together.
void SymmetryAnalysis::BuildGrid() {
  gridValid_ = true;
  slackMax_ = 0;
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (int i = 1; i <= n_; ++i) {
    const auto k = static_cast<std::size_t>(i);
    slackMax_ = std::max(slackMax_, slack_[k]);
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], pos_[k][c]);
      hi[c] = std::max(hi[c], pos_[k][c]);
    }
  }
  // The cell edge equals the largest match radius possible, about 0.170 for PrecisionFactor 1 and
  // no slack. A search sphere then spans at most three cells along each direction.
  cell_ = std::sqrt((1 + 2 * slackMax_) * kLargestTolerance * PrecisionFactor);
  if (n_ <= 0) {
    gx_ = gy_ = gz_ = 1;
    lo[0] = lo[1] = lo[2] = 0;
  } else {
    // At most about 64 cells per atom and side product.
    const double limit = 64.0 * n_ + 4096;
    // The edge doubles until the cell count fits the limit, which is 4736 for ten atoms. This
    // keeps memory in proportion to the atoms when a molecule is long and thin. The product is
    // taken in double so that it cannot overflow an int before it is checked.
    while (true) {
      const double cx = std::floor((hi[0] - lo[0]) / cell_) + 1,
                   cy = std::floor((hi[1] - lo[1]) / cell_) + 1,
                   cz = std::floor((hi[2] - lo[2]) / cell_) + 1;
      if (cx * cy * cz <= limit) {
        gx_ = static_cast<int>(cx);
        gy_ = static_cast<int>(cy);
        gz_ = static_cast<int>(cz);
        break;
      }
      cell_ *= 2;
    }
  }
  minX_ = lo[0];
  minY_ = lo[1];
  minZ_ = lo[2];
  const std::size_t cells = static_cast<std::size_t>(gx_) * static_cast<std::size_t>(gy_) *
                            static_cast<std::size_t>(gz_);
  // Counting sort: each cell's count goes one slot further on, and the running sum then turns
  // counts into start indexes. Counts 2, 0, 1 become starts 0, 2, 2, 3, so cell c owns the entries
  // from cellStart_[c] up to but excluding cellStart_[c + 1].
  cellStart_.assign(cells + 1, 0);
  cellAtoms_.assign(static_cast<std::size_t>(n_), 0);
  std::vector<std::size_t> cellOf(static_cast<std::size_t>(n_) + 1);
  for (int i = 1; i <= n_; ++i) {
    const TVector4& p = pos_[static_cast<std::size_t>(i)];
    const auto ix = static_cast<std::size_t>(std::clamp(static_cast<int>((p.x - minX_) / cell_), 0, gx_ - 1));
    const auto iy = static_cast<std::size_t>(std::clamp(static_cast<int>((p.y - minY_) / cell_), 0, gy_ - 1));
    const auto iz = static_cast<std::size_t>(std::clamp(static_cast<int>((p.z - minZ_) / cell_), 0, gz_ - 1));
    // Index order x, then y, then z. MatchAtom computes the same formula when it looks cells up,
    // so the two must change together.
    cellOf[static_cast<std::size_t>(i)] =
        (ix * static_cast<std::size_t>(gy_) + iy) * static_cast<std::size_t>(gz_) + iz;
    ++cellStart_[cellOf[static_cast<std::size_t>(i)] + 1];
  }
  for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  // A moving copy of the starts is used for filling, because the starts themselves are needed
  // afterwards as the cell limits.
  std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (int i = 1; i <= n_; ++i)
    cellAtoms_[static_cast<std::size_t>(fill[cellOf[static_cast<std::size_t>(i)]]++)] = i;
  // The atoms of every element, for elements with few atoms.
  int maxElement = 0;
  for (int i = 1; i <= n_; ++i) maxElement = std::max(maxElement, element_[static_cast<std::size_t>(i)]);
  // The same counting sort with element numbers as indexes, so those numbers must not be negative.
  // The two extra slots hold element 0 and the end of the last element.
  elementStart_.assign(static_cast<std::size_t>(maxElement) + 2, 0);
  for (int i = 1; i <= n_; ++i) ++elementStart_[static_cast<std::size_t>(element_[static_cast<std::size_t>(i)]) + 1];
  for (std::size_t z = 0; z + 1 < elementStart_.size(); ++z) elementStart_[z + 1] += elementStart_[z];
  elementAtoms_.assign(static_cast<std::size_t>(n_), 0);
  std::vector<int> next(elementStart_.begin(), elementStart_.end() - 1);
  for (int i = 1; i <= n_; ++i)
    elementAtoms_[static_cast<std::size_t>(next[static_cast<std::size_t>(element_[static_cast<std::size_t>(i)])]++)] = i;
  // Atoms far from the centre move farthest: they are tried first, so that a test that fails
  // fails early.
  checkOrder_.resize(static_cast<std::size_t>(n_));
  for (int i = 1; i <= n_; ++i) checkOrder_[static_cast<std::size_t>(i - 1)] = i;
  auto r2 = [&](int i) {
    const TVector4& p = pos_[static_cast<std::size_t>(i)];
    return p.x * p.x + p.y * p.y + p.z * p.z;
  };
  // A stable sort keeps atoms at equal distance in atom order, which makes the visiting order
  // repeatable. The plane and axis searches also take their probe atoms from the front of this
  // list.
  std::stable_sort(checkOrder_.begin(), checkOrder_.end(), [&](int a, int b) { return r2(a) > r2(b); });
}

bool SymmetryAnalysis::FastTest(const TMatrix4 m[4], const bool use[3], int referenceStage,
                                double tol) {
  // The final positions p S M4 against the reference positions p R compare as p S M4 R^T
  // against the working positions, every matrix being orthogonal.
  TMatrix4 s = e_, r = e_;
  // s gathers the product of the used stages, and r stops following it after the reference stage.
  // With reference 0, r stays the identity and the atoms are compared with their own starting
  // positions.
  for (int st = 0; st < 3; ++st) {
    if (use[st]) s = Mul(s, m[st]);
    if (referenceStage >= st + 1) r = s;
  }
  const TMatrix4 f = Mul(s, m[3]);
  double k[3][3];
  // Forms f times the transpose of r, which undoes the reference stage for an orthogonal matrix.
  // Just the 3 by 3 part is used, so a translation in a matrix would be ignored here.
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      k[a][b] = f.m[a][0] * r.m[b][0] + f.m[a][1] * r.m[b][1] + f.m[a][2] * r.m[b][2];
  return MatchAll(k, tol);
}

// Tests the mirror plane through the origin with normal n by the matrix I - 2 n n^T, so n must
// have unit length. For n = (0, 1, 0) this negates y and keeps x and z. TestCount is not raised
// here; ReflectionMayHold does that.
bool SymmetryAnalysis::TestReflection(const double n[3], double tol) {
  double k[3][3];
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) k[a][b] = (a == b ? 1.0 : 0.0) - 2 * n[a] * n[b];
  return MatchAll(k, tol);
}

// Every atom turned by k must meet a working position of its element within the radius.
bool SymmetryAnalysis::MatchAll(const double k[3][3], double tol) {
  // The grid is built on first need, so a run of tests on unmoved atoms shares one grid.
  if (!gridValid_) BuildGrid();
  const double reach = tol * PrecisionFactor;
  for (const int i : checkOrder_)
    if (!MatchAtom(k, i, reach)) return false;
  return true;
}

// A cheap necessary condition: it reflects just the atom farthest from the origin. False rules the
// plane out, while true still calls for TestReflection on all atoms. With no atoms nothing can
// contradict the plane, hence true.
bool SymmetryAnalysis::ReflectionMayHold(const double n[3], double tol) {
  ++TestCount;
  if (!gridValid_) BuildGrid();
  if (checkOrder_.empty()) return true;
  double k[3][3];
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) k[a][b] = (a == b ? 1.0 : 0.0) - 2 * n[a] * n[b];
  return MatchAtom(k, checkOrder_[0], tol * PrecisionFactor);
}

// Turns atom i by k and looks for an atom of its element within reach. Being const it cannot build
// the grid, so the caller must make sure it is valid.
bool SymmetryAnalysis::MatchAtom(const double k[3][3], int i, double reach) const {
  const auto a = static_cast<std::size_t>(i);
  const TVector4& p = pos_[a];
  const double qx = p.x * k[0][0] + p.y * k[1][0] + p.z * k[2][0];
  const double qy = p.x * k[0][1] + p.y * k[1][1] + p.z * k[2][1];
  const double qz = p.x * k[0][2] + p.y * k[1][2] + p.z * k[2][2];
  // The same strict comparison of squared distance as in PlainTest, so that both paths agree apart
  // from rounding.
  auto near = [&](std::size_t b) {
    const double dx = qx - pos_[b].x, dy = qy - pos_[b].y, dz = qz - pos_[b].z;
    return dx * dx + dy * dy + dz * dz < (1 + slack_[a] + slack_[b]) * reach;
  };
  // An element with few atoms: its atoms one by one.
  const auto z = static_cast<std::size_t>(element_[a]);
  const int first = elementStart_[z], last = elementStart_[z + 1];
  // Up to 16 atoms of an element are compared directly, which needs no cell lookup. That list
  // holds a single element, so no element check is needed in it.
  if (last - first <= 16) {
    for (int t = first; t < last; ++t)
      if (near(static_cast<std::size_t>(elementAtoms_[static_cast<std::size_t>(t)]))) return true;
    return false;
  }
  // Otherwise only the cells that the sphere of the largest radius reaches.
  const double r = std::sqrt((1 + slack_[a] + slackMax_) * reach);
  // Clamping keeps the cell indexes inside the grid. When the sphere lies wholly outside it, from
  // exceeds to, the loops do not run and the atom counts as unmatched.
  auto range = [&](double q, double lo, int cells, int& from, int& to) {
    from = std::max(static_cast<int>(std::floor((q - r - lo) / cell_)), 0);
    to = std::min(static_cast<int>(std::floor((q + r - lo) / cell_)), cells - 1);
  };
  int x0, x1, y0, y1, z0, z1;
  range(qx, minX_, gx_, x0, x1);
  range(qy, minY_, gy_, y0, y1);
  range(qz, minZ_, gz_, z0, z1);
  for (int ix = x0; ix <= x1; ++ix)
    for (int iy = y0; iy <= y1; ++iy)
      for (int iz = z0; iz <= z1; ++iz) {
        const std::size_t c = (static_cast<std::size_t>(ix) * static_cast<std::size_t>(gy_) +
                               static_cast<std::size_t>(iy)) * static_cast<std::size_t>(gz_) +
                              static_cast<std::size_t>(iz);
        for (int t = cellStart_[c]; t < cellStart_[c + 1]; ++t) {
          const auto b = static_cast<std::size_t>(cellAtoms_[static_cast<std::size_t>(t)]);
          if (element_[a] == element_[b] && near(b)) return true;
        }
      }
  return false;
}

// Rotation about y compared with the untouched atoms. It answers for the main axis only after the
// molecule has been turned to put that axis on y.
bool SymmetryAnalysis::TestC(double angle, double tol) {
  return TestSymmetryOperation(e_, false, e_, false, e_, false, Ry(angle), 0, tol);
}

bool SymmetryAnalysis::TestS(double angle, double tol) {
  return TestRotationReflection(Ry, mirrorXZ_, angle, tol);
}

// A rotation-reflection by 360 / n and each of its powers: the k-th power is the rotation by
// k * angle, followed by the mirror when k is odd. So an S_n of odd n holds only with its C_n
// and the mirror, one of even n only with its C_(n/2); a near miss of the first power alone
// (a staggered ring turned by 72 degrees) is not an element.
bool SymmetryAnalysis::TestRotationReflection(kit::TMatrix4 (*turn)(double), const TMatrix4& mirror,
                                              double angle, double tol) {
  if (!Variant.rotationReflectionPowers)
    return TestSymmetryOperation(e_, false, e_, false, turn(angle), true, mirror, 0, tol);
  // The power at which everything returns to the start is n for even n and 2n for odd n. An angle
  // of 72 gives n = 5 and powers 1 to 9, the fifth being the bare mirror; 90 gives powers 1 to 3;
  // 180 gives the first power alone, which is the inversion.
  const int n = std::max(1, static_cast<int>(std::lround(360.0 / angle)));
  const int order = n % 2 == 0 ? n : 2 * n;
  for (int k = 1; k < order; ++k) {
    // Two mirrors cancel, so an even power is a pure rotation. Each power is tested from the
    // original positions and not by repeating the last step, so errors do not build up.
    const bool passed =
        k % 2 == 1 ? TestSymmetryOperation(e_, false, e_, false, turn(k * angle), true, mirror, 0, tol)
                   : TestSymmetryOperation(e_, false, e_, false, e_, false, turn(k * angle), 0, tol);
    if (!passed) return false;
  }
  return true;
}

// ---------------------------------------------------------------- reference triple

void SymmetryAnalysis::ChooseReferenceTriple() {
  // Chooses three atoms that record the handedness of the input: the farthest from the centre, the
  // farthest well off its line, and the farthest well out of the plane of those two and the
  // centre. If one cannot be found, as in a linear or flat molecule, the dihedral stays 1e30 and
  // CorrectHandedness does nothing.
  ReferenceAtoms[0] = ReferenceAtoms[1] = ReferenceAtoms[2] = 0;
  ReferenceDihedral = 1e30;
  const kit::Point3 o{0, 0, 0};
  // Returns the accepted atom farthest from the origin, or 0. The strict comparison lets the
  // lowest atom number win a tie and leaves out an atom exactly at the origin.
  auto farthest = [&](auto accept) {
    int best = 0;
    double bestR = 0;
    for (int i = 1; i <= n_; ++i) {
      const double r = Length(Position(i).x, Position(i).y, Position(i).z);
      if (r > bestR && accept(i)) {
        best = i;
        bestR = r;
      }
    }
    return best;
  };
  const SymmetryAnalysis& self = *this;
  auto at = [&](int i) { return P3(self.Position(i)); };
  const int d = farthest([](int) { return true; });
  if (d == 0) return;
  const int e = farthest([&](int i) {
    const double a = kit::BondAngle(o, at(d), at(i));
    return i != d && a > 5 && a < 175;
  });
  if (e == 0) return;
  const int f = farthest([&](int i) {
    // Near 0 or 180 degrees the sign of the dihedral would hang on small errors, and that sign is
    // all that tells a molecule from its mirror image.
    const double a = std::fabs(kit::DihedralAngle(at(d), o, at(e), at(i)));
    return i != d && i != e && a > 5 && a < 175;
  });
  if (f == 0) return;
  ReferenceAtoms[0] = d;
  ReferenceAtoms[1] = e;
  ReferenceAtoms[2] = f;
  ReferenceDihedral = kit::DihedralAngle(at(d), o, at(e), at(f));
  gridValid_ = false;
}

// ---------------------------------------------------------------- principal axes

void SymmetryAnalysis::OrientToPrincipalAxes() {
  // Diagonalises an inertia-like tensor, sorts the molecule into spherical, symmetric or
  // asymmetric top by its moments, puts a promising axis on y and writes the result back. Both
  // result lengths are zeroed first so that an empty molecule leaves no old values.
  MoleculeRadius = 0;
  SymmetryLength = 0;
  if (n_ <= 0) return;
  std::array<double, 6> t{};  // packed a11, a12, a22, a13, a23, a33
  for (int i = 1; i <= n_; ++i) {
    const TVector4& p = Position(i);
    const double z = ElementNumber(i);
    const double r2 = p.x * p.x + p.y * p.y + p.z * p.z;
    // The weight is the element number, not the atomic mass. Subtracting p.x * p.x from r2 leaves
    // y^2 + z^2, the squared distance from the x axis.
    t[0] += z * (r2 - p.x * p.x);
    t[2] += z * (r2 - p.y * p.y);
    t[5] += z * (r2 - p.z * p.z);
    t[1] -= z * p.x * p.y;
    t[3] -= z * p.x * p.z;
    t[4] -= z * p.y * p.z;
  }
  const kit::TEigen3<double> eig = kit::JacobiEigen3(t, Constants.jacobiFinalFactor);
  // Projects each atom on the three eigenvectors, so the new x, y and z run along the principal
  // axes in the order of eig.values. The old coordinates are copied first because p is
  // overwritten.
  for (int i = 1; i <= n_; ++i) {
    TVector4& p = Position(i);
    const double v[3] = {p.x, p.y, p.z};
    double c[3];
    for (std::size_t k = 0; k < 3; ++k)
      c[k] = v[0] * eig.vectors[k][0] + v[1] * eig.vectors[k][1] + v[2] * eig.vectors[k][2];
    p = {c[0], c[1], c[2], 1};
  }
  double l1 = eig.values[0], l2 = eig.values[1], l3 = eig.values[2];
  const double mean = (l1 + l2 + l3) / 3;
  // Division by the mean makes the equality test independent of molecule size. It is skipped for a
  // zero or non-finite mean.
  if (mean != 0 && std::isfinite(mean)) {
    l1 /= mean;
    l2 /= mean;
    l3 /= mean;
  } else {
    // All moments 0: every band test counts as met.
    l1 = l2 = l3 = 1;
  }
  // After scaling, the moments add up to 3, so the band is the cube root of n times 0.015. Eight
  // atoms give 0.03, which means that moments within 3 percent of the mean count as equal.
  const double band = std::cbrt(static_cast<double>(n_)) * (l1 + l2 + l3) / 200;
  // Closeness within a band is not transitive: 1-2 and 2-3 may agree while 1-3 does not. A
  // spherical top therefore needs all three pairs, and one or two agreeing pairs make a symmetric
  // top.
  const bool d12 = std::fabs(l1 - l2) < band, d23 = std::fabs(l2 - l3) < band,
             d13 = std::fabs(l1 - l3) < band;
  TSymmetryElements& el = Elements;
  if (d12 && d23 && d13)
    el.SphericalTop = true;
  else if (d12 || d23 || d13)
    el.SymmetricTop = true;
  else
    el.AsymmetricTop = true;
  const bool linear = model_.LinearMolecule;
  // Equal first and second moments put the line of atoms on the third axis. Exchanging y and z
  // lays it along y, where LinearStage places the infinite axis.
  if (linear && d12) Permute(0, 2, 1);
  if ((el.SymmetricTop || el.AsymmetricTop) && !linear) {
    if (d12) {
      if (Variant.swapYZForEqualMoments)
        Permute(0, 2, 1);
      else
        Permute(1, 0, 2);
    }
    PickMainAxis();
  }
  if (Variant.alignAboutMainAxis) AlignAboutMainAxis();
  double sense = 0;
  for (int i = 1; i <= n_; ++i) {
    // Sums height times element index over the elements other than numbers 1 and 6. If they lie
    // mostly below, y is negated to bring them up; this is a reflection, one of the steps that
    // CorrectHandedness may have to make good.
    const int z = table_.Index(text_.AtomSymbol(i));
    if (z != 1 && z != 6) sense += z * Position(i).y;
  }
  if (sense < 0)
    for (int i = 1; i <= n_; ++i) Position(i).y = -Position(i).y;
  WriteBack();
  window_.RenderScene();
  for (int i = 1; i <= n_; ++i)
    MoleculeRadius = std::max(MoleculeRadius, Length(Position(i).x, Position(i).y, Position(i).z));
  // A radius of 4 at view scale 1 gives a length of 6.
  SymmetryLength = 1.5 * ViewScale * MoleculeRadius;
  if (linear) {
    el.SphericalTop = false;
    el.SymmetricTop = false;
  }
}

// Scores x, y and z by the symmetry they show and renames the coordinates so that the best one
// becomes y. Later tests such as TestC look for the main axis on y, so this must run before the
// symmetric top search.
void SymmetryAnalysis::PickMainAxis() {
  const TMatrix4 mirrors[3] = {mirrorYZ_, mirrorXZ_, mirrorXY_};
  auto rot = [](int axis, double a) { return axis == 0 ? Rx(a) : axis == 1 ? Ry(a) : Rz(a); };
  int score[3] = {0, 0, 0};
  // The score keeps the highest rotation order that passes, then the next loop adds each even
  // rotation-reflection order that passes. For benzene the axis through the ring scores 6 + 2 + 6
  // = 14, while a C2 axis in the ring plane gets 2 + 2 = 4.
  for (int k = 2; k <= 12; ++k)
    for (int a = 0; a < 3; ++a)
      if (TestSymmetryOperation(e_, false, e_, false, e_, false, rot(a, 360.0 / k), 0, 0.018))
        score[a] = k;
  for (int m = 2; m <= 12; m += 2)
    for (int a = 0; a < 3; ++a)
      if (TestSymmetryOperation(e_, false, e_, false, rot(a, 360.0 / m), true, mirrors[a], 0,
                                0.018))
        score[a] += m;
  // The mirror containing each axis, for the molecule turned about it.
  const TMatrix4 containing[3] = {mirrorXY_, mirrorYZ_, mirrorXZ_};
  auto planeSearch = [&](int flag[3]) {
    for (int a = 0; a < 3; ++a) {
      flag[a] = 0;
      // Turns the molecule in steps of one degree and stops at the first angle at which a plane
      // holds. Just the existence of a plane counts here, not its angle.
      for (int t = 1; t <= 360 && !flag[a]; ++t)
        if (TestSymmetryOperation(e_, false, e_, false, rot(a, t), true, containing[a], 3, 0.029))
          flag[a] = 1;
    }
  };
  auto firstFlag = [](const int flag[3]) {
    for (int a = 0; a < 3; ++a)
      if (flag[a]) return a;
    return -1;
  };
  int mainAxis = -1, planeAxis = -1;
  int flag[3] = {0, 0, 0};
  const bool positive = score[0] > 0 || score[1] > 0 || score[2] > 0;
  const bool allEqual = score[0] == score[1] && score[1] == score[2];
  // Without any axis a mirror plane must decide the orientation. If all three searches agree,
  // whether all found a plane or none did, the third axis is taken.
  if (!positive) {
    planeSearch(flag);
    planeAxis = flag[0] == flag[1] && flag[1] == flag[2] ? 2 : firstFlag(flag);
  } else if (allEqual) {
    planeSearch(flag);
    if (flag[0] || flag[1] || flag[2]) {
      if (flag[0] == flag[1] && flag[1] == flag[2]) {
        // Three equal axes, each with a plane, are told apart by shape: the axis with the smallest
        // sum of absolute coordinates wins, which is the direction in which the molecule extends
        // least. If no plane is found at all, the coordinates stay as they are.
        double best = 0;
        for (int a = 0; a < 3; ++a) {
          double sum = 0;
          for (int i = 1; i <= n_; ++i) sum += std::fabs(Position(i)[a]);
          if (planeAxis < 0 || sum < best) {
            best = sum;
            planeAxis = a;
          }
        }
      } else {
        planeAxis = firstFlag(flag);
      }
    }
  } else {
    mainAxis = 0;
    for (int a = 1; a < 3; ++a)
      if (score[a] > score[mainAxis]) mainAxis = a;
  }
  // New (x, y, z) from the old coordinates (0 x, 1 y, 2 z).
  if (mainAxis == 0) Permute(2, 0, 1);
  if (mainAxis == 1) Permute(2, 1, 0);
  if (mainAxis == 2) Permute(1, 2, 0);
  if (planeAxis == 0) Permute(2, 0, 1);
  if (planeAxis == 1) Permute(1, 2, 0);
  if (planeAxis == 2) Permute(2, 1, 0);
}

void SymmetryAnalysis::AlignAboutMainAxis() {
  // Returns without moving anything for three atoms or fewer, and below when y has no rotation
  // axis of order 3 or more.
  if (n_ <= 3) return;
  int order = 0;
  for (int k = 2; k <= 12; ++k)
    if (TestC(360.0 / k, 0.018)) order = k;
  if (order <= 2) return;
  std::vector<int> z(static_cast<std::size_t>(n_) + 1, 0);
  for (int i = 1; i <= n_; ++i) z[static_cast<std::size_t>(i)] = table_.Index(text_.AtomSymbol(i));
  std::vector<bool> excluded(static_cast<std::size_t>(n_) + 1, false);
  std::vector<int> set;
  // Looks for the highest-numbered element that occurs more than once. A lone atom is excluded and
  // the next element tried, so one metal atom among six equal ligands is passed over and the
  // ligands are taken. A set of exactly two is kept when the passes run out.
  for (int pass = 0; pass < 11; ++pass) {
    int g = -1;
    for (int i = 1; i <= n_; ++i)
      if (!excluded[static_cast<std::size_t>(i)]) g = std::max(g, z[static_cast<std::size_t>(i)]);
    std::vector<int> members;
    for (int i = 1; i <= n_ && g >= 0; ++i)
      if (!excluded[static_cast<std::size_t>(i)] && z[static_cast<std::size_t>(i)] == g)
        members.push_back(i);
    if (members.empty()) break;
    if (members.size() == 1) {
      excluded[static_cast<std::size_t>(members[0])] = true;
      continue;
    }
    set = members;
    if (set.size() > 2) break;
  }
  double best = -1e30, bestT = 0;
  // Tries 720 azimuths half a degree apart and keeps the one around which the chosen atoms'
  // directions gather best. Atoms within 0.5 of the y axis are left out because their azimuth
  // means little.
  for (int j = 720; j >= 1; --j) {
    const double t = j / 720.0 * 2 * std::numbers::pi;
    double sum = 0;
    int used = 0;
    for (int i : set) {
      const TVector4& p = Position(i);
      const double rho = std::sqrt(p.x * p.x + p.z * p.z);
      if (!(rho > 0.5)) continue;
      const double dx = p.x / rho - std::cos(t), dz = p.z / rho - std::sin(t);
      sum += std::exp(-std::sqrt(dx * dx + dz * dz) / 2);
      ++used;
    }
    if (used == 0) continue;
    const double score = sum / used;
    if (score > best) {
      best = score;
      bestT = t;
    }
  }
  const double u = -bestT;
  for (int i = 1; i <= n_; ++i) {
    TVector4& p = Position(i);
    const double x = std::cos(u) * p.x + std::sin(u) * p.z;
    const double zz = std::sin(u) * p.x - std::cos(u) * p.z;
    p.x = x;
    p.z = zz;
  }
}

// ---------------------------------------------------------------- the panel counts

void SymmetryAnalysis::ShowCounts() {
  // The array order is the row order of the panel, and NameAndComplete addresses the same rows by
  // number. Rows 5 and 14 also stand for orders above 6, with their captions changed to match.
  const TSymmetryElements& e = Elements;
  const int counts[kPanelRows + 1] = {0,
                                      e.C2Count, e.C3Count, e.C4Count, e.C5Count, e.C6Count,
                                      e.CinfCount, e.VerticalPlaneCount, e.HorizontalPlaneCount,
                                      e.CentreCount, e.S2Count, e.S3Count, e.S4Count, e.S5Count,
                                      e.S6Count, e.SinfCount};
  for (int row = 1; row <= kPanelRows; ++row) {
    SetCount(row, counts[row]);
    window_.SetCountText(row, CountTexts[static_cast<std::size_t>(row)]);
  }
}

// ---------------------------------------------------------------- averaging and offsets

void SymmetryAnalysis::AverageOverRotations(int n) {
  // Makes the n-fold symmetry about y exact by replacing each atom with the mean of the atoms that
  // the n rotations bring nearest to it. Order 0, which the callers pass when no axis was found,
  // changes nothing.
  if (n <= 0) return;
  TSymmetryElements& e = Elements;
  const bool even = n == 4 || n == 6 || n == 8 || n == 10;
  if (e.VerticalPlaneCount > 0) e.VerticalPlaneCount = n;
  if (e.C2Count > 0 && e.VerticalPlaneCount > 0 &&
      (e.HorizontalPlaneCount == 1 || e.S8Count == 1 || e.S6Count == 1 || e.S4Count == 1))
    e.C2Count = even ? n + 1 : n;
  std::vector<TVector4> sum(pos_.size()), turned(pos_.size());
  // For n = 3 each atom meets itself and the atoms that turns of 120 and 240 degrees bring
  // closest. The sums are kept apart, and pos_ changes only after the last rotation, so no
  // averaged atom influences another.
  for (int k = 1; k <= n; ++k) {
    const TMatrix4 m = Ry((k - 1) * 360.0 / n);
    for (int j = 1; j <= n_; ++j) {
      const TVector4& p = pos_[static_cast<std::size_t>(j)];
      turned[static_cast<std::size_t>(j)] = kit::MulVectorMatrix({p.x, p.y, p.z, 0}, m);
    }
    for (int i = 1; i <= n_; ++i) {
      const TVector4& p = pos_[static_cast<std::size_t>(i)];
      double best = 1e30;
      int nearest = 0;
      for (int j = 1; j <= n_; ++j) {
        const TVector4& q = turned[static_cast<std::size_t>(j)];
        const double d = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) +
                         (q.z - p.z) * (q.z - p.z);
        if (d <= best) {
          best = d;
          nearest = j;
        }
      }
      if (nearest == 0) continue;
      const TVector4& q = turned[static_cast<std::size_t>(nearest)];
      TVector4& s = sum[static_cast<std::size_t>(i)];
      s.x += q.x;
      s.y += q.y;
      s.z += q.z;
    }
  }
  for (int i = 1; i <= n_; ++i) {
    TVector4& p = pos_[static_cast<std::size_t>(i)];
    const TVector4& s = sum[static_cast<std::size_t>(i)];
    p.x = s.x / n;
    p.y = s.y / n;
    p.z = s.z / n;
  }
  gridValid_ = false;
}

double SymmetryAnalysis::PlaneAngleOffset(int n) {
  // Writes ideal evenly spaced azimuths into the plane and C2 lists, then measures how far the
  // real planes are turned from them. The mean difference is returned so that the caller can turn
  // the atoms to fit the lists.
  if (n <= 0) return 0;
  TSymmetryElements& e = Elements;
  const bool even = n == 4 || n == 6 || n == 8 || n == 10;
  // For the orders 4, 6, 8 and 10 entry 1 of the C2 list is left to the main axis and the
  // perpendicular axes start at entry 2. The azimuths are 0, 60, 120 for n = 3 and 45, 90, 135,
  // 180 for n = 4.
  const int first = even ? 2 : 1, last = even ? n + 1 : n;
  int plane = 0;
  for (int k = first; k <= last; ++k) {
    const double a = (k - 1) * 180.0 / n;
    if (e.VerticalPlaneCount > 0 && ++plane <= e.VerticalPlaneList.capacity())
      e.VerticalPlaneList[plane].AngleY = a;
    if (e.C2Count > 0 && e.VerticalPlaneCount > 0 &&
        (e.HorizontalPlaneCount == 1 || e.S8Count == 1 || e.S6Count == 1 || e.S4Count == 1) &&
        !(e.C5Count == 1 && e.CentreCount == 1)) {
      // In a staggered molecule the C2 axes lie halfway between the planes. Planes 45 degrees
      // apart with an S8 axis shift them by 22.5, and planes 60 degrees apart with an S6 axis by
      // 30.
      double y = a;
      if (e.S8Count == 1 && e.C4Count > 0) y = a + 22.5;
      if (e.S6Count == 1 && e.C3Count > 0) y = a + 30;
      e.C2List[k].AngleY = y;
    }
  }
  double sum = 0;
  // t runs on across all k, so hits pair with the ideal angles in rising order, and the jump of 20
  // after a hit stops one plane from being counted twice. Planes met at 7, 67 and 127 degrees for
  // n = 3 differ from 0, 60 and 120 by 7 each, so the result is 7.
  int t = -20;
  for (int k = first; k <= last; ++k) {
    bool found = false;
    while (!found && t <= 360) {
      ++t;
      if (TestSymmetryOperation(e_, false, e_, false, Ry(t), true, mirrorYZ_, 3, 0.0029)) {
        sum += t - (k - 1) * 180.0 / n;
        t += 20;
        found = true;
      }
    }
  }
  return sum / n;
}

void SymmetryAnalysis::SnapLevels() {
  for (int i = 1; i <= n_; ++i) {
    const double yi = std::fabs(Position(i).y);
    double sum = 0;
    int count = 0;
    for (int j = 1; j <= n_; ++j)
      if (std::fabs(yi - std::fabs(Position(j).y)) < 0.05) {
        sum += std::fabs(Position(j).y);
        ++count;
      }
    const double h = sum / count;
    for (int j = 1; j <= n_; ++j) {
      double& y = Position(j).y;
      if (std::fabs(h - std::fabs(y)) < 0.1) y = y > 0 ? h : y < 0 ? -h : 0;
    }
  }
}

// ---------------------------------------------------------------- the finder

void SymmetryAnalysis::FindSymmetryElements() {
  window_.ProcessMessages();
  window_.ProcessMessages();
  // Plane normals and captions of an earlier run must go first: old normals would make new planes
  // look like duplicates, and Completion reads caption 5 to recognise a seven-fold axis.
  normals_.Clear();
  RowCaptions[5] = "C6";
  RowCaptions[14] = "S6";
  window_.SetRowCaption(5, RowCaptions[5]);
  window_.SetRowCaption(14, RowCaptions[14]);
  TSymmetryElements& e = Elements;
  listsTurned_ = false;
  if (model_.LinearMolecule) {
    LinearStage();
  } else {
    if (e.SphericalTop) {
      SphericalSearch();
      // An icosahedral group has 15 C2 axes, an octahedral one 9 and a tetrahedral one 3, so the
      // limit of 10 keeps icosahedral molecules in the frame they already have.
      if (e.C2Count < 10) SphericalAlignment();
    }
    // Not an else branch: SphericalAlignment can turn the molecule into a symmetric top, which
    // then needs this search.
    if (e.SymmetricTop || e.AsymmetricTop) {
      double theta = 0;
      SymmetricTopSearch();
      Completion(theta);
    }
    if (e.SphericalTop && e.C2Count < 3 && e.C3Count < 4) {
      e.SphericalTop = false;
      e.SymmetricTop = true;
      e.DiskPlanes = true;
    }
  }
  // Comes before naming because NameAndComplete replaces some of the count texts of a linear
  // molecule with oo.
  ShowCounts();
  NameAndComplete();
  FinishRun();
}

// Fills the lists for a molecule lying along y. The infinitely many planes and perpendicular axes
// are represented by ten each at steps of 18 degrees, from 18 to 180. The angles {90, 0, 0} tilt
// an axis from z onto y.
void SymmetryAnalysis::LinearStage() {
  TSymmetryElements& e = Elements;
  e.DiskPlanes = false;
  e.CinfCount = 1;
  e.CinfList[1] = {90, 0, 0};
  for (int k = 1; k <= 10; ++k)
    AppendOrientation(e.VerticalPlaneCount, e.VerticalPlaneList, {0, 18.0 * k, 90});
  const bool centre = TestSymmetryOperation(e_, false, e_, false, e_, false, inversion_, 0,
                                            Variant.linearInversionTolerance);
  // The axes perpendicular to the molecule are C2 axes only when it has a centre.
  if (Variant.linearTwoFoldAxesAlways || centre)
    for (int k = 1; k <= 10; ++k) AppendOrientation(e.C2Count, e.C2List, {0, 18.0 * k, 0});
  if (centre) {
    e.SinfCount = 1;
    e.SinfList[1] = {90, 0, 0};
    for (int k = 1; k <= 10; ++k) AppendOrientation(e.S2Count, e.S2List, {0, 18.0 * k, 0});
    e.HorizontalPlaneCount = 1;
    e.HorizontalPlaneList[1] = {0, 0, 0};
  }
}

// The plane candidates of the spherical search whose normal can pass the reflection test, as
// keys in the order the search meets them: atom i (1-based) with direction y, (i - 1) * D + y,
// then midpoint k with midpoint l, n * D + k * M + l (D directions: the n atoms, then the M
// midpoints). A plane through two directions has its normal perpendicular to both, so both
// lie within the band of a cap that holds the normal. False when no bound can be built or
// when it would keep too many candidates: then every candidate is tried.
bool SymmetryAnalysis::PlaneCandidates(const std::vector<std::array<double, 3>>& dirs,
                                       const std::vector<char>& usable, int centreAtom,
                                       bool bothOrders, std::vector<std::uint64_t>& keys) {
  // A true result with no keys means that no plane can hold. The directions must come as unit
  // vectors in the order of the atoms first and the midpoints after them.
  keys.clear();
  const double reach = kLargestTolerance * PrecisionFactor;
  if (!(reach > 0) || !std::isfinite(reach) || n_ <= 0) return false;
  if (!gridValid_) BuildGrid();
  auto at = [&](int i) -> const TVector4& { return pos_[static_cast<std::size_t>(i)]; };
  auto radius = [&](int i) { return Length(at(i).x, at(i).y, at(i).z); };
  // The direction of an atom almost at the origin is too uncertain for the bound, so the full
  // search is used instead. The negated comparison also catches NaN.
  for (int i = 1; i <= n_; ++i)
    if (i != centreAtom && !(radius(i) >= 0.01)) return false;
  // The largest miss any plane test could accept for this pair, widened slightly so that rounding
  // cannot discard a plane that would pass.
  auto matchReach = [&](int i, int j) {
    const double s = (1 + slack_[static_cast<std::size_t>(i)] + slack_[static_cast<std::size_t>(j)]) * reach;
    return std::sqrt(s) * (1 + 1e-9) + 1e-9;
  };
  // Probes: the atoms farthest out, each at least 30 degrees from the line of the others.
  std::vector<MirrorProbe> probes;
  std::vector<int> chosen;
  for (const int i : checkOrder_) {
    if (probes.size() >= 6) break;
    if (i == centreAtom || radius(i) < 0.05) continue;
    const bool apart = std::all_of(chosen.begin(), chosen.end(), [&](int j) {
      const double cosine = (at(i).x * at(j).x + at(i).y * at(j).y + at(i).z * at(j).z) /
                            (radius(i) * radius(j));
      return std::fabs(cosine) <= std::cos(30 * kRad);
    });
    if (!apart) continue;
    MirrorProbe p;
    p.x = {at(i).x, at(i).y, at(i).z};
    // A reflection through the origin keeps the distance from it, so possible partners are atoms
    // of the same element at nearly the same radius. The atom is its own partner too, for a plane
    // that passes through it.
    for (int j = 1; j <= n_; ++j) {
      if (ElementNumber(j) != ElementNumber(i)) continue;
      const double limit = matchReach(i, j);
      if (std::fabs(radius(j) - radius(i)) < limit) p.partners.push_back({at(j).x, at(j).y, at(j).z, limit});
    }
    probes.push_back(std::move(p));
    chosen.push_back(i);
  }
  if (probes.empty()) return false;
  const std::vector<NormalCap> caps = FeasibleNormalCaps(probes, 0.0125, 0.04);

  const std::size_t atoms = static_cast<std::size_t>(n_), directions = dirs.size(),
                    mids = directions - atoms;
  // The number of pairs that the full search would visit. If the bands together would cost more
  // than this, the bound gains nothing and the function gives up.
  const double exhaustive = static_cast<double>(atoms) * static_cast<double>(directions) +
                            static_cast<double>(mids) * static_cast<double>(mids);
  std::vector<std::vector<std::size_t>> bands(caps.size());
  double work = 0;
  for (std::size_t k = 0; k < caps.size(); ++k) {
    const auto& c = caps[k].centre;
    const double limit = caps[k].radius * (1 + 1e-9) + 1e-9;
    // A direction in the plane is perpendicular to the normal, so its product with the cap centre
    // cannot exceed the distance between normal and centre, which is at most the cap radius.
    for (std::size_t y = 0; y < directions; ++y)
      if (usable[y] && std::fabs(dirs[y][0] * c[0] + dirs[y][1] * c[1] + dirs[y][2] * c[2]) <= limit)
        bands[k].push_back(y);
    work += static_cast<double>(bands[k].size()) * static_cast<double>(bands[k].size());
  }
  if (work > exhaustive) return false;
  // One bit per candidate, so that a candidate several caps keep is tried once, in order.
  const std::uint64_t total = atoms * directions + mids * mids;
  std::vector<std::uint64_t> bits(static_cast<std::size_t>(total / 64 + 1), 0);
  for (std::size_t k = 0; k < caps.size(); ++k) {
    const auto& c = caps[k].centre;
    // The normal lies within the chord R of +-c: |n . c| >= 1 - R^2 / 2.
    const double r = caps[k].radius;
    // Follows from |n - c|^2 = 2 - 2 n . c for unit vectors; a radius of 0.04 requires a product
    // of at least 0.9992. Squares are compared below, which spares normalising u x v and ignores
    // the sign of the normal.
    const double least = std::max(0.0, 1 - r * r / 2) * (1 - 1e-9);
    const double least2 = least * least;
    const std::vector<std::size_t>& band = bands[k];
    for (std::size_t a = 0; a < band.size(); ++a) {
      const std::size_t x = band[a];
      const auto& u = dirs[x];
      for (std::size_t b = bothOrders && x >= atoms ? 0 : a + 1; b < band.size(); ++b) {
        const std::size_t y = band[b];
        // Atom i pairs with later atoms and with midpoints, a midpoint with midpoints.
        if (y == x || (x >= atoms && y < atoms)) continue;
        const auto& v = dirs[y];
        const double w0 = u[1] * v[2] - u[2] * v[1], w1 = u[2] * v[0] - u[0] * v[2],
                     w2 = u[0] * v[1] - u[1] * v[0];
        const double wc = w0 * c[0] + w1 * c[1] + w2 * c[2];
        if (wc * wc < least2 * (w0 * w0 + w1 * w1 + w2 * w2)) continue;
        // With 3 atoms and 3 midpoints there are 6 directions, so atom 2 paired with the second
        // midpoint is x = 1, y = 4 and gets key 10. SphericalSearch decodes the keys by the same
        // formula.
        const std::uint64_t key = x < atoms ? x * directions + y
                                            : atoms * directions + (x - atoms) * mids + (y - atoms);
        bits[static_cast<std::size_t>(key / 64)] |= std::uint64_t{1} << (key % 64);
      }
    }
  }
  // Clearing the lowest set bit each round yields the keys in rising order; a word 1010 in binary
  // gives 1 and then 3. The loops of SphericalSearch consume them with a cursor that moves
  // forward, so this order matters.
  for (std::size_t w = 0; w < bits.size(); ++w)
    for (std::uint64_t b = bits[w]; b != 0; b &= b - 1)
      keys.push_back(w * 64 + static_cast<std::uint64_t>(std::countr_zero(b)));
  return true;
}

// Tries axes along atoms, triangles, pentagons and pair midpoints, and planes through pairs of
// those atom and midpoint directions. The found elements are recorded as tilts in the lists, and
// close entries are merged once the search is over.
void SymmetryAnalysis::SphericalSearch() {
  TSymmetryElements& e = Elements;
  const double tol = Variant.sphericalTolerance;
  e.DiskPlanes = true;
  if (TestSymmetryOperation(e_, false, e_, false, e_, false, inversion_, 0, tol)) e.CentreCount = 1;
  int c = 0;
  // The central atom has no direction of its own and is left out of the loops below. If several
  // atoms qualify, the last one counts.
  for (int i = 1; i <= n_; ++i)
    if (Length(Position(i).x, Position(i).y, Position(i).z) < Variant.centreDistance) c = i;
  const int n = n_;
  window_.ShowProgress(true);
  // Three loops take one step per atom and the last one a step per pair, so 6 atoms give 15 + 18 =
  // 33 steps.
  window_.SetProgressMax(n * (n - 1) / 2 + 3 * n);

  auto r = [&](int i) -> const TVector4& { return pos_[static_cast<std::size_t>(i)]; };
  auto unit = [](double x, double y, double z, double out[3]) {
    const double l = Length(x, y, z);
    out[0] = x / l;
    out[1] = y / l;
    out[2] = z / l;
  };
  auto angleBetween = [](const double u[3], const double v[3]) {
    return std::fabs(kit::BondAngle({0, 0, 0}, {u[0], u[1], u[2]}, {v[0], v[1], v[2]}));
  };
  // The axis tests in the frame of direction (x, y, z): rotations and rotation-reflections.
  // An axis test passes only when it takes the atoms farthest out each onto an atom of its
  // element: checked first for three of them, with the turn about the axis done directly in
  // either sense and a reach a hundredth larger, far above rounding.
  if (!gridValid_) BuildGrid();
  const bool prefilter = !ExhaustiveSearch && tol * PrecisionFactor > 0 && std::isfinite(PrecisionFactor);
  const std::size_t probeCount = std::min<std::size_t>(3, checkOrder_.size());
  // A quick necessary test on up to three outer atoms. Either sense of the turn may match for each
  // probe, so true means no more than possible, and the full test still follows.
  auto axisMayHold = [&](const double axis[3], double angle, bool reflect) {
    const double co = std::cos(angle * kRad), si = std::sin(angle * kRad), f = reflect ? -1.0 : 1.0;
    // q = p k turns p about the axis (one sense for si, the other for -si), the part along
    // the axis negated for a rotation-reflection.
    auto turn = [&](double s, double k[3][3]) {
      // The matrix form of a turn about a unit axis: co scales the part across the axis, and f
      // keeps or reverses the part along it.
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) k[a][b] = (f - co) * axis[a] * axis[b] + (a == b ? co : 0.0);
      k[1][2] += s * axis[0];
      k[2][1] -= s * axis[0];
      k[2][0] += s * axis[1];
      k[0][2] -= s * axis[1];
      k[0][1] += s * axis[2];
      k[1][0] -= s * axis[2];
    };
    double plus[3][3], minus[3][3];
    turn(si, plus);
    turn(-si, minus);
    const double reach = tol * PrecisionFactor * 1.01;
    for (std::size_t p = 0; p < probeCount; ++p) {
      const int i = checkOrder_[p];
      if (!MatchAtom(plus, i, reach) && !MatchAtom(minus, i, reach)) return false;
    }
    return true;
  };
  // The axis tests about the direction (x, y, z), whose tilts are worked out only for a test
  // that the probes leave possible. The probes turn about the direction itself where its tilts
  // are well defined, otherwise about the axis the tilts give.
  std::vector<TVector4> seenC[6], seenS[7];
  // The second number of each pair picks the list and need not equal 360 divided by the angle:
  // {36, 5} stores a 36 degree rotation-reflection in the S5 list.
  auto axisTests = [&](double x, double y, double z, std::initializer_list<std::pair<double, int>> rotations,
                       std::initializer_list<std::pair<double, int>> reflections) {
    Tilts t;
    TMatrix4 ra, rb;
    bool framed = false;
    auto frame = [&] {
      if (framed) return;
      framed = true;
      t = DirectionTilts(x, y, z);
      ra = Rx(t.A);
      rb = Ry(t.B);
    };
    double axis[3] = {0, 0, 1};
    if (prefilter) {
      const double l = Length(x, y, z), lyz = std::sqrt(y * y + z * z);
      if (l > 1e-3 && lyz > 1e-3) {
        axis[0] = x / l;
        axis[1] = y / l;
        axis[2] = z / l;
      } else {
        // For row vectors the third column of the frame matrix is the direction that the two tilts
        // carry onto z.
        frame();
        const TMatrix4 f = Mul(ra, rb);
        axis[0] = f.m[0][2];
        axis[1] = f.m[1][2];
        axis[2] = f.m[2][2];
      }
    }
    // The vector the list's duplicate check compares: for tilts of this direction it is
    // (x, -y, z) / |d| in one sense or the other, to within far less than the margin.
    const double l = Length(x, y, z);
    const bool known = prefilter && l > 1e-3 && std::sqrt(y * y + z * z) > 1e-3;
    const double u[3] = {x / l, -y / l, z / l};
    auto stored = [&](int count, const TOrientationList& list, std::vector<TVector4>& seen) {
      if (!known) return false;
      // The compared vectors are cached and extended as the list grows. This works because entries
      // are only appended during the search; merging waits until the end.
      while (static_cast<int>(seen.size()) < count)
        seen.push_back(AxisDirection(list[static_cast<int>(seen.size()) + 1]));
      // Slightly stricter than the check in addUnique, so a test is skipped only where its result
      // would surely be dropped as a duplicate.
      const double within = Constants.orientationTolerance - 1e-6;
      for (const TVector4& w : seen)
        for (const double sense : {1.0, -1.0})
          if (std::fabs(u[0] - sense * w.x) < within && std::fabs(u[1] - sense * w.y) < within &&
              std::fabs(u[2] - sense * w.z) < within)
            return true;
      return false;
    };
    // AddUniqueOrientation with the compared vectors of the stored entries kept.
    auto addUnique = [&](int& count, TOrientationList& list, std::vector<TVector4>& seen, double angle) {
      if (ExhaustiveSearch) {
        AddUniqueOrientation(count, list, -t.A, t.B, angle, Constants.orientationTolerance);
        return;
      }
      while (static_cast<int>(seen.size()) < count)
        seen.push_back(AxisDirection(list[static_cast<int>(seen.size()) + 1]));
      // The first tilt is stored negated. SphericalAlignment undoes this by building its frame
      // from Rx(-AngleX) and Ry(AngleY).
      const TOrientation entry{-t.A, t.B, angle};
      if (count > 0) {
        const TVector4 v = AxisDirection(entry);
        const double within = Constants.orientationTolerance;
        for (const TVector4& w : seen)
          for (const double sense : {1.0, -1.0})
            if (std::fabs(v.x - sense * w.x) < within && std::fabs(v.y - sense * w.y) < within &&
                std::fabs(v.z - sense * w.z) < within)
              return;
      }
      AppendOrientation(count, list, entry);
    };
    // The empty slots 0 and 1 let the order serve directly as the index.
    TOrientationList* cl[] = {nullptr, nullptr, &e.C2List, &e.C3List, &e.C4List, &e.C5List};
    int* cc[] = {nullptr, nullptr, &e.C2Count, &e.C3Count, &e.C4Count, &e.C5Count};
    for (const auto& [angle, order] : rotations) {
      // A test whose axis the list holds already could add nothing.
      if (stored(*cc[order], *cl[order], seenC[order])) continue;
      if (prefilter && !axisMayHold(axis, angle, false)) continue;
      frame();
      if (TestSymmetryOperation(e_, false, ra, true, rb, true, Rz(angle), 3, tol))
        addUnique(*cc[order], *cl[order], seenC[order], angle);
    }
    TOrientationList* sl[] = {nullptr, nullptr, &e.S2List, &e.S3List, &e.S4List, &e.S5List, &e.S6List};
    int* sc[] = {nullptr, nullptr, &e.S2Count, &e.S3Count, &e.S4Count, &e.S5Count, &e.S6Count};
    for (const auto& [angle, order] : reflections) {
      if (stored(*sc[order], *sl[order], seenS[order])) continue;
      if (prefilter && !axisMayHold(axis, angle, true)) continue;
      frame();
      // The reference is stage 2, the molecule with the tested axis on z. It is compared with
      // itself after the turn about z and the mirror across z.
      if (TestSymmetryOperation(ra, true, rb, true, Rz(angle), true, mirrorXY_, 2, tol))
        addUnique(*sc[order], *sl[order], seenS[order], angle);
    }
  };
  // The plane through direction d and point q, recorded with the normal u x v. The
  // composed form tests the reflection in that plane directly.
  const bool composed = !PlainTests && tol * PrecisionFactor > 0 && std::isfinite(PrecisionFactor);
  auto planeTest = [&](const Tilts& t, const TVector4& q, const double u[3], const double v[3]) {
    // After the two tilts direction d lies on z, so the plane contains z and the azimuth of the
    // tilted q fixes it. Turning back by this angle brings the plane onto xz, where mirrorXZ_
    // tests it.
    auto angleC = [&] {
      const TMatrix4 ra = Rx(t.A), rb = Ry(t.B);
      const TVector4 qt = kit::MulVectorMatrix(kit::MulVectorMatrix({q.x, q.y, q.z, 0}, ra), rb);
      return TiltAngle(qt.y, qt.x);
    };
    double normal[3];
    CrossProduct(u, v, normal[0], normal[1], normal[2]);
    double cAngle = 0;
    if (composed) {
      // The two directions are 29 to 121 degrees apart, so the cross product of these unit vectors
      // is at least about 0.48 long and the division is well defined.
      const double l = Length(normal[0], normal[1], normal[2]);
      const double unitNormal[3] = {normal[0] / l, normal[1] / l, normal[2] / l};
      // A plane already recorded would be dropped after the test: no test is needed.
      if (normals_.Contains(unitNormal) || !ReflectionMayHold(unitNormal, 0.029) ||
          !TestReflection(unitNormal, 0.029))
        return;
      cAngle = angleC();
    } else {
      cAngle = angleC();
      if (!TestSymmetryOperation(Rx(t.A), true, Ry(t.B), true, Rz(-cAngle), true, mirrorXZ_, 3,
                                 0.029))
        return;
    }
    // The capacity is checked first, so a full list adds no normal either and the list and the
    // normals stay in step.
    if (e.VerticalPlaneCount < e.VerticalPlaneList.capacity() && normals_.AddUniqueDirection(normal))
      AppendOrientation(e.VerticalPlaneCount, e.VerticalPlaneList, {-t.A, t.B, cAngle});
  };
  // The pair midpoints, in the order of the pairs, with their directions.
  struct Midpoint {
    TVector4 m;
    double u[3] = {0, 0, 0};
    bool usable = false;
  };
  std::vector<Midpoint> mids;
  mids.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(std::max(n - 1, 0)) / 2);
  // The order (1,2), (1,3), and so on fixes each midpoint's index, which the candidate keys and
  // the progress steps rely on.
  for (int k = 1; k <= n; ++k)
    for (int l = k + 1; l <= n; ++l) {
      Midpoint mp;
      mp.m = {(r(k).x + r(l).x) / 2, (r(k).y + r(l).y) / 2, (r(k).z + r(l).z) / 2, 0};
      // Opposite atoms have their midpoint at the centre, where no direction is defined.
      mp.usable = Length(mp.m.x, mp.m.y, mp.m.z) > Variant.centreDistance;
      if (mp.usable) unit(mp.m.x, mp.m.y, mp.m.z, mp.u);
      mids.push_back(mp);
    }
  // 29 < alpha < 121 for the angle between two unit directions.
  const double cos29 = std::cos(29 * kRad), cos121 = std::cos(121 * kRad);
  auto inWindow = [&](const double u[3], const double v[3]) {
    if (!composed) {
      const double alpha = angleBetween(u, v);
      return alpha > 29 && alpha < 121;
    }
    const double cosine = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    return cosine < cos29 && cosine > cos121;
  };

  // The directions of the plane candidates: the atoms, then the pair midpoints.
  const std::size_t atoms = static_cast<std::size_t>(n), directions = atoms + mids.size();
  std::vector<std::array<double, 3>> dirs(directions);
  std::vector<char> usable(directions, 0);
  for (int i = 1; i <= n; ++i) {
    double u[3];
    unit(r(i).x, r(i).y, r(i).z, u);
    dirs[static_cast<std::size_t>(i - 1)] = {u[0], u[1], u[2]};
    // The unit vector of the central atom may be meaningless; marking it unusable keeps it out of
    // the candidate bands.
    usable[static_cast<std::size_t>(i - 1)] = i != c;
  }
  for (std::size_t m = 0; m < mids.size(); ++m) {
    dirs[atoms + m] = {mids[m].u[0], mids[m].u[1], mids[m].u[2]};
    usable[atoms + m] = mids[m].usable;
  }
  std::vector<std::uint64_t> keys;
  const bool pruned = !ExhaustiveSearch && PlaneCandidates(dirs, usable, c, !composed, keys);
  // A single cursor serves loops A and D, since the keys of atoms come before those of midpoints.
  std::size_t nextKey = 0;

  // Loop A: atom directions.
  for (int i = 1; i <= n; ++i) {
    window_.SetProgressPosition(i);
    window_.ProcessMessages();
    if (i == c) continue;
    const TVector4 d = r(i);
    const Tilts t = DirectionTilts(d.x, d.y, d.z);
    axisTests(d.x, d.y, d.z, {{180, 2}, {120, 3}, {90, 4}}, {{180, 2}, {120, 3}, {90, 4}, {60, 6}});
    double ui[3];
    unit(d.x, d.y, d.z, ui);
    if (pruned) {
      // The candidates of this atom that the bound kept, in the loop's order.
      const std::uint64_t end = static_cast<std::uint64_t>(i) * directions;
      for (; nextKey < keys.size() && keys[nextKey] < end; ++nextKey) {
        const auto y = static_cast<std::size_t>(keys[nextKey] % directions);
        const double* uy = dirs[y].data();
        if (!inWindow(ui, uy)) continue;
        planeTest(t, y < atoms ? r(static_cast<int>(y) + 1) : mids[y - atoms].m, ui, uy);
      }
      continue;
    }
    // Atoms i and j span the same plane in either order, so later atoms suffice.
    for (int j = i + 1; j <= n; ++j) {
      if (j == c) continue;
      double uj[3];
      unit(r(j).x, r(j).y, r(j).z, uj);
      if (inWindow(ui, uj)) planeTest(t, r(j), ui, uj);
    }
    for (const Midpoint& mp : mids)
      if (mp.usable && inWindow(ui, mp.u)) planeTest(t, mp.m, ui, mp.u);
  }
  int progress = n;
  // Loop B: triangles.
  for (int i = 1; i <= n; ++i) {
    window_.SetProgressPosition(++progress);
    window_.ProcessMessages();
    if (i == c) continue;
    // The window brackets the 60 degrees of an equilateral triangle. The sum of its three corners
    // points from the centre through its middle, the place for a C3 or S6 axis. The triangle is
    // met once from each corner, and the duplicate check drops the repeats.
    const AngleScan scan(pos_, n, i, 58, 62, ExhaustiveSearch);
    for (int j = 1; j <= n; ++j)
      for (int k = j + 1; k <= n; ++k) {
        if (!scan.Inside(j, k)) continue;
        axisTests(r(i).x + r(j).x + r(k).x, r(i).y + r(j).y + r(k).y, r(i).z + r(j).z + r(k).z,
                  {{120, 3}}, {{60, 6}});
      }
  }
  // Loop C: pentagons.
  for (int i = 1; i <= n; ++i) {
    window_.SetProgressPosition(++progress);
    window_.ProcessMessages();
    if (i == c) continue;
    // Brackets 108 degrees, the corner angle of a regular pentagon, with one degree to either
    // side.
    const AngleScan scan(pos_, n, i, 107, 109, ExhaustiveSearch);
    for (int j = 1; j <= n; ++j)
      for (int k = j + 1; k <= n; ++k) {
        if (!scan.Inside(j, k)) continue;
        axisTests(r(j).x + r(k).x - r(i).x, r(j).y + r(k).y - r(i).y, r(j).z + r(k).z - r(i).z,
                  {{72, 5}}, {{36, 5}});
      }
  }
  // Loop D: pair midpoints.
  Tilts t;
  for (std::size_t k = 0; k < mids.size(); ++k) {
    const Midpoint& mp = mids[k];
    window_.SetProgressPosition(++progress);
    window_.ProcessMessages();
    if (!mp.usable) continue;
    axisTests(mp.m.x, mp.m.y, mp.m.z, {{180, 2}, {120, 3}, {90, 4}, {72, 5}},
              {{180, 2}, {120, 3}, {90, 4}, {60, 6}});
    // The composed test reflects in the same plane, bit for bit, for the midpoints taken the
    // other way round (u x v = -(v x u)): a pair met before was tested and, when the plane
    // held, recorded then.
    if (pruned) {
      const std::uint64_t end = atoms * directions + (k + 1) * mids.size();
      // The tilts are needed just for plane tests, so they are worked out only if this midpoint
      // has candidates left.
      if (nextKey < keys.size() && keys[nextKey] < end) t = DirectionTilts(mp.m.x, mp.m.y, mp.m.z);
      for (; nextKey < keys.size() && keys[nextKey] < end; ++nextKey) {
        const Midpoint& other = mids[(keys[nextKey] - atoms * directions) % mids.size()];
        if (inWindow(mp.u, other.u)) planeTest(t, other.m, mp.u, other.u);
      }
      continue;
    }
    t = DirectionTilts(mp.m.x, mp.m.y, mp.m.z);
    for (std::size_t l = composed ? k + 1 : 0; l < mids.size(); ++l) {
      const Midpoint& other = mids[l];
      if (other.usable && inWindow(mp.u, other.u)) planeTest(t, other.m, mp.u, other.u);
    }
  }
  // Different candidates can yield the same axis slightly apart, so close entries are merged
  // before the counts decide the group.
  MergeCloseOrientations(e.C2Count, e.C2List);
  MergeCloseOrientations(e.C3Count, e.C3List);
  MergeCloseOrientations(e.C4Count, e.C4List);
  MergeCloseOrientations(e.C5Count, e.C5List);
  MergeCloseOrientations(e.C6Count, e.C6List);
  MergeCloseOrientations(e.S2Count, e.S2List);
  MergeCloseOrientations(e.S3Count, e.S3List);
  MergeCloseOrientations(e.S4Count, e.S4List);
  MergeCloseOrientations(e.S5Count, e.S5List);
  MergeCloseOrientations(e.S6Count, e.S6List);
  ShowCounts();
  window_.ShowProgress(false);
}

// The highest order with at least one axis, or 0 if none was found. The spherical alignment uses
// it to choose the main axis.
int SymmetryAnalysis::HighestOrder() const {
  const TSymmetryElements& e = Elements;
  const std::pair<int, int> orders[] = {{8, e.C8Count}, {7, e.C7Count}, {6, e.C6Count},
                                        {5, e.C5Count}, {4, e.C4Count}, {3, e.C3Count},
                                        {2, e.C2Count}};
  for (const auto& [order, count] : orders)
    if (count > 0) return order;
  return 0;
}

void SymmetryAnalysis::SphericalAlignment() {
  TSymmetryElements& e = Elements;
  const int n = HighestOrder();
  if (n > 0) {
    // Orders 6, 7 and 8 share one list, as do the rows of the panel.
    const TOrientationList* lists[] = {nullptr, nullptr, &e.C2List, &e.C3List, &e.C4List,
                                       &e.C5List, &e.C6List, &e.C6List, &e.C6List};
    const TOrientation o = (*lists[n])[1];
    // The element lists turn with the atoms: the axis onto z, z and y exchanged, the turn about
    // y. The planes found need not contain the main axis: the azimuths the plane offset writes
    // for vertical planes do not replace them.
    const TMatrix4 toAxis = Mul(Mul(Rx(-o.AngleX), Ry(o.AngleY)), Rz(-o.AngleZ));
    Transform(toAxis, 0);
    Permute(0, 2, 1);
    // The same exchange of y and z as the Permute above, written as a matrix so that the element
    // lists can follow the atoms.
    TMatrix4 exchange = MakeIdentity();
    exchange.m[1][1] = exchange.m[2][2] = 0;
    exchange.m[1][2] = exchange.m[2][1] = 1;
    TurnElements(e, Mul(toAxis, exchange));
    // PlaneAngleOffset overwrites the plane angles with ideal ones, so the planes actually found
    // are saved and put back.
    const TOrientationList planes = e.VerticalPlaneList;
    const double theta = PlaneAngleOffset(n);
    e.VerticalPlaneList = planes;
    Transform(Ry(theta + 180), 1);
    TurnElements(e, Ry(theta + 180));
    listsTurned_ = true;
    SubtractMeanXZ();
  }
  SnapLevels();
  AverageOverRotations(n);
  // Too few C3 axes for a cubic group: the axis and plane counts are cleared and the molecule goes
  // on to the symmetric top search, which then fills them anew.
  if (e.C3Count < 3) {
    e.C2Count = e.C3Count = e.C4Count = e.C5Count = e.C6Count = e.C7Count = 0;
    e.VerticalPlaneCount = 0;
    e.SphericalTop = false;
    e.SymmetricTop = true;
  }
  ShowCounts();
  window_.SetProgressPosition(n_ * (n_ - 1) / 2 + 3 * n_);
  window_.ProcessMessages();
}

// Tests main axes on y from order 10 downwards. C6Count also serves as the mark that an axis of
// order 6 or more was found, so the lower cases skip themselves. A rotation-reflection alone does
// not set it: a molecule with S8 and C4 still reaches case 4.
void SymmetryAnalysis::SymmetricTopSearch() {
  TSymmetryElements& e = Elements;
  e.DiskPlanes = false;
  if (TestSymmetryOperation(e_, false, e_, false, e_, false, inversion_, 0, 0.006)) e.CentreCount = 1;
  e.S3Count = 0;
  const TOrientation onY{90, 0, 0};
  auto add = [&](int& count, TOrientationList& list) { AppendOrientation(count, list, onY); };
  auto caption = [&](int row, const char* text) {
    RowCaptions[static_cast<std::size_t>(row)] = text;
    window_.SetRowCaption(row, text);
  };
  // An axis of order 6 or more: the sixth row of its kind (5 for C, 14 for S), its caption and
  // its own counter.
  auto sixthRow = [&](int row, const char* text, int* counter) {
    caption(row, text);
    if (row == 5)
      add(e.C6Count, e.C6List);
    else
      add(e.S6Count, e.S6List);
    if (counter) ++*counter;
  };
  if (TestS(36, 0.0036)) sixthRow(14, "S10", &e.S10Count);
  struct ScanRange {
    double from, to, c2Tol, c2Spacing, planeTol, planeSpacing;
  };
  // The perpendicular scan of one case: C2 axes and planes containing y.
  auto scan = [&](const ScanRange& s) {
    // Far beyond any scanned angle, so the first hit is always recorded.
    double lastC2 = 999, lastPlane = 999;
    // A two-fold axis perpendicular to y and a plane containing y are both sought at azimuth t.
    // With spacing on, neighbouring hits count once: hits at 30, 31 and 32 with a spacing of 15
    // leave just 30.
    auto step = [&](double t, bool spaced) {
      if (TestSymmetryOperation(e_, false, e_, false, Ry(t), true, Rz(180), 3, s.c2Tol) &&
          (!spaced || std::fabs(t - lastC2) > s.c2Spacing)) {
        AppendOrientation(e.C2Count, e.C2List, {0, t, 0});
        lastC2 = t;
      }
      if (TestSymmetryOperation(e_, false, e_, false, Ry(t), true, mirrorYZ_, 3, s.planeTol) &&
          (!spaced || std::fabs(t - lastPlane) > s.planeSpacing)) {
        AppendOrientation(e.VerticalPlaneCount, e.VerticalPlaneList, {0, t, 90});
        lastPlane = t;
      }
    };
    // A negative spacing is the signal of case 2 and bypasses the from and to values of the range.
    // The integer k / 2 visits each degree twice: 36 and 37 both give 18.
    if (s.c2Spacing < 0 && Variant.vibrationTwoFoldScan) {
      // 18..179 twice each, 180 once, every hit kept.
      for (int k = 36; k <= 360; ++k) step(k / 2, false);
    } else if (s.c2Spacing < 0) {
      // Case 2: 0 three times, 1..179 twice each, 180 once, every hit kept.
      for (int k = 0; k < 3; ++k) step(0, false);
      for (int t = 1; t <= 179; ++t) {
        step(t, false);
        step(t, false);
      }
      step(180, false);
    } else {
      for (double t = s.from; t <= s.to; t += 1) step(t, true);
    }
  };
  // Sort-and-space with the empty rule (fewer than two kept: none).
  auto spaced = [&](int& count, TOrientationList& list, double d, double w, double s, bool c2) {
    // A lone C2 entry may be the main axis itself, added through TestC(180), so it must not fall
    // to the rule that drops lists with fewer than two entries.
    if (c2 && count <= 1) return;
    const int kept = SortAndSpace(list, count, d, w, s);
    count = kept < 2 ? 0 : kept;
  };
  // The scan of cases 7, 6, 5 and 3 with the tidying of both lists.
  auto scanAndSpace = [&](const ScanRange& range, double c2Spacing, double d, double w, double s) {
    scan(range);
    spaced(e.C2Count, e.C2List, c2Spacing, 5, 355, true);
    spaced(e.VerticalPlaneCount, e.VerticalPlaneList, d, w, s, false);
  };

  // Case 10.
  if (TestC(36, 0.0036)) {
    sixthRow(5, "C10", &e.C10Count);
    // The lower orders contained in the main axis are tested on their own and entered in their own
    // rows.
    if (TestC(72, 0.009)) add(e.C5Count, e.C5List);
    if (TestS(72, 0.018)) add(e.S5Count, e.S5List);
    if (TestC(180, 0.0036)) add(e.C2Count, e.C2List);
    if (TestS(180, 0.018)) add(e.S2Count, e.S2List);
    scan({-40, 365, 0.009, 15, 0.0145, 15});
    MergeCloseOrientations(e.C2Count, e.C2List);
    spaced(e.VerticalPlaneCount, e.VerticalPlaneList, 15, 5, 0, false);
    ShowCounts();
  }
  // Case 8.
  if (e.C6Count == 0) {
    e.C2Count = 0;
    e.C10Count = 0;
    // Tested outside the C8 branch because an S8 axis can exist with just a C4. PlaneAngleOffset
    // later uses that pair to place the C2 axes between the planes.
    if (TestS(45, 0.018)) {
      sixthRow(14, "S8", &e.S8Count);
      if (TestS(90, 0.018)) add(e.S4Count, e.S4List);
      if (TestS(180, 0.018)) add(e.S2Count, e.S2List);
    }
    if (TestC(45, 0.018)) {
      sixthRow(5, "C8", &e.C8Count);
      if (TestC(90, 0.018)) add(e.C4Count, e.C4List);
      if (TestC(180, 0.018)) add(e.C2Count, e.C2List);
      scan({-40, 365, 0.0036, 20, 0.0029, 40});
      MergeCloseOrientations(e.C2Count, e.C2List);
      spaced(e.VerticalPlaneCount, e.VerticalPlaneList, 40, 5, 0, false);
    }
    ShowCounts();
  }
  // Case 7.
  if (e.C6Count == 0) {
    if (TestS(360.0 / 7, 0.009)) {
      sixthRow(14, "S7", &e.S7Count);
    }
    if (TestC(360.0 / 7, 0.018)) {
      sixthRow(5, "C7", &e.C7Count);
      scanAndSpace({-55, 365, 0.0036, 20, 0.0029, 40}, 45, 40, 10, 0);
    }
    ShowCounts();
  }
  // Case 6.
  if (e.C6Count == 0) {
    if (TestS(60, 0.018)) {
      add(e.S6Count, e.S6List);
      if (TestS(120, 0.018)) add(e.S3Count, e.S3List);
      if (TestS(180, 0.018)) add(e.S2Count, e.S2List);
    }
    if (TestC(60, 0.018)) {
      sixthRow(5, "C6", nullptr);
      if (TestC(120, 0.018)) add(e.C3Count, e.C3List);
      if (TestC(180, 0.018)) add(e.C2Count, e.C2List);
      scanAndSpace({-55, 365, 0.0036, 55, 0.0029, 55}, 55, 55, 5, 0);
    }
    ShowCounts();
  }
  // Case 5.
  if (e.C6Count == 0) {
    if (TestS(72, 0.018)) add(e.S5Count, e.S5List);
    if (TestC(72, 0.018)) {
      add(e.C5Count, e.C5List);
      scanAndSpace({-70, 365, 0.0036, 65, 0.0058, 65}, 65, 65, 10, 0);
    }
    ShowCounts();
  }
  // Case 4.
  if (e.C6Count == 0 && e.C5Count == 0) {
    if (TestS(90, 0.018)) {
      add(e.S4Count, e.S4List);
      if (TestS(180, 0.018)) add(e.S2Count, e.S2List);
    }
    if (TestC(90, 0.018)) {
      add(e.C4Count, e.C4List);
      if (TestC(180, 0.018)) add(e.C2Count, e.C2List);
      scan({Variant.orderFourScanStart, 365, 0.0036, 80, 0.0029, 80});
      if (Variant.sortedOrderFourCleanUp) {
        spaced(e.C2Count, e.C2List, 80, 5, 355, true);
        spaced(e.VerticalPlaneCount, e.VerticalPlaneList, 80, 5, 0, false);
      } else {
        e.C2Count = KeepOrReplace(e.C2List, e.C2Count, 5);
        e.VerticalPlaneCount = WindowAngles(e.VerticalPlaneList, e.VerticalPlaneCount, 80, 170);
      }
    }
    ShowCounts();
  }
  // Case 3.
  if (e.C6Count == 0) {
    if (TestS(120, 0.018)) add(e.S3Count, e.S3List);
    if (TestC(120, 0.018)) {
      add(e.C3Count, e.C3List);
      scanAndSpace({-110, 365, 0.0036, 50, 0.0029, 100}, 110, 100, 20, 350);
    }
    ShowCounts();
  }
  // Case 2.
  if (e.C6Count == 0 && e.C5Count == 0 && e.C4Count == 0 && e.C3Count == 0) {
    if (TestS(180, 0.018)) add(e.S2Count, e.S2List);
    if (TestC(180, 0.018)) add(e.C2Count, e.C2List);
    // An S4 axis tightens the plane tolerance from 0.029 to about 0.0048.
    scan({0, 180, 0.018, -1, e.S4Count > 0 ? 0.029 / 6 : 0.029, -1});
    if (Variant.vibrationTwoFoldScan) {
      TwoFoldCleanUp();
    } else {
      e.C2Count = KeepOrReplace(e.C2List, e.C2Count, 5);
      e.VerticalPlaneCount = WindowAngles(e.VerticalPlaneList, e.VerticalPlaneCount, 80, 170);
    }
    // The two planes through a two-fold axis stand at right angles, so the second is derived from
    // the first: 10 degrees gives 100.
    if (e.VerticalPlaneCount > 1) {
      e.VerticalPlaneCount = 2;
      e.VerticalPlaneList[2].AngleY = e.VerticalPlaneList[1].AngleY + 90;
    }
    // The main axis of a two-fold molecule is not unique, so z, with angles {0, 0, 0}, and x, with
    // {0, 90, 0}, are tried as well.
    if (TestRotationReflection(Rz, mirrorXY_, 180, 0.018)) AppendOrientation(e.S2Count, e.S2List, {0, 0, 0});
    if (TestRotationReflection(Rx, mirrorYZ_, 180, 0.018)) AppendOrientation(e.S2Count, e.S2List, {0, 90, 0});
    if (TestRotationReflection(Rz, mirrorXY_, 90, 0.018)) AppendOrientation(e.S4Count, e.S4List, {0, 0, 0});
    if (TestRotationReflection(Rx, mirrorYZ_, 90, 0.018)) AppendOrientation(e.S4Count, e.S4List, {0, 90, 0});
    const double c2y = e.C2List[1].AngleY, py = e.VerticalPlaneList[1].AngleY;
    if (e.C2Count == 1 && e.VerticalPlaneCount == 1 &&
        ((c2y == 0 && py == 90) || (c2y == 90 && py == 0))) {
      e.VerticalPlaneCount = 0;
      e.C2List[1] = onY;
      Permute(0, 2, 1);
    }
    ShowCounts();
  }
}

// The clean-up of the vibration tool's two-fold scan: merged C2 axes kept at gaps of 40 from
// the second on, without the last where it repeats the first turned by 180 or 360, and every
// angle of both lists snapped to 0, 90 or 180 within 15 degrees.
void SymmetryAnalysis::TwoFoldCleanUp() {
  TSymmetryElements& e = Elements;
  auto snap = [](double& a, bool straight) {
    if (a > -15 && a < 15) a = 0;
    if (a > 75 && a < 105) a = 90;
    if (straight && a > 165 && a < 205) a = 180;
  };
  MergeCloseOrientations(e.C2Count, e.C2List);
  if (e.C2Count > 1) {
    // The first two entries stay, and later ones are measured against the last one kept. Angles 0,
    // 5, 30 and 90 become 0, 5 and 90, because 30 is only 25 past the 5.
    int kept = 2;
    for (int k = 3; k <= e.C2Count; ++k)
      if (std::fabs(e.C2List[k].AngleY - e.C2List[kept].AngleY) > 40) e.C2List[++kept] = e.C2List[k];
    const double first = e.C2List[1].AngleY;
    const double half = std::fabs(e.C2List[kept].AngleY - 180 - first);
    if (half > 10 && half < 40) --kept;
    if (kept > 1 && std::fabs(e.C2List[kept].AngleY - 360 - first) < 40) --kept;
    e.C2Count = kept;
  }
  for (int k = 1; k <= e.C2Count; ++k) {
    snap(e.C2List[k].AngleX, false);
    snap(e.C2List[k].AngleY, false);
    snap(e.C2List[k].AngleZ, false);
  }
  if (e.VerticalPlaneCount > 1) {
    e.VerticalPlaneCount = WindowAngles(e.VerticalPlaneList, e.VerticalPlaneCount, 80, 170);
    for (int k = 1; k <= e.VerticalPlaneCount; ++k) {
      snap(e.VerticalPlaneList[k].AngleX, true);
      snap(e.VerticalPlaneList[k].AngleY, true);
      snap(e.VerticalPlaneList[k].AngleZ, true);
    }
  }
}

void SymmetryAnalysis::Completion(double& theta) {
  TSymmetryElements& e = Elements;
  MergeCloseOrientations(e.C2Count, e.C2List);
  ShowCounts();
  // The mirror perpendicular to the main axis y is the horizontal plane.
  if (TestSymmetryOperation(e_, false, e_, false, e_, false, mirrorXZ_, 0, 0.029)) {
    e.HorizontalPlaneCount = 1;
    e.HorizontalPlaneList[1] = {0, 0, 0};
  }
  // The S10 and S8 tests ran before the order 7 case, so their counters may be set although a
  // seven-fold axis was accepted.
  if (RowCaptions[5] == "C7") e.S10Count = e.C10Count = e.S8Count = e.C8Count = 0;
  SnapLevels();
  theta = 0;
  const std::pair<int, int> rows[] = {{10, e.C10Count}, {8, e.C8Count}, {7, e.C7Count},
                                      {6, e.C6Count},   {5, e.C5Count}, {4, e.C4Count},
                                      {3, e.C3Count},   {2, e.C2Count}};
  // Takes the highest order that has exactly one axis, makes its symmetry exact and measures the
  // plane offset. With one C3 and three C2 axes, order 3 is used.
  for (const auto& [order, count] : rows) {
    if (count != 1) continue;
    AverageOverRotations(order);
    if (order != 10) theta = PlaneAngleOffset(order);
    if (order == 10 || order == 8 || order == 6 || order == 4) e.C2List[1].AngleY = 0;
    break;
  }
  const bool single = e.C3Count == 1 || e.C4Count == 1 || e.C5Count == 1 || e.C6Count == 1 ||
                      e.C7Count == 1 || e.C8Count == 1 || e.C10Count == 1;
  // Turning by theta brings the real planes onto the ideal azimuths that PlaneAngleOffset wrote
  // into the lists. A two-fold main axis is left out.
  if (single && e.VerticalPlaneCount > 0) {
    Transform(Ry(theta), 1);
    SubtractMeanXZ();
  }
  ShowCounts();
}

// ---------------------------------------------------------------- naming

void SymmetryAnalysis::NameAndComplete() {
  // Derives the group name from the counts. For the Cs and cubic groups it then turns the atoms to
  // a standard pose, and for Oh and Td it also replaces the found lists with the exact ones for
  // that pose.
  TSymmetryElements& e = Elements;
  auto text = [&](int row, const char* t) { CountTexts[static_cast<std::size_t>(row)] = t; };
  PointGroupTexts& name = Name;
  name = {};
  enum class Branch { None, Mirror, Icosahedral, Octahedral, Tetrahedral } branch = Branch::None;
  if (model_.LinearMolecule) {
    name = {"C", "o", "o", "v"};
    e.CinfCount = 1;
    text(6, "1");
    text(7, "oo");
    if (TestSymmetryOperation(e_, false, e_, false, e_, false, inversion_, 0,
                              Variant.linearInversionTolerance)) {
      name = {"D", "o", "o", "h"};
      text(1, "oo");
      text(15, "1");
      text(8, "1");
      text(9, "1");
      text(10, "oo");
    }
  } else if (e.SphericalTop) {
    // More than one axis of order 3 or higher marks a cubic or icosahedral group. C5 then points
    // to I, C4 to O and C2 to T, tried in this order because C2 axes occur in all three.
    const bool many = e.C3Count > 1 || e.C4Count > 1 || e.C5Count > 1 || e.C6Count > 1;
    const bool centre = e.CentreCount > 0;
    if (many && e.C5Count > 0) {
      name = centre ? PointGroupTexts{"I", "h"} : PointGroupTexts{"I"};
      branch = Branch::Icosahedral;
    } else if (many && e.C4Count > 0) {
      name = centre ? PointGroupTexts{"O", "h"} : PointGroupTexts{"O"};
      branch = Branch::Octahedral;
    } else if (many && e.C2Count > 0) {
      name = centre ? PointGroupTexts{"T", "h"}
                    : e.VerticalPlaneCount > 0 ? PointGroupTexts{"T", "d"} : PointGroupTexts{"T"};
      branch = Branch::Tetrahedral;
    } else if (many) {
      // No C2, C4 or C5 axis: no name.
    } else if (e.C3Count == 1 && e.VerticalPlaneCount == 4) {
      name = {"D", "3", "h"};
    } else {
      window_.ShowErrorBox(kHighSymmetryError);
    }
  } else {
    // The highest order present stands as n in the name; 0 means no rotation axis.
    const int n = e.C10Count > 0  ? 10
                  : e.C8Count > 0 ? 8
                  : e.C7Count > 0 ? 7
                  : e.C6Count > 0 ? 6
                  : e.C5Count > 0 ? 5
                  : e.C4Count > 0 ? 4
                  : e.C3Count > 0 ? 3
                  : e.C2Count > 0 ? 2
                                  : 0;
    const std::string order = std::to_string(n);
    if (n == 0) {
      if (e.VerticalPlaneCount > 0) {
        name = {"C", "s"};
        branch = Branch::Mirror;
      } else {
        name = e.CentreCount > 0 ? PointGroupTexts{"C", "i"} : PointGroupTexts{"NoSym"};
      }
    } else if (e.C2Count >= n) {
      // At least n two-fold axes make a dihedral group. For n = 3 with three C2 axes, a horizontal
      // plane gives D3h, three vertical planes without it D3d, and neither D3.
      name = e.HorizontalPlaneCount > 0   ? PointGroupTexts{"D", order, "h"}
             : e.VerticalPlaneCount >= n ? PointGroupTexts{"D", order, "d"}
                                         : PointGroupTexts{"D", order};
    } else if (e.HorizontalPlaneCount > 0) {
      name = {"C", order, "h"};
    } else if (e.VerticalPlaneCount >= n) {
      name = {"C", order, "v"};
    } else if (n == 2 && e.S4Count > 0) {
      name = {"S", "4"};
    } else if (n == 3 && e.S6Count > 0) {
      name = {"S", "6"};
    } else if (n <= 4 || Variant.nameHighOrderCn) {
      // Order 5 and above without planes or perpendicular axes gets a name only if the variant
      // asks for it; otherwise the name stays empty.
      name = {"C", order};
    }
  }
  window_.ShowPointGroupName(name);

  switch (branch) {
    case Branch::Mirror:
      // The quarter turn about x carries a plane that contains y and x onto xz, so that it can be
      // recorded as the horizontal plane.
      Transform(Rx(90), 1);
      if (!Variant.planeTestInCsBranch ||
          TestSymmetryOperation(e_, false, e_, false, e_, false, mirrorXZ_, 0, 0.029)) {
        e.VerticalPlaneCount = 0;
        e.HorizontalPlaneCount = 1;
        e.HorizontalPlaneList[1] = {0, 0, 0};
      }
      break;
    case Branch::Icosahedral:
      // An S2 element is the inversion centre, which CentreCount already holds.
      e.S2Count = 0;
      break;
    case Branch::Octahedral: {
      e.S2Count = 0;
      if (e.CentreCount != 1) break;
      // Counts the atoms close to the plane x = 0. Of the two poses 45 degrees apart, the one with
      // more atoms there is preferred.
      auto onPlane = [&] {
        int count = 0;
        for (int i = 1; i <= n_; ++i)
          if (std::fabs(Position(i).x) < 0.1) ++count;
        return count;
      };
      const int a = onPlane();
      const std::vector<TVector4> before = pos_;
      Transform(Ry(45), 1);
      double turned = 45;
      const int b = onPlane();
      if (!(b > a)) {
        pos_ = before;
        gridValid_ = false;
        turned = 0;
      }
      // The exact lists below need a four-fold axis along x; if none is there, the pose is 45
      // degrees off.
      if (!TestSymmetryOperation(e_, false, e_, false, e_, false, Rx(90), 0, 0.018)) {
        Transform(Ry(45), 1);
        turned += 45;
      }
      // The azimuth came from a scan in whole degrees, which may leave the four-fold axes
      // perpendicular to y up to a degree off x and z. The found axes were turned with the
      // atoms: the one nearest the xz plane is put on the nearer of x and z.
      if (listsTurned_ && e.C4Count > 0) {
        // Starts along y, the worst case, so the first axis with any tilt away from y replaces it.
        // The lists have not followed the recent turns, hence the extra Ry(turned).
        TVector4 flat{0, 1, 0, 0};
        for (int k = 1; k <= std::min(e.C4Count, e.C4List.capacity()); ++k) {
          const TVector4 d = kit::MulVectorMatrix(ElementAxis(e.C4List[k]), Ry(turned));
          if (std::fabs(d.y) < std::fabs(flat.y)) flat = d;
        }
        const double azimuth = std::atan2(flat.z, flat.x) / kRad;
        // An azimuth of 88.7 gives an offset of 1.3. Corrections of 2 degrees or more are not
        // made.
        const double offset = 90 * std::round(azimuth / 90) - azimuth;
        if (std::fabs(flat.y) < 0.01 && std::fabs(offset) < 2) Transform(Ry(offset), 1);
      }
      // The full octahedral set in the frame with four-fold axes on x, y and z: nine C2, four C3,
      // three C4 and nine planes. The S4 axes coincide with the C4 and the S6 axes with the C3, so
      // those arrays serve twice.
      const TOrientation c2[] = {{90, 0, 0},  {0, 90, 0},  {0, 0, 0},   {45, 0, 0}, {-45, 0, 0},
                                 {0, 45, 0},  {0, -45, 0}, {90, 45, 0}, {90, -45, 0}};
      const TOrientation c3[] = {{45, 35.26, 120}, {45, -35.26, 120}, {-45, -35.26, 120},
                                 {-45, 35.26, 120}};
      const TOrientation c4[] = {{90, 0, 0}, {0, 90, 0}, {0, 0, 0}};
      const TOrientation planes[] = {{0, 0, 0},   {90, 0, 0},  {90, 0, 90},
                                     {0, 0, -45}, {45, 0, 0},  {-45, 0, 0},
                                     {90, 0, 45}, {90, 0, -45}, {0, 0, 45}};
      auto put = [](int& count, TOrientationList& list, const auto& entries) {
        count = 0;
        for (const TOrientation& o : entries) AppendOrientation(count, list, o);
      };
      put(e.C2Count, e.C2List, c2);
      put(e.C3Count, e.C3List, c3);
      put(e.C4Count, e.C4List, c4);
      put(e.VerticalPlaneCount, e.VerticalPlaneList, planes);
      put(e.S4Count, e.S4List, c4);
      put(e.S6Count, e.S6List, c3);
      // The lists now describe the standard pose and no longer the found axes, so
      // CorrectHandedness must not mirror them with the atoms.
      listsTurned_ = false;
      break;
    }
    case Branch::Tetrahedral: {
      if (e.CentreCount != 0 || e.VerticalPlaneCount <= 0) break;
      const std::vector<TVector4> copy = pos_;
      // 54.74 degrees is half the tetrahedral angle, the angle between a C3 and the nearest C2
      // axis. The turn should bring a C2 onto y; if the test denies it, the other sense is taken
      // from the saved copy. Transform also marks the grid stale after that copy is restored.
      Transform(Rx(54.74), 1);
      if (!TestSymmetryOperation(e_, false, e_, false, e_, false, Ry(180), 0, 0.018)) {
        pos_ = copy;
        Transform(Rx(-54.74), 1);
      }
      double s = 0;
      for (int i = 1; i <= n_; ++i)
        if (std::fabs(Position(i).x) < 0.1) s += Position(i).y;
      if (Variant.negateYAfterTdFrame && s > 0)
        for (int i = 1; i <= n_; ++i) Position(i).y = -Position(i).y;
      const TOrientation c2[] = {{90, 0, 0}, {0, 45, 0}, {0, -45, 0}};
      const TOrientation c3[] = {{35.26, 0, 0}, {-35.26, 0, 0}, {90, 54.74, 0}, {90, -54.74, 0}};
      const TOrientation planes[] = {{90, 0, 0},      {0, 0, 90},       {35.26, 0, 30},
                                     {35.26, 0, -30}, {-35.26, 0, 30}, {-35.26, 0, -30}};
      // In Td each C2 axis is an S4 axis as well, so both lists get the same three entries.
      for (int k = 0; k < 3; ++k) {
        e.C2List[k + 1] = c2[k];
        e.S4List[k + 1] = c2[k];
      }
      for (int k = 0; k < 4; ++k) e.C3List[k + 1] = c3[k];
      e.VerticalPlaneCount = 0;
      for (const TOrientation& o : planes)
        AppendOrientation(e.VerticalPlaneCount, e.VerticalPlaneList, o);
      listsTurned_ = false;
      break;
    }
    case Branch::None:
      break;
  }
  if (branch != Branch::None) ShowCounts();
  // Sends the texts again because the oo entries were set after the last ShowCounts, and no branch
  // was chosen that would have repeated it.
  if (model_.LinearMolecule) {
    for (int row = 1; row <= kPanelRows; ++row)
      window_.SetCountText(row, CountTexts[static_cast<std::size_t>(row)]);
  }
}

void SymmetryAnalysis::FinishRun() {
  WriteBack();
  const TSymmetryElements& e = Elements;
  // These are the panel's rows without the horizontal plane and the centre, so spin numbers from 8
  // on are two lower than their rows. For a linear molecule the C2 and S2 spins stop at 1.
  const int ranges[14] = {0,
                          e.C2Count, e.C3Count, e.C4Count, e.C5Count, e.C6Count, e.CinfCount,
                          e.VerticalPlaneCount, e.S2Count, e.S3Count, e.S4Count, e.S5Count,
                          e.S6Count, e.SinfCount};
  for (int spin = 1; spin <= 13; ++spin) {
    int max = ranges[spin];
    if (model_.LinearMolecule && (spin == 1 || spin == 8)) max = 1;
    window_.SetSpinRange(spin, max);
  }
}

// ---------------------------------------------------------------- handedness and the run

void SymmetryAnalysis::CorrectHandedness() {
  // Compares the dihedral of the reference triple with its value at loading. A change of sign
  // means that the exchanges and reflections on the way have produced the mirror image, and one
  // more reflection restores the input's handedness.
  HandednessCorrected = false;
  // Leaves when no reference triple was found, since the dihedral is then still 1e30.
  if (!(std::fabs(ReferenceDihedral) < 1000)) return;
  auto lineAt = [&](int i) {
    const kit::AtomXyz a = text_.AtomCoords(i);
    return kit::Point3{a.x - model_.CentreX, a.y - model_.CentreY, a.z - model_.CentreZ};
  };
  const double now = kit::DihedralAngle(lineAt(ReferenceAtoms[0]), {0, 0, 0},
                                        lineAt(ReferenceAtoms[1]), lineAt(ReferenceAtoms[2]));
  TSymmetryElements& e = Elements;
  // A molecule with ten or more C2 axes is not changed here.
  if (!(e.C2Count < 10 && now * ReferenceDihedral < 0)) return;
  double x = 0;
  for (int i = 1; i <= n_; ++i) {
    const int z = ElementNumber(i);
    if (z != 1 && z != 6) x += z * Position(i).y;
  }
  // Lists that turned with the atoms must take the same mirror as they do: mirrorYZ_ negates x and
  // mirrorXZ_ negates y.
  if (listsTurned_)
    TurnElements(e, x >= 0 ? mirrorYZ_ : mirrorXZ_);
  else if (Variant.flipListsInHandedness && e.VerticalPlaneCount == 2)
    for (TOrientationList* list : {&e.C2List, &e.VerticalPlaneList}) {
      const int count = list == &e.C2List ? e.C2Count : e.VerticalPlaneCount;
      for (int k = 1; k <= count && k <= list->capacity(); ++k) {
        if (x >= 0)
          (*list)[k].AngleX = 180 - (*list)[k].AngleX;
        else
          (*list)[k].AngleY = 180 - (*list)[k].AngleY;
      }
    }
  // The sum above weighs height by element number. If it is not negative, x is mirrored and those
  // atoms stay up; otherwise negating y brings them up.
  for (int i = 1; i <= n_; ++i) {
    if (x >= 0)
      Position(i).x = -Position(i).x;
    else
      Position(i).y = -Position(i).y;
  }
  WriteBack();
  HandednessCorrected = true;
}

// The order is fixed: Prepare must note the handedness before any step moves the atoms, and Finish
// must compare it after the last one. False means the atoms could not be loaded and the error was
// reported.
bool SymmetryAnalysis::Run() {
  if (!Prepare()) return false;
  OrientToPrincipalAxes();
  FindSymmetryElements();
  Finish();
  return true;
}

bool SymmetryAnalysis::Prepare() {
  TestCount = 0;
  if (!LoadAtoms()) {
    ShowError(Error);
    return false;
  }
  // Results are cleared only after a successful load, so a failed one keeps the previous elements
  // and name.
  Elements.Clear();
  Name = {};
  for (int row = 1; row <= kPanelRows; ++row) {
    SetCount(row, 0);
    window_.SetCountText(row, "0");
  }
  ChooseReferenceTriple();
  return true;
}

// The snapshot is taken after the handedness correction, so it holds the final positions, with
// atom 1 at index 1.
void SymmetryAnalysis::Finish() {
  CorrectHandedness();
  FrameSnapshot.assign(static_cast<std::size_t>(n_) + 1, {});
  for (int i = 1; i <= n_; ++i) FrameSnapshot[static_cast<std::size_t>(i)] = P3(Position(i));
  model_.FittedPlane.shown = false;
  // Ring search needs the model to describe the same atoms as this analysis and to have its atomic
  // numbers filled in.
  if (Variant.findRings && model_.AtomCount == n_ && !model_.AtomicNumber.empty())
    model_.RingsFound = kit::FindAromaticRings(model_, text_);
}

// Runs the whole analysis without a panel and returns just the name, which is empty if the atoms
// cannot be loaded. The caller's molecule is not left as it was: the model may be rebuilt, and the
// run writes the reoriented coordinates back.
PointGroupTexts NamePointGroup(kit::TMoleculeModel& model, kit::MoleculeText& text,
                               const kit::ElementTable& table) {
  // Stays -1 if the text cannot give a count, which then leads to a rebuild of the model with its
  // messages switched off.
  int n = -1;
  try {
    n = text.AtomCount();
  } catch (const std::exception&) {
  }
  if (!model.ModelBuilt || model.AtomCount != n) {
    kit::ModelBuildContext context;
    context.showMessages = false;
    kit::BuildMoleculeModel(model, text, table, context);
  }
  ISymmetryWindow none;
  SymmetryAnalysis analysis(model, text, table, none);
  // A table that cannot supply its factor must not stop the naming, so the tolerances then apply
  // unscaled.
  try {
    analysis.PrecisionFactor = table.PrecisionFactor();
  } catch (const std::exception&) {
    analysis.PrecisionFactor = 1.0;
  }
  analysis.ViewScale = 1.0;
  if (!analysis.Run()) return {};
  return analysis.Name;
}

}  // namespace zx::analysis
