/*
 * Gives the modes their symmetry species and their IR and Raman texts from the character table.
 * For each mode the atoms are displaced along its vector, the operation named by each column's
 * code is tested on that displaced geometry, and the resulting signs, zeros or scaled cosines are
 * compared with the table's rows. Icosahedral vibrations are then named again by traces over whole
 * levels, and some labels fixed by the group close the work. Evaluate must fill the displaced
 * positions before another test of TModeTester means anything, and the column values persist from
 * one mode to the next.
 */
#include "vibrations/ModeClassification.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <numbers>

namespace zx::vibrations {

namespace {

constexpr double kPi = std::numbers::pi;
// This bounds a squared distance, so an image matches its partner within about 0.316.
constexpr double kSquaredBound = 0.1;  // TestOperation: 0.1 x (1 + size + size), sizes 0

double Radians(double degrees) { return degrees * kPi / 180; }

int Nearest(double x) { return static_cast<int>(std::lround(x)); }

std::string Cut(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

// The fixed width matters to the comparison with "T1g " in ClassifyModes: three-letter names end
// in one blank, two-letter names in two.
std::string LabelText(const std::string& name) { return Cut(name + "   ", 4); }

bool Blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

bool Has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The digits of an operation code without its marks.
std::string CodeDigits(std::string_view code) {
  std::string digits;
  for (char c : code)
    if (c >= '0' && c <= '9') digits.push_back(c);
  return digits;
}

// TestOperation multiplies row vectors by the matrix, so the leftmost factor acts first: about x,
// then y, then z.
kit::TMatrix4 Turn(double ax, double ay, double az) {
  return kit::MulMatrixMatrix(kit::MulMatrixMatrix(kit::MakeRotationX(ax), kit::MakeRotationY(ay)),
                              kit::MakeRotationZ(az));
}

kit::TMatrix4 RotationAbout(int axis, double radians) {
  switch (axis) {
    case 1:
      return kit::MakeRotationZ(radians);  // the table's x
    case 2:
      return kit::MakeRotationX(radians);  // the table's y
    default:
      return kit::MakeRotationY(radians);  // the main axis
  }
}

int Sign(bool passed) { return passed ? 1 : -1; }

// The representation count, bounded so that the four property columns and the code row fit.
int TableCount(const TCharacterTable& table) {
  return std::min({table.Size(), TCharacterTable::kColumns - 5, TCharacterTable::kRows - 2});
}

// Rows r and r + 1 are the two members of a complex pair: the same name, and complex
// characters ("exp" forms) in row r.
bool ComplexPairAt(const TCharacterTable& table, int r, int n) {
  // Row r + 1 must still be a representation, since row n + 1 holds the operation codes.
  if (r >= n || table.Cell(0, r) != table.Cell(0, r + 1)) return false;
  for (int c = 1; c <= n; ++c)
    if (Has(table.Cell(c, r), "exp")) return true;
  return false;
}

// The character of a complex pair taken as one real row: the sum of the two members. The
// cube root of unity and its conjugate both have the real part -1/2.
int PairCharacter(std::string_view first, std::string_view second) {
  // Working with twice each member keeps the arithmetic in integers: 1 and 1 give (2 + 2) / 2 = 2,
  // two plain "exp" forms give (-1 - 1) / 2 = -1, which is 2 cos 120, and two with a minus sign
  // give 1.
  auto twice = [](std::string_view t) {
    if (!Has(t, "exp")) return 2 * EvaluateCharacter(t);
    return Has(t, "-") ? 1 : -1;
  };
  return (twice(first) + twice(second)) / 2;
}

// Reads an integer at the front of `rest` and drops it.
bool TakeInteger(std::string_view& rest, int& value) {
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // from_chars takes a leading minus but neither blanks nor a plus; on failure both rest and value
  // stay as they were.
  if (error != std::errc()) return false;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  return true;
}

bool TakeWord(std::string_view& rest, std::string_view word) {
  if (!rest.starts_with(word)) return false;
  rest.remove_prefix(word.size());
  return true;
}

// The found axis list of the order n, nothing when none was found.
const analysis::TOrientationList* AxisList(const analysis::TSymmetryElements& e, int n) {
  const std::pair<int, const analysis::TOrientationList*> lists[] = {
      {e.C2Count, &e.C2List}, {e.C3Count, &e.C3List}, {e.C4Count, &e.C4List},
      {e.C5Count, &e.C5List}, {e.C6Count, &e.C6List}};
  // The range test comes first because n indexes the array: order 2 is entry 0 and order 6 is
  // entry 4.
  if (n < 2 || n > 6 || lists[n - 2].first < 1) return nullptr;
  return lists[n - 2].second;
}

// One operation of the class named `name` (a count, then "E", "i", "s", "C" n or "S" n,
// optionally "_" k), as a matrix on column vectors: Cn_k turns by k x 360/n degrees about the
// first found Cn axis; Sn_k adds the reflection in the plane perpendicular, on a C(n/2) axis
// when n/2 is odd (S10 on a C5, S6 on a C3); s is the reflection in the plane perpendicular to
// the first C2 axis. Nothing when the name or its axis is not known.
std::optional<Eigen::Matrix3d> ClassOperation(std::string_view name,
                                              const analysis::TSymmetryElements& e) {
  while (!name.empty() && name.front() >= '0' && name.front() <= '9') name.remove_prefix(1);
  if (name == "E") return Eigen::Matrix3d::Identity();
  if (name == "i") return -Eigen::Matrix3d::Identity();
  auto axis = [&](int order) -> std::optional<Eigen::Vector3d> {
    const analysis::TOrientationList* list = AxisList(e, order);
    if (list == nullptr) return std::nullopt;
    const kit::TVector4 d = analysis::ElementAxis((*list)[1]);
    return Eigen::Vector3d(d.x, d.y, d.z).normalized();
  };
  auto reflection = [](const Eigen::Vector3d& u) {
    return Eigen::Matrix3d(Eigen::Matrix3d::Identity() - 2 * u * u.transpose());
  };
  if (name == "s") {
    const std::optional<Eigen::Vector3d> u = axis(2);
    if (!u) return std::nullopt;
    // The reflection in the plane perpendicular to a two-fold axis is that half-turn followed by
    // the inversion, so it is an operation of a group that holds both.
    return reflection(*u);
  }
  const bool improper = name.starts_with("S");
  if (!improper && !name.starts_with("C")) return std::nullopt;
  name.remove_prefix(1);
  int n = 0, k = 1;
  if (!TakeInteger(name, n) || n < 2) return std::nullopt;
  if (TakeWord(name, "_") && !TakeInteger(name, k)) return std::nullopt;
  if (!name.empty()) return std::nullopt;
  // "12S10_3" loses its count, looks for a C5 because 10 % 4 is 2, and turns by 3 x 36 = 108
  // degrees before the reflection.
  const std::optional<Eigen::Vector3d> u = axis(improper && n % 4 == 2 ? n / 2 : n);
  if (!u) return std::nullopt;
  const Eigen::Matrix3d turn = Eigen::AngleAxisd(2 * kPi * k / n, *u).toRotationMatrix();
  if (!improper) return turn;
  return Eigen::Matrix3d(reflection(*u) * turn);
}

constexpr double kTraceTolerance = 0.1;  // the characters of one class differ by 0.38 or more
constexpr double kAtomMatchTolerance = 0.1;

// The icosahedral vibrations by their levels. Each degenerate group of the count (or single
// vibration) is one level when the traces of the class operations over its vectors equal one
// row's characters; otherwise it is split at its widest eigenvalue gap and each part is tried
// on its own, so that neighbouring levels inside one window are told apart.
void ClassifyLevelsByTraces(const TClassifierInput& input, int n, TNormalModes& modes,
                            const std::function<void(int, int)>& name) {
  const TCharacterTable& table = *input.Table;
  std::vector<TAtomOperation> operations;
  for (int c = 1; c <= n; ++c) {
    const std::optional<Eigen::Matrix3d> turn = ClassOperation(table.Cell(c, 0), *input.Symmetry);
    // Leaving here keeps the labels of the single-vector tests; they are blanked further down only
    // once each class has an operation that the atoms fulfil.
    if (!turn) return;
    std::optional<TAtomOperation> op =
        AtomOperation(input.RestPositions, input.Elements, *turn, kAtomMatchTolerance);
    if (!op) return;
    operations.push_back(std::move(*op));
  }
  std::vector<std::vector<std::optional<double>>> characters(static_cast<std::size_t>(n + 1));
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) characters[static_cast<std::size_t>(r)].push_back(CharacterNumber(table.Cell(c, r)));

  auto matchingRow = [&](int first, int end) {
    std::vector<double> traces(static_cast<std::size_t>(n), 0.0);
    for (int m = first; m < end; ++m) {
      const Eigen::VectorXd v = modes.Rows.row(m).transpose();
      // For unit vectors at right angles the sum of v . Rv is the trace of the operation in their
      // space, which does not depend on how the solver turned the basis of a level. The trace of
      // the identity is the number of vectors, so a row can match only a part of its own
      // dimension.
      for (std::size_t c = 0; c < operations.size(); ++c) traces[c] += v.dot(operations[c].Apply(v));
    }
    for (int r = 1; r <= n; ++r) {
      const std::vector<std::optional<double>>& chi = characters[static_cast<std::size_t>(r)];
      bool match = true;
      // A character that CharacterNumber could not read is empty and keeps its row from matching.
      for (std::size_t c = 0; c < traces.size() && match; ++c)
        match = chi[c] && std::fabs(traces[c] - *chi[c]) < kTraceTolerance;
      if (match) return r;
    }
    return 0;
  };
  std::function<void(int, int)> level = [&](int first, int end) {
    if (const int row = matchingRow(first, end)) {
      for (int m = first; m < end; ++m) name(m, row);
      return;
    }
    if (end - first < 2) return;
    // Eigenvalues 5.00, 4.99 and 4.97 have the gaps 0.01 and 0.02, so split moves to the third and
    // the parts are the first two and the last. Both parts always hold at least one mode, which
    // ends the recursion; a single mode that fits no row stays blank.
    int split = first + 1;
    for (int m = first + 1; m < end; ++m)
      if (modes.Eigenvalues[static_cast<std::size_t>(m - 1)] - modes.Eigenvalues[static_cast<std::size_t>(m)] >
          modes.Eigenvalues[static_cast<std::size_t>(split - 1)] - modes.Eigenvalues[static_cast<std::size_t>(split)])
        split = m;
    level(first, split);
    level(split, end);
  };
  const int vibrations = modes.VibrationCount();
  for (int m = 0; m < vibrations; ++m) {
    modes.ModeLabel[static_cast<std::size_t>(m)] = "   ";
    modes.IrActivity[static_cast<std::size_t>(m)] = "    ";
    modes.RamanActivity[static_cast<std::size_t>(m)] = "    ";
  }
  for (int first = 0; first < vibrations;) {
    // A count of 0 marks a vibration outside the groups; it is a level of its own, and the step of
    // at least 1 keeps the loop moving.
    const int end = std::min(vibrations, first + std::max(1, modes.DegeneracyCount[static_cast<std::size_t>(first)]));
    level(first, end);
    first = end;
  }
}

}  // namespace

int RepresentationRow(const TCharacterTable& table, std::string_view name) {
  const int n = TableCount(table);
  for (int r = 1; r <= n; ++r)
    if (table.Cell(0, r) == name) return r;
  // Row 0 holds the class names, so 0 can stand for a name that was not found.
  return 0;
}

// The integer form of a character, comparable with the values of CodeValue. A cosine becomes twice
// the rounded 10000 cos(k Pi / m): "2cos(2Pi/5)" gives 2 x 3090 = 6180. Rounding comes before
// doubling because ClassifyModes doubles an already rounded 3090 from RotationEstimate, and the
// two must be equal. The factor before "cos(" is taken to be 2, k and m have one digit, and a
// minus anywhere in the text turns the sign.
int EvaluateCharacter(std::string_view text) {
  const std::size_t cos = text.find("cos(");
  if (cos != std::string_view::npos) {
    const std::size_t close = text.find(')', cos);
    if (cos + 4 >= text.size() || close == std::string_view::npos || close == 0) return 0;
    const int k = text[cos + 4] - '0';
    const int m = text[close - 1] - '0';
    if (k < 0 || k > 9 || m < 1 || m > 9) return 0;
    const int value = 2 * Nearest(10000 * std::cos(k * kPi / m));
    return Has(text, "-") ? -value : value;
  }
  // Complex and square-root characters have no integer form here and count as 0; the pairs are
  // read by PairCharacter and the traces by CharacterNumber.
  if (Has(text, "exp") || Has(text, "sqrt")) return 0;
  int value = 0;
  // from_chars does not skip blanks itself; a blank cell leaves the value at 0.
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  std::from_chars(text.data() + start, text.data() + text.size(), value);
  return value;
}

// Reads a character in floating point for the trace comparison and, unlike EvaluateCharacter,
// tells an unreadable text apart from 0. "(1+sqrt(5))/2" gives 1.618, "2cos(2Pi/5)" gives 0.618,
// and an empty cell gives nothing. The whole text must be used up, so a trailing character also
// gives nothing.
std::optional<double> CharacterNumber(std::string_view text) {
  std::string compact;
  for (char c : text)
    if (c != ' ') compact.push_back(c);
  std::string_view rest = compact;
  const double sign = TakeWord(rest, "-") ? -1 : 1;
  int a = 0, b = 0, c = 0;
  if (TakeWord(rest, "(")) {
    // (a+sqrt(b))/c or (a-sqrt(b))/c
    if (!TakeInteger(rest, a)) return std::nullopt;
    const bool minus = TakeWord(rest, "-");
    if ((!minus && !TakeWord(rest, "+")) || !TakeWord(rest, "sqrt(") || !TakeInteger(rest, b) ||
        !TakeWord(rest, "))/") || !TakeInteger(rest, c) || !rest.empty() || b < 0 || c == 0)
      return std::nullopt;
    return sign * (a + (minus ? -1 : 1) * std::sqrt(b)) / c;
  }
  if (!TakeInteger(rest, a)) return std::nullopt;
  if (rest.empty()) return sign * a;
  // a cos(b Pi/c)
  if (!TakeWord(rest, "cos(") || !TakeInteger(rest, b) || !TakeWord(rest, "Pi/") ||
      !TakeInteger(rest, c) || !TakeWord(rest, ")") || !rest.empty() || c == 0)
    return std::nullopt;
  return sign * a * std::cos(b * kPi / c);
}

double PlanarAngle(double u1, double u2, double w1, double w2) {
  const double uu = u1 * u1 + u2 * u2, ww = w1 * w1 + w2 * w2;
  // A vector this short has no usable direction; the angle near 180 makes the cosine in
  // RotationEstimate about -1.
  if (uu <= 1e-5 || ww <= 1e-5) return 179.99;
  const double dd = (w1 - u1) * (w1 - u1) + (w2 - u2) * (w2 - u2);
  // The law of cosines, clamped because rounding can push the quotient just past 1 or -1, where
  // acos gives NaN. u = (1, 0) and w = (0, 1) give dd = 2, a quotient of 0 and 90 degrees.
  const double c = std::clamp((uu + ww - dd) / (2 * std::sqrt(uu) * std::sqrt(ww)), -1.0, 1.0);
  return std::acos(c) * 180 / kPi;
}

// Tells whether the operation brings each atom onto an atom of its element. With conjugate, p m1
// m2 is compared with p m1: this tests m2 about an element that m1 first turns into place and
// spares the inverse of m1. Without applyM2 the matrix m2 is ignored.
bool TestOperation(const std::vector<kit::Point3>& positions, const std::vector<int>& elements,
                   const kit::TMatrix4& m1, const kit::TMatrix4& m2, bool conjugate, bool applyM2) {
  const std::size_t n = positions.size();
  std::vector<kit::TVector4> image(n), before(n);
  for (std::size_t i = 0; i < n; ++i) {
    const kit::TVector4 p{positions[i].x, positions[i].y, positions[i].z, 0};
    const kit::TVector4 p1 = kit::MulVectorMatrix(p, m1);
    image[i] = applyM2 ? kit::MulVectorMatrix(p1, m2) : p1;
    before[i] = conjugate ? p1 : p;
  }
  for (std::size_t j = 0; j < n; ++j) {
    bool partner = false;
    for (std::size_t l = 0; l < n && !partner; ++l) {
      if (elements[l] != elements[j]) continue;
      const double dx = image[j].x - before[l].x, dy = image[j].y - before[l].y,
                   dz = image[j].z - before[l].z;
      partner = dx * dx + dy * dy + dz * dz < kSquaredBound;
    }
    if (!partner) return false;
  }
  return true;
}

// Partner tables for the turns by -360/k and +360/k about y: map[i] is the atom that the turn
// brings nearest to atom i. The nearest atom is taken without a limit of distance or a look at the
// element, so the maps depend on the molecule having a fitting axis; ClassifyModes builds them
// only when exactly one S8, C5 or C7 was found.
TRotationMaps BuildRotationMaps(const std::vector<kit::Point3>& rest, int k) {
  TRotationMaps maps;
  auto build = [&](double degrees) {
    const kit::TMatrix4 turn = kit::MakeRotationY(Radians(degrees));
    std::vector<kit::TVector4> turned;
    for (const kit::Point3& p : rest) turned.push_back(kit::MulVectorMatrix({p.x, p.y, p.z, 0}, turn));
    std::vector<int> map(rest.size(), -1);
    for (std::size_t i = 0; i < rest.size(); ++i) {
      double best = 0;
      for (std::size_t j = 0; j < rest.size(); ++j) {
        const double dx = turned[j].x - rest[i].x, dy = turned[j].y - rest[i].y,
                     dz = turned[j].z - rest[i].z;
        const double d2 = dx * dx + dy * dy + dz * dz;
        // The -1 makes the first atom be taken whatever its distance; on a tie the earlier atom
        // stays.
        if (map[i] < 0 || d2 < best) {
          best = d2;
          map[i] = static_cast<int>(j);
        }
      }
    }
    return map;
  };
  maps.Minus = build(-360.0 / k);
  maps.Plus = build(360.0 / k);
  return maps;
}

TModeTester::TModeTester(const TClassifierInput& input, const TRotationMaps& maps)
    : input_(input), maps_(maps) {}

bool TModeTester::Test(const kit::TMatrix4& m) {
  return TestOperation(displaced_, input_.Elements, m, kit::TMatrix4::Identity(), false, false);
}

// The xz plane is perpendicular to the main axis y, so a rotation about y followed by this mirror
// is an improper turn.
bool TModeTester::TestImproper(const kit::TMatrix4& rotation) {
  return TestOperation(displaced_, input_.Elements, rotation, kit::MakeMirrorXZ(), false, true);
}

bool TModeTester::TestTurned(const kit::TMatrix4& turn, const kit::TMatrix4& m) {
  return TestOperation(displaced_, input_.Elements, turn, m, true, true);
}

// Gives 1 when the mode keeps the operation on each listed axis, -1 when at least one axis fails
// and 0 for an empty list. One matrix about z serves the whole list, since each axis is first
// turned onto z. With three axes of which two pass, the sum is 1 and not 3, so the result is -1.
int TModeTester::TestAxisList(bool improper, int count, int order,
                              const analysis::TOrientationList& list) {
  count = std::min(count, list.capacity());
  if (count <= 0) return 0;
  kit::TMatrix4 op = kit::MakeRotationZ(2 * kPi / order);
  if (improper) op = kit::MulMatrixMatrix(op, kit::MakeMirrorXY());
  int sum = 0;
  for (int k = 1; k <= count; ++k) {
    // The entry (a, b, c) of an axis that Rx(-a) then Ry(b) turns onto z, as the search wrote it.
    const analysis::TOrientation& o = list[k];
    sum += Sign(TestTurned(Turn(Radians(-o.AngleX), Radians(o.AngleY), Radians(o.AngleZ)), op));
  }
  return Sign(sum == count);
}

int TModeTester::TestPlaneList(int count, const analysis::TOrientationList& list) {
  count = std::min(count, list.capacity());
  if (count <= 0) return 0;
  bool all = true;
  // Each vertical plane is turned about y by its own angle and then tested against the one mirror
  // yz.
  for (int k = 1; k <= count; ++k)
    all = TestTurned(kit::MakeRotationY(Radians(list[k].AngleY)), kit::MakeMirrorYZ()) && all;
  return Sign(all);
}

// A single vector has to stand for the class of three half-turns. A mode that moves the atoms
// along x keeps only the turn about x and gives -1, the character of a three-dimensional species
// of that kind (1 - 1 - 1); a totally symmetric mode keeps all three.
int TModeTester::TestThreeC2() {
  return Sign(Test(kit::MakeC2X()) && Test(kit::MakeC2Z()) && Test(kit::MakeC2Y()));
}

// One passing quarter-turn is enough, because a displacement along one axis is kept only by the
// turn about that axis.
int TModeTester::TestAnyC4() {
  return Sign(Test(kit::MakeRotationY(kPi / 2)) || Test(kit::MakeRotationZ(kPi / 2)) ||
              Test(kit::MakeRotationX(kPi / 2)));
}

int TModeTester::TestThreePlanes() {
  const int passed = int(Test(kit::MakeMirrorYZ())) + int(Test(kit::MakeMirrorXY())) +
                     int(Test(kit::MakeMirrorXZ()));
  // Two planes are enough: a mode along x is even for xy and xz and odd for yz, and its
  // three-dimensional species has the character 1 + 1 - 1 = 1.
  return Sign(passed >= 2);
}

int TModeTester::TestHorizontalPlane() { return Sign(Test(kit::MakeMirrorXZ())); }

// Tests r elements perpendicular to the main axis, 360/q degrees apart and starting at 180/w, or
// at 0 when w is 0. With w = 6, q = 6 and r = 3 the turns are 30, 90 and 150 degrees. The integer
// division leaves 1 when all pass, -1 when all fail and 0 for a mixture, for example (1 - 1 - 1) /
// 3. The callers make sure that q and r are above 0.
int TModeTester::PerpendicularSet(bool planes, int w, int q, int r) {
  const double s = w == 0 ? 0.0 : 1.0 / (2 * w);
  int sum = 0;
  for (int j = 1; j <= r; ++j) {
    const double degrees = 360 * (double(j - 1) / q + s);
    const kit::TMatrix4 turn = kit::MakeRotationY(Radians(degrees));
    sum += Sign(TestTurned(turn, planes ? kit::MakeMirrorYZ() : kit::MakeC2Z()));
  }
  return sum / r;
}

// Estimates 2 cos of the turn angle from how a displacement component changes around the axis: a
// component that varies as cos(m phi) satisfies f(phi - t) + f(phi + t) = 2 cos(m t) f(phi), so
// the quotient is the same for each atom and the mean only evens out small errors. False means
// that no estimate exists; empty maps end here too.
template <class Component>
bool TModeTester::MapMean(Component component, double& mean) const {
  const std::size_t n = displaced_.size();
  if (maps_.Minus.size() != n || maps_.Plus.size() != n || n == 0) return false;
  double sum = 0;
  for (std::size_t h = 0; h < n; ++h) {
    const int a = maps_.Minus[h], b = maps_.Plus[h];
    const double own = component(h);
    // A zero component or a missing partner makes the quotient infinite or undefined.
    if (a < 0 || b < 0 || own == 0) return false;
    sum += (component(static_cast<std::size_t>(a)) + component(static_cast<std::size_t>(b))) / own;
  }
  mean = sum / static_cast<double>(n);
  return std::isfinite(mean);
}

// The value of an n-fold rotation for one member of a two-dimensional level, used when the
// rotation itself fails the test. For a mode even under the horizontal plane the displacement is
// projected on the direction from the axis to the atom; otherwise its y component is followed. For
// n = 5 a mean near 0.618 gives 3090 and one near -1.618 gives -8090, which ClassifyModes doubles
// before comparing. A mean that is undefined or outside the windows gives 0.
int TModeTester::RotationEstimate(int n) {
  double mean = 0;
  bool defined;
  if (Test(kit::MakeMirrorXZ())) {
    defined = MapMean(
        [&](std::size_t h) {
          const kit::Point3& d = displacement_[h];
          const kit::Point3& p = input_.RestPositions[h];
          return std::hypot(d.x, d.z) * std::cos(Radians(PlanarAngle(d.x, d.z, p.x, p.z)));
        },
        mean);
  } else {
    defined = MapMean([&](std::size_t h) { return displacement_[h].y; }, mean);
  }
  int value = 0;
  if (!defined) return value;
  const double c1 = std::cos(2 * kPi / n), c2 = std::cos(4 * kPi / n), c3 = std::cos(6 * kPi / n);
  if (std::fabs(mean - 2 * c1) < 0.5) value = Nearest(10000 * c1);
  if (std::fabs(mean - 2 * c2) < 0.3) value = Nearest(10000 * c2);
  if (std::fabs(mean - 2 * c3) < 0.3) value = Nearest(10000 * c3);
  return value;
}

// The counterpart for improper turns, always from the y displacement and with -1 when nothing
// fits. For n = 8 the means 1.414, 0 and -1.414 give 7071, 0 and -7071.
int TModeTester::ImproperEstimate(int n) {
  double mean = 0;
  int value = -1;
  if (!MapMean([&](std::size_t h) { return displacement_[h].y; }, mean)) return value;
  const double c1 = std::cos(2 * kPi / n), c2 = std::cos(4 * kPi / n), c3 = std::cos(6 * kPi / n);
  if (std::fabs(mean - 2 * c1) < 0.3) value = Nearest(10000 * c1);
  if (std::fabs(std::fabs(mean) - std::fabs(2 * c2)) < 0.3) value = -2 * Nearest(10000 * c2);
  if (std::fabs(mean - 2 * c3) < 0.3) value = Nearest(10000 * c3);
  return value;
}

// Turns one operation code into the mode's value for that column. The first digit picks the kind:
// 1 the identity, 2 a rotation, 3 a reflection, 4 the inversion, 5 an improper turn; the digits
// after it pick order, axis or set. A code that is not recognised returns previous, so the column
// keeps the value it had.
int TModeTester::CodeValue(std::string_view code, int previous) {
  const std::string d = CodeDigits(code);
  auto digit = [&](std::size_t i) { return i < d.size() ? d[i] - '0' : -1; };
  const analysis::TSymmetryElements* e = input_.Symmetry;
  switch (digit(0)) {
    case 1:
      return 1;
    case 2: {
      const int n = digit(1), axis = digit(2);
      // The digits 253 mean n = 5 about table axis 3: the turn by 72 degrees about y is tested,
      // and only if it fails does RotationEstimate look for a cosine.
      if ((axis == 1 || axis == 2 || axis == 3) && n > 0) {
        if (Test(RotationAbout(axis, 2 * kPi / n))) return 1;
        return axis == 3 && (n == 5 || n == 7) ? RotationEstimate(n) : -1;
      }
      if (axis == 7) return (Sign(Test(kit::MakeC2Z())) + Sign(Test(kit::MakeC2X()))) / 2;
      if (axis == 9 && e != nullptr) {
        switch (n) {
          case 2: return TestAxisList(false, e->C2Count, 2, e->C2List);
          case 3: return TestAxisList(false, e->C3Count, 3, e->C3List);
          case 4: return TestAxisList(false, e->C4Count, 4, e->C4List);
          case 5: return TestAxisList(false, e->C5Count, 5, e->C5List);
          case 6: return TestAxisList(false, e->C6Count, 6, e->C6List);
          // Here 8 and 9 are not orders but select a test on the three frame axes.
          case 8: return TestAnyC4();
          case 9: return TestThreeC2();
          default: return previous;
        }
      }
      if (axis == 0 && digit(4) > 0 && digit(5) > 0)
        return PerpendicularSet(false, digit(3), digit(4), digit(5));
      return previous;
    }
    case 3: {
      const int kind = digit(1) * 10 + digit(2);
      switch (kind) {
        // The digits name the two table axes that span the plane. Table axes 1, 2 and 3 are the
        // program's z, x and y, so 12 is the plane xz, 13 is yz and 23 is xy.
        case 12:
        case 40: return Sign(Test(kit::MakeMirrorXZ()));
        case 13: return Sign(Test(kit::MakeMirrorYZ()));
        case 23: return Sign(Test(kit::MakeMirrorXY()));
        case 50:
        case 60:
          if (digit(4) > 0 && digit(5) > 0) return PerpendicularSet(true, digit(3), digit(4), digit(5));
          return previous;
        case 70: return (Sign(Test(kit::MakeMirrorYZ())) + Sign(Test(kit::MakeMirrorXY()))) / 2;
        case 97: return TestThreePlanes();
        case 98: return TestHorizontalPlane();
        case 99:
          return e != nullptr ? TestPlaneList(e->VerticalPlaneCount, e->VerticalPlaneList) : previous;
        default: return previous;
      }
    }
    case 4:
      return Sign(Test(kit::MakeInversion()));
    case 5: {
      const int n = digit(1), axis = digit(2);
      if ((axis == 1 || axis == 2 || axis == 3) && n > 0) {
        if (TestImproper(RotationAbout(axis, 2 * kPi / n))) return 1;
        // The estimate needs the maps of an eight-fold turn, so without an S8 a failed test is
        // simply -1.
        return e != nullptr && e->S8Count > 0 ? ImproperEstimate(n) : -1;
      }
      if (axis == 4 || axis == 5 || axis == 7) return kUndefinedImproperValue;
      if (axis == 9 && e != nullptr) {
        switch (n) {
          case 2: return TestAxisList(true, e->S2Count, 2, e->S2List);
          case 3: return TestAxisList(true, e->S3Count, 3, e->S3List);
          case 4: return TestAxisList(true, e->S4Count, 4, e->S4List);
          case 5: return TestAxisList(true, e->S5Count, 5, e->S5List);
          case 6: return TestAxisList(true, e->S6Count, 6, e->S6List);
          default: return previous;
        }
      }
      return previous;
    }
    default:
      return previous;
  }
}

// Loads one mode into the tester and computes its column values, which must have at least n + 1
// entries because index 0 is unused.
void TModeTester::Evaluate(const TNormalModes& modes, int mode, std::vector<int>& values) {
  const std::size_t atoms = input_.RestPositions.size();
  displaced_.resize(atoms);
  displacement_.resize(atoms);
  for (std::size_t i = 0; i < atoms; ++i) {
    const int a = static_cast<int>(i);
    displacement_[i] = {modes.Component(mode, a, 0), modes.Component(mode, a, 1),
                        modes.Component(mode, a, 2)};
    const kit::Point3& p = input_.RestPositions[i];
    // The factor 10 makes a sign change visible to TestOperation: a component u that an operation
    // reverses leaves a gap of 20 |u|, which passes the bound of 0.316 once |u| is above about
    // 0.016.
    displaced_[i] = {p.x + 10 * displacement_[i].x, p.y + 10 * displacement_[i].y,
                     p.z + 10 * displacement_[i].z};
  }
  if (input_.Table == nullptr) return;
  const TCharacterTable& table = *input_.Table;
  const int n = TableCount(table);
  for (int c = 1; c <= n; ++c)
    values[static_cast<std::size_t>(c)] =
        CodeValue(table.Cell(c, n + 1), values[static_cast<std::size_t>(c)]);
}

void ClassifyModes(const TClassifierInput& input, TNormalModes& modes) {
  const int count = modes.ModeCount();
  const int atoms = static_cast<int>(input.RestPositions.size());
  modes.ModeLabel.assign(static_cast<std::size_t>(count), "   ");
  modes.IrActivity.assign(static_cast<std::size_t>(count), "    ");
  modes.RamanActivity.assign(static_cast<std::size_t>(count), "    ");
  if (input.Table == nullptr) return;
  const TCharacterTable& table = *input.Table;
  const int n = TableCount(table);
  // Leaving here keeps the blank texts and does not set Classified.
  if (n == 0 || atoms < 2 || atoms > 100 || count != 3 * atoms) return;

  TRotationMaps maps;
  // One pair of maps is kept and a later line replaces an earlier one. When none of the counts is
  // 1 the maps stay empty and MapMean gives no estimate.
  if (const analysis::TSymmetryElements* e = input.Symmetry) {
    if (e->S8Count == 1) maps = BuildRotationMaps(input.RestPositions, 8);
    if (e->C5Count == 1) maps = BuildRotationMaps(input.RestPositions, 5);
    if (e->C7Count == 1) maps = BuildRotationMaps(input.RestPositions, 7);
  }
  auto takeEntries = [&](int mode, int row) {
    // A rotation keeps its blank activities even when it receives a species label.
    if (!Blank(modes.RotationMark[static_cast<std::size_t>(mode)])) return;
    modes.IrActivity[static_cast<std::size_t>(mode)] = Cut(table.Cell(n + 3, row), 15);
    modes.RamanActivity[static_cast<std::size_t>(mode)] = Cut(table.Cell(n + 4, row), 30);
  };

  // The characters of each row as the matching reads them; a complex pair is one real row.
  std::vector<std::vector<int>> characters(static_cast<std::size_t>(n + 1));
  std::vector<bool> secondOfPair(static_cast<std::size_t>(n + 2), false);
  for (int r = 1; r <= n; ++r) {
    std::vector<int>& chi = characters[static_cast<std::size_t>(r)];
    chi.assign(static_cast<std::size_t>(n + 1), 0);
    // The second member of a pair must not start a pair of its own with the row below it.
    const bool pair = !secondOfPair[static_cast<std::size_t>(r)] && ComplexPairAt(table, r, n);
    if (pair) secondOfPair[static_cast<std::size_t>(r + 1)] = true;
    for (int c = 1; c <= n; ++c)
      chi[static_cast<std::size_t>(c)] =
          pair ? PairCharacter(table.Cell(c, r), table.Cell(c, r + 1)) : EvaluateCharacter(table.Cell(c, r));
  }

  TModeTester tester(input, maps);
  // Declared outside the loop because CodeValue hands back the old value for a code it does not
  // know; such a column stays at the 0 set here.
  std::vector<int> values(21, 0);
  for (int m = 0; m < count; ++m) {
    tester.Evaluate(modes, m, values);
    for (int r = 1; r <= n; ++r) {
      if (secondOfPair[static_cast<std::size_t>(r)]) continue;
      const std::vector<int>& chi = characters[static_cast<std::size_t>(r)];
      std::vector<int> w = values;
      const int g = chi[1];
      // One vector of a degenerate level cannot show the level's whole character. Columns marked
      // "#" for dimension 2 or "&" for dimension 3 are set to 0, and where the character is larger
      // than 1 in size the tested value is multiplied by the dimension: a failed test, -1, against
      // the character -2 becomes 2 x -1 = -2 and fits. Characters of 1, 0 and -1 are compared with
      // the tested value as it is.
      for (int dim : {2, 3}) {
        if (g != dim) continue;
        const char* mark = dim == 2 ? "#" : "&";
        for (int c = 1; c <= n; ++c) {
          if (Has(table.Cell(c, n + 1), mark)) w[static_cast<std::size_t>(c)] = 0;
          if (std::abs(chi[static_cast<std::size_t>(c)]) > 1)
            w[static_cast<std::size_t>(c)] = dim * values[static_cast<std::size_t>(c)];
        }
      }
      bool match = true;
      // Column 1 holds only the dimension and is left out, as are columns marked "%". Both sides
      // are whole numbers, so the bound means equality.
      for (int c = 2; c <= n && match; ++c)
        if (!Has(table.Cell(c, n + 1), "%"))
          match = std::abs(w[static_cast<std::size_t>(c)] - chi[static_cast<std::size_t>(c)]) <= 1e-5;
      if (!match) continue;
      // The search goes on after a match, so of several matching rows the last one names the mode.
      modes.ModeLabel[static_cast<std::size_t>(m)] = LabelText(table.Cell(0, r));
      takeEntries(m, r);
    }
  }

  // This must follow the loop above, whose labels for the vibrations it replaces; rotations and
  // translations keep theirs.
  if (input.PointGroup.letter == "I" && input.Symmetry != nullptr)
    ClassifyLevelsByTraces(input, n, modes, [&](int mode, int row) {
      modes.ModeLabel[static_cast<std::size_t>(mode)] = LabelText(table.Cell(0, row));
      takeEntries(mode, row);
    });

  // Labels given by the group rather than by the tests take their species' entries.
  auto relabel = [&](int mode, const std::string& name, int row) {
    // A row of 0, for a species the table does not have, changes the label but leaves the
    // activities alone.
    if (mode < 0 || mode >= count) return;
    modes.ModeLabel[static_cast<std::size_t>(mode)] = LabelText(name);
    if (row > 0) takeEntries(mode, row);
  };
  const int vibrations = modes.VibrationCount();
  const int e = EvaluateCharacter(table.Cell(1, n + 1));
  const std::string pg = input.PointGroup.letter + input.PointGroup.first;
  for (int m = 0; m < vibrations; ++m) {
    const std::string& label = modes.ModeLabel[static_cast<std::size_t>(m)];
    // When the first code begins with the integer 6, a vibration that matched no row takes the
    // name and the entries of row 5.
    if (Blank(label) && e > 2 && e - 1 <= n) relabel(m, table.Cell(0, e - 1), e - 1);
    if (pg == "Oh" && modes.ModeLabel[static_cast<std::size_t>(m)] == "T1g ")
      relabel(m, "T2g", RepresentationRow(table, "T2g"));
  }
  const int last = count;  // 3N
  // In a molecule that is not linear the rows last - 6 to last - 4 are the rotations and last - 3
  // to last - 1 the translations.
  if (pg + input.PointGroup.second == "D4d") {
    for (int m : {last - 6, last - 5}) relabel(m, "E3", RepresentationRow(table, "E3"));
    for (int m : {last - 3, last - 2}) relabel(m, "E1", RepresentationRow(table, "E1"));
  } else if (pg + input.PointGroup.second == "D5d") {
    relabel(last - 6, "E1g", RepresentationRow(table, "E1g"));
    for (int m : {last - 3, last - 2}) relabel(m, "E1u", RepresentationRow(table, "E1u"));
  }
  // The rows after the vibrations take their names in order from the cells that follow the n codes
  // in the code row, replacing what the tests or the group gave them. With three atoms, not in
  // line, modes 3 to 8 read columns n + 1 to n + 6, as far as the table has them. Only the labels
  // change.
  if (e > 2)
    for (int m = vibrations, k = 0; m < count && n + 1 + k < TCharacterTable::kColumns; ++m, ++k)
      modes.ModeLabel[static_cast<std::size_t>(m)] = LabelText(table.Cell(n + 1 + k, n + 1));
  modes.Classified = true;
}

}  // namespace zx::vibrations
