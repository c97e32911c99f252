#include <gtest/gtest.h>

#include "ReaderTestUtil.h"
#include "platform/ScriptedMessages.h"

using namespace zx::kit;
using namespace zx::kit::test;

namespace {
ReadResult Pdb(const std::string& name) { return ReadPdbText(Data(name), ViewerTable(), Context(name)); }
}  // namespace

TEST(PdbReader, EthanolFromConect) {
  const ReadResult r = Pdb("ethanol_conect.pdb");
  ASSERT_TRUE(r.ok) << r.message;
  const MoleculeText& t = r.text;
  EXPECT_EQ(r.saveName, "ethanol_conect.mol");
  EXPECT_EQ(t.Line(1), std::string("  Zelvix ") + kStamp + "   ethanol with CONECT records");
  EXPECT_EQ(t.Line(3), "  9  8  0  0  0  0  0  0  0  0  1 V2000");
  EXPECT_EQ(t.Line(4), "    -0.748    -0.015     0.024 C   0  0  0  0  0  0  0  0  0  0  0  0");
  EXPECT_EQ(Symbols(t), (std::vector<std::string>{"C ", "C ", "O ", "H ", "H ", "H ", "H ", "H ", "H "}));
  EXPECT_EQ(BondList(t), (std::vector<std::string>{"2-1:1", "4-1:1", "5-1:1", "6-1:1", "3-2:1", "7-2:1", "8-2:1", "9-3:1"}));
  EXPECT_EQ(t.Line(13), "  2  1  1  0  0  0  0");
  EXPECT_EQ(t.lines()[t.lines().size() - 2], "M  END");
  EXPECT_EQ(CheckMoleculeText(t), "");
}

TEST(PdbReader, ConectForTwoAtomsOnly) {
  const ReadResult r = Pdb("partial_conect.pdb");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(BondList(r.text), (std::vector<std::string>{"2-1:1"}));
}

TEST(PdbReader, ProteinFragmentByDistances) {
  const ReadResult r = Pdb("glyala_noconect.pdb");
  ASSERT_TRUE(r.ok) << r.message;
  const MoleculeText& t = r.text;
  EXPECT_EQ(t.Line(1), std::string("  Zelvix ") + kStamp + "   GLY-ALA DIPEPTIDE FRAGMENT");
  ASSERT_EQ(t.AtomCount(), 16);
  // Alpha carbons (CA from column 14) are carbon, the calcium ion (CA from column 13) is Ca.
  EXPECT_EQ(t.AtomSymbol(2), "C ");
  EXPECT_EQ(t.AtomSymbol(9), "C ");
  EXPECT_EQ(t.AtomSymbol(15), "Ca");
  EXPECT_EQ(t.AtomSymbol(6), "H ");
  // In atom order: each heavy atom to its later heavy neighbours, each hydrogen (when its
  // turn comes) to its nearest heavy atom; the ion and the water stay unbonded.
  EXPECT_EQ(BondList(t), (std::vector<std::string>{"2-1:1", "3-2:1", "4-3:1", "8-3:1", "5-1:1", "6-2:1",
                                                   "7-2:1", "9-8:1", "10-9:1", "11-9:1", "12-11:1", "13-8:1",
                                                   "14-9:1"}));
  EXPECT_EQ(CheckMoleculeText(t), "");
}

TEST(PdbReader, HydrogenWithoutHeavyAtomGetsNoBond) {
  const ReadResult r = Pdb("hydrogen_only.pdb");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.text.BondCount(), 0);
}

TEST(PdbReader, HydrogenBondsToTheNearestHeavyAtomHoweverFar) {
  const std::string text =
      "HETATM    1  C   UNK A   1       0.000   0.000   0.000  1.00  0.00           C\n"
      "HETATM    2  H   UNK A   1      25.000   0.000   0.000  1.00  0.00           H\n";
  const ReadResult r = ReadPdbText(text, ViewerTable(), Context("far.pdb"));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(BondList(r.text), (std::vector<std::string>{"2-1:1"}));
}

