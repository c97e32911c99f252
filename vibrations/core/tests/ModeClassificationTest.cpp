/*
 * Tests how normal modes get their symmetry species and their IR and Raman entries from a
 * character table. TableSpec describes a small table, Cells lays it out in the grid the classifier
 * reads, and Classified solves a molecule's modes and classifies them against it. The other tests
 * take the pieces separately: reading characters, measuring angles, testing operations, evaluating
 * operation codes and mapping atoms under rotations. Rows of modes count from 0 here, with
 * vibrations first, then rotations, then translations.
 */
#include "vibrations/ModeClassification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "ModesTestUtil.h"

namespace zx::vibrations {
namespace {

using modes_test::Atom;
using modes_test::Molecule;

// A character table written by a test: one row per representation.
struct Rep {
  std::string name;
  std::vector<std::string> characters;  // one per class
  // These four texts are copied to columns n + 1 to n + 4 of the representation's row; empty means
  // no entry.
  std::string translation, rotation, ir, raman;
};
// The table must be square: Cells uses the number of representations for the columns too, so
// classes, codes and each list of characters need at least that many items.
struct TableSpec {
  std::vector<std::string> classes;
  std::vector<std::string> codes;  // one per class, the first "1" (or its number)
  std::vector<Rep> reps;
  std::vector<std::string> extraCodes;  // row n + 1 beyond the classes
};

TCharacterTable Cells(const TableSpec& t) {
  TCharacterTable cells;
  // Column first, then row. For the four species of C2v, the code "313" of the third class goes to
  // cell (3, 5), one row below the last representation.
  auto cell = [&](int c, int r) -> std::string& { return cells.Cell(c, r); };
  const int n = static_cast<int>(t.reps.size());
  // The number of representations is the key to the whole layout, and a blank here means there is
  // no table, as NoTableLeavesBlankMarks relies on.
  cell(0, 0) = std::to_string(n);
  for (int c = 1; c <= n; ++c) {
    cell(c, 0) = t.classes[static_cast<std::size_t>(c - 1)];
    cell(c, n + 1) = t.codes[static_cast<std::size_t>(c - 1)];
  }
  // These begin right after the class codes: with two representations, six extra codes fill
  // columns 3 to 8 of row 3. The translation and rotation texts use the same columns but stay in
  // rows 1 to n.
  for (std::size_t k = 0; k < t.extraCodes.size(); ++k)
    cell(n + 1 + static_cast<int>(k), n + 1) = t.extraCodes[k];
  for (int r = 1; r <= n; ++r) {
    const Rep& rep = t.reps[static_cast<std::size_t>(r - 1)];
    cell(0, r) = rep.name;
    for (int c = 1; c <= n; ++c) cell(c, r) = rep.characters[static_cast<std::size_t>(c - 1)];
    cell(n + 1, r) = rep.translation;
    cell(n + 2, r) = rep.rotation;
    cell(n + 3, r) = rep.ir;
    cell(n + 4, r) = rep.raman;
  }
  return cells;
}

TableSpec C2vTable() {
  return {{"E", "C2", "sv(xz)", "sv(yz)"},
          {"1", "223", "313", "323"},
          {{"A1", {"1", "1", "1", "1"}, "z", "", "z", "x^2, y^2, z^2"},
           {"A2", {"1", "1", "-1", "-1"}, "", "Rz", "", "xy"},
           {"B1", {"1", "-1", "1", "-1"}, "x", "Ry", "x", "xz"},
           {"B2", {"1", "-1", "-1", "1"}, "y", "Rx", "y", "yz"}}, {}};
}

// The species E has character 2 under the identity, so its modes come in pairs.
TableSpec C3vTable() {
  return {{"E", "C3", "sv"},
          {"1", "233", "360033#"},
          {{"A1", {"1", "1", "1"}, "z", "", "z", "z^2,x^2+y^2"},
           {"A2", {"1", "1", "-1"}, "", "Rz", "", ""},
           {"E", {"2", "-1", "0"}, "x,y", "Rx,Ry", "x,y", "xz,yz,x^2-y^2,xy"}}, {}};
}

// Builds everything in its constructor, in the order the classifier needs: table, symmetry
// elements, input, solved modes, labels. The input holds pointers to this object's own cells and
// symmetry, so a copy would still point into the object it was copied from.
struct Classified {
  TCharacterTable cells;
  analysis::TSymmetryElements symmetry;
  TClassifierInput input;
  TNormalModes modes;
  Classified(const Molecule& m, const TableSpec& table, analysis::PointGroupTexts group,
             void (*elements)(analysis::TSymmetryElements&) = nullptr)
      : cells(Cells(table)) {
    if (elements != nullptr) elements(symmetry);
    const TForceField field = m.Field();
    // Elements and positions come from the same field as the modes, which keeps the atom order
    // identical in all three.
    input.Elements = field.Elements;
    input.RestPositions = field.Positions;
    input.Table = &cells;
    input.Symmetry = &symmetry;
    input.PointGroup = std::move(group);
    modes = BuildForceMatrixAndSolve(field, m.linear);
    ClassifyModes(input, modes);
  }
  // Counts only the leading vibration rows, so for water it sees 3 of the 9 modes and leaves out
  // rotations and translations.
  std::map<std::string, int> VibrationSpecies() const {
    std::map<std::string, int> count;
    for (int m = 0; m < modes.VibrationCount(); ++m) ++count[modes.ModeLabel[static_cast<std::size_t>(m)]];
    return count;
  }
  const std::string& Label(int m) const { return modes.ModeLabel[static_cast<std::size_t>(m)]; }
  const std::string& Ir(int m) const { return modes.IrActivity[static_cast<std::size_t>(m)]; }
  const std::string& Raman(int m) const { return modes.RamanActivity[static_cast<std::size_t>(m)]; }
};

// Whole numbers come back unchanged, while cosines are scaled by 10000. The cosine is rounded
// before it is doubled: cos(6Pi/7) = -0.90097 becomes -9010 and then -18020, where rounding the
// product would give -18019. Forms with a square root or an exponential give 0, the same as a real
// zero.
TEST(EvaluateCharacter, TheTableForms) {
  const std::pair<const char*, int> cases[] = {
      {"2cos(2Pi/5)", 6180},   {"-2cos(2Pi/5)", -6180},  {"-2cos(4Pi/5)", 16180},
      {"2cos(6Pi/7)", -18020}, {"2cos(2Pi/8)", 14142},   {"(1+sqrt(5))/2", 0},
      {"-(1-sqrt(5))/2", 0},   {"exp(i.2Pi/3)", 0},      {"-exp(i.2Pi/3)*", 0},
      {"-1", -1},              {"0", 0},                 {"3", 3},
      {"-5", -5},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(EvaluateCharacter(text), value) << text;
}

TEST(CharacterNumber, RealValuesOfTheTableForms) {
  // The cosines of the fifth turn are tied to this number: 2cos(2Pi/5) = 0.618 = phi - 1 and
  // 2cos(4Pi/5) = -1.618 = -phi.
  const double phi = (1 + std::sqrt(5.0)) / 2;
  // No value is expected for complex characters, an empty text, an unclosed bracket and a division
  // by zero. A leading blank is accepted.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"(1+sqrt(5))/2", phi},          {"(1-sqrt(5))/2", 1 - phi},     {"-(1-sqrt(5))/2", phi - 1},
      {"-(1+sqrt(5))/2", -phi},        {"2cos(2Pi/5)", phi - 1},       {"-2cos(4Pi/5)", phi},
      {"2cos(6Pi/7)", 2 * std::cos(6 * M_PI / 7)}, {"-3", -3.0},      {" 5", 5.0},
      {"exp(i.2Pi/3)", std::nullopt}, {"-exp(i.2Pi/3)*", std::nullopt}, {"", std::nullopt},
      {"(1+sqrt(5)/2", std::nullopt},  {"2cos(2Pi/0)", std::nullopt},
  };
  for (const auto& [text, value] : cases) {
    const std::optional<double> got = CharacterNumber(text);
    // Stops at a mismatch, because the line below dereferences both values once the expected one
    // is present.
    ASSERT_EQ(got.has_value(), value.has_value()) << text;
    if (value) {
      EXPECT_NEAR(*got, *value, 1e-12) << text;
    }
  }
}

TEST(PlanarAngle, DegreesAndDegenerateVectors) {
  struct Case {
    double u1, u2, w1, w2, degrees;
  };
  // The last two cases have a vector of zero or nearly zero length, which gives 179.99 instead of
  // an angle: (0.002, 0.002) would otherwise be at 45 degrees to (1, 0).
  const Case cases[] = {
      {1, 0, 0, 1, 90},  {1, 0, 2, 0, 0},     {1, 0, -3, 0, 180}, {1, 1, 1, 0, 45},
      {0, 0, 1, 0, 179.99}, {1, 0, 0.002, 0.002, 179.99},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PlanarAngle(c.u1, c.u2, c.w1, c.w2), c.degrees, 1e-9) << c.u1 << " " << c.u2;
}

TEST(TestOperation, SquaredDistanceBoundIsOneTenth) {
  // The mirror x -> -x of two atoms that miss each other's images by 2 x offset.
  for (const auto& [offset, passes] : {std::pair{0.155, true}, std::pair{0.16, false}}) {
    // At offset 0.155 the atom at 1.155 is mirrored to -1.155, 0.31 away from its partner at
    // -0.845; squared that is 0.0961 and passes. At 0.16 the gap is 0.32, squared 0.1024, and
    // fails.
    const std::vector<kit::Point3> atoms = {{1 + offset, 0, 0}, {-1 + offset, 0, 0}};
    EXPECT_EQ(TestOperation(atoms, {1, 1}, kit::MakeMirrorYZ(), kit::TMatrix4::Identity(), false, false),
              passes)
        << offset;
  }
  // Partners must be of the same element.
  EXPECT_FALSE(TestOperation({{1, 0, 0}, {-1, 0, 0}}, {1, 8}, kit::MakeMirrorYZ(),
                             kit::TMatrix4::Identity(), false, false));
}

// A square (or rectangle) of four atoms in the plane perpendicular to the main axis.
std::vector<kit::Point3> FourInPlane(double a, double b) {
  // The y coordinates are all 0, so y is the main axis here and the atoms lie on x and z.
  return {{a, 0, 0}, {-a, 0, 0}, {0, 0, b}, {0, 0, -b}};
}

TEST(OperationCodes, ValuesOnSquareAndRectangle) {
  struct Case {
    const char* code;
    int square, rectangle;
  };
  // Codes whose two columns differ are those that need the two in-plane axes to be alike; they
  // hold for the square and fail when one half-diagonal is 1.4 and the other 1.0.
  const Case cases[] = {
      {"1", 1, 1},         {"243#", 1, -1},    {"223@", 1, 1},      {"221", 1, 1},
      {"222", 1, 1},       {"231", -1, -1},    {"312", 1, 1},       {"340@", 1, 1},
      {"313", 1, 1},       {"323", 1, 1},      {"4@", 1, 1},        {"543#", 1, -1},
      {"533%", -1, -1},    {"544%", -1, -1},   {"557%", -1, -1},    {"29712", 1, 1},
      {"200022#", 1, 1},   {"200422#", 1, -1}, {"360033#", 0, 0},   {"360422#", 1, -1},
      {"370", 1, 1},       {"397@%", 1, 1},    {"398", 1, 1},       {"289#", 1, -1},
      {"299@", 1, 1},      {"229", 1, 1},      {"239", -1, -1},     {"549#", 0, 0},
      {"6", 7, 7},         {"7", 7, 7},
  };
  analysis::TSymmetryElements symmetry;
  // The lists count from 1, so slot 0 is left alone and the count is also the last index used.
  symmetry.C2Count = 2;
  symmetry.C2List[1] = {90, 0, 0};
  symmetry.C2List[2] = {0, 0, 0};
  symmetry.C3Count = 1;
  symmetry.C3List[1] = {90, 0, 0};
  TClassifierInput input;
  // All atoms are of one element, so a code can fail only because of the geometry.
  input.Elements = {9, 9, 9, 9};
  input.Symmetry = &symmetry;
  const TRotationMaps maps;
  for (const bool square : {true, false}) {
    input.RestPositions = FourInPlane(1.0, square ? 1.0 : 1.4);
    TNormalModes still;
    // Without any displacement the displaced atoms equal the rest positions, and the codes judge
    // the bare arrangement.
    still.Rows = Eigen::MatrixXd::Zero(12, 12);
    still.Eigenvalues.assign(12, 0.0);
    TModeTester tester(input, maps);
    std::vector<int> values(21, 0);
    const TCharacterTable cells;
    input.Table = &cells;
    tester.Evaluate(still, 0, values);  // no table: nothing evaluated, displaced atoms set
    // The 7 handed to CodeValue is what codes 6 and 7 are expected to give back.
    for (const Case& c : cases)
      EXPECT_EQ(tester.CodeValue(c.code, 7), square ? c.square : c.rectangle)
          << c.code << (square ? " square" : " rectangle");
  }
}

TEST(OperationCodes, FiveFoldEstimateAndItsUndefinedQuotient) {
  // A ring of five atoms moved along the axis as cos(2 pi h / 5): the E1-like pattern.
  std::vector<kit::Point3> ring;
  for (int h = 0; h < 5; ++h) ring.push_back({std::cos(2 * M_PI * h / 5), 0, std::sin(2 * M_PI * h / 5)});
  // The second pass adds an atom at the origin, which a turn about the axis leaves in place.
  for (const bool centre : {false, true}) {
    TClassifierInput input;
    input.RestPositions = ring;
    input.Elements.assign(5, 6);
    if (centre) {
      input.RestPositions.push_back({0, 0, 0});
      input.Elements.push_back(26);
    }
    const int n = static_cast<int>(input.RestPositions.size());
    TNormalModes mode;
    mode.Rows = Eigen::MatrixXd::Zero(3 * n, 3 * n);
    mode.Eigenvalues.assign(static_cast<std::size_t>(3 * n), 0.0);
    // Column 3h + 1 is the y component of atom h. In this pattern the mean of the two neighbours'
    // displacements is cos(72 degrees) = 0.3090 times the atom's own, whichever atom is taken, and
    // scaled by 10000 that is the 3090 expected below.
    for (int h = 0; h < 5; ++h) mode.Rows(0, 3 * h + 1) = 0.1 * std::cos(2 * M_PI * h / 5);
    const TRotationMaps maps = BuildRotationMaps(input.RestPositions, 5);
    TModeTester tester(input, maps);
    std::vector<int> values(21, 0);
    const TCharacterTable cells;
    input.Table = &cells;
    tester.Evaluate(mode, 0, values);
    // With the centre atom its own component is 0: the mean is undefined and the value stays 0.
    EXPECT_EQ(tester.CodeValue("253@", 1), centre ? 0 : 3090) << centre;
  }
}

TEST(RotationMaps, NearestAtomAfterTheTurn) {
  std::vector<kit::Point3> ring;
  for (int h = 0; h < 5; ++h) ring.push_back({std::cos(2 * M_PI * h / 5), 0, std::sin(2 * M_PI * h / 5)});
  const TRotationMaps maps = BuildRotationMaps(ring, 5);
  // Each map is a cyclic shift by one, the two in opposite senses.
  for (int h = 0; h < 5; ++h) {
    EXPECT_NE(maps.Minus[static_cast<std::size_t>(h)], h);
    // Plus undoing Minus for each atom also shows that no two atoms are sent to the same place.
    EXPECT_EQ(maps.Plus[static_cast<std::size_t>(maps.Minus[static_cast<std::size_t>(h)])], h);
  }
}

TEST(ClassifyModes, WaterInC2v) {
  const Classified c(modes_test::Water(), C2vTable(), {"C", "2", "v"});
  ASSERT_TRUE(c.modes.Classified);
  // Labels are padded with blanks to four characters, so comparisons must include them.
  EXPECT_EQ(c.VibrationSpecies(), (std::map<std::string, int>{{"A1  ", 2}, {"B2  ", 1}}));
  for (int m = 0; m < 3; ++m) {
    // The expected entries follow the label and not the row number, which keeps the test
    // independent of the order of the vibrations.
    const bool a1 = c.Label(m) == "A1  ";
    EXPECT_EQ(c.Ir(m), a1 ? "z" : "y") << m;
    EXPECT_EQ(c.Raman(m), a1 ? "x^2, y^2, z^2" : "yz") << m;
  }
  // Rotations Rx, Ry, Rz take their species and no entries; translations y, x, z theirs.
  const char* labels[] = {"B2  ", "B1  ", "A2  ", "B2  ", "B1  ", "A1  "};
  // Four blanks mean no activity, while an unlabelled mode has three blanks as its label.
  const char* ir[] = {"    ", "    ", "    ", "y", "x", "z"};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(c.Label(3 + k), labels[k]) << k;
    EXPECT_EQ(c.Ir(3 + k), ir[k]) << k;
  }
  // The translation along the main axis passes every test: the first row, A1, with its entries.
  EXPECT_EQ(c.Raman(8), "x^2, y^2, z^2");
}

TEST(ClassifyModes, PercentMarkNeverCausesAMismatch) {
  TableSpec table = C2vTable();
  // The three remaining classes still tell the species apart: A1 is 1 1 1, A2 is 1 1 -1, B1 is 1
  // -1 1 and B2 is 1 -1 -1.
  table.codes[3] = "323%";
  for (Rep& rep : table.reps) rep.characters[3] = "5";  // wrong everywhere, never compared
  const Classified c(modes_test::Water(), table, {"C", "2", "v"});
  EXPECT_EQ(c.VibrationSpecies(), (std::map<std::string, int>{{"A1  ", 2}, {"B2  ", 1}}));
}

TEST(ClassifyModes, AmmoniaInC3vWithTwoDimensionalSpecies) {
  const Classified c(modes_test::Ammonia(), C3vTable(), {"C", "3", "v"});
  // Four atoms have 3 * 4 - 6 = 6 vibrations: two of A1 and two pairs of E, each pair counted as
  // two rows.
  EXPECT_EQ(c.VibrationSpecies(), (std::map<std::string, int>{{"A1  ", 2}, {"E   ", 4}}));
  for (int m = 0; m < 6; ++m) EXPECT_EQ(c.Ir(m), c.Label(m) == "E   " ? "x,y" : "z") << m;
}

TEST(ClassifyModes, NoTableLeavesBlankMarks) {
  TableSpec table = C2vTable();
  TCharacterTable cells = Cells(table);
  // The rest of the table stays filled in, so the blank count alone must be enough to stop the
  // classification.
  cells.Cell(0, 0).clear();
  TClassifierInput input;
  const TForceField field = modes_test::Water().Field();
  input.Elements = field.Elements;
  input.RestPositions = field.Positions;
  input.Table = &cells;
  TNormalModes modes = BuildForceMatrixAndSolve(field, false);
  ClassifyModes(input, modes);
  EXPECT_FALSE(modes.Classified);
  for (int m = 0; m < 9; ++m) {
    EXPECT_EQ(modes.ModeLabel[static_cast<std::size_t>(m)], "   ");
    EXPECT_EQ(modes.IrActivity[static_cast<std::size_t>(m)], "    ");
  }
}

// Group-given labels: a table whose tests match nothing but the identity row "A".
TableSpec GivenLabels(std::vector<std::string> names, std::string identityCode) {
  TableSpec t;
  t.classes = {"E", "i"};
  // Two classes are fixed here, so callers have to pass exactly two names. The second character,
  // 9, is not a value that code 4 is expected to yield, which keeps the rows from matching.
  t.codes = {std::move(identityCode), "4"};
  for (const std::string& name : names)
    t.reps.push_back({name, {"1", "9"}, "", "", "ir " + name, "ra " + name});
  return t;
}

TEST(ClassifyModes, GroupGivenLabelsTakeTheirSpeciesEntries) {
  // Fallback species: cell (1, n + 1) = 3 names representation 2 for unlabelled vibrations.
  {
    // Water does not have this symmetry; the group texts and the table alone decide the label.
    const Classified c(modes_test::Water(), GivenLabels({"T1", "T2"}, "3"), {"T", "d"});
    for (int m = 0; m < 3; ++m) {
      EXPECT_EQ(c.Label(m), "T2  ") << m;
      EXPECT_EQ(c.Ir(m), "ir T2") << m;
      EXPECT_EQ(c.Raman(m), "ra T2") << m;
    }
  }
  // Oh: a vibration matched as T1g is shown as T2g, with T2g's entries.
  {
    TableSpec t = GivenLabels({"T1g", "T2g"}, "1");
    // Both changes are needed: code "1" yields 1 for any mode, and the character 1 makes the first
    // row agree with it. The second row keeps its 9 and stays out.
    t.reps[0].characters[1] = "1";
    t.codes[1] = "1";  // every mode matches T1g
    const Classified c(modes_test::Water(), t, {"O", "h"});
    for (int m = 0; m < 3; ++m) {
      EXPECT_EQ(c.Label(m), "T2g ") << m;
      EXPECT_EQ(c.Ir(m), "ir T2g") << m;
    }
    EXPECT_EQ(c.Label(3), "T1g ");  // rotations keep theirs
  }
  // D4d and D5d: fixed labels of the rotation and translation rows; rotations take no entries.
  {
    // The identity code is "1" here, so it names no fallback species and the labels checked below
    // come from the group.
    TableSpec t = GivenLabels({"E1", "E3"}, "1");
    const Classified c(modes_test::Water(), t, {"D", "4", "d"});
    EXPECT_EQ(c.Label(3), "E3  ");
    EXPECT_EQ(c.Label(4), "E3  ");
    EXPECT_EQ(c.Ir(3), "    ");
    // Rows 6 and 7 are the translations along y and x, which share one two-dimensional species.
    EXPECT_EQ(c.Label(6), "E1  ");
    EXPECT_EQ(c.Label(7), "E1  ");
    EXPECT_EQ(c.Ir(6), "ir E1");
    EXPECT_EQ(c.Raman(7), "ra E1");
  }
  {
    TableSpec t = GivenLabels({"E1g", "E1u"}, "1");
    const Classified c(modes_test::Water(), t, {"D", "5", "d"});
    EXPECT_EQ(c.Label(3), "E1g ");
    EXPECT_EQ(c.Ir(3), "    ");
    EXPECT_EQ(c.Label(6), "E1u ");
    EXPECT_EQ(c.Ir(7), "ir E1u");
  }
}

TEST(ClassifyModes, RotationAndTranslationSpeciesFromTheCodeRow) {
  TableSpec t = GivenLabels({"T1", "T2"}, "3");
  // The first three names belong to the rotations in rows 3 to 5, the last three to the
  // translations in rows 6 to 8. They win over the fallback species that the code "3" names for
  // vibrations.
  t.extraCodes = {"T1", "T1", "T1", "T2", "T2", "T2"};
  const Classified c(modes_test::Water(), t, {"T", "d"});
  for (int m = 3; m < 6; ++m) EXPECT_EQ(c.Label(m), "T1  ") << m;
  for (int m = 6; m < 9; ++m) EXPECT_EQ(c.Label(m), "T2  ") << m;
}

}  // namespace
}  // namespace zx::vibrations
