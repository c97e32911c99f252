/*
 * Turns a molecule's Cartesian coordinates into internal ones (bond length, angle and dihedral
 * against other rows), back again, and into a printed table. Rows 1 to 3 hold fixed reference
 * points and atom k sits in row k + 3, so even the first atoms have something to be measured from.
 * CartesianToInternal fills rows 1 to 5 by fixed rules and picks near atoms for the later ones.
 * InternalToCartesian takes the rows in rising order, because each position is built from rows
 * already placed, and then updates the molecule text.
 */
#include "viewerkit/ZMatrix.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/Messages.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/TextFields.h"

namespace zx::kit {

namespace {

Point3 P(const TMoleculeModel& m, int row) {
  const TVector4& c = m.Coords[static_cast<std::size_t>(row)];
  return {c.x, c.y, c.z};
}

double Sq(Point3 a, Point3 b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

double Dist(Point3 a, Point3 b) { return std::sqrt(Sq(a, b)); }

void SetRow(TMoleculeModel& m, int row, int a, int b, int c, double len, double ang, double dih) {
  SetInternalRow(m, row, a, b, c, {len, ang, dih});
}

}  // namespace

TVector4 ReferencePoint(int row) {
  switch (row) {
    case 1: return {kRefFarPi, kRefFarPi, kRefNearPi, 0};
    case 2: return {kRefNearPi, kRefFarPi, kRefNearPi, 0};
    case 3: return {kRefNearPi, 0, kRefNearPi, 0};
    default: return {};
  }
}

void SetReferencePoints(TMoleculeModel& model) {
  for (int r = 1; r <= 3; ++r) model.Coords[static_cast<std::size_t>(r)] = ReferencePoint(r);
}

// Takes the lowest-numbered earlier atom bonded to this one, else the atom just before it, and
// returns a row, not an atom number. Row 9 is atom 6: bonds to atoms 2 and 4 give row 5, no bond
// gives row 8.
BondReference ChooseBondReference(const TMoleculeModel& model, int row) {
  const int a = row - 3;
  int ref = a - 1;
  for (int i = 1; i <= a - 1; ++i)
    if (model.Bond(a, i) != 0) {
      ref = i;
      break;
    }
  return {ref + 3, Dist(P(model, row), P(model, ref + 3))};
}

// Needs row 6 or higher, so that two earlier atoms exist for A and B. Squared distances are enough
// for ranking, and the strict comparisons let the lowest row win a tie.
void ChooseNearestReferences(TMoleculeModel& model, int row) {
  const Point3 pa = P(model, row);
  // 1. A: the nearest earlier atom.
  int A = 0;
  double best = 1e30;
  for (int i = 4; i < row; ++i) {
    const double d = Sq(pa, P(model, i));
    if (d < best) {
      best = d;
      A = i;
    }
  }
  const Point3 pA = P(model, A);
  // 2. B: near both, not on a line with a and A.
  int B = 0;
  best = 1e30;
  for (int i = 4; i < row; ++i) {
    if (i == A) continue;
    const Point3 pi = P(model, i);
    double cost = Sq(pa, pi) + Sq(pA, pi);
    const double t = BondAngle(pA, pa, pi);
    // The penalty stays below the starting best of 1e30, so a nearly straight candidate is still
    // taken when there is no other.
    if (std::fabs(t) < 10 || std::fabs(t - 180) < 10) cost += 1e20;
    if (cost < best) {
      best = cost;
      B = i;
    }
  }
  const Point3 pB = P(model, B);
  // 3. C: near A and B with a defined dihedral; otherwise the previous value.
  int C = model.RefAtomC[static_cast<std::size_t>(row)];
  best = 1e30;
  for (int i = 4; i < row; ++i) {
    if (i == A || i == B) continue;
    const Point3 pi = P(model, i);
    double cost = Sq(pA, pi) + Sq(pB, pi);
    // Here the penalty reaches the starting best, so a candidate with an undefined dihedral cannot
    // win. In row 6 both earlier atoms are already A and B, so C always keeps its old value at
    // this step.
    if (std::fabs(DihedralAngle(pa, pA, pB, pi)) > 360) cost += 1e30;
    if (cost < best) {
      best = cost;
      C = i;
    }
  }
  // 4. The row's values.
  double dih = DihedralAngle(pa, pA, pB, P(model, C));
  if (dih == kDihedralOneDegenerate) {
    // The kept reference lies on the line A-B while atom a does not: the first of the
    // reference points 3, 2, 1 that gives a defined dihedral.
    for (int r = 3; r >= 1; --r) {
      const double d = DihedralAngle(pa, pA, pB, P(model, r));
      if (std::fabs(d) <= 360) {
        C = r;
        dih = d;
        break;
      }
    }
  }
  // A value above 360 marks an undefined dihedral, and the row then gets 0 with reference point 3.
  // Otherwise the molecule is not a line. This function only clears LinearMolecule, so the flag's
  // value on entry matters.
  if (dih > 360) {
    dih = 0;
    C = 3;
  } else {
    model.LinearMolecule = false;
  }
  SetRow(model, row, A, B, C, Dist(pa, pA), BondAngle(pA, pa, pB), dih);
}

void SetInternalRow(TMoleculeModel& model, int row, int a, int b, int c, const TInternalRow& values) {
  const std::size_t r = static_cast<std::size_t>(row);
  model.RefAtomA[r] = a;
  model.RefAtomB[r] = b;
  model.RefAtomC[r] = c;
  model.InternalCoords[r] = values;
}

void FirstInternalRows(TMoleculeModel& model) {
  const int n = model.AtomCount;
  SetReferencePoints(model);
  SetRow(model, 1, 0, 0, 0, 0, 0, 0);
  SetRow(model, 2, 1, 0, 0, Dist(P(model, 2), P(model, 1)), 0, 0);
  SetRow(model, 3, 2, 1, 0, Dist(P(model, 3), P(model, 2)), BondAngle(P(model, 2), P(model, 3), P(model, 1)), 0);
  if (n >= 1)
    SetRow(model, 4, 3, 2, 1, Dist(P(model, 4), P(model, 3)),
           BondAngle(P(model, 3), P(model, 4), P(model, 2)),
           DihedralAngle(P(model, 4), P(model, 3), P(model, 2), P(model, 1)));
  if (n >= 2) {
    const BondReference r = ChooseBondReference(model, 5);
    SetRow(model, 5, r.row, 3, 2, r.length, BondAngle(P(model, r.row), P(model, 5), P(model, 3)),
           DihedralAngle(P(model, 5), P(model, r.row), P(model, 3), P(model, 2)));
  }
}

void CartesianToInternal(TMoleculeModel& model) {
  const int n = model.AtomCount;
  FirstInternalRows(model);
  for (int row = 6; row <= n + 3; ++row) ChooseNearestReferences(model, row);
  if (n < 3) model.NonLinearMolecule = false;
  // Three atoms always share a plane, so their own angle decides here: between 10 and 170 degrees
  // counts as bent, whatever row 6 left in the flags.
  if (n == 3) {
    const double t = BondAngle(P(model, 4), P(model, 5), P(model, 6));
    if (t > 10 && t < 170) {
      model.LinearMolecule = false;
      model.NonLinearMolecule = true;
    }
  }
  if (model.LinearMolecule) model.NonLinearMolecule = false;
}

// True within about 0.26 degrees of 0 or 180. InternalToCartesian passes an empty C on this
// answer, so the limit must match the one in PlaceFromInternal, or that zero point would be used
// as a real reference.
bool StraightInternalAngle(double degrees) {
  return std::fabs(std::cos(degrees * kDegToRad)) >= 0.99999;
}

namespace {
// A straight angle: on the line pA-pB.
Point3 PlaceOnLine(const InternalFrame& f, double bondLength, double cosAlpha) {
  const double k = bondLength * f.s * cosAlpha;
  return {f.a.x + f.v.x * k, f.a.y + f.v.y * k, f.a.z + f.v.z * k};
}

InternalFrame MakeLineFrame(Point3 pA, Point3 pB) {
  InternalFrame f;
  f.a = pA;
  f.v = {pB.x - pA.x, pB.y - pA.y, pB.z - pA.z};
  f.s = 1 / std::sqrt(f.v.x * f.v.x + f.v.y * f.v.y + f.v.z * f.v.z);
  return f;
}
}  // namespace

// Stores rotations as cosine and sine pairs: c1 and s1 turn about z to the heading of A-B, ct and
// st tilt from z onto A-B, and c2 and s2 give the direction of C around that axis. When A-B runs
// along z, or C lies on its line, that direction is undefined and the pair keeps its initial
// values.
InternalFrame MakeInternalFrame(Point3 pA, Point3 pB, Point3 pC) {
  InternalFrame f = MakeLineFrame(pA, pB);
  const Point3 v = f.v;
  const Point3 w{pC.x - pA.x, pC.y - pA.y, pC.z - pA.z};
  const double l = std::sqrt(v.x * v.x + v.y * v.y);
  if (l >= 1e-4) {
    f.c1 = v.x / l;
    f.s1 = v.y / l;
  }
  const double w1 = w.x * f.c1 + w.y * f.s1;
  const double w2 = w.y * f.c1 - w.x * f.s1;
  f.ct = v.z * f.s;
  f.st = std::sqrt(std::fabs(1 - f.ct * f.ct));
  const double w3 = w.z * f.st - w1 * f.ct;
  const double p = std::sqrt(w2 * w2 + w3 * w3);
  if (p >= 1e-4) {
    f.c2 = w2 / p;
    f.s2 = w3 / p;
  }
  return f;
}

Point3 PlaceInFrame(const InternalFrame& f, const TInternalRow& row, double cosAlpha) {
  const double b = row.bondLength, alpha = row.bondAngle * kDegToRad, delta = row.dihedral * kDegToRad;
  if (std::fabs(cosAlpha) >= 0.99999) return PlaceOnLine(f, b, cosAlpha);
  // t runs along A-B, u towards C's side and q across both; the lines below undo the frame's
  // rotations in turn. With A at the origin, B at (2, 0, 0), C at (2, 1, 0), length 1.5 and angle
  // 90, dihedral 0 gives (0, 1.5, 0) and dihedral 90 gives (0, 0, 1.5).
  const double t = b * cosAlpha;
  const double u = b * std::sin(alpha) * std::cos(delta);
  const double q = b * std::sin(alpha) * std::sin(delta);
  const double R = u * f.c2 - q * f.s2;
  const double S = q * f.c2 + u * f.s2;
  const double X = t * f.st - S * f.ct;
  const double Z = S * f.st + t * f.ct;
  return {f.a.x + X * f.c1 - R * f.s1, f.a.y + R * f.c1 + X * f.s1, f.a.z + Z};
}

Point3 PlaceFromInternal(Point3 pA, Point3 pB, Point3 pC, const TInternalRow& row) {
  const double cosAlpha = std::cos(row.bondAngle * kDegToRad);
  if (std::fabs(cosAlpha) >= 0.99999) return PlaceOnLine(MakeLineFrame(pA, pB), row.bondLength, cosAlpha);
  return PlaceInFrame(MakeInternalFrame(pA, pB, pC), row, cosAlpha);
}

// Returns false at the first bad reference, with earlier rows already moved and the text not
// updated. With fewer than three atoms the positions are kept and only written to the text. A true
// result can still come with ConversionFailed set, so callers need to look at both.
bool InternalToCartesian(TMoleculeModel& model, MoleculeText& text, bool showMessages) {
  const int n = model.AtomCount;
  if (n >= 3) {
    for (int i = 4; i <= n + 3; ++i) {
      const std::size_t s = static_cast<std::size_t>(i);
      const int A = model.RefAtomA[s], B = model.RefAtomB[s], C = model.RefAtomC[s];
      const TInternalRow& row = model.InternalCoords[s];
      if (B >= i || A >= i || A < 0 || B < 0) {
        if (showMessages) ShowMessage(kZRefErrorB);
        return false;
      }
      TVector4& out = model.Coords[s];
      if (StraightInternalAngle(row.bondAngle)) {
        const Point3 p = PlaceFromInternal(P(model, A), P(model, B), {}, row);
        out = {p.x, p.y, p.z, out.w};
        continue;
      }
      if (C >= i || C < 0) {
        if (showMessages) ShowMessage(kZRefErrorC);
        return false;
      }
      const Point3 p = PlaceFromInternal(P(model, A), P(model, B), P(model, C), row);
      out = {p.x, p.y, p.z, out.w};
    }
  }
  model.ConversionFailed = false;
  for (int k = 1; k <= n; ++k) {
    const TVector4& c = model.Coords[static_cast<std::size_t>(k) + 3];
    text.SetAtomCoords(k, c.x, c.y, c.z, true);
    std::string up(text.AtomLineOf(k));
    for (char& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::size_t at = up.find("NAN", 1);
    if (at != std::string::npos) model.ConversionFailed = true;
  }
  return true;
}

namespace {
std::string Fixed2(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s(buf);
  if (s == "-0.00") s = "0.00";
  return s;
}
std::string Blanks(std::size_t w) { return std::string(w, ' '); }
}  // namespace

// Subtracting 3 turns row numbers into atom numbers. The blanks equal the widths they replace (9 +
// 11, 9 + 11, 7 + 10), which keeps the columns aligned for the first three atoms. A reference
// point used as C prints as 0, -1 or -2.
std::string ZMatrixAtomLine(const TMoleculeModel& model, const MoleculeText& text, int k) {
  const std::size_t r = static_cast<std::size_t>(k) + 3;
  std::string sym = text.AtomSymbol(k);
  sym.resize(2, ' ');
  std::string line = " " + sym + PadLeft(std::to_string(k), 4);
  const TInternalRow& row = model.InternalCoords[r];
  if (k >= 2)
    line += PadLeft(std::to_string(model.RefAtomA[r] - 3), 9) + PadLeft(Fixed2(row.bondLength), 11);
  else
    line += Blanks(20);
  if (k >= 3)
    line += PadLeft(std::to_string(model.RefAtomB[r] - 3), 9) + PadLeft(Fixed2(row.bondAngle), 11);
  else
    line += Blanks(20);
  if (k >= 4)
    line += PadLeft(std::to_string(model.RefAtomC[r] - 3), 7) + PadLeft(Fixed2(row.dihedral), 10);
  else
    line += Blanks(17);
  return line;
}

std::vector<std::string> WriteZMatrixText(const TMoleculeModel& model, const MoleculeText& text,
                                          const std::string& moleculeFileName) {
  std::vector<std::string> out;
  out.emplace_back();  // the inserted line 0
  out.emplace_back();
  out.emplace_back(" Z-matrix");
  out.emplace_back();
  std::string name = moleculeFileName;
  // Either separator counts, so a path in both styles is cut after its last one.
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  if (moleculeFileName.empty())
    out.push_back("       " + std::string(text.Line(1)));
  else
    out.push_back(" " + name + "      " + std::string(text.Line(1)));
  out.emplace_back();
  out.emplace_back(" Atom No.  Atom      Bond     Angle    Angle  Dihedral Dihedral ");
  out.emplace_back("         connect   distance  connect           connect   angle");
  out.emplace_back();
  for (int k = 1; k <= model.AtomCount; ++k) out.push_back(ZMatrixAtomLine(model, text, k));
  out.emplace_back();
  out.emplace_back("Z  END");
  return out;
}

}  // namespace zx::kit