TEST(PdbReader, DistanceTolerances) {
  auto two = [](const char* e1, const char* e2, double d) {
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "ATOM      1  %-2s  UNK A   1       0.000   0.000   0.000  1.00  0.00\n"
                  "ATOM      2  %-2s  UNK A   1    %8.3f   0.000   0.000  1.00  0.00\n",
                  e1, e2, d);
    const ReadResult r = ReadPdbText(buf, ViewerTable(), Context("two.pdb"));
    EXPECT_TRUE(r.ok) << r.message;
    return r.text.BondCount();
  };
  EXPECT_EQ(two("C", "C", 1.54), 1);
  EXPECT_EQ(two("C", "C", 1.80), 0);
  EXPECT_EQ(two("S", "C", 2.10), 1);
}

TEST(PdbReader, SymbolRules) {
  auto sym = [](const char* name) {
    std::string line = "HETATM    1 " + std::string(name);
    line.resize(30, ' ');
    line += "   0.000   0.000   0.000";
    const ReadResult r = ReadPdbText(line, ViewerTable(), Context("s.pdb"));
    EXPECT_TRUE(r.ok) << r.message;
    return r.text.AtomSymbol(1);
  };
  EXPECT_EQ(sym("CL1 "), "Cl");
  EXPECT_EQ(sym(" CA "), "C ");
  EXPECT_EQ(sym("CA  "), "Ca");
  EXPECT_EQ(sym("HG  "), "Hg");
  EXPECT_EQ(sym("HX  "), "H ");
  EXPECT_EQ(sym("1HB "), "H ");
  EXPECT_EQ(sym(" O' "), "O ");
  EXPECT_EQ(sym("OS  "), "Os");
  EXPECT_EQ(sym("FE  "), "Fe");
  EXPECT_EQ(sym("NA  "), "Na");
  EXPECT_EQ(sym("NX  "), "N ");
}

TEST(PdbReader, Refusals) {
  {
    zx::ScriptedMessages boxes;
    std::string many;
    for (int i = 0; i < 1001; ++i) many += "ATOM      1  C   UNK A   1       0.000   0.000   0.000\n";
    const ReadResult r = ReadPdbText(many, ViewerTable(), Context("m.pdb", true));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Number of Atoms > 999");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Number of Atoms > 999");
    ASSERT_EQ(r.text.lines().size(), 4u);  // lines 0 to 3 only
    EXPECT_EQ(r.text.Line(3), "");
  }
  {
    const ReadResult r = ReadPdbText("HEADER x\nREMARK nothing\n", ViewerTable(), Context("d.pdb"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "No acceptable type of data");
  }
  {
    const ReadResult r = Pdb("damaged_coordinate.pdb");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "File damaged_coordinate.pdb, line 2: 'ab.cd' is not a valid floating point value");
  }
  {
    const ReadResult r = Pdb("damaged_conect.pdb");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "File damaged_conect.pdb, line 3: CONECT serial -15 is outside 0 to 99999");
  }
  {
    const ReadResult r = ReadPdbText("ATOM     -5  C   UNK A   1       0.000   0.000   0.000\n", ViewerTable(), Context("n.pdb"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("outside 0 to 99999"), std::string::npos);
  }
  {
    const ReadResult r = ReadPdbText("ATOM   abc  C   UNK A   1       0.000   0.000   0.000\n", ViewerTable(), Context("n.pdb"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("line 1: 'abc' is not a valid integer value"), std::string::npos);
  }
}

TEST(PdbReader, EverySerialOfTheFiveColumnsMaps) {
  const ReadResult one = Pdb("serial999.pdb");
  ASSERT_TRUE(one.ok) << one.message;
  EXPECT_EQ(one.text.AtomCount(), 1);
  // Serials 998, 999 and 99999, bonded by CONECT.
  const ReadResult r = Pdb("high_serials.pdb");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(Symbols(r.text), (std::vector<std::string>{"O ", "H ", "H "}));
  EXPECT_EQ(BondList(r.text), (std::vector<std::string>{"2-1:1", "3-1:1"}));
}

TEST(PdbReader, ElementColumnsDecideTheSymbol) {
  const ReadResult r = Pdb("element_columns.pdb");
  ASSERT_TRUE(r.ok) << r.message;
  // HG21, HG22 and HD11 are hydrogens by columns 77-78, CA calcium; without the columns (or
  // with no known symbol there) the atom name decides.
  EXPECT_EQ(Symbols(r.text), (std::vector<std::string>{"C ", "C ", "H ", "H ", "H ", "Ca", "Hg", "Hg"}));
}

TEST(PdbReader, ConectAbove999BondsIsRefused) {
  std::string text;
  char buf[200];
  for (int i = 1; i <= 900; ++i) {
    std::snprintf(buf, sizeof buf, "ATOM  %5d  C   UNK A   1    %8.3f   0.000   0.000\n", i, i * 1.5);
    text += buf;
  }
  // The first CONECT line gives 4 bonds, every further one 6: the line that starts at 994
  // bonds (below the 996 that stops the scan) ends at 1000.
  text += "CONECT    1    2    3    4    5\n";
  for (int a = 10; a < 180; ++a) {
    int p[6];
    for (int j = 0; j < 6; ++j) p[j] = 200 + (6 * a + j) % 690;
    std::snprintf(buf, sizeof buf, "CONECT%5d%5d%5d%5d%5d%5d%5d\n", a, p[0], p[1], p[2], p[3], p[4], p[5]);
    text += buf;
  }
  const ReadResult r = ReadPdbText(text, ViewerTable(), Context("c.pdb"));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("more than 999 bonds"), std::string::npos) << r.message;
}

