/*
 * Compares two molecules atom by atom and reports how far paired atoms lie apart. A load works on
 * shownText_: it is renumbered by Morgan values, rebuilt into model_, turned into its principal
 * axes and copied to b1_ or b2_. Loading molecule 2 while molecule 1 is present pairs the atoms,
 * renumbers b2_ to face b1_ when the pairing is complete, and fills the table rows. Manual
 * renumbering and the random distance search read those rows, so they need both molecules loaded.
 * Arrays indexed by atom number leave entry 0 unused, whereas values1_, values2_ and matched_ keep
 * atom k in entry k - 1.
 */
#include "didedevo/Similarity.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "didedevo/TextCheck.h"
#include "platform/Errors.h"
#include "viewerkit/GeometryEdit.h"
#include "viewerkit/JacobiEigen3.h"
#include "viewerkit/Perception.h"
#include "viewerkit/Picking.h"
#include "viewerkit/TextFields.h"
#include "viewerkit/ZMatrix.h"

namespace zx::didedevo {

namespace {

// Fixed length of the value and distance tables; with atom k in entry k - 1 they hold atoms 1 to
// 999.
constexpr std::size_t kTableSize = 999;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::size_t U(int i) { return static_cast<std::size_t>(i); }

kit::Point3 LinePoint(const kit::MoleculeText& text, int atom) {
  const kit::AtomXyz p = text.AtomCoords(atom);
  return {p.x, p.y, p.z};
}

double Dist(kit::Point3 a, kit::Point3 b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Entry 0 is filler, so atom numbers index the result directly; Elements follows the same layout.
std::vector<kit::Point3> Points(const kit::MoleculeText& text, int n) {
  std::vector<kit::Point3> p(U(n) + 1);
  for (int k = 1; k <= n; ++k) p[U(k)] = LinePoint(text, k);
  return p;
}

std::vector<int> Elements(const kit::MoleculeText& text, const kit::ElementTable& table, int n) {
  std::vector<int> z(U(n) + 1, 0);
  for (int k = 1; k <= n; ++k) z[U(k)] = table.Index(text.AtomSymbol(k));
  return z;
}

}  // namespace

// Greedy pairing: atoms of the first molecule are taken in order, and each gets the nearest atom
// of the second that is still free and has the same element and the same Morgan value. An early
// atom can therefore take a partner that would lie closer to a later one. z1, z2, p and q count
// from entry 1, v1 and v2 from entry 0, and the second molecule must have as many atoms as the
// first.
AtomPairing PairAtoms(const std::vector<int>& z1, const std::vector<std::int32_t>& v1,
                      const std::vector<kit::Point3>& p, const std::vector<int>& z2,
                      const std::vector<std::int32_t>& v2, const std::vector<kit::Point3>& q) {
  const int n = static_cast<int>(p.size()) - 1;
  AtomPairing r;
  r.distance.assign(U(n) + 1, kNoPartner);
  r.partner.assign(U(n) + 1, 0);
  std::vector<char> taken(U(n) + 1, 0);
  double sum = 0;
  for (int i = 1; i <= n; ++i) {
    double best = kNoPartner;
    int partner = 0;
    for (int j = 1; j <= n; ++j) {
      if (taken[U(j)] || z2[U(j)] != z1[U(i)] || v2[U(j - 1)] != v1[U(i - 1)]) continue;
      const double d = Dist(p[U(i)], q[U(j)]);
      // The strict test lets the lower number win when two candidates are equally near.
      if (d < best) {
        best = d;
        partner = j;
      }
    }
    // Without a partner the distance stays kNoPartner and the partner 0; kNoPartner also enters
    // the mean, so a pairing with gaps compares badly with a full one.
    r.distance[U(i)] = best;
    r.partner[U(i)] = partner;
    if (partner > 0) taken[U(partner)] = 1;
    sum += best;
  }
  // An atom of the second molecule left untaken makes the pairing incomplete; as the counts are
  // equal, that also covers an atom of the first without a partner.
  for (int j = 1; j <= n; ++j) r.complete = r.complete && taken[U(j)];
  r.mean = n > 0 ? sum / n : 0;
  return r;
}

// One sequence for the whole process, created on the first call; successive users continue it
// instead of starting over.
RandomSequence& ProcessRandom() {
  static RandomSequence random;
  return random;
}

// Renumbers the atoms by connectivity. All values start at 1, and each pass replaces a value by
// the sum of its neighbours' values, so a chain of three goes 1 1 1, then 1 2 1, then 2 2 2. The
// result maps new numbers to old (newOrder), old to new (newNumber), and lists the final values by
// new number.
MorganResult MorganRenumber(kit::MoleculeText& text) {
  MorganResult r;
  const int n = text.AtomCount();
  const int m = text.BondCount();
  // Two entries more than atoms: the unused entry 0 and entry n + 1, which the comparison with
  // keys[2] reads when there is one atom.
  const std::size_t stride = U(n) + 2;
  std::vector<std::uint8_t> bonded(stride * stride, 0);
  for (int k = 1; k <= m; ++k) {
    const kit::BondRecord b = text.Bond(k);
    // Marking both directions in a matrix makes a repeated bond line count its neighbour once in
    // the sums.
    bonded[U(b.first) * stride + U(b.second)] = bonded[U(b.second) * stride + U(b.first)] = 1;
  }
  std::vector<std::vector<int>> neighbours(U(n) + 1);
  for (int k = 1; k <= n; ++k)
    for (int j = 1; j <= n; ++j)
      if (bonded[U(k) * stride + U(j)]) neighbours[U(k)].push_back(j);
  std::vector<std::int32_t> v(stride, 0), w(stride, 0), keys(stride, 0);
  std::vector<int> index(stride, 0);
  for (int k = 1; k <= n; ++k) v[U(k)] = 1;
  int previous = 0, unchanged = 0;
  // The statistic of a graph whose values swing (a centre with three neighbours) never stays;
  // the passes end at kMaxMorganPasses then.
  while (unchanged < 11 && r.passes < kMaxMorganPasses) {
    for (int k = 1; k <= n; ++k) {
      std::uint32_t sum = 0;  // wraps as 32-bit signed sums do
      for (int j : neighbours[U(k)]) sum += static_cast<std::uint32_t>(v[U(j)]);
      w[U(k)] = static_cast<std::int32_t>(sum);
    }
    v = w;
    keys = v;  // entry n + 1 stays 0: for one atom the first pair compares with it
    for (int k = 0; k < static_cast<int>(stride); ++k) index[U(k)] = k;
    kit::SortIntKeysWithIndex(keys, index, 1, n);
    // Counts the changes between adjacent sorted keys, the first pair entering twice: keys 1 1 2
    // give 1, keys 1 2 2 give 2. Only whether this number stays the same from pass to pass
    // matters.
    int c = n >= 1 && keys[1] != keys[2] ? 1 : 0;
    for (int l = 2; l <= n; ++l) c += keys[U(l - 1)] != keys[U(l)];
    // Eleven passes in a row must repeat the count. As previous starts at 0, a ring, whose atoms
    // all have equal values, scores from its first pass.
    unchanged = c == previous ? unchanged + 1 : 0;
    previous = c;
    ++r.passes;
  }
  keys = v;
  for (int k = 0; k < static_cast<int>(stride); ++k) index[U(k)] = k;
  kit::SortIntKeysWithIndex(keys, index, 1, n);
  r.newOrder.assign(U(n) + 1, 0);
  r.newNumber.assign(U(n) + 1, 0);
  r.values.assign(U(n) + 1, 0);
  for (int p = 1; p <= n; ++p) {
    const int old = index[U(p)];
    // The sorted order is reversed: with n = 5 the atom at sorted position 5 becomes atom 1 and
    // the one at position 1 becomes atom 5.
    r.newOrder[U(n - p + 1)] = old;
    r.newNumber[U(old)] = n - p + 1;
    r.values[U(n - p + 1)] = v[U(old)];
  }
  kit::RenumberMoleculeLines(text, r.newOrder, r.newNumber);
  return r;
}

// Divides by the number of pairs, so the list must not be empty; OptimizeDistance returns before
// calling it in that case.
double MeanMarkedDistance(const std::vector<MarkedPair>& pairs, const std::vector<kit::Point3>& R,
                          const std::vector<kit::Point3>& T) {
  double sum = 0;
  for (const MarkedPair& p : pairs) sum += Dist(R[U(p.a)], T[U(p.b)]);
  return sum / static_cast<double>(pairs.size());
}

MoleculeComparison::MoleculeComparison(const kit::ElementTable& table)
    : table_(table),
      values1_(kTableSize, 0),
      values2_(kTableSize, 0),
      matched_(kTableSize, kNoPartner),
      average_(kNaN) {}

// Both loads call this before they touch the stored molecules, so a refused text leaves those as
// they were.
bool MoleculeComparison::Refused(const kit::MoleculeText& text) {
  const std::string problem = CheckLoadedMolecule(text);
  if (problem.empty()) return false;
  message_ = problem;
  return true;
}

// Renumbers shownText_ and keeps its values for MatchAtoms. The table is zeroed first, so no
// values of a larger earlier molecule remain behind the new ones.
void MoleculeComparison::MorganRenumber(int which) {
  const MorganResult r = didedevo::MorganRenumber(shownText_);
  std::vector<std::int32_t>& table = which == 1 ? values1_ : values2_;
  std::fill(table.begin(), table.end(), 0);
  for (std::size_t k = 1; k < r.values.size() && k <= kTableSize; ++k) table[k - 1] = r.values[k];
}

// Rebuilds model_ from shownText_ and also rewrites that text: it is centred, freed of repeated
// bonds and given the coordinates that come back from the conversion to internal coordinates. On
// failure the model arrays are freed, message_ is set and the result is false.
bool MoleculeComparison::BuildSimilarityModel() {
  model_.FreeArrays();
  kit::MoleculeText& t = shownText_;
  const int n = t.AtomCount();
  int m = t.BondCount();
  model_.Allocate(n);
  kit::CenterMolecule(t, n);
  kit::RefreshAtomLooks(model_, t, table_);
  for (int k = 1; k <= n; ++k) {
    const int z = table_.Index(t.AtomSymbol(k));
    model_.AtomicNumber[U(k)] = static_cast<std::uint8_t>(z);
    const kit::AtomXyz p = t.AtomCoords(k);
    model_.Coords[U(k) + 3] = {p.x, p.y, p.z, 0};
    // The diagonal holds the atomic number. A bond from an atom to itself then finds a nonzero
    // entry below and is dropped like a repeated one.
    model_.Bond(k, k) = static_cast<std::uint8_t>(z);
  }
  // A bond given twice (or an atom bonded to itself) loses its later line.
  std::vector<std::string> kept;
  for (int j = 1; j <= m; ++j) {
    const std::size_t line = U(n + 3 + j);
    const kit::BondRecord b = t.Bond(j);
    // The matrix is filled symmetrically, so 2-1 after 1-2 is a repeat too; the first line given
    // decides the bond code.
    if (model_.Bond(b.first, b.second) != 0) continue;
    model_.Bond(b.first, b.second) = model_.Bond(b.second, b.first) =
        static_cast<std::uint8_t>(kit::ModelBondCode(b.code));
    kept.emplace_back(t.Line(line));
  }
  if (static_cast<int>(kept.size()) != m) {
    // The text is put together again from the header, the atoms and the kept bonds, with the new
    // bond count in the counts line. Whatever followed the bonds is replaced by a single M  END.
    std::vector<std::string> lines(t.lines().begin(), t.lines().begin() + 4 + n);
    m = static_cast<int>(kept.size());
    lines[3] = kit::Right3(n) + kit::Right3(m) + std::string(kit::Field(lines[3], 7, 79));
    lines.insert(lines.end(), kept.begin(), kept.end());
    lines.emplace_back("M  END");
    t = kit::MoleculeText(std::move(lines));
  }
  model_.BondCount = m;
  model_.LinearMolecule = model_.NonLinearMolecule = true;
  // The coordinates go to internal form and back, which shows whether the geometry can be
  // converted at all; the loop below copies the result into the text.
  kit::CartesianToInternal(model_);
  if (!kit::InternalToCartesian(model_, t, false) || model_.ConversionFailed) {
    model_.FreeArrays();
    message_ = kit::kConversionErrorText;
    return false;
  }
  t.SetLine(1, kit::HeaderLine());
  for (int k = 1; k <= n; ++k) {
    const kit::TVector4& c = model_.Coords[U(k) + 3];
    t.SetAtomCoords(k, c.x, c.y, c.z, false);
  }
  // Computed only now, from the coordinates just written; AlignPrincipalAxes takes its centre from
  // these model fields.
  const kit::ViewCentre vc = kit::ComputeViewCentre(t, n);
  model_.CentreX = vc.centreX;
  model_.CentreY = vc.centreY;
  model_.CentreZ = vc.centreZ;
  model_.MoleculeRadius = vc.moleculeRadius;
  model_.HalfCentroidDistance = vc.halfCentroidDistance;
  return true;
}

// Turns shownText_ and model_ into the principal axes of an inertia tensor weighted by atomic
// number. It needs a successful BuildSimilarityModel, which supplies the centre, and it leaves
// that centre at the origin.
void MoleculeComparison::AlignPrincipalAxes() {
  kit::MoleculeText& t = shownText_;
  const int n = model_.AtomCount;
  const kit::Point3 centre = {model_.CentreX, model_.CentreY, model_.CentreZ};
  std::vector<std::array<double, 3>> p(U(n) + 1);
  double T[3][3] = {};
  for (int k = 1; k <= n; ++k) {
    const kit::Point3 q = LinePoint(t, k);
    p[U(k)] = {q.x - centre.x, q.y - centre.y, q.z - centre.z};
    const double weight = table_.Index(t.AtomSymbol(k));
    const auto& v = p[U(k)];
    const double r2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // Adds weight * (r2 * identity - v v^T). An atom of weight 6 at (2, 0, 0) has r2 = 4 and adds
    // 0 to T[0][0] but 24 to T[1][1] and T[2][2].
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) T[a][b] += weight * ((a == b ? r2 : 0.0) - v[U(a)] * v[U(b)]);
  }
  // The symmetric tensor is passed as its lower triangle, row by row: xx, xy, yy, xz, yz, zz.
  const kit::TEigen3<double> e =
      kit::JacobiEigen3<double>({T[0][0], T[0][1], T[1][1], T[0][2], T[1][2], T[2][2]});
  auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  for (int k = 1; k <= n; ++k) {
    // Each new coordinate is the projection on one eigenvector. An eigenvector is fixed only up to
    // its sign, which is why MatchAtoms tries the flips.
    const double x = dot(p[U(k)], e.vectors[2]), y = dot(p[U(k)], e.vectors[1]),
                 z = dot(p[U(k)], e.vectors[0]);
    model_.Coords[U(k) + 3] = {x, y, z, model_.Coords[U(k) + 3].w};
    t.SetAtomCoords(k, x, y, z, true);
  }
}

// Writes molecule 1 followed by molecule 2 as one text. LoadMolecule2 calls it after MatchAtoms,
// so the flips and the new numbering of b2_ are in it.
void MoleculeComparison::BuildCombinedMolecule() {
  const int n1 = b1_.AtomCount(), m1 = b1_.BondCount();
  const int n2 = b2_.AtomCount(), m2 = b2_.BondCount();
  std::vector<std::string> lines = {"", kit::HeaderLine(), "",
                                    kit::Right3(n1 + n2) + kit::Right3(m1 + m2) +
                                        std::string(kit::Field(b2_.Line(3), 7, 79))};
  for (int k = 1; k <= n1; ++k) lines.emplace_back(b1_.AtomLineOf(k));
  for (int k = 1; k <= n2; ++k) lines.emplace_back(b2_.AtomLineOf(k));
  for (int j = 1; j <= m1; ++j) lines.emplace_back(b1_.BondLineOf(j));
  for (int j = 1; j <= m2; ++j) {
    const kit::BondRecord b = b2_.Bond(j);
    // Atoms of molecule 2 come after the n1 atoms of molecule 1: with n1 = 3 its bond 1-2 becomes
    // 4-5.
    lines.push_back(kit::Right3(b.first + n1) + kit::Right3(b.second + n1) +
                    std::string(kit::Field(b2_.BondLineOf(j), 7, 79)));
  }
  lines.emplace_back("M  END");
  b12_ = kit::MoleculeText(std::move(lines));
}

// Pairs the molecules in all eight sign choices of the axes and keeps the one with the smallest
// mean distance. The winning flip and the distances are stored even when the pairing is
// incomplete; b2_ is renumbered and the rows are filled only when it is complete.
bool MoleculeComparison::MatchAtoms() {
  if (!loaded1_ || !loaded2_) return false;
  const int n = b1_.AtomCount();
  const std::vector<int> z1 = Elements(b1_, table_, n), z2 = Elements(b2_, table_, n);
  const std::vector<kit::Point3> p = Points(b1_, n), q0 = Points(b2_, n);
  // Molecule 2 in each sign choice of its axes, the unchanged one first.
  AtomPairing best;
  for (int s = 0; s < 8; ++s) {
    std::vector<kit::Point3> q = q0;
    for (kit::Point3& v : q) {
      // Bits 1, 2 and 4 of s flip x, y and z, so choice 5 flips x and z.
      if (s & 1) v.x = -v.x;
      if (s & 2) v.y = -v.y;
      if (s & 4) v.z = -v.z;
    }
    AtomPairing r = PairAtoms(z1, values1_, p, z2, values2_, q);
    // Choice 0 is taken unconditionally, which also resets signChoice_ from an earlier run; a
    // later choice must be strictly better.
    if (s == 0 || r.mean < best.mean) {
      best = std::move(r);
      signChoice_ = s;
    }
  }
  if (signChoice_ != 0)
    for (int k = 1; k <= n; ++k) {
      const kit::Point3& v = q0[U(k)];
      b2_.SetAtomCoords(k, signChoice_ & 1 ? -v.x : v.x, signChoice_ & 2 ? -v.y : v.y,
                        signChoice_ & 4 ? -v.z : v.z, true);
    }
  std::fill(matched_.begin(), matched_.end(), kNoPartner);
  for (int i = 1; i <= n; ++i) matched_[U(i - 1)] = best.distance[U(i)];
  shownText_ = b2_;
  if (!best.complete) {
    message_ = kNotCompatibleText;
    return false;
  }
  std::vector<int> newNumber(U(n) + 1, 0);
  // Inverts the pairing: if atom 1 is paired with atom 3, old atom 3 becomes atom 1. A complete
  // pairing uses every atom once, so no partner is 0 here.
  for (int i = 1; i <= n; ++i) newNumber[U(best.partner[U(i)])] = i;
  kit::RenumberMoleculeLines(b2_, best.partner, newNumber);
  shownText_ = b2_;
  std::size_t row = 0;
  for (int k = 1; k <= n && row < rows_.size(); ++k) {
    // The rows list the heavy atoms of molecule 1 in order. Paired atoms share their element and
    // now their number, so the k-th heavy atom of b2_ belongs in the k-th row.
    if (table_.Index(b2_.AtomSymbol(k)) <= 1) continue;
    rows_[row].cells[2] = std::to_string(k);
    rows_[row].cells[3] = b2_.AtomSymbol(k);
    ++row;
  }
  return true;
}

// Marks every row and enters its distance from matched_, then averages over the rows, which leaves
// hydrogen out.
void MoleculeComparison::FillPairColumns() {
  double sum = 0;
  int count = 0;
  for (PairRow& row : rows_) {
    const int a = std::stoi(row.cells[0]);
    const double d = matched_[U(a - 1)];
    row.cells[4].assign(1, 'x');
    row.cells[5] = d < kNoPartner ? kit::FixedText(d, 4) : std::string();
    sum += d;
    ++count;
  }
  // The text left by MatchAtoms is the signal for a failed pairing, so message_ must not change
  // between the two calls.
  if (message_ == kNotCompatibleText) {
    average_ = kNaN;
    averageText_ = kNotCompatibleText;
  } else if (count == 0) {
    average_ = kNaN;
    averageText_ = kNoHeavyAtomText;
  } else {
    average_ = sum / count;
    averageText_ = "Average distance = " + kit::FixedText(average_, 4);
  }
}

// Resets molecule 1 before the steps that can fail, so a failed conversion leaves it unloaded. The
// rows are taken after MorganRenumber, because their atom numbers must be the final ones.
bool MoleculeComparison::LoadMolecule1(kit::MoleculeText text) {
  message_.clear();
  if (Refused(text)) return false;
  b1_ = kit::MoleculeText();
  loaded1_ = false;
  average_ = kNaN;
  averageText_.clear();
  shownText_ = std::move(text);
  MorganRenumber(1);
  if (!BuildSimilarityModel()) {
    shownWhich_ = ShownMolecule::kNone;
    return false;
  }
  rows_.clear();
  for (int k = 1; k <= model_.AtomCount; ++k)
    if (model_.AtomicNumber[U(k)] > 1) {
      PairRow row;
      row.cells[0] = std::to_string(k);
      row.cells[1] = shownText_.AtomSymbol(k);
      rows_.push_back(std::move(row));
    }
  loaded1_ = true;
  AlignPrincipalAxes();
  // Copied after the alignment, so that both stored molecules are in their own principal axes when
  // they are compared.
  b1_ = shownText_;
  Show(ShownMolecule::kMolecule1);
  return true;
}

// Returns true even if the atoms cannot all be paired; message_ then tells the reason, and the
// combined molecule and the columns are still built.
bool MoleculeComparison::LoadMolecule2(kit::MoleculeText text) {
  message_.clear();
  if (Refused(text)) return false;
  // Checked before b2_ is cleared, so a molecule of the wrong size leaves the earlier one loaded.
  if (loaded1_ && b1_.AtomCount() != text.AtomCount()) {
    message_ = kCountDiffersText;
    return false;
  }
  b2_ = kit::MoleculeText();
  loaded2_ = false;
  shownText_ = std::move(text);
  MorganRenumber(2);
  if (!BuildSimilarityModel()) {
    shownWhich_ = ShownMolecule::kNone;
    return false;
  }
  loaded2_ = true;
  AlignPrincipalAxes();
  b2_ = shownText_;
  if (loaded1_) {
    MatchAtoms();
    BuildCombinedMolecule();
    FillPairColumns();
  }
  const std::string pairingMessage = message_;
  Show(ShownMolecule::kMolecule2);
  if (message_.empty()) message_ = pairingMessage;
  return true;
}

// Does nothing if the requested molecule is not available. The model is rebuilt from a copy, so
// centring and conversion do not reach b1_, b2_ or b12_.
void MoleculeComparison::Show(ShownMolecule which) {
  const kit::MoleculeText* source = nullptr;
  if (which == ShownMolecule::kMolecule1 && loaded1_) source = &b1_;
  if (which == ShownMolecule::kMolecule2 && loaded2_) source = &b2_;
  if (which == ShownMolecule::kCombined && loaded1_ && loaded2_) source = &b12_;
  if (source == nullptr) return;
  shownText_ = *source;
  shownWhich_ = which;
  BuildSimilarityModel();
}

// Writes the turn, given in degrees, into shownText_ alone; a later Show starts again from the
// stored, unturned molecule.
void MoleculeComparison::TurnShownText(int& angleX, int& angleY, int& angleZ) {
  constexpr double kRadians = std::numbers::pi / 180.0;
  const kit::TMatrix4 turn = kit::MulMatrixMatrix(
      kit::MulMatrixMatrix(kit::MakeRotationX(angleX * kRadians), kit::MakeRotationY(-angleY * kRadians)),
      kit::MakeRotationZ(angleZ * kRadians));
  const int n = shownText_.AtomCount();
  const std::vector<kit::Point3> p = Points(shownText_, n);
  for (int k = 1; k <= n; ++k) {
    const kit::TVector4 v = kit::MulVectorMatrix({p[U(k)].x, p[U(k)].y, p[U(k)].z, 0}, turn);
    shownText_.SetAtomCoords(k, v.x, v.y, v.z, true);
  }
  // The turn is now part of the coordinates; angles left in place would be applied a second time.
  angleX = angleY = angleZ = 0;
}

// Reads the atom numbers of the rows, or of the rows with a non-empty mark. The first bad cell
// ends the reading with a message naming row and column, and pairs then holds only the rows before
// it.
bool MoleculeComparison::ParseMarkedPairs(std::vector<MarkedPair>& pairs, bool markedOnly) {
  const int n = b2_.AtomCount();
  pairs.clear();
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const PairRow& row = rows_[r];
    if (markedOnly && row.cells[4].empty()) continue;
    MarkedPair pair;
    for (int column : {0, 2}) {
      const std::string& cell = row.cells[U(column)];
      const std::string where = "Row " + std::to_string(r + 1) + ", column " +
                                (column == 0 ? "\"Molecule 1\"" : "\"Molecule 2\"") + ": ";
      int value = 0;
      try {
        value = kit::ReadIntField(cell, 1, static_cast<int>(cell.size()));
      } catch (const ConversionError& e) {
        message_ = where + e.what();
        return false;
      }
      // Callers use both numbers as indices into arrays of n + 1 entries, so anything outside 1..n
      // must stop here.
      if (value < 1 || value > n) {
        message_ = where + "no atom numbered " + std::to_string(value);
        return false;
      }
      (column == 0 ? pair.a : pair.b) = value;
    }
    pairs.push_back(pair);
  }
  return true;
}

