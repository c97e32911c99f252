/*
 * Changes molecules in the model and in their text lines: moves or turns groups of atoms, edits
 * bond records and elements, and fits a plane to marked atoms. ApplyGeometryEdit lines up the
 * picked and moving atoms in a WorkChain, converts it to internal coordinates, sets one value and
 * converts back, so the moving atoms follow. Atom i stands at index i + 3 both in the model's
 * Coords and in the text lines, with bond lines after the atoms. Bond edits here change the text,
 * and RebuildBondMatrix must run afterwards for the model to follow.
 */
#include "viewerkit/GeometryEdit.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "viewerkit/JacobiEigen3.h"
#include "viewerkit/TextFields.h"
#include "viewerkit/ZMatrix.h"

namespace zx::kit {

namespace {

Point3 Minus(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Length(Point3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
bool Finite(Point3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
Point3 XyzOf(const TVector4& v) { return {v.x, v.y, v.z}; }
bool IsSentinel(double dihedral) {
  return dihedral == kDihedralBothDegenerate || dihedral == kDihedralOneDegenerate;
}

// Row k gets its distance to d, its angle at d towards b and its dihedral over c, b, d. The points
// of all four rows must be loaded first.
void SetChainRow(WorkChain& w, int k, int d, int b, int c) {
  const auto s = static_cast<std::size_t>(k);
  w.D[s] = d;
  w.B[s] = b;
  w.C[s] = c;
  const Point3 pk = w.W[s], pd = w.W[static_cast<std::size_t>(d)];
  const Point3 pb = w.W[static_cast<std::size_t>(b)], pc = w.W[static_cast<std::size_t>(c)];
  w.R[s] = {Length(Minus(pk, pd)), BondAngle(pd, pb, pk), DihedralAngle(pc, pb, pd, pk)};
}

// The columns of a fixed-column line from `from` (1-based) replaced, padding it with blanks.
void PutColumns(std::string& line, int from, std::string_view text) {
  const std::size_t at = static_cast<std::size_t>(from - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

// Index 3 holds the counts and atoms start at 4, so with 3 atoms bond 1 stands at index 7.
std::size_t BondLineIndex(int n, int k) { return static_cast<std::size_t>(n + k + 3); }

void SetBondCountField(MoleculeText& text, int bonds) {
  std::string counts(text.Line(3));
  PutColumns(counts, 4, Right3(bonds));
  text.SetLine(3, counts);
}

std::string Upper2(std::string_view s) {
  std::string u(s.substr(0, std::min<std::size_t>(2, s.size())));
  u.resize(2, ' ');
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

// Rows 4 on hold the picked atoms in order, followed by the moving atoms. The moving rows hang on
// the last picked atom and the two before it, so a change to the last picked row carries them
// along. With two picks just rows 4 and 5 are set.
void WorkCartesianToInternal(WorkChain& w, int count, int pickCount) {
  if (count >= 4) SetChainRow(w, 4, 3, 2, 1);
  if (count >= 5) SetChainRow(w, 5, 4, 3, 2);
  if (pickCount <= 2) return;
  if (count >= 6) SetChainRow(w, 6, 5, 4, 3);
  // Three picks: rows 7 on hang on rows 6, 5, 4; four: row 7 does, the rows after it on 7, 6, 5.
  if (pickCount == 3) {
    for (int k = 7; k <= count; ++k) SetChainRow(w, k, 6, 5, 4);
    return;
  }
  if (count >= 7) SetChainRow(w, 7, 6, 5, 4);
  for (int k = 8; k <= count; ++k) SetChainRow(w, k, 7, 6, 5);
}

// Places points 4 on in order of k, since each builds on points placed before it; points 1 to 3
// stay as loaded. On failure message is set, and the rows before the failing one are already
// overwritten.
bool WorkInternalToCartesian(WorkChain& w, int count, std::string& message) {
  // Consecutive rows on the same references share the frame of their points (references lie
  // before the first of them, so a run rebuilds none of them).
  InternalFrame frame;
  int frameD = 0, frameB = 0, frameC = 0;
  for (int k = 4; k <= count; ++k) {
    const auto s = static_cast<std::size_t>(k);
    const int d = w.D[s], b = w.B[s], c = w.C[s];
    if (b >= k || d >= k) {
      message = kZRefErrorB;
      return false;
    }
    const TInternalRow& row = w.R[s];
    const double cosAlpha = std::cos(row.bondAngle * kDegToRad);
    // Within about 0.26 degrees of 0 or 180 the dihedral hardly matters, so the point is placed
    // without a third reference and c is not checked.
    if (std::fabs(cosAlpha) >= 0.99999) {
      w.W[s] = PlaceFromInternal(w.W[static_cast<std::size_t>(d)], w.W[static_cast<std::size_t>(b)], {}, row);
      continue;
    }
    if (c >= k) {
      message = kZRefErrorC;
      return false;
    }
    if (frameD == 0 || d != frameD || b != frameB || c != frameC) {
      frame = MakeInternalFrame(w.W[static_cast<std::size_t>(d)], w.W[static_cast<std::size_t>(b)],
                                w.W[static_cast<std::size_t>(c)]);
      frameD = d;
      frameB = b;
      frameC = c;
    }
    w.W[s] = PlaceInFrame(frame, row, cosAlpha);
  }
  return true;
}

// Copies the model's first three rows, then the listed atoms from row 4 on, so atoms[k] stands in
// row k + 4. D, B and C of the listed atoms are left for WorkCartesianToInternal.
WorkChain LoadWorkChain(const TMoleculeModel& model, const std::vector<int>& atoms) {
  WorkChain w(atoms.size() + 8);
  for (std::size_t r = 1; r <= 3; ++r) {
    w.W[r] = XyzOf(model.Coords[r]);
    w.R[r] = model.InternalCoords[r];
  }
  w.D[2] = 1;
  w.D[3] = 2;
  w.B[3] = 1;
  for (std::size_t k = 0; k < atoms.size(); ++k)
    w.W[k + 4] = XyzOf(model.Coords[static_cast<std::size_t>(atoms[k]) + 3]);
  return w;
}

// Subtracts delta, so callers pass the old position minus the new one.
void ShiftFlaggedAtoms(TMoleculeModel& model, Point3 delta) {
  for (int i = 1; i <= model.AtomCount; ++i)
    if (model.BranchFlags[static_cast<std::size_t>(i)]) {
      TVector4& c = model.Coords[static_cast<std::size_t>(i) + 3];
      c.x -= delta.x;
      c.y -= delta.y;
      c.z -= delta.z;
    }
}

// Sets the distance, angle or dihedral of the picked atoms to value and moves the flagged atoms
// along. Picks that do not fit the mode return without a message. The model's coordinates change
// only after the new positions have passed the checks, and the atom lines are rewritten last, from
// the model.
EditOutcome ApplyGeometryEdit(TMoleculeModel& model, MoleculeText& text, EditMode mode,
                              const EditPicks& picks, double value) {
  EditOutcome out;
  const int needed = mode == EditMode::kBond ? 2 : mode == EditMode::kAngle ? 3 : 4;
  if (!picks.Complete() || mode == EditMode::kNone || mode == EditMode::kAtom ||
      picks.count != needed)
    return out;
  const int n = model.AtomCount;
  const int last = picks.atoms[static_cast<std::size_t>(picks.count)];
  const bool bondMode = mode == EditMode::kBond;
  if (!std::isfinite(value) || (bondMode && value <= 0)) {
    out.message = kIncorrectValueText;
    return out;
  }
  // The moving atoms (the last picked one stands in the chain already).
  std::vector<int> moving;
  for (int i = 1; i <= n; ++i)
    if (model.BranchFlags[static_cast<std::size_t>(i)] && i != last) moving.push_back(i);
  // Entries of picks.atoms start at 1. In bond mode the moving atoms stay out of the chain, as
  // they get one common shift instead.
  std::vector<int> rows(picks.atoms.begin() + 1, picks.atoms.begin() + 1 + picks.count);
  if (!bondMode) rows.insert(rows.end(), moving.begin(), moving.end());
  WorkChain w = LoadWorkChain(model, rows);
  auto coords = [&](int atom) -> TVector4& { return model.Coords[static_cast<std::size_t>(atom) + 3]; };
  const int m = static_cast<int>(rows.size()) + 3;
  WorkCartesianToInternal(w, m, picks.count);
  // A row whose dihedral is undefined (atoms in line) places its point only when its angle is
  // straight; the edited dihedral itself must be defined.
  for (int k = 4; k <= m; ++k) {
    const TInternalRow& row = w.R[static_cast<std::size_t>(k)];
    const bool edited = !bondMode && k == picks.count + 3 && picks.count == 4;
    if (row.dihedral == kDihedralBothDegenerate ||
        (IsSentinel(row.dihedral) && (edited || !StraightInternalAngle(row.bondAngle)))) {
      out.message = kAtomsInLineText;
      return out;
    }
  }
  // The last picked atom carries the edited value: row 5 for a bond, row 6 for an angle, row 7 for
  // a dihedral.
  const auto edited = static_cast<std::size_t>(bondMode ? 5 : picks.count + 3);
  if (bondMode)
    w.R[edited].bondLength = value;
  else if (mode == EditMode::kAngle)
    w.R[edited].bondAngle = value;
  else
    w.R[edited].dihedral = value;
  if (!WorkInternalToCartesian(w, m, out.message)) return out;
  for (int k = 4; k <= m; ++k)
    if (!Finite(w.W[static_cast<std::size_t>(k)])) {
      out.message = kIncorrectValueText;
      return out;
    }
  // In bond mode the last atom moves through its own branch flag. If it goes from x 1.5 to 1.8,
  // the difference passed is -0.3, and subtracting it adds 0.3.
  if (bondMode) {
    // The group moves by the shift of the second atom.
    ShiftFlaggedAtoms(model, Minus(XyzOf(coords(last)), w.W[5]));
  } else {
    auto put = [&](int atom, Point3 p) {
      TVector4& c = coords(atom);
      c.x = p.x;
      c.y = p.y;
      c.z = p.z;
    };
    put(last, w.W[edited]);
    for (std::size_t j = 0; j < moving.size(); ++j) put(moving[j], w.W[edited + 1 + j]);
  }
  model.LinearMolecule = model.NonLinearMolecule = true;
  CartesianToInternal(model);
  if (!InternalToCartesian(model, text, false)) {
    out.message = kZRefErrorB;
    return out;
  }
  for (int i = 1; i <= n; ++i) {
    const TVector4& c = coords(i);
    text.SetAtomCoords(i, c.x, c.y, c.z, false);
  }
  out.moved = true;
  return out;
}

// Turns the flagged atoms about the line from a to b, starting from WorkCoords and not from the
// current Coords. The angle is therefore the total turn from the saved start, and repeated calls
// do not add up.
void RotateBranch(TMoleculeModel& model, MoleculeText& text, TVector4 a, TVector4 b,
                  double degrees) {
  const TMatrix4 m = MakeAxisRotation(a, b, degrees);
  for (int i = 1; i <= model.AtomCount; ++i) {
    const auto s = static_cast<std::size_t>(i);
    if (!model.BranchFlags[s]) continue;
    const TVector4 start = model.WorkCoords[s + 3];
    const TVector4 p = MulVectorMatrix({start.x, start.y, start.z, 1.0}, m);
    TVector4& c = model.Coords[s + 3];
    c.x = p.x;
    c.y = p.y;
    c.z = p.z;
    text.SetAtomCoords(i, p.x, p.y, p.z);
  }
}

// Turns the molecule so that the plane of the three atoms becomes parallel to the xy plane, and
// puts the centroid at the origin. Positions come from the text, and both text and model receive
// the result. A false return leaves both unchanged.
bool LayAngleIntoXYPlane(TMoleculeModel& model, MoleculeText& text, int p1, int p2, int p3,
                         std::string& message) {
  auto at = [&](int atom) {
    const AtomXyz c = text.AtomCoords(atom);
    return Point3{c.x, c.y, c.z};
  };
  const Point3 a = at(p1), b = at(p2), c = at(p3);
  const double theta = std::fabs(BondAngle(a, b, c));
  // The angle at p1 must be more than 10 and less than 170 degrees, else the normal is poorly
  // defined; coinciding atoms give 0 and fail too.
  if (theta <= 10 || 180 - theta <= 10) {
    message = kSelectedInLineText;
    return false;
  }
  // Aligning A -> A + N onto +z puts the plane of the three atoms at constant z.
  const Point3 normal = PlaneNormal(a, b, c);
  const TVector4 from{a.x, a.y, a.z, 1.0};
  const TVector4 to{a.x + normal.x, a.y + normal.y, a.z + normal.z, 1.0};
  const TMatrix4 g = MakeAxisAlignment(from, to).matrix;
  const int n = model.AtomCount;
  std::vector<Point3> placed(static_cast<std::size_t>(n) + 1);
  Point3 centre;
  for (int i = 1; i <= n; ++i) {
    const Point3 p = at(i);
    const TVector4 q = MulVectorMatrix({p.x, p.y, p.z, 1.0}, g);
    placed[static_cast<std::size_t>(i)] = {q.x + a.x, q.y + a.y, q.z + a.z};
    centre.x += q.x + a.x;
    centre.y += q.y + a.y;
    centre.z += q.z + a.z;
  }
  centre = {centre.x / n, centre.y / n, centre.z / n};
  // The first atom goes in front: otherwise a half turn about the x axis through the centre (a
  // turn, so that the molecule keeps its handedness).
  const bool front = placed[static_cast<std::size_t>(p1)].z > centre.z;
  for (int i = 1; i <= n; ++i) {
    const Point3 p = placed[static_cast<std::size_t>(i)];
    const double x = p.x - centre.x;
    const double y = front ? p.y - centre.y : centre.y - p.y;
    const double z = front ? p.z - centre.z : centre.z - p.z;
    TVector4& rec = model.Coords[static_cast<std::size_t>(i) + 3];
    rec.x = x;
    rec.y = y;
    rec.z = z;
    text.SetAtomCoords(i, x, y, z);
  }
  return true;
}

// Takes the pair in either order and gives the bond number counted from 1, or 0 when there is
// none.
int FindBondLine(const MoleculeText& text, int a, int b) {
  const int bonds = text.BondCount();
  for (int k = 1; k <= bonds; ++k) {
    const BondRecord r = text.Bond(k);
    if ((r.first == a && r.second == b) || (r.first == b && r.second == a)) return k;
  }
  return 0;
}

int BondCodeOfEntry(std::string_view entry) {
  for (int code : {1, 2, 3, 4, 7, 8, 9, 11, 12, 13, 14})
    if (BondCodeName(code) == entry) return code;
  return 0;
}

bool SetBondCode(MoleculeText& text, int a, int b, int code) {
  const int k = FindBondLine(text, a, b);
  if (k == 0) return false;
  const std::size_t index = BondLineIndex(text.AtomCount(), k);
  std::string line(text.Line(index));
  PutColumns(line, 8 + text.BondAtoms(k).shift, Right3(code).substr(1));
  text.SetLine(index, line);
  return true;
}

// The new record has the larger atom number first and code 1. An existing bond between the two
// atoms is not looked for.
bool CreateBond(MoleculeText& text, int a, int b, std::string& message) {
  if (a == b) {
    message = kSelfBondText;
    return false;
  }
  const int n = text.AtomCount(), bonds = text.BondCount();
  if (bonds >= kMaxCount) {
    message = kTooManyBondsText;
    return false;
  }
  const int larger = std::max(a, b), smaller = std::min(a, b);
  // The new record goes before the first one whose first atom is not larger than its own: with
  // first atoms 5, 4, 2, a bond 4-1 becomes the second record. Without such a record it goes last.
  int before = bonds + 1;
  for (int k = 1; k <= bonds; ++k)
    if (text.Bond(k).first <= larger) {
      before = k;
      break;
    }
  auto& lines = text.lines();
  const std::size_t index = BondLineIndex(n, before);
  // Short texts are filled up with empty lines, as the insert position must not lie past the end.
  if (lines.size() < index) lines.resize(index);
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), BondLine(larger, smaller, 1));
  SetBondCountField(text, bonds + 1);
  return true;
}

bool DeleteBond(MoleculeText& text, int a, int b) {
  const int k = FindBondLine(text, a, b);
  if (k == 0) return false;
  const int bonds = text.BondCount();
  auto& lines = text.lines();
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(BondLineIndex(text.AtomCount(), k)));
  SetBondCountField(text, bonds - 1);
  return true;
}

bool SetBondOpacity(MoleculeText& text, int a, int b, int value) {
  const int k = FindBondLine(text, a, b);
  if (k == 0) return false;
  const std::size_t index = BondLineIndex(text.AtomCount(), k);
  std::string line(text.Line(index));
  PutColumns(line, 13 + text.BondAtoms(k).shift, Right3(std::min(value, 100)));
  text.SetLine(index, line);
  return true;
}

namespace {
void SetAtomColumns(MoleculeText& text, int atom, int from, int value) {
  const auto index = static_cast<std::size_t>(atom) + 3;
  std::string line(text.Line(index));
  PutColumns(line, from, Right3(value));
  text.SetLine(index, line);
}
}  // namespace

void SetPOrbitalParameter(MoleculeText& text, int atom, int value) {
  SetAtomColumns(text, atom, 55, value);
}
void SetSpxOrbitalParameter(MoleculeText& text, int atom, int value) {
  SetAtomColumns(text, atom, 58, value);
}

// Clears the pairs first, so bonds deleted from the text vanish from the matrix, and writes both
// triangles. The diagonal is left alone. When two records name the same pair, the later one
// counts.
void RebuildBondMatrix(TMoleculeModel& model, const MoleculeText& text) {
  const int n = model.AtomCount;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      if (i != j) model.Bond(i, j) = 0;
  const int bonds = text.BondCount();
  for (int k = 1; k <= bonds; ++k) {
    const BondRecord r = text.Bond(k);
    if (r.first < 1 || r.first > n || r.second < 1 || r.second > n || r.first == r.second) continue;
    model.Bond(r.first, r.second) = model.Bond(r.second, r.first) =
        static_cast<std::uint8_t>(ModelBondCode(r.code));
  }
  // Counts all records, including those skipped above.
  model.BondCount = bonds;
}

// Up means one atomic number lower. The symbol must be known to the table, and steps below 1 or
// above the last element are refused.
bool StepElement(MoleculeText& text, const ElementTable& table, int atom, bool up) {
  const std::string symbol = text.AtomSymbol(atom);
  const int z = table.Index(symbol);
  // Index gives 103 also for a symbol it does not know.
  if (Upper2(table.Symbol(z)) != Upper2(symbol)) return false;
  const int next = up ? z - 1 : z + 1;
  if ((up && z <= 1) || (!up && z >= ElementTable::kLastElement)) return false;
  std::string line(text.AtomLineOf(atom));
  std::string replacement(table.LineOf(next).substr(0, 2));
  // Two characters are needed to overwrite the second letter of a longer old symbol.
  replacement.resize(2, ' ');
  PutColumns(line, 32, replacement);
  text.SetLine(static_cast<std::size_t>(atom) + 3, line);
  return true;
}

void RefreshAtomLooks(TMoleculeModel& model, const MoleculeText& text, const ElementTable& table) {
  for (int i = 1; i <= model.AtomCount; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const int z = table.Index(text.AtomSymbol(i));
    model.AtomRadius[s] = table.Radius(z);
    const std::array<int, 3> v = table.Colour(z);
    // Scales 0 to 255 to whole percent, rounding down: 128 gives 50 and 255 gives 100.
    model.AtomColour[s] = {static_cast<std::uint8_t>(v[0] * 100 / 255),
                           static_cast<std::uint8_t>(v[1] * 100 / 255),
                           static_cast<std::uint8_t>(v[2] * 100 / 255)};
  }
}

// Packs the first colour value into the lowest byte: 255, 128, 0 gives 0x0080FF.
std::uint32_t ElementColourRef(const ElementTable& table, int z) {
  const std::array<int, 3> v = table.Colour(z);
  return static_cast<std::uint32_t>(v[0] & 0xFF) | static_cast<std::uint32_t>(v[1] & 0xFF) << 8 |
         static_cast<std::uint32_t>(v[2] & 0xFF) << 16;
}

void SetElementColour(ElementTable& table, int z, std::uint32_t colourRef) {
  // Follows the index rule of ElementTable::LineOf. Without the dummy line, z 0 wraps to a huge
  // index and is rejected by the size test.
  const std::size_t index = table.form() == TableForm::Viewer ? static_cast<std::size_t>(z)
                                                              : static_cast<std::size_t>(z - 1);
  auto& lines = table.lines();
  if (index >= lines.size()) return;
  std::string& line = lines[index];
  PutColumns(line, 13, Right3(static_cast<int>(colourRef & 0xFF)));
  PutColumns(line, 17, Right3(static_cast<int>((colourRef >> 8) & 0xFF)));
  PutColumns(line, 21, Right3(static_cast<int>((colourRef >> 16) & 0xFF)));
}

// Compares whole lines, so other edits count as changes too. Extra lines at the end of fileLines
// do not.
bool ElementColoursChanged(const ElementTable& table, const std::vector<std::string>& fileLines) {
  const std::vector<std::string> now = ElementTableFileLines(table);
  for (std::size_t i = 0; i < now.size(); ++i)
    if (i >= fileLines.size() || now[i] != fileLines[i]) return true;
  return false;
}

std::vector<std::string> ElementTableFileLines(const ElementTable& table) {
  const auto& lines = table.lines();
  if (table.form() == TableForm::Unchanged || lines.empty()) return lines;
  return {lines.begin() + 1, lines.end()};
}

// Gives the four corners of a rectangle through the centroid of the marked atoms, perpendicular to
// the principal axis along which they spread least. Marked atoms set centre and direction, but the
// size covers the projections of all atoms. Marks are indexed by atom number, missing entries
// count as unmarked, and no marks give false with corners unchanged.
bool FitPlaneToMarkedAtoms(const MoleculeText& text, const std::vector<std::uint8_t>& marks,
                           std::array<std::array<double, 3>, 4>& corners) {
  const int n = text.AtomCount();
  auto marked = [&](int i) { return static_cast<std::size_t>(i) < marks.size() && marks[static_cast<std::size_t>(i)] != 0; };
  std::vector<std::array<double, 3>> p(static_cast<std::size_t>(n) + 1);
  std::array<double, 3> c{};
  int k = 0;
  for (int i = 1; i <= n; ++i) {
    const AtomXyz a = text.AtomCoords(i);
    p[static_cast<std::size_t>(i)] = {a.x, a.y, a.z};
    if (!marked(i)) continue;
    ++k;
    for (std::size_t j = 0; j < 3; ++j) c[j] += p[static_cast<std::size_t>(i)][j];
  }
  if (k == 0) return false;
  for (double& v : c) v /= k;
  // The inertia tensor of the marked atoms with unit weights.
  std::array<std::array<double, 3>, 3> t{};
  for (int i = 1; i <= n; ++i) {
    if (!marked(i)) continue;
    std::array<double, 3> r{};
    for (std::size_t j = 0; j < 3; ++j) r[j] = p[static_cast<std::size_t>(i)][j] - c[j];
    const double r2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    for (std::size_t a = 0; a < 3; ++a)
      for (std::size_t b = 0; b < 3; ++b) t[a][b] += (a == b ? r2 : 0.0) - r[a] * r[b];
  }
  std::array<double, 3> values{};
  std::array<std::array<double, 3>, 3> v{};
  JacobiEigen3(t, values, v);
  // Every atom on the principal axes; the farthest atom and the marked atoms' extents.
  std::vector<std::array<double, 3>> u(static_cast<std::size_t>(n) + 1);
  std::array<double, 3> extent{};
  double farthest2 = 0;
  // Entry 0 of u is a zero vector, so alpha stays 0 when all atoms sit at the centre.
  std::size_t farthest = 0;
  for (int i = 1; i <= n; ++i) {
    const auto s = static_cast<std::size_t>(i);
    for (std::size_t a = 0; a < 3; ++a) {
      u[s][a] = 0;
      for (std::size_t j = 0; j < 3; ++j) u[s][a] += (p[s][j] - c[j]) * v[a][j];
    }
    const double d2 = u[s][0] * u[s][0] + u[s][1] * u[s][1] + u[s][2] * u[s][2];
    if (d2 > farthest2) {
      farthest2 = d2;
      farthest = s;
    }
    if (marked(i))
      for (std::size_t a = 0; a < 3; ++a) extent[a] = std::max(extent[a], std::fabs(u[s][a]));
  }
  std::size_t normal = 0;
  double smallest = 1e30;
  for (std::size_t a = 0; a < 3; ++a)
    if (extent[a] < smallest) {
      smallest = extent[a];
      normal = a;
    }
  const std::size_t i1 = normal == 0 ? 1 : 0, i2 = normal == 2 ? 1 : 2;
  const double g = u[farthest][i1], h = u[farthest][i2];
  double alpha = 0;
  if (g > h) {
    if (g != 0) alpha = std::atan(h / g);
  } else if (h != 0) {
    alpha = std::atan(g / h);
  }
  // Turns about the normal axis, so the distance from the plane stays the same and a turn by
  // -alpha undoes one by alpha.
  auto turn = [normal](const std::array<double, 3>& q, double radians) {
    const TMatrix4 r = normal == 0 ? MakeRotationX(radians)
                       : normal == 1 ? MakeRotationY(radians)
                                     : MakeRotationZ(radians);
    const TVector4 out = MulVectorMatrix({q[0], q[1], q[2], 1.0}, r);
    return std::array<double, 3>{out.x, out.y, out.z};
  };
  double lo1 = 1e30, hi1 = -1e30, lo2 = 1e30, hi2 = -1e30;
  for (int i = 1; i <= n; ++i) {
    const std::array<double, 3> q = turn(u[static_cast<std::size_t>(i)], alpha);
    lo1 = std::min(lo1, q[i1]);
    hi1 = std::max(hi1, q[i1]);
    lo2 = std::min(lo2, q[i2]);
    hi2 = std::max(hi2, q[i2]);
  }
  const double w1 = hi1 - lo1, w2 = hi2 - lo2;
  // A tenth of the width is added on each side: a width of 5 becomes 6.
  lo1 -= 0.1 * w1;
  hi1 += 0.1 * w1;
  lo2 -= 0.1 * w2;
  hi2 += 0.1 * w2;
  // The corners run around the rectangle in order, not across it.
  const double in1[4] = {lo1, hi1, hi1, lo1}, in2[4] = {lo2, lo2, hi2, hi2};
  for (std::size_t q = 0; q < 4; ++q) {
    std::array<double, 3> corner{};
    corner[i1] = in1[q];
    corner[i2] = in2[q];
    const std::array<double, 3> back = turn(corner, -alpha);
    for (std::size_t j = 0; j < 3; ++j) {
      corners[q][j] = c[j];
      for (std::size_t a = 0; a < 3; ++a) corners[q][j] += back[a] * v[a][j];
    }
  }
  return true;
}

}  // namespace zx::kit