TEST(PdbReader, SharedSamples) {
  const auto files = Samples("pdb");
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) {
    const ReadResult r = ReadPdbFile(f.string(), ViewerTable(), kStamp);
    EXPECT_TRUE(r.ok) << f << ": " << r.message;
    EXPECT_EQ(CheckMoleculeText(r.text), "") << f;
  }
}

TEST(DistanceBonds, TheLimitTellsHowManyBondsWereLeftOut) {
  // 999 carbons 0.8 apart on a line: each is bonded to the next two, 1995 bonds in all.
  std::string pdb, xyz = "999\nrow\n";
  char buf[200];
  for (int i = 1; i <= 999; ++i) {
    std::snprintf(buf, sizeof buf, "ATOM  %5d  C   UNK A   1    %8.3f   0.000   0.000\n", i, i * 0.8);
    pdb += buf;
    std::snprintf(buf, sizeof buf, "C %.3f 0 0\n", i * 0.8);
    xyz += buf;
  }
  zx::ScriptedMessages boxes;
  const ReadResult results[] = {ReadPdbText(pdb, ViewerTable(), Context("row.pdb", true)),
                                ReadXyzText(xyz, ViewerTable(), Context("row.xyz", true))};
  const char* names[] = {"row.pdb", "row.xyz"};
  ASSERT_EQ(boxes.boxes().size(), 2u);
  for (int k = 0; k < 2; ++k) {
    const ReadResult& r = results[k];
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.text.BondCount(), 999);
    const std::string notice = std::string("File ") + names[k] +
                               ": a molecule holds at most 999 bonds; 996 more bonds found from "
                               "the distances were left out";
    EXPECT_EQ(r.notice, notice);
    EXPECT_EQ(boxes.boxes()[static_cast<std::size_t>(k)].text, notice);
    EXPECT_EQ(boxes.boxes()[static_cast<std::size_t>(k)].icon, zx::MsgIcon::Warning);
  }
  EXPECT_EQ(ReadPdbText(Data("glyala_noconect.pdb"), ViewerTable(), Context("g.pdb")).notice, "");
}