// Renumbers b2_ as the rows say: the atom in column "Molecule 2" takes the number in column
// "Molecule 1". Atoms in no row, such as hydrogens, keep their numbers.
bool MoleculeComparison::ApplyManualRenumbering() {
  message_.clear();
  if (!loaded1_ || !loaded2_) return false;
  if (shownWhich_ == ShownMolecule::kCombined) {
    message_ = kCombinedShownText;
    return false;
  }
  std::vector<MarkedPair> pairs;
  if (!ParseMarkedPairs(pairs, false)) return false;
  const int n = b2_.AtomCount();
  std::vector<int> newToOld(U(n) + 1), oldToNew(U(n) + 1);
  std::vector<char> covered(U(n) + 1, 1);
  for (int i = 0; i <= n; ++i) newToOld[U(i)] = oldToNew[U(i)] = i;
  // All numbers to be given away are opened before any is covered. Rows 1-2 and 2-1 cover both
  // atoms, while rows 1-2 and 2-2 leave atom 1 open and are refused. In a single loop the second
  // row of the valid swap would open atom 2 again.
  for (const MarkedPair& p : pairs) covered[U(p.a)] = 0;
  for (const MarkedPair& p : pairs) {
    covered[U(p.b)] = 1;
    newToOld[U(p.a)] = p.b;
    oldToNew[U(p.b)] = p.a;
  }
  bool all = true;
  for (int i = 1; i <= n; ++i) all = all && covered[U(i)];
  if (!all) {
    MatchAtoms();
    Show(ShownMolecule::kMolecule2);
    // Set last, since MatchAtoms and Show can write message_ themselves.
    message_ = kManualErrorText;
    return false;
  }
  kit::RenumberMoleculeLines(b2_, newToOld, oldToNew);
  Show(ShownMolecule::kMolecule2);
  return true;
}

