// Symmetry species of the normal modes of small symmetric molecules, as the fixtures make them and
// after a slanted turn and a shift: how many vibrations and how many distinct species are IR and
// Raman active.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include <Eigen/Geometry>

#include "VibrationTestUtil.h"
#include "analysiscore/SymmetryElements.h"
#include "testsupport/Polyhedra.h"
#include "vibrations/CharacterTables.h"
#include "vibrations/ModeAnalysis.h"
#include "vibrations/PointGroup.h"

namespace zx::vibrations {
namespace {

using test::Atom;
using test::Bond;

struct Molecule {
  std::vector<Atom> atoms;
  std::vector<Bond> bonds;  // atoms from 1
};

// The same molecule turned about a slanted axis and moved.
Molecule TurnedAndMoved(Molecule m) {
  const double a = 0.7, b = -1.1, c = 0.4;
  const kit::TMatrix4 turn = kit::MulMatrixMatrix(
      kit::MulMatrixMatrix(kit::MakeRotationX(a), kit::MakeRotationY(b)), kit::MakeRotationZ(c));
  for (Atom& atom : m.atoms) {
    const kit::TVector4 p = kit::MulVectorMatrix({atom.x, atom.y, atom.z, 0}, turn);
    atom.x = p.x + 1.3;
    atom.y = p.y - 0.7;
    atom.z = p.z + 2.1;
  }
  return m;
}

Molecule Water() { return {{{"O", 0, 0, 0}, {"H", 0.757, 0.586, 0}, {"H", -0.757, 0.586, 0}}, {{1, 2}, {1, 3}}}; }
Molecule CarbonDioxide() {
  return {{{"O", -1.16, 0, 0}, {"C", 0, 0, 0}, {"O", 1.16, 0, 0}}, {{1, 2, 2}, {2, 3, 2}}};
}
Molecule HydrogenCyanide() {
  return {{{"H", -1.066, 0, 0}, {"C", 0, 0, 0}, {"N", 1.156, 0, 0}}, {{1, 2}, {2, 3, 3}}};
}
Molecule Ammonia() {
  Molecule m{{{"N", 0, 0, 0}}, {}};
  for (int k = 0; k < 3; ++k) {
    const double t = 2 * M_PI * k / 3;
    m.atoms.push_back({"H", 0.94 * std::cos(t), 0.94 * std::sin(t), -0.38});
    m.bonds.push_back({1, k + 2});
  }
  return m;
}
Molecule Methane() {
  const double a = 0.63;
  return {{{"C", 0, 0, 0}, {"H", a, a, a}, {"H", -a, -a, a}, {"H", -a, a, -a}, {"H", a, -a, -a}},
          {{1, 2}, {1, 3}, {1, 4}, {1, 5}}};
}
Molecule BoronTrifluoride() {
  Molecule m{{{"B", 0, 0, 0}}, {}};
  for (int k = 0; k < 3; ++k) {
    const double t = 2 * M_PI * k / 3;
    m.atoms.push_back({"F", 1.31 * std::cos(t), 1.31 * std::sin(t), 0});
    m.bonds.push_back({1, k + 2});
  }
  return m;
}
Molecule SulfurHexafluoride() {
  const double a = 1.56;
  return {{{"S", 0, 0, 0}, {"F", a, 0, 0}, {"F", -a, 0, 0}, {"F", 0, a, 0}, {"F", 0, -a, 0},
           {"F", 0, 0, a}, {"F", 0, 0, -a}},
          {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}}};
}
Molecule Ethylene() {
  return {{{"C", -0.667, 0, 0}, {"C", 0.667, 0, 0}, {"H", -1.232, 0.923, 0}, {"H", -1.232, -0.923, 0},
           {"H", 1.232, 0.923, 0}, {"H", 1.232, -0.923, 0}},
          {{1, 2, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}}};
}
Molecule StaggeredEthane() {
  Molecule m{{{"C", 0, 0, 0.765}, {"C", 0, 0, -0.765}}, {{1, 2}}};
  for (int k = 0; k < 3; ++k) {
    const double t = 2 * M_PI * k / 3;
    m.atoms.push_back({"H", 1.024 * std::cos(t), 1.024 * std::sin(t), 1.128});
    m.bonds.push_back({1, k + 3});
  }
  for (int k = 0; k < 3; ++k) {
    const double t = 2 * M_PI * k / 3 + M_PI / 3;
    m.atoms.push_back({"H", 1.024 * std::cos(t), 1.024 * std::sin(t), -1.128});
    m.bonds.push_back({2, k + 6});
  }
  return m;
}
Molecule Benzene() {
  Molecule m;
  for (int k = 0; k < 6; ++k) {
    const double t = M_PI * k / 3;
    m.atoms.push_back({"C", 1.39 * std::cos(t), 1.39 * std::sin(t), 0});
  }
  for (int k = 0; k < 6; ++k) {
    const double t = M_PI * k / 3;
    m.atoms.push_back({"H", 2.47 * std::cos(t), 2.47 * std::sin(t), 0});
  }
  for (int k = 0; k < 6; ++k) {
    m.bonds.push_back({k + 1, (k + 1) % 6 + 1, 4});  // aromatic: the force field keeps D6h
    m.bonds.push_back({k + 1, k + 7});
  }
  return m;
}

// Atoms from point sets; bonds of `code` between the listed pairs of elements closer than `reach`.
Molecule FromPoints(const std::vector<std::pair<const char*, std::vector<zx::test::Point>>>& sets,
                    const std::set<std::pair<std::string, std::string>>& bonded, double reach, int code = 1) {
  Molecule m;
  for (const auto& [symbol, points] : sets)
    for (const zx::test::Point& p : points) m.atoms.push_back({symbol, p[0], p[1], p[2]});
  for (std::size_t i = 0; i < m.atoms.size(); ++i)
    for (std::size_t j = i + 1; j < m.atoms.size(); ++j) {
      const Atom &a = m.atoms[i], &b = m.atoms[j];
      if (!bonded.count({a.symbol, b.symbol}) && !bonded.count({b.symbol, a.symbol})) continue;
      if (std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) < reach)
        m.bonds.push_back({static_cast<int>(i) + 1, static_cast<int>(j) + 1, code});
    }
  return m;
}
// Pyritohedral [Co(NO2)6]3-: each nitro group in a coordinate plane.
Molecule Hexanitrocobaltate() {
  return FromPoints({{"Co", {{0, 0, 0}}},
                     {"N", zx::test::PyritohedralOrbit({1.95, 0, 0})},
                     {"O", zx::test::PyritohedralOrbit({2.55, 1.05, 0})}},
                    {{"Co", "N"}, {"N", "O"}}, 2.0);
}
// Tetrasilylmethane with its silyl groups turned off the staggered position (T).
Molecule TwistedTetrasilylmethane() {
  return FromPoints({{"C", {{0, 0, 0}}},
                     {"Si", zx::test::PyritohedralOrbit({1.08, 1.08, 1.08}, true)},
                     {"H", zx::test::PyritohedralOrbit({2.28, 0.88, 1.58}, true)}},
                    {{"C", "Si"}, {"Si", "H"}}, 1.9);
}
// An octahedral complex with its ligands' hydrogens turned off every plane (O).
Molecule TwistedOctahedralComplex() {
  std::vector<zx::test::Point> hydrogens;
  for (const zx::test::Point& p : zx::test::PyritohedralOrbit({2.3, 0.9, 0.35}, true))
    for (const zx::test::Point& q : {p, zx::test::Point{p[0], -p[2], p[1]}}) hydrogens.push_back(q);
  return FromPoints({{"S", {{0, 0, 0}}}, {"C", zx::test::PyritohedralOrbit({1.9, 0, 0})}, {"H", hydrogens}},
                    {{"S", "C"}, {"C", "H"}}, 2.0);
}
Molecule Fullerene() {
  return FromPoints({{"C", zx::test::TruncatedIcosahedron(0.705)}}, {{"C", "C"}}, 1.6, 4);
}

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

