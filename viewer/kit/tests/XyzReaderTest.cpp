/*
 * Tests the free-format XYZ reader from the text of a file to the finished molecule text. Known
 * molecules show how bonds are found from distances and how their codes become double, triple or
 * aromatic. Damaged input must give a result that is not ok, with a message naming the cause. One
 * test drives the bond order steps directly on a hand-made graph, and the last one counts bond
 * codes in the shared samples.
 */
#include <gtest/gtest.h>

#include "ReaderTestUtil.h"
#include "platform/ScriptedMessages.h"

using namespace zx::kit;
using namespace zx::kit::test;

namespace {
// Data files are read as text first, so the context name alone, without a directory, appears in
// messages and in the save name.
ReadResult Xyz(const std::string& name) { return ReadXyzText(Data(name), ViewerTable(), Context(name)); }
}  // namespace

TEST(XyzReader, Methane) {
  const ReadResult r = Xyz("methane.xyz");
  ASSERT_TRUE(r.ok) << r.message;
  const MoleculeText& t = r.text;
  EXPECT_EQ(r.saveName, "methane.mol");
  EXPECT_EQ(t.Line(1), std::string("  Zelvix ") + kStamp + " methane");
  EXPECT_EQ(t.Line(3), "  5  4  0  0  0  0  0  0  0  0  1 V2000");
  // The coordinate keeps the six decimals of its source; it is not rewritten to four.
  EXPECT_EQ(t.Line(4), "  0.000000  0.000000  0.000000 C   0  0  0  0  0  0  0  0  0  0  0  0");
  EXPECT_EQ(BondList(t), (std::vector<std::string>{"2-1:1", "3-1:1", "4-1:1", "5-1:1"}));
  EXPECT_EQ(t.Line(9), "  2  1  1  0  0  0  0");
  EXPECT_EQ(t.lines()[t.lines().size() - 2], "M  END");
  EXPECT_EQ(t.lines().back(), "");
  // An empty string means that the check found nothing to report.
  EXPECT_EQ(CheckMoleculeText(t), "");
}

TEST(XyzReader, FormaldehydeGetsItsDoubleBond) {
  const ReadResult r = Xyz("formaldehyde.xyz");
  ASSERT_TRUE(r.ok) << r.message;
  // XYZ files hold no bonds, so the code 2 between carbon and oxygen has to come from the
  // distances and the free valences.
  EXPECT_EQ(BondList(r.text), (std::vector<std::string>{"2-1:2", "3-1:1", "4-1:1"}));
}

TEST(XyzReader, AcetonitrileGetsItsTripleBond) {
  const ReadResult r = Xyz("acetonitrile.xyz");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(BondList(r.text), (std::vector<std::string>{"2-1:1", "3-2:3", "4-1:1", "5-1:1", "6-1:1"}));
}

TEST(XyzReader, BenzeneIsAromatic) {
  const ReadResult r = Xyz("benzene.xyz");
  ASSERT_TRUE(r.ok) << r.message;
  // The order matters: ring bonds come first, sorted by their lower atom, so the closing bond 6-1
  // stands second. The hydrogens follow.
  EXPECT_EQ(BondList(r.text),
            (std::vector<std::string>{"2-1:4", "6-1:4", "3-2:4", "4-3:4", "5-4:4", "6-5:4", "7-1:1", "8-2:1",
                                      "9-3:1", "10-4:1", "11-5:1", "12-6:1"}));
}

TEST(XyzReader, PyrroleIsAromatic) {
  const ReadResult r = Xyz("pyrrole.xyz");
  ASSERT_TRUE(r.ok) << r.message;
  // A five-membered ring with an N-H counts as aromatic too: all five ring bonds have code 4, and
  // the five hydrogens stay single.
  EXPECT_EQ(BondList(r.text), (std::vector<std::string>{"2-1:4", "5-1:4", "3-2:4", "4-3:4", "5-4:4", "6-1:1",
                                                        "7-2:1", "8-3:1", "9-4:1", "10-5:1"}));
}