// Random search that lowers the mean distance of the marked pairs by changing molecule 2 while
// molecule 1 stays fixed. Ten passes each make 10000 scaling tries and 10000 turning tries. Only
// strict improvements are accepted, so the result is never worse than the start. An early return
// leaves out.ran as it was constructed.
OptimizeOutcome MoleculeComparison::OptimizeDistance(RandomSequence& random) {
  OptimizeOutcome out;
  message_.clear();
  if (!loaded1_ || !loaded2_) return out;
  if (shownWhich_ == ShownMolecule::kCombined) {
    message_ = kCombinedShownText;
    return out;
  }
  std::vector<MarkedPair> pairs;
  if (!ParseMarkedPairs(pairs, true)) return out;
  if (pairs.empty()) {
    message_ = kNoMarkedPairText;
    return out;
  }
  const int n = b2_.AtomCount();
  const std::vector<kit::Point3> R = Points(b1_, n);
  // B holds the accepted coordinates and T the current try; only the marked atoms in T are
  // refreshed, and MeanMarkedDistance reads no others.
  std::vector<kit::Point3> B = Points(b2_, n), T = B;
  // Only the marked atoms of molecule 2 steer the search; the others follow an accepted try.
  std::vector<int> steering;
  {
    // An atom marked in two rows is moved once per try, yet both rows still count in the mean.
    std::vector<char> seen(U(n) + 1, 0);
    for (const MarkedPair& p : pairs)
      if (!seen[U(p.b)]) {
        seen[U(p.b)] = 1;
        steering.push_back(p.b);
      }
  }
  out.start = MeanMarkedDistance(pairs, R, B);
  double best = out.start;
  double step = 0.5;
  for (int pass = 0; pass < 10; ++pass) {
    // The scaling range halves with each pass: for random numbers from 0 to 1 the factors span
    // 0.875 to 1.125 in the first pass and 0.9375 to 1.0625 in the second.
    step /= 2;
    for (int t = 0; t < 10000; ++t) {
      const double fx = 1 + step * (random.Next() - 0.5);
      const double fy = 1 + step * (random.Next() - 0.5);
      const double fz = 1 + step * (random.Next() - 0.5);
      for (int b : steering) T[U(b)] = {fx * B[U(b)].x, fy * B[U(b)].y, fz * B[U(b)].z};
      const double f = MeanMarkedDistance(pairs, R, T);
      if (f < best) {
        best = f;
        for (int k = 1; k <= n; ++k) B[U(k)] = {fx * B[U(k)].x, fy * B[U(k)].y, fz * B[U(k)].z};
      }
    }
    kit::TVector4 c;
    for (int k = 1; k <= n; ++k) {
      c.x += B[U(k)].x;
      c.y += B[U(k)].y;
      c.z += B[U(k)].z;
    }
    // The scaling tries may have moved the centroid, so it is taken anew in each pass; turns about
    // an axis through it leave it in place.
    c = {c.x / n, c.y / n, c.z / n, 0};
    for (int t = 0; t < 10000; ++t) {
      const double px = 200 * (random.Next() - 0.5);
      const double py = 200 * (random.Next() - 0.5);
      const double pz = 200 * (random.Next() - 0.5);
      const double angle = 5 * (random.Next() - 0.5);
      const kit::TMatrix4 M = kit::MakeAxisRotation(c, {px, py, pz, 0}, angle);
      auto turn = [&](kit::Point3 v) {
        // The fourth component is 1 so that the shift contained in a turn about a point other than
        // the origin takes effect.
        const kit::TVector4 r = kit::MulVectorMatrix({v.x, v.y, v.z, 1}, M);
        return kit::Point3{r.x, r.y, r.z};
      };
      for (int b : steering) T[U(b)] = turn(B[U(b)]);
      const double f = MeanMarkedDistance(pairs, R, T);
      if (f < best) {
        best = f;
        for (int k = 1; k <= n; ++k) B[U(k)] = turn(B[U(k)]);
      }
    }
  }
  for (int k = 1; k <= n; ++k) b2_.SetAtomCoords(k, B[U(k)].x, B[U(k)].y, B[U(k)].z, true);
  // Copied directly, because Show would rebuild the model and centre the coordinates just found.
  shownText_ = b2_;
  shownWhich_ = ShownMolecule::kMolecule2;
  for (int k = 1; k <= n && k <= model_.AtomCount; ++k)
    model_.Coords[U(k) + 3] = {B[U(k)].x, B[U(k)].y, B[U(k)].z, 0};
  // Column 5: atom k of molecule 1 against atom k of molecule 2.
  std::size_t row = 0;
  for (int k = 1; k <= n && row < rows_.size(); ++k) {
    if (table_.Index(b2_.AtomSymbol(k)) <= 1) continue;
    // Unmarked rows get their distance as well, so the average over the marked pairs below need
    // not equal the mean of this column.
    rows_[row++].cells[5] = kit::FixedText(Dist(LinePoint(b1_, k), LinePoint(b2_, k)), 4);
  }
  out.ran = true;
  out.best = best;
  average_ = best;
  averageText_ = "Average distance = " + kit::FixedText(best, 4) +
                 "   Difference = " + kit::FixedText(best - out.start, 4);
  return out;
}

}  // namespace zx::didedevo