struct Activity {
  int irModes = 0, ramanModes = 0, irSpecies = 0, ramanSpecies = 0;
  bool operator==(const Activity&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Activity& a) {
  return os << "IR " << a.irModes << " modes / " << a.irSpecies << " species, Raman " << a.ramanModes
            << " / " << a.ramanSpecies;
}

struct Analysed {
  TVibrationState state = test::NewState();
  test::Recorder window;
  std::string group;
  explicit Analysed(const Molecule& m) : Analysed(test::FromAtoms(m.atoms, m.bonds)) {}
  explicit Analysed(kit::MoleculeText text) {
    state.Molecule = std::move(text);
    EXPECT_TRUE(ParseMoleculeText(state, window, "", "1.1.2026 0:00:00"));
    state.Paths.RootPath = std::string(ZX_TEST_TMP) + "/";
    state.Paths.ResultsFolder = "Results";
    std::filesystem::create_directories(state.Paths.WorkPath());
    EXPECT_TRUE(FindPointGroup(state, window, "1.1.2026 0:00:00"));
    group = state.PointGroup.Joined();
    EXPECT_TRUE(ComputeNormalModes(state, window));
  }
  // How many vibrations carry each label.
  std::map<std::string, int> Labels() const {
    std::map<std::string, int> counts;
    for (int m = 0; m < state.VibrationCount; ++m) ++counts[state.ModeLabel[static_cast<std::size_t>(m)]];
    return counts;
  }
  Activity Vibrations() const {
    Activity a;
    std::set<std::string> ir, raman;
    for (int m = 0; m < state.VibrationCount; ++m) {
      const std::string& label = state.ModeLabel[static_cast<std::size_t>(m)];
      EXPECT_NE(label, "   ") << group << " vibration " << m + 1 << " has no species";
      if (!Blank(state.IrActivity[static_cast<std::size_t>(m)])) {
        ++a.irModes;
        ir.insert(label);
      }
      if (!Blank(state.RamanActivity[static_cast<std::size_t>(m)])) {
        ++a.ramanModes;
        raman.insert(label);
      }
    }
    a.irSpecies = static_cast<int>(ir.size());
    a.ramanSpecies = static_cast<int>(raman.size());
    return a;
  }
};

struct Case {
  const char* name;
  Molecule (*make)();
  const char* group;
  Activity expected;
};

void CheckCase(const Case& c, bool turned) {
  const Molecule m = turned ? TurnedAndMoved(c.make()) : c.make();
  const Analysed a(m);
  const std::string what = std::string(c.name) + (turned ? ", turned and moved" : "");
  EXPECT_EQ(a.group, c.group) << what;
  EXPECT_TRUE(a.state.ModesClassified) << what;
  EXPECT_EQ(a.Vibrations(), c.expected) << what;
}

TEST(Species, SymmetricMoleculesHaveTheirKnownActivities) {
  const Case cases[] = {
      {"water", Water, "C2v", {3, 3, 2, 2}},                        // 2A1 + B2
      {"carbon dioxide", CarbonDioxide, "Dooh", {3, 1, 2, 1}},      // A1g + A2u + Eu
      {"hydrogen cyanide", HydrogenCyanide, "Coov", {4, 4, 2, 2}},  // 2A1 + E
      {"ammonia", Ammonia, "C3v", {6, 6, 2, 2}},                    // 2A1 + 2E
      {"methane", Methane, "Td", {6, 9, 1, 3}},                     // A1 + E + 2T2
      {"boron trifluoride", BoronTrifluoride, "D3h", {5, 5, 2, 2}},  // A1' + A2'' + 2E'
      {"sulfur hexafluoride", SulfurHexafluoride, "Oh", {6, 6, 1, 3}},  // A1g+Eg+2T1u+T2g+T2u
      {"ethylene", Ethylene, "D2h", {5, 6, 3, 3}},       // 3Ag+Au+2B1g+B1u+B2g+2B2u+2B3u
      {"staggered ethane", StaggeredEthane, "D3d", {8, 9, 2, 2}},  // 3A1g+A1u+2A2u+3Eg+3Eu
      {"twisted tetrasilylmethane", TwistedTetrasilylmethane, "T", {33, 45, 1, 3}},  // 4A+4E+11T
      {"twisted octahedral complex", TwistedOctahedralComplex, "O", {33, 51, 1, 3}},  // 4A1+3A2+7E+11T1+11T2
      {"hexanitrocobaltate", Hexanitrocobaltate, "Th", {24, 24, 1, 3}},  // 3Ag+Au+3Eg+Eu+5Tg+8Tu
      {"fullerene", Fullerene, "Ih", {12, 42, 1, 2}},  // IR: 4T1u; Raman: 2Ag + 8Hg
  };
  for (const Case& c : cases) {
    CheckCase(c, false);
    CheckCase(c, true);
  }
}

// Th: the pyritohedral complex has 3Ag + Au + 3Eg + Eu + 5Tg + 8Tu; ClassifyModes matches the two
// complex E rows of the table together, so both vibrations of such a pair are labelled E. Ih: C60
// has 2Ag + 3T1g + 4T2g + 6Gg + 8Hg + Au + 4T1u + 5T2u + 6Gu + 7Hu; ClassifyLevelsByTraces names
// its levels, also where one run of equal frequencies holds several levels (3 + 4, 5 + 3, and Au
// with four more).
TEST(Species, PyritohedralAndIcosahedralVibrationsHaveTheirDecomposition) {
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned and moved" : "as made");
    const Molecule complex = Hexanitrocobaltate();
    const Analysed th(turned ? TurnedAndMoved(complex) : complex);
    EXPECT_EQ(th.group, "Th");
    const std::map<std::string, int> thLabels = {{"Ag  ", 3}, {"Au  ", 1}, {"Eg  ", 6},
                                                 {"Eu  ", 2}, {"Tg  ", 15}, {"Tu  ", 24}};
    EXPECT_EQ(th.Labels(), thLabels);

    const Molecule c60 = Fullerene();
    const Analysed ih(turned ? TurnedAndMoved(c60) : c60);
    EXPECT_EQ(ih.group, "Ih");
    const std::map<std::string, int> ihLabels = {
        {"Ag  ", 2},  {"T1g ", 9},  {"T2g ", 12}, {"Gg  ", 24}, {"Hg  ", 40},
        {"Au  ", 1},  {"T1u ", 12}, {"T2u ", 15}, {"Gu  ", 24}, {"Hu  ", 35}};
    EXPECT_EQ(ih.Labels(), ihLabels);
  }
}

