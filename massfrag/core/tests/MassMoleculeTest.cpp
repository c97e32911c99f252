/*
 * Checks how a structure text becomes a weighed molecule ready for fragmentation, and what is left
 * behind when that fails. Each test builds a small molecule, runs it through PrepareMassMolecule
 * by way of the Prepare helper, and then inspects the model, the mass arrays, the possibly
 * repaired text and the window calls held together in one Prepared. Message boxes and save dialogs
 * are caught by ScriptedMessages, which is created before the call. The last tests start one step
 * earlier, with ReadStructureFile reading from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestMolecules.h"
#include "massfrag/MassMolecule.h"
#include "platform/ScriptedMessages.h"

namespace zx::massfrag {
namespace {

using test::Atom;
using test::Bond;
using test::Isotopes;
using test::Molecule;

// Records the running weight labels.
class Window : public IMassWindow {
 public:
  // One label per ShowWeight call, in call order, so a test can check the running sum atom by
  // atom.
  std::vector<std::string> weights;
  int resets = 0;
  void ShowWeight(const std::string& label) override { weights.push_back(label); }
  void ResetViewer() override { ++resets; }
};

// Keeps everything the preparation reads or fills in one place, so that a test can still look at
// each part after the call, also after a refusal.
struct Prepared {
  bool ok = false;
  kit::TMoleculeModel model;
  MassModel mass;
  kit::MoleculeText text;
  kit::ModelBuildContext context;
  Window window;
};

// Works on a copy of the text, so a repair shows up in p.text and not in the caller's molecule.
// The time stamp is fixed to keep the result independent of the clock. The one source name serves
// as both file name and source, and is what messages and the save dialog are expected to show.
void Prepare(Prepared& p, const kit::MoleculeText& text, const kit::ElementTable& table = Isotopes(),
             const std::string& source = "test.mol", bool converted = false) {
  p.text = text;
  p.context.fileName = p.context.source = source;
  p.context.convertedInput = converted;
  p.context.stamp = "01/01/2026 12:00:00";
  p.ok = PrepareMassMolecule(p.model, p.mass, p.text, table, p.context, p.window);
}

// The shipped table with the masses of H and O set (columns 24-33 of lines 1 and 8).
kit::ElementTable WaterTable() {
  kit::ElementTable t = Isotopes();
  // Element Z sits at index Z - 1. The line is padded to 34 characters first, because replace()
  // throws if position 23 lies past the end. Each field is exactly 10 characters wide, so the
  // columns after it stay where they are.
  auto setMass = [&](int z, const char* field) {
    std::string& line = t.lines()[static_cast<std::size_t>(z - 1)];
    line.resize(std::max<std::size_t>(line.size(), 34), ' ');
    line.replace(23, 10, field);
  };
  setMass(1, "    1.0079");
  setMass(8, "   15.9994");
  return t;
}

// Bonds are given as first atom, second atom and bond code, with atoms counted from 1. An empty
// message list means the molecule has to pass without a warning.
struct WarningCase {
  const char* name;
  std::vector<Atom> atoms;
  std::vector<Bond> bonds;
  std::vector<std::string> messages;
};

class ValenceTest : public ::testing::TestWithParam<WarningCase> {};

// The warnings have to appear twice, in the same order: recorded in the context and shown as
// boxes. They do not stop the preparation, so ok is still true.
TEST_P(ValenceTest, WarnsAsTheTableSays) {
  ScriptedMessages boxes;
  const WarningCase& c = GetParam();
  Prepared p;
  Prepare(p, Molecule(c.atoms, c.bonds));
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.context.messages, c.messages);
  EXPECT_EQ(boxes.texts(), c.messages);
}

// In LoneNa neither atom has a bond, yet only Na is reported. The case names become part of the
// test names, so they may hold only letters, digits and underscores and must differ from each
// other.
INSTANTIATE_TEST_SUITE_P(
    Molecules, ValenceTest,
    ::testing::Values(
        WarningCase{"LiO", {{"Li", 0, 0, 0}, {"O", 1.6, 0, 0}}, {{1, 2, 1}}, {}},
        WarningCase{"LoneNa", {{"Na", 0, 0, 0}, {"Cl", 3, 0, 0}}, {}, {"Valence at Na is not right",
                                                                      }},
        // Atom 1 has three neighbours; the others keep normal valences: one warning only.
        WarningCase{"HWithThreeNeighbours",
                    {{"H", 0, 0, 0}, {"C", 1.1, 0, 0}, {"C", -0.5, 0.9, 0}, {"C", -0.5, -0.9, 0.2},
                     {"H", 2.1, 0, 0}},
                    {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {2, 5, 1}},
                    {"Valence at H is not right"}},
        WarningCase{"MgWithOneBond", {{"Mg", 0, 0, 0}, {"Cl", 2.2, 0, 0}}, {{1, 2, 1}},
                    {"Valence at Mg is not right"}},
        WarningCase{"BrWithTwoBonds", {{"Br", 0, 0, 0}, {"C", 1.9, 0, 0}, {"C", -1.9, 0.3, 0}},
                    {{1, 2, 1}, {1, 3, 1}},
                    {"Valence at Br is not right"}}),
    [](const ::testing::TestParamInfo<WarningCase>& c) { return std::string(c.param.name); });

TEST(PrepareMassMolecule, WeighsWaterWithTheRunningLabel) {
  ScriptedMessages boxes;
  Prepared p;
  Prepare(p, Molecule({{"H", 0.76, 0.59, 0}, {"H", -0.76, 0.59, 0}, {"O", 0, 0, 0}},
                      {{1, 3, 1}, {2, 3, 1}}),
          WaterTable());
  ASSERT_TRUE(p.ok);
  // 1.0079 + 1.0079 + 15.9994 = 18.0152. The label is refreshed after each atom, in the order H,
  // H, O of the input.
  EXPECT_NEAR(p.mass.MolecularWeight, 18.0152, 1e-9);
  EXPECT_EQ(p.window.weights, (std::vector<std::string>{"Molecular weight: 1.0079",
                                                         "Molecular weight: 2.0158",
                                                         "Molecular weight: 18.0152"}));
  // Atoms are numbered from 1, so three atoms take slots 1 to 3 of five; the first and last slots
  // are spare and hold 0.
  EXPECT_EQ(p.mass.AtomElement, (std::vector<std::uint8_t>{0, 1, 1, 8, 0}));
  EXPECT_EQ(p.mass.FragmentAtom, (std::vector<std::uint8_t>{1, 1, 1, 1, 1}));
  EXPECT_EQ(p.mass.CleavableBond.size(), 4u);
  EXPECT_TRUE(boxes.texts().empty());
}

TEST(PrepareMassMolecule, RepairsAPairListedTwiceAndOffersTheSave) {
  ScriptedMessages boxes;
  Prepared p;
  Prepare(p, Molecule({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"C", 2.2, 1.3, 0}, {"O", 3.6, 1.3, 0},
                       {"C", 1.4, 2.5, 0}},
                      {{1, 2, 1}, {2, 3, 1}, {3, 5, 1}, {3, 4, 2}, {3, 5, 1}}));
  ASSERT_TRUE(p.ok);
  // The pair 3-5 is listed twice among five bonds. Model and text must both come down to four, or
  // the saved file would disagree with what is loaded.
  EXPECT_EQ(p.model.BondCount, 4);
  EXPECT_EQ(p.text.BondCount(), 4);
  int pairs = 0;
  for (int k = 1; k <= p.text.BondCount(); ++k) {
    const kit::BondRecord b = p.text.Bond(k);
    pairs += (b.first == 3 && b.second == 5) ? 1 : 0;
  }
  EXPECT_EQ(pairs, 1);
  // Line() counts from 0: 4 lines up to the counts line, 5 atoms and 4 bonds put the end mark at
  // index 13. Had the repeated bond line only been blanked, the mark would still be at 14.
  EXPECT_EQ(p.text.Line(5 + 4 + 4), "M  END");
  // A repaired text differs from the file on disk, so the user is offered one save under the
  // current name.
  ASSERT_EQ(boxes.dialogs().size(), 1u);
  EXPECT_EQ(boxes.dialogs()[0].title, "File Save As");
  EXPECT_EQ(boxes.dialogs()[0].fileName, "test.mol");
}

TEST(PrepareMassMolecule, RingAndHiddenCodesLeaveThePairUnbonded) {
  ScriptedMessages boxes;
  Prepared p;
  Prepare(p, Molecule({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"C", 2.2, 1.3, 0}},
                      {{1, 2, 8}, {2, 3, 9}, {1, 2, 1}}));
  ASSERT_TRUE(p.ok);
  // Codes 8 and 9 do not bond; the same pair 1-2 then takes the drawing code without a repair.
  EXPECT_EQ(p.model.Bond(2, 3), 0);
  EXPECT_EQ(p.model.Bond(1, 2), 1);
  // The text keeps its three bond lines: without a repair nothing is rewritten and no save is
  // offered.
  EXPECT_EQ(p.text.BondCount(), 3);
  EXPECT_TRUE(boxes.dialogs().empty());
}

TEST(PrepareMassMolecule, RefusesABondToAnAtomOutOfRange) {
  ScriptedMessages boxes;
  Prepared p;
  // The second bond points to atom 7 of a molecule with two atoms.
  Prepare(p, Molecule({{"C", 0, 0, 0}, {"O", 1.2, 0, 0}}, {{1, 2, 2}, {2, 7, 1}}), Isotopes(),
          "bad.mol");
  EXPECT_FALSE(p.ok);
  EXPECT_FALSE(p.model.ModelBuilt && !p.model.AtomicNumber.empty());
  // A refusal has to leave an empty molecule, not the part read before the bad bond, and the
  // viewer must be reset at least once to match.
  EXPECT_EQ(p.model.AtomCount, 0);
  EXPECT_TRUE(p.mass.AtomElement.empty());
  EXPECT_GE(p.window.resets, 1);
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_NE(boxes.texts()[0].find("bad.mol"), std::string::npos) << boxes.texts()[0];
  EXPECT_NE(boxes.texts()[0].find("line 8"), std::string::npos) << boxes.texts()[0];
}

TEST(PrepareMassMolecule, AFailedRoundTripLeavesNoMolecule) {
  ScriptedMessages boxes;
  Prepared p;
  // Two atoms on one point: the internal coordinates cannot be turned back.
  Prepare(p, Molecule({{"O", 0, 0.4, 0}, {"O", 0, 0.4, 0}, {"H", -0.77, -0.19, 0}},
                      {{1, 2, 1}, {1, 3, 1}}));
  EXPECT_FALSE(p.ok);
  // The conversion fails after atoms and bonds have been read, so the counts must go back to 0 and
  // the mass arrays must be emptied.
  EXPECT_EQ(p.model.AtomCount, 0);
  EXPECT_EQ(p.model.BondCount, 0);
  EXPECT_TRUE(p.mass.AtomElement.empty());
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error in conversion from internal to Cartesian coordinates"});
}

TEST(PrepareMassMolecule, RefusesCountsThatAreNoNumbers) {
  ScriptedMessages boxes;
  kit::MoleculeText text = Molecule({{"C", 0, 0, 0}, {"O", 1.2, 0, 0}}, {{1, 2, 2}});
  // Overwrites the first two characters, which belong to the three-column atom count of a molfile.
  // The replacement is just as long, so the other fields keep their columns and only this number
  // is unreadable.
  text.SetLine(3, " x" + std::string(text.Line(3)).substr(2));
  Prepared p;
  Prepare(p, text, Isotopes(), "counts.mol");
  EXPECT_FALSE(p.ok);
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_NE(boxes.texts()[0].find("counts.mol"), std::string::npos) << boxes.texts()[0];
}

TEST(ReadStructureFile, ConvertsAnXyzFileAndProposesItAsMol) {
  ScriptedMessages boxes;
  const std::string xyz = std::string(ZX_SOURCE_ROOT) + "/install/Data/3ROdur/caffeine.xyz";
  const StructureRead r = ReadStructureFile(xyz, Isotopes());
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(r.converted);
  EXPECT_EQ(r.fileName.substr(r.fileName.size() - 4), ".mol");
  Prepared p;
  // The converted flag is handed on to the context. The bonds need no repair for the save to be
  // offered: the new .mol text exists only in memory so far.
  Prepare(p, r.text, Isotopes(), r.fileName, r.converted);
  ASSERT_TRUE(p.ok);
  // Cancelled: the molecule stays loaded.
  ASSERT_EQ(boxes.dialogs().size(), 1u);
  EXPECT_EQ(boxes.dialogs()[0].fileName, r.fileName);
  // Caffeine, C8H10N4O2, has 8 + 10 + 4 + 2 = 24 atoms.
  EXPECT_EQ(p.model.AtomCount, 24);
}

TEST(ReadStructureFile, RefusesOtherExtensions) {
  const std::string path = std::string(ZX_TEST_TMP) + "/molecule.txt";
  // The temporary stream closes at the end of this statement, so the content is written out before
  // the read below.
  std::ofstream(path) << "x\n";
  const StructureRead r = ReadStructureFile(path, Isotopes());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Not acceptable format");
}

}  // namespace
}  // namespace zx::massfrag
