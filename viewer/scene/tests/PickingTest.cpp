// Picking on the frame's matrices: clicks at projected atom pixels, ties, flat molecules, bonds.
#include "viewerscene/Picking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "viewerkit/MoleculeText.h"

namespace zx {
namespace {

using kit::AtomXyz;
using kit::MoleculeText;

// Atom numbers count from 1, as in the bond lines; a and b keep the order in which they are
// written.
struct BondDef {
  int a, b, code;
};

// Builds a molfile in memory with carbon atoms only: three header lines and the counts line come
// first, so the atom lines start at the fifth line.
MoleculeText Molecule(const std::vector<AtomXyz>& atoms, const std::vector<BondDef>& bonds) {
  std::vector<std::string> lines{"test", kit::HeaderLine("01.01.2026 10:00:00"), ""};
  lines.push_back(kit::CountsLine(static_cast<int>(atoms.size()), static_cast<int>(bonds.size())));
  for (const AtomXyz& a : atoms) lines.push_back(kit::AtomLine(a.x, a.y, a.z, "C "));
  for (const BondDef& b : bonds) lines.push_back(kit::BondLine(b.a, b.b, b.code));
  lines.push_back("M  END");
  return MoleculeText(std::move(lines));
}

// A bent chain with atoms off the plane, spread over a few angstrom.
const std::vector<AtomXyz> kChain{{0, 0, 0},      {1.5, 0.2, 0.1}, {2.1, 1.5, -0.4},
                                  {3.6, 1.7, 0.3}, {4.2, 0.4, 1.1}, {-0.7, -1.2, 0.8},
                                  {1.2, 2.4, 1.6}, {2.8, -1.1, -1.3}};

// Centres the view on the mean of the atoms. The sums add to the centre fields of a fresh
// TViewState, which ResetPerspectiveView does not set. An empty list skips the loop and so never
// divides by zero.
TViewState ViewOf(const std::vector<AtomXyz>& atoms, int ax, int ay, int az, float tx, float ty) {
  TViewState v;
  ResetPerspectiveView(v);
  for (const AtomXyz& a : atoms) {
    v.CentreX += a.x / atoms.size();
    v.CentreY += a.y / atoms.size();
    v.CentreZ += a.z / atoms.size();
  }
  // Small enough to keep the chain in front of the eye: its 4.9 units in x become about 1.2, seen
  // from a distance of 2.
  v.Scale = 0.25f;
  v.AngleX = ax;
  v.AngleY = ay;
  v.AngleZ = az;
  // Added to the default shift of the reset, so a tx of -0.3 gives about 0.08.
  v.TransX += tx;
  v.TransY += ty;
  return v;
}

constexpr int kW = 640, kH = 480;

struct Pixel {
  double x = 0, y = 0;
};

// Entry i belongs to atom i + 1. A point that cannot be projected fails the test but still gets an
// entry, so the numbering holds.
std::vector<Pixel> Projected(const TViewState& v, const std::vector<AtomXyz>& atoms) {
  std::vector<Pixel> out;
  for (const AtomXyz& a : atoms) {
    Pixel p;
    EXPECT_TRUE(ProjectModelPoint(v, kW, kH, a.x, a.y, a.z, p.x, p.y));
    out.push_back(p);
  }
  return out;
}

// The atom (1-based) whose projection lies nearest to the pixel, and the runner-up's distance.
int NearestOnScreen(const std::vector<Pixel>& ps, int x, int y, double& margin) {
  int best = 0;
  double d1 = 1e30, d2 = 1e30;
  for (std::size_t i = 0; i < ps.size(); ++i) {
    const double d = std::hypot(ps[i].x - x, ps[i].y - y);
    // Strictly less, so on a tie the lower number stays and the margin becomes 0.
    if (d < d1) {
      // The former best becomes the runner-up before it is overwritten.
      d2 = d1;
      d1 = d;
      best = static_cast<int>(i) + 1;
    } else if (d < d2) {
      d2 = d;
    }
  }
  // The gap between the two distances: 2 and 9 pixels give 7. With a single point d2 stays at
  // 1e30, so the margin is huge and no caller skips it.
  margin = d2 - d1;
  return best;
}

struct ViewCase {
  const char* name;
  int ax, ay, az;
  float tx, ty;
};

TEST(PickNearestAtom, ClickAtProjectedPixelPicksThatAtom) {
  const MoleculeText text = Molecule(kChain, {});
  const ViewCase cases[] = {
      {"direct", 0, 0, 0, 0, 0},
      {"turned", 35, -60, 20, 0, 0},
      {"shifted", 0, 0, 0, -0.3f, 0.2f},
      {"turned and shifted", -120, 45, 170, 0.25f, -0.15f},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TViewState v = ViewOf(kChain, c.ax, c.ay, c.az, c.tx, c.ty);
    const std::vector<Pixel> ps = Projected(v, kChain);
    int checked = 0;
    for (std::size_t i = 0; i < ps.size(); ++i) {
      const int x = static_cast<int>(std::lround(ps[i].x)), y = static_cast<int>(std::lround(ps[i].y));
      double margin = 0;
      // Worked out again from the rounded pixel instead of taking i + 1, so the pick is held
      // against what is nearest to the actual click.
      const int expected = NearestOnScreen(ps, x, y, margin);
      if (margin < 6) continue;  // two atoms nearly behind each other in this view
      EXPECT_EQ(PickNearestAtom(v, kW, kH, text, x, y), expected) << "atom " << i + 1;
      ++checked;
    }
    // Keeps the skip above from emptying the test: at least five of the eight atoms must have been
    // compared in each view.
    EXPECT_GE(checked, 5);
  }
}

TEST(PickNearestAtom, EdgeCases) {
  const TViewState v = ViewOf(kChain, 10, 20, 30, 0, 0);
  // No atoms: nothing is picked.
  EXPECT_EQ(PickNearestAtom(v, kW, kH, Molecule({}, {}), 100, 100), 0);
  // Two atoms at one point: the lower number wins, wherever the click is.
  const std::vector<AtomXyz> twin{{1, 1, 1}, {3, 0, 0}, {1, 1, 1}};
  const TViewState tv = ViewOf(twin, 0, 0, 0, 0, 0);
  // Entry 2 is atom 3, the twin of atom 1, so the clicks aim at the higher number and still expect
  // 1. Atom 2 lies over 100 pixels away, and the 3 pixel offsets cannot reach it.
  const std::vector<Pixel> tp = Projected(tv, twin);
  for (int dx : {-3, 0, 3})
    EXPECT_EQ(PickNearestAtom(tv, kW, kH, Molecule(twin, {}),
                              static_cast<int>(std::lround(tp[2].x)) + dx,
                              static_cast<int>(std::lround(tp[2].y))),
              1);
  // All atoms at one depth (a flat molecule seen straight on): the nearest in the plane wins.
  const std::vector<AtomXyz> flat{{0, 0, 0}, {1.4, 0, 0}, {2.1, 1.2, 0}, {1.4, 2.4, 0}, {0, 2.4, 0}};
  // Without a turn all z are equal, so depth cannot decide. Neighbouring atoms are over 100 pixels
  // apart, which leaves the click 2 pixels off with one clear answer.
  const TViewState fv = ViewOf(flat, 0, 0, 0, 0, 0);
  const std::vector<Pixel> fp = Projected(fv, flat);
  for (std::size_t i = 0; i < fp.size(); ++i)
    EXPECT_EQ(PickNearestAtom(fv, kW, kH, Molecule(flat, {}), static_cast<int>(std::lround(fp[i].x)) + 2,
                              static_cast<int>(std::lround(fp[i].y)) - 2),
              static_cast<int>(i) + 1);
}

TEST(PickNearestAtom, CoordinateThatIsNoNumberThrows) {
  MoleculeText text = Molecule(kChain, {});
  std::string line(text.Line(5));
  // The x field of a molfile atom line is its first ten characters. The replacement is ten long as
  // well, so y and z keep their columns and only x is unreadable.
  line.replace(0, 10, "     1.2x3");
  text.SetLine(5, line);
  EXPECT_THROW(PickNearestAtom(ViewOf(kChain, 0, 0, 0, 0, 0), kW, kH, text, 10, 10),
               ConversionError);
}

TEST(PickNearestBond, MidpointsAndNoBonds) {
  // Some bonds name the larger atom first, such as 3-2 and 5-4, so a pick that sorted its atoms
  // would fail below.
  const std::vector<BondDef> bonds{{1, 2, 1}, {3, 2, 2}, {3, 4, 1}, {5, 4, 4}, {1, 6, 1}, {3, 7, 1}, {2, 8, 1}};
  const MoleculeText text = Molecule(kChain, bonds);
  const TViewState v = ViewOf(kChain, 25, -40, 10, 0.1f, 0);
  std::vector<AtomXyz> mids;
  for (const BondDef& b : bonds) {
    const AtomXyz& p = kChain[static_cast<std::size_t>(b.a - 1)];
    const AtomXyz& q = kChain[static_cast<std::size_t>(b.b - 1)];
    // Halved in model space and projected afterwards. Under perspective this is not the middle
    // between the two end pixels when the ends differ in depth.
    mids.push_back({(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2});
  }
  const std::vector<Pixel> ps = Projected(v, mids);
  for (std::size_t k = 0; k < ps.size(); ++k) {
    const int x = static_cast<int>(std::lround(ps[k].x)), y = static_cast<int>(std::lround(ps[k].y));
    double margin = 0;
    const int expected = NearestOnScreen(ps, x, y, margin);
    if (margin < 6) continue;
    // No atom has the number -1, so a result that was never written cannot pass for a match.
    int a = -1, b = -1;
    ASSERT_TRUE(PickNearestBond(v, kW, kH, text, x, y, a, b));
    // NearestOnScreen counts from 1, and mids follows the order of bonds, so its number less one
    // is the bond's index.
    const BondDef& e = bonds[static_cast<std::size_t>(expected - 1)];
    EXPECT_EQ(a, e.a);  // as written in the line
    EXPECT_EQ(b, e.b);
  }
  // Starting from -1 shows that a failed pick itself sets both numbers to 0.
  int a = -1, b = -1;
  EXPECT_FALSE(PickNearestBond(v, kW, kH, Molecule(kChain, {}), 100, 100, a, b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace zx