TEST(XyzReader, NumberedLabelsDoNotShiftTheCoordinates) {
  const ReadResult r = Xyz("chloromethane_labels.xyz");
  ASSERT_TRUE(r.ok) << r.message;
  const MoleculeText& t = r.text;
  // Symbols fill two characters, so one-letter elements carry a blank.
  EXPECT_EQ(Symbols(t), (std::vector<std::string>{"C ", "Cl", "H ", "H ", "H "}));
  EXPECT_EQ(t.Line(5).substr(0, 30), "  0.000000  0.000000  1.781000");
  // The chlorine is bonded by the carbon's distance rule and by its own nearest rule; the
  // repetition is removed, and then "M  END" closes the text without an empty line.
  EXPECT_EQ(BondList(t), (std::vector<std::string>{"2-1:1", "3-1:1", "4-1:1", "5-1:1"}));
  EXPECT_EQ(t.lines().back(), "M  END");
  EXPECT_EQ(CheckMoleculeText(t), "");
}

TEST(XyzReader, ExponentFormCoordinates) {
  const ReadResult r = Xyz("exponent.xyz");
  ASSERT_TRUE(r.ok) << r.message;
  const MoleculeText& t = r.text;
  EXPECT_EQ(Symbols(t), (std::vector<std::string>{"O ", "H ", "H "}));
  // Numbers in exponent form are rewritten with four decimals in ten columns, unlike plain ones,
  // which keep their own digits.
  EXPECT_EQ(t.Line(4).substr(0, 30), "    0.0000    0.0000    0.1170");
  EXPECT_EQ(t.Line(5).substr(0, 30), "    0.0000    0.7570   -0.4680");
  EXPECT_EQ(t.Line(6).substr(0, 30), "    0.0000   -0.7570   -0.4680");
  EXPECT_EQ(BondList(t), (std::vector<std::string>{"2-1:1", "3-1:1"}));
  const ReadResult big = ReadXyzText("1\n\nC 1E30 0 0\n", ViewerTable(), Context("big.xyz"));
  EXPECT_FALSE(big.ok);
  // 1E30 written out would need far more than ten columns, so the file is refused and the number
  // is not cut.
  EXPECT_EQ(big.message, "File big.xyz, line 3: the coordinate 1E30 does not fit 10 columns");
}

TEST(XyzReader, CountLine) {
  const ElementTable& tab = ViewerTable();
  EXPECT_EQ(ReadXyzText(" 1 \nx\nC 0 0 0\n", tab, Context("a.xyz")).text.AtomCount(), 1);
  const ReadResult big = ReadXyzText("1234\n", tab, Context("big.xyz"));
  EXPECT_FALSE(big.ok);
  // The counts line has three columns for the number of atoms. A count of 1234 is an error here,
  // whereas the fixed-column reader takes its first three digits.
  EXPECT_EQ(big.message, "File big.xyz, line 1: more than 999 atoms (1234)");
  EXPECT_FALSE(ReadXyzText("three\n", tab, Context("a.xyz")).ok);
  EXPECT_FALSE(ReadXyzText("", tab, Context("a.xyz")).ok);
}

TEST(XyzReader, DamagedFiles) {
  zx::ScriptedMessages boxes;
  // This is the one call that asks for messages to be shown.
  const ReadResult shortFile = ReadXyzText(Data("damaged_short.xyz"), ViewerTable(), Context("damaged_short.xyz", true));
  EXPECT_FALSE(shortFile.ok);
  EXPECT_NE(shortFile.message.find("holds 2 atom lines, its count says 4"), std::string::npos) << shortFile.message;
  const ReadResult number = Xyz("damaged_number.xyz");
  EXPECT_FALSE(number.ok);
  EXPECT_EQ(number.message, "File damaged_number.xyz, line 4: '-0.46.92' is not a valid floating point value");
  // A first field without a letter can't name an element.
  const ReadResult nosym = ReadXyzText("1\n\n  12345678 0 0 0\n", ViewerTable(), Context("n.xyz"));
  EXPECT_FALSE(nosym.ok);
  EXPECT_NE(nosym.message.find("line 3: no element symbol"), std::string::npos);
  EXPECT_FALSE(ReadXyzText("1\n\nC 0 0\n", ViewerTable(), Context("n.xyz")).ok);
  // The failures with showing switched off still return their text but open no box, so a single
  // box is expected in the end.
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST(XyzReader, BlankValenceDigitIsAConversionErrorWithAMessage) {
  // A copy, because ViewerTable returns one table that all tests share.
  ElementTable t = ViewerTable();
  // Column 34 holds the valence digit. Cutting the line to 33 characters leaves that column empty,
  // and the failure must come back as a result, not escape as an exception.
  t.lines()[6].resize(33);  // carbon without column 34
  const ReadResult r = ReadXyzText(Data("methane.xyz"), t, Context("methane.xyz"));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("element table"), std::string::npos) << r.message;
}