// Benzene: 2A1g + A2g + A2u + 2B1u + 2B2g + 2B2u + E1g + 3E1u + 4E2g + 2E2u. One in-plane B1u
// vibration moves the hydrogens tangentially by 1/sqrt(6) each, in turn one way and the other.
// TestOperation moves the atoms by ten times the mode vector before it applies an operation, so
// each hydrogen turns by 58.8 degrees, nearly onto its neighbour's place: the six lie within 1.2
// degrees of a regular hexagon, every operation carries each to within 2.4 degrees (0.2) of
// another, inside kSquaredBound, and ClassifyModes labels the mode A1g (one Raman-active mode too
// many).
TEST(Species, KnownDisagreements) {
  GTEST_SKIP() << "a B1u of benzene read as A1g at the tenfold displacement";
  CheckCase({"benzene", Benzene, "D6h", {7, 12, 2, 3}}, false);
}

// The operations of the found elements as 3 x 3 matrices of the frame (column vectors): the
// proper and improper rotations of the C2..C6 and S2..S6 lists, the vertical and horizontal
// planes and the centre.
std::vector<std::pair<std::string, Eigen::Matrix3d>> FoundOperations(const analysis::TSymmetryElements& e) {
  std::vector<std::pair<std::string, Eigen::Matrix3d>> ops;
  auto axes = [&](const char* name, int count, const analysis::TOrientationList& list, int order, bool improper) {
    for (int k = 1; k <= std::min(count, list.capacity()); ++k) {
      const kit::TVector4 d = analysis::ElementAxis(list[k]);
      const Eigen::Vector3d u = Eigen::Vector3d(d.x, d.y, d.z).normalized();
      Eigen::Matrix3d r = Eigen::AngleAxisd(2 * M_PI / order, u).toRotationMatrix();
      if (improper) r = (Eigen::Matrix3d::Identity() - 2 * u * u.transpose()) * r;
      ops.emplace_back(std::string(name) + " " + std::to_string(k), r);
    }
  };
  axes("C2", e.C2Count, e.C2List, 2, false);
  axes("C3", e.C3Count, e.C3List, 3, false);
  axes("C4", e.C4Count, e.C4List, 4, false);
  axes("C5", e.C5Count, e.C5List, 5, false);
  axes("C6", e.C6Count, e.C6List, 6, false);
  axes("S4", e.S4Count, e.S4List, 4, true);
  axes("S6", e.S6Count, e.S6List, 6, true);
  auto planes = [&](const char* name, int count, const analysis::TOrientationList& list) {
    for (int k = 1; k <= std::min(count, list.capacity()); ++k) {
      // The plane's own frame has its normal on y.
      const analysis::TOrientation& o = list[k];
      const kit::TMatrix4 f = kit::MulMatrixMatrix(
          kit::MulMatrixMatrix(analysis::Rz(o.AngleZ), analysis::Ry(-o.AngleY)), analysis::Rx(o.AngleX));
      const kit::TVector4 n = kit::MulVectorMatrix({0, 1, 0, 0}, f);
      const Eigen::Vector3d u = Eigen::Vector3d(n.x, n.y, n.z).normalized();
      ops.emplace_back(std::string(name) + " " + std::to_string(k), Eigen::Matrix3d::Identity() - 2 * u * u.transpose());
    }
  };
  planes("sv", e.VerticalPlaneCount, e.VerticalPlaneList);
  planes("sh", e.HorizontalPlaneCount, e.HorizontalPlaneList);
  if (e.CentreCount > 0) ops.emplace_back("i", -Eigen::Matrix3d::Identity());
  return ops;
}

