// Steps of the analysis on small point sets: the operation test and its radii, the offsets of
// the planes, the turn about the main axis, the captions, fixed element sets and the panel.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <Eigen/Eigenvalues>

#include "AnalysisTestUtil.h"
#include "platform/ScriptedMessages.h"
#include "viewerkit/JacobiEigen3.h"

namespace zx::analysis::test {
namespace {

using kit::TVector4;

// An analysis of bare points (element, position, slack), no molecule text needed.
struct Points {
  kit::MoleculeText text;
  kit::TMoleculeModel model;
  Recorder window;
  // Members are built in the order they are declared, so this one must stay below the three
  // objects its constructor takes.
  SymmetryAnalysis analysis{model, text, Table(), window};
  Points(const std::vector<std::tuple<int, TVector4, double>>& atoms, bool plain) {
    // Slot 0 is a filler in all three lists, so atoms are numbered from 1.
    std::vector<TVector4> pos{{}};
    std::vector<int> el{0};
    std::vector<double> slack{0};
    for (const auto& [z, p, s] : atoms) {
      pos.push_back(p);
      el.push_back(z);
      slack.push_back(s);
    }
    // Only the positions get a closing filler: for one atom there are three positions but two
    // elements and two slacks.
    pos.push_back({});
    analysis.PlainTests = plain;
    analysis.SetAtoms(pos, el, slack);
  }
  bool Test(const kit::TMatrix4& m4, double tol = 0.001) {
    // The first three stages are identities and switched off, so the atoms meet m4 alone and are
    // compared with their untouched places (stage 0).
    const kit::TMatrix4 e = MakeIdentity();
    return analysis.TestSymmetryOperation(e, false, e, false, e, false, m4, 0, tol);
  }
};

TEST(OperationTest, RadiiElementsIdentityAndAxisAtoms) {
  // Both ways of running the test must give the same answers, so each case below is tried with
  // either setting.
  for (bool plain : {true, false}) {
    SCOPED_TRACE(plain ? "plain" : "composed");
    const kit::TMatrix4 e = MakeIdentity(), inv = kit::MakeInversion();
    // The inversion moves an atom at d / 2 from the centre by d from its own place.
    const struct {
      // The limits bracket square roots: 0.031 and 0.032 lie around sqrt(0.001) = 0.0316, so the
      // tolerance acts on a squared distance. A slack of 5 widens the limit to about sqrt(0.011) =
      // 0.1049, between 0.104 and 0.106.
      double d;
      double slack;
      bool expected;
    } radii[] = {{0.031, 0, true}, {0.032, 0, false}, {0.104, 5, true}, {0.106, 5, false}};
    for (const auto& c : radii) {
      Points p({{6, {c.d / 2, 0, 0, 0}, c.slack}}, plain);
      EXPECT_EQ(p.Test(inv), c.expected) << c.d << " slack " << c.slack;
      EXPECT_TRUE(p.Test(e));
    }
    // A pair at +-0.5: each image lies on the other atom, which must be of the same element.
    for (int z2 : {6, 7}) {
      Points p({{6, {0.5, 0, 0, 0}, 0.25}, {z2, {-0.5, 0, 0, 0}, 0.25}}, plain);
      EXPECT_EQ(p.Test(inv), z2 == 6);
    }
    // A turn about z leaves atoms on z where they are, so even 51 and 13 degrees pass. Rx(90)
    // carries the atom at 1.2 onto the y axis, where there is none to meet it.
    Points axis({{8, {0, 0, 1.2, 0}, 0.6}, {6, {0, 0, -0.4, 0}, 0.2}, {1, {0, 0, 0, 0}, 0}}, plain);
    for (double a : {180.0, 120.0, 72.0, 51.0, 13.0}) EXPECT_TRUE(axis.Test(Rz(a)));
    EXPECT_FALSE(axis.Test(Rx(90)));
    // With no atoms nothing can contradict the operation, so an arbitrary turn passes.
    Points none({}, plain);
    EXPECT_TRUE(none.Test(Rx(37)));
  }
}

TEST(OperationTest, FramesAndReferenceStages) {
  // A C2 axis along (1, 1, 0)/sqrt(2): tested in the frame that turns it onto z.
  for (bool plain : {true, false}) {
    Points p({{6, {1, 0, 0.5, 0}, 0.5}, {6, {0, 1, -0.5, 0}, 0.5}}, plain);
    const Tilts t = DirectionTilts(1, 1, 0);
    const kit::TMatrix4 e = MakeIdentity();
    // The half turn swaps the two atoms, but only within the tilted frame. The 3 compares the
    // result with the atoms as they stand after the third stage; with 0 they are compared with the
    // untilted places and the same operation fails.
    EXPECT_TRUE(p.analysis.TestSymmetryOperation(e, false, Rx(t.A), true, Ry(t.B), true, Rz(180), 3, 0.001));
    EXPECT_FALSE(p.analysis.TestSymmetryOperation(e, false, Rx(t.A), true, Ry(t.B), true, Rz(180), 0, 0.001));
  }
}

TEST(Steps, PlaneAngleOffsetLaysThePlanes) {
  const struct {
    int n;
    std::vector<double> planes;
  } cases[] = {{4, {45, 90, 135, 180}}, {3, {0, 60, 120}}};
  for (const auto& c : cases) {
    Points p({{6, {1, 0, 0, 0}, 0.5}}, false);
    // The planes are 180 / n apart in both cases, but four planes start one step in (45 to 180)
    // and three start at 0 (0 to 120).
    p.analysis.Elements.VerticalPlaneCount = c.n;
    p.analysis.PlaneAngleOffset(c.n);
    for (int k = 1; k <= c.n; ++k)
      EXPECT_DOUBLE_EQ(p.analysis.Elements.VerticalPlaneList[k].AngleY, c.planes[static_cast<std::size_t>(k - 1)]);
  }
}

TEST(Steps, EthaneLikeTurnMapsZToMinusZ) {
  // A three-fold axis on y; the two heaviest atoms on the axis, so no angle has a score.
  std::vector<Atom> atoms = {{"C", 0, 0.77, 0}, {"C", 0, -0.77, 0}};
  for (int k = 0; k < 3; ++k) {
    // Starting at 20 degrees keeps each hydrogen off z = 0, so a change of sign in z shows on all
    // six. The lower three sit 60 degrees from the upper ones, which makes the shape staggered.
    const double t = (20 + 120 * k) * std::numbers::pi / 180, u = t + std::numbers::pi / 3;
    atoms.push_back({"H", std::cos(t), 1.1, std::sin(t)});
    atoms.push_back({"H", std::cos(u), -1.1, std::sin(u)});
  }
  Analysed a(FromAtoms(atoms));
  ASSERT_TRUE(a.analysis.LoadAtoms());
  // Taken after loading, so that the comparison measures the alignment alone.
  std::vector<TVector4> before;
  for (int i = 1; i <= a.analysis.AtomCount(); ++i) before.push_back(a.analysis.Position(i));
  a.analysis.AlignAboutMainAxis();
  for (int i = 1; i <= a.analysis.AtomCount(); ++i) {
    const TVector4& b = before[static_cast<std::size_t>(i - 1)];
    EXPECT_NEAR(a.analysis.Position(i).x, b.x, 1e-12);
    EXPECT_NEAR(a.analysis.Position(i).y, b.y, 1e-12);
    // Keeping x and y while z changes sign gives the mirror image of the set in the plane z = 0,
    // which no rotation of a general set would do.
    EXPECT_NEAR(a.analysis.Position(i).z, -b.z, 1e-12);
  }
}

// A planar seven-membered ring of carbons with a hydrogen on each.
std::vector<Atom> Join7() {
  std::vector<Atom> atoms;
  for (int k = 0; k < 7; ++k) {
    // Carbon and hydrogen share the angle t, so each spoke lies in a plane through the axis. With
    // the ring flat in z = 0 as well, the group is D7h.
    const double t = 2 * std::numbers::pi * k / 7;
    atoms.push_back({"C", 1.6 * std::cos(t), 1.6 * std::sin(t), 0});
    atoms.push_back({"H", 2.7 * std::cos(t), 2.7 * std::sin(t), 0});
  }
  return atoms;
}

TEST(Steps, SevenFoldCaptionsAndCounters) {
  Analysed a(FromAtoms(Join7()));
  EXPECT_EQ(a.Run(), "D7h");
  EXPECT_EQ(a.window.captions[5], "C7");
  EXPECT_EQ(a.window.captions[14], "S7");
  EXPECT_EQ(a.analysis.Elements.S7Count, 1);
  EXPECT_EQ(a.analysis.Elements.C7Count, 1);
  // The other high orders must stay at zero, so that the ring is not also counted as eight-fold or
  // ten-fold.
  EXPECT_EQ(a.analysis.Elements.C8Count, 0);
  EXPECT_EQ(a.analysis.Elements.C10Count, 0);
  EXPECT_EQ(a.window.counts[5], "1");
}

TEST(Steps, OctahedralAndTetrahedralElementSets) {
  Analysed oh(Sample("sulfur_hexafluoride"));
  EXPECT_EQ(oh.Run(), "Oh");
  const TSymmetryElements& e = oh.analysis.Elements;
  // The nine are six axes through edge midpoints and the three that coincide with the four-fold
  // axes. Likewise the nine planes are three through four ligands each and six diagonal ones.
  EXPECT_EQ(e.C2Count, 9);
  EXPECT_EQ(e.C3Count, 4);
  EXPECT_EQ(e.C4Count, 3);
  EXPECT_EQ(e.VerticalPlaneCount, 9);
  EXPECT_EQ(e.S4Count, 3);
  EXPECT_EQ(e.S6Count, 4);
  EXPECT_EQ(e.S2Count, 0);
  // Tilts of 45 and 35.26 degrees describe a body diagonal: sin 35.26 and cos 35.26 * sin 45 are
  // both about 0.577. Exact equality works because the angles are set as rounded constants, not
  // measured.
  EXPECT_EQ(e.C3List[1], (TOrientation{45, 35.26, 120}));
  EXPECT_EQ(oh.window.counts[10], "0");
  EXPECT_TRUE(e.SphericalTop && e.DiskPlanes);

  Analysed td(Sample("methane"));
  EXPECT_EQ(td.Run(), "Td");
  const TSymmetryElements& t = td.analysis.Elements;
  EXPECT_EQ(t.VerticalPlaneCount, 6);
  // This axis and the two-fold one checked next are 54.74 degrees apart, as in a tetrahedron: sin
  // 54.74 * sin 45 is about 0.577, the cosine of that angle.
  EXPECT_EQ(t.C3List[3], (TOrientation{90, 54.74, 0}));
  EXPECT_EQ(t.C2List[2], (TOrientation{0, 45, 0}));
  // The tetrahedral turn: the atoms off the plane x = 0 have y summing to 0 or less there.
  double s = 0;
  // Only atoms within 0.1 of the plane x = 0 enter the sum, so its sign tells which way the
  // tetrahedron points along y.
  for (int i = 1; i <= td.analysis.AtomCount(); ++i)
    if (std::fabs(td.analysis.Position(i).x) < 0.1) s += td.analysis.Position(i).y;
  EXPECT_LE(s, 0);
  // Five atoms make 5 * 4 / 2 = 10 pairs, and 15 more steps bring the maximum to 25.
  EXPECT_EQ(td.window.progressMax, 5 * 4 / 2 + 15);
}

TEST(Steps, LinearMoleculesTenPlanesAndWithACentreTenAxes) {
  for (const char* name : {"carbon_dioxide", "hydrogen_cyanide"}) {
    SCOPED_TRACE(name);
    Analysed a(Sample(name));
    a.Run();
    // A linear molecule has infinitely many planes, and with a centre infinitely many two-fold
    // axes. The lists hold ten of them, 18 degrees apart from 18 to 180, while the panel shows
    // "oo" as the count.
    const TSymmetryElements& e = a.analysis.Elements;
    const bool centre = std::string(name) == "carbon_dioxide";
    EXPECT_EQ(e.C2Count, centre ? 10 : 0);
    EXPECT_EQ(e.VerticalPlaneCount, 10);
    for (int k = 1; k <= 10; ++k) {
      if (centre) {
        EXPECT_DOUBLE_EQ(e.C2List[k].AngleY, 18.0 * k);
      }
      EXPECT_EQ(e.VerticalPlaneList[k], (TOrientation{0, 18.0 * k, 90}));
    }
    EXPECT_EQ(a.window.counts[1], centre ? "oo" : "0");
    EXPECT_EQ(a.window.counts[7], "oo");
    EXPECT_EQ(a.window.counts[6], "1");
    EXPECT_EQ(a.window.spins[1], 1);
    EXPECT_EQ(a.window.spins[8], 1);
    EXPECT_EQ(a.window.spins[7], 10);
    // The name must be reported exactly once; the assertion also guards the index below.
    ASSERT_EQ(a.window.names.size(), 1u);
    EXPECT_EQ(a.window.names[0], centre ? PointGroupTexts("D", "o", "o", "h") : PointGroupTexts("C", "o", "o", "v"));
  }
}

TEST(Steps, AnUnreadableCoordinateStopsWithTheLine) {
  ScriptedMessages messages;
  Analysed a(Sample("water"));
  std::string line(a.text.Line(4));
  // Ten characters replace ten, so the columns after the damaged number keep their places.
  line.replace(10, 10, "   1.2.3  ");
  a.text.SetLine(4, line);
  // Copied after the damage, so the later comparison shows that a failed run leaves the text as it
  // found it.
  const std::string before = a.text.ToText();
  EXPECT_FALSE(a.analysis.Run());
  EXPECT_EQ(a.text.ToText(), before);
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text.rfind("Line 5", 0), 0u);
}

template <class T>
void ExpectJacobiMatchesEigen(const std::array<T, 6>& packed) {
  const kit::TEigen3<T> mine = kit::JacobiEigen3(packed);
  Eigen::Matrix<double, 3, 3> m;
  // The six packed values run through the lower triangle row by row, so the diagonal sits at 0, 2
  // and 5: {4, 1, 3, 0.5, -0.2, 2} has 4, 3 and 2 there.
  m << double(packed[0]), double(packed[1]), double(packed[3]), double(packed[1]),
      double(packed[2]), double(packed[4]), double(packed[3]), double(packed[4]), double(packed[5]);
  Eigen::SelfAdjointEigenSolver<Eigen::Matrix<double, 3, 3>> solver(m);
  for (int k = 0; k < 3; ++k) {
    const int ek = 2 - k;  // Eigen sorts rising
    EXPECT_NEAR(double(mine.values[static_cast<std::size_t>(k)]), solver.eigenvalues()(ek), 1e-9);
    double dot = 0, norm = 0;
    for (int i = 0; i < 3; ++i) {
      const double v = double(mine.vectors[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)]);
      dot += v * solver.eigenvectors()(i, ek);
      norm += v * v;
    }
    // Unit length is required even where eigenvalues repeat and the direction is left open.
    EXPECT_NEAR(norm, 1, 1e-12);
    // Only distinct eigenvalues have one direction.
    const bool distinct = std::fabs(solver.eigenvalues()(ek) - solver.eigenvalues()((ek + 1) % 3)) > 1e-6 &&
                          std::fabs(solver.eigenvalues()(ek) - solver.eigenvalues()((ek + 2) % 3)) > 1e-6;
    // The matrix {3, 1, 3, 1, 1, 3} has eigenvalues 5, 2 and 2, so only the vector for 5 is
    // compared. The absolute value is taken because an eigenvector may point either way.
    if (distinct) {
      EXPECT_NEAR(std::fabs(dot), 1, 1e-9);
    }
  }
}

TEST(Jacobi, MatchesEigensSolverForDoubleAndLongDouble) {
  // Besides general matrices, the set holds the identity and the zero matrix, where all three
  // eigenvalues coincide, a negative eigenvalue, and entries of very different size.
  const std::array<double, 6> cases[] = {
      {4, 1, 3, 0.5, -0.2, 2}, {1, 0, 1, 0, 0, 1},     {0, 0, 0, 0, 0, 0},
      {2, 0, 5, 0, 0, -1},     {10, 9.9, 10, 0, 0, 3}, {1e3, -2, 7, 300, 5, -40},
      {3, 1, 3, 1, 1, 3}};
  for (const auto& c : cases) {
    ExpectJacobiMatchesEigen(c);
    std::array<long double, 6> l{};
    // Widening a double is exact, so both precisions solve the same matrix and can share one
    // reference solution.
    for (std::size_t k = 0; k < 6; ++k) l[k] = c[k];
    ExpectJacobiMatchesEigen(l);
  }
}

}  // namespace
}  // namespace zx::analysis::test