TEST(XyzReader, OverbondedAtomsDoNotWrapTheirFreeValence) {
  // Five carbons round a central carbon (more bonds than its digit 4) and a terminal oxygen.
  const std::string text =
      "7\ncrowded\nC 0 0 0\nC 1.5 0 0\nC -1.5 0 0\nC 0 1.5 0\nC 0 -1.5 0\nC 0 0 1.5\nO 0 0 -1.2\n";
  // Six neighbours against a valence of 4 leave 4 - 6 = -2. In an unsigned count that would turn
  // into a large free valence and raise bond codes without end.
  const ReadResult r = ReadXyzText(text, ViewerTable(), Context("c.xyz"));
  ASSERT_TRUE(r.ok) << r.message;
  for (int k = 1; k <= r.text.BondCount(); ++k) {
    const int code = r.text.Bond(k).code;
    EXPECT_TRUE(code >= 1 && code <= 4) << code;
  }
}

TEST(XyzReader, SharedSamples) {
  const auto files = Samples("xyz");
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) {
    const ReadResult r = ReadXyzFile(f.string(), ViewerTable(), kStamp);
    EXPECT_TRUE(r.ok) << f << ": " << r.message;
    // Being accepted is not enough: the written text must also pass the format check.
    EXPECT_EQ(CheckMoleculeText(r.text), "") << f;
  }
}

TEST(BondOrders, FreeValenceStepAndRings) {
  // A bare six-ring with free valence 1 on every atom becomes code 4.
  BondGraph g;
  g.n = 6;
  // Atoms are numbered from 1 and index 0 is unused, so six atoms need at least seven entries;
  // eight leave one spare.
  g.code.assign(8 * 8, 0);
  g.freeValence.assign(8, 1);
  for (int i = 1; i <= 6; ++i) {
    // The remainder closes the ring: 1 goes to 2, and 6 goes back to 1.
    const int j = i % 6 + 1;
    // Both directions are set because the graph stores a bond twice.
    g.at(i, j) = g.at(j, i) = 1;
  }
  FreeValenceStep(g);
  // The first step must leave the ring bonds single, or there would be no free valences left for
  // the aromatic step, which then uses them up.
  EXPECT_EQ(g.at(1, 2), 1);
  MarkAromaticRingBonds(g);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(g.at(i, i % 6 + 1), 4);
    EXPECT_EQ(g.freeValence[static_cast<std::size_t>(i)], 0);
  }
}

TEST(XyzReader, SharedSampleBondCodes) {
  const auto files = Samples("xyz");
  ASSERT_FALSE(files.empty());
  struct Want {
    const char* name;
    // The numbers are bonds per code 1 to 4. Naphthalene has 8 C-H bonds and 11 ring bonds;
    // cubane's 12 C-C and 8 C-H bonds all stay single, although its carbons form rings.
    int single, dbl, triple, resonance;
  } wants[] = {{"benzene.xyz", 6, 0, 0, 6},       {"naphthalene.xyz", 8, 0, 0, 11},
               {"pyridine.xyz", 5, 0, 0, 6},      {"thiophene.xyz", 4, 0, 0, 5},
               {"hydrogen_cyanide.xyz", 1, 0, 1, 0}, {"carbon_dioxide.xyz", 0, 2, 0, 0},
               {"acetic_acid.xyz", 6, 1, 0, 0},   {"cubane.xyz", 20, 0, 0, 0}};
  for (const auto& w : wants) {
    const auto it = std::find_if(files.begin(), files.end(), [&](const auto& p) { return p.filename() == w.name; });
    // A sample that is not in the directory is skipped, so the test covers the molecules that are
    // present.
    if (it == files.end()) continue;
    const ReadResult r = ReadXyzFile(it->string(), ViewerTable(), kStamp);
    ASSERT_TRUE(r.ok) << r.message;
    int counts[5] = {};
    for (int k = 1; k <= r.text.BondCount(); ++k) {
      const int c = r.text.Bond(k).code;
      // This guards the array index on the next line as well as the code itself.
      ASSERT_TRUE(c >= 1 && c <= 4);
      ++counts[c];
    }
    EXPECT_EQ(counts[1], w.single) << w.name;
    EXPECT_EQ(counts[2], w.dbl) << w.name;
    EXPECT_EQ(counts[3], w.triple) << w.name;
    EXPECT_EQ(counts[4], w.resonance) << w.name;
  }
}