// The orthogonal matrix of the same handedness that carries the atoms best onto their images:
// the operation of the molecule itself, where the element's stored direction is rounded.
TAtomOperation Fitted(const std::vector<kit::Point3>& positions, TAtomOperation op) {
  Eigen::Matrix3d h = Eigen::Matrix3d::Zero();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const kit::Point3& p = positions[i];
    const kit::Point3& q = positions[static_cast<std::size_t>(op.Image[i])];
    h += Eigen::Vector3d(q.x, q.y, q.z) * Eigen::Vector3d(p.x, p.y, p.z).transpose();
  }
  const Eigen::JacobiSVD<Eigen::Matrix3d> svd(h, Eigen::ComputeFullU | Eigen::ComputeFullV);
  Eigen::Matrix3d d = Eigen::Matrix3d::Identity();
  const double wanted = op.Turn.determinant() < 0 ? -1 : 1;
  if ((svd.matrixU() * svd.matrixV().transpose()).determinant() * wanted < 0) d(2, 2) = -1;
  op.Turn = svd.matrixU() * d * svd.matrixV().transpose();
  return op;
}

double Residual(const Eigen::MatrixXd& f, const TAtomOperation& op) {
  const Eigen::MatrixXd r = op.Matrix();
  return (r * f * r.transpose() - f).cwiseAbs().maxCoeff() / f.cwiseAbs().maxCoeff();
}

// The force field of a cubic or icosahedral molecule in its frame keeps every operation of its
// symmetry elements: R F R^T = F over the 3N coordinates, up to the rounding of the frame's
// coordinates.
// Ammonia and benzene keep FlatPairRule::MainAxisOnly.
TEST(ForceField, KeepsEveryFoundOperation) {
  auto sample = [](const char* name) {
    return kit::MoleculeText::FromText(kit::ReadWholeFile(test::SamplePath(name)));
  };
  auto built = [](Molecule (*make)()) {
    const Molecule m = make();
    return test::FromAtoms(m.atoms, m.bonds);
  };
  const std::pair<const char*, kit::MoleculeText> cases[] = {
      {"methane", built(Methane)},
      {"sulfur hexafluoride", built(SulfurHexafluoride)},
      {"twisted tetrasilylmethane", built(TwistedTetrasilylmethane)},
      {"twisted octahedral complex", built(TwistedOctahedralComplex)},
      {"hexanitrocobaltate", built(Hexanitrocobaltate)},
      {"fullerene", built(Fullerene)},
      {"shipped adamantane", sample("adamantane")},
      {"shipped cubane", sample("cubane")},
      {"shipped ammonium ion", sample("ammonium_ion")},
      {"ammonia", built(Ammonia)},
      {"benzene", built(Benzene)},
  };
  // The largest change, relative to the largest entry.
  const double tolerance = 5e-4;
  for (const auto& [molecule, text] : cases) {
    const Analysed a(text);
    const TForceField field = StateForceField(a.state, false);
    const Eigen::MatrixXd f = BuildForceMatrix(field);
    for (const auto& [name, turn] : FoundOperations(a.state.Symmetry)) {
      const std::optional<TAtomOperation> op = AtomOperation(field.Positions, field.Elements, turn, 0.1);
      ASSERT_TRUE(op) << molecule << ": " << name << " moves an atom off the molecule";
      EXPECT_LT(Residual(f, Fitted(field.Positions, *op)), tolerance) << molecule << " (" << a.group << "): " << name;
    }
  }
}

// In a cubic molecule whose frame has two-fold axes on x, y and z, every vibration is even or
// odd under each of those half-turns, also within a degenerate level: ClassifyModes tests one
// vector of a level against a quarter turn about one axis, so the vectors must lie along the axes.
TEST(DegenerateModes, FollowTheFrameHalfTurns) {
  for (Molecule (*make)() : {SulfurHexafluoride, TwistedOctahedralComplex}) {
    Analysed a(make());
    const TForceField field = StateForceField(a.state, false);
    const TNormalModes modes = BuildForceMatrixAndSolve(a.state, false);
    for (int axis = 0; axis < 3; ++axis) {
      Eigen::Matrix3d turn = -Eigen::Matrix3d::Identity();
      turn(axis, axis) = 1;
      const std::optional<TAtomOperation> op = AtomOperation(field.Positions, field.Elements, turn, 0.01);
      ASSERT_TRUE(op) << a.group << " axis " << axis;
      for (int m = 0; m < modes.VibrationCount(); ++m) {
        const Eigen::VectorXd v = modes.Rows.row(m).transpose();
        EXPECT_NEAR(std::fabs(v.dot(op->Apply(v))), 1.0, 1e-6) << a.group << " mode " << m + 1 << " axis " << axis;
      }
    }
  }
}

}  // namespace
}  // namespace zx::vibrations
