/*
 * Runs mol2 text through the reader and compares the molecule text it returns, from the header and
 * counts line down to atoms, bonds and end mark. Refused input must come back with ok false and a
 * message that says what is wrong and where. ReadMol2Text works on text in memory, while
 * ReadMol2File starts from a path; ScriptedMessages is set up before a read to collect the boxes
 * it shows.
 */
#include <gtest/gtest.h>

#include "ReaderTestUtil.h"
#include "platform/ScriptedMessages.h"

using namespace zx::kit;
using namespace zx::kit::test;

TEST(Mol2Reader, Benzene) {
  const ReadResult r = ReadMol2Text(Data("benzene.mol2"), Context("/data/benzene.mol2"));
  ASSERT_TRUE(r.ok) << r.message;
  const MoleculeText& t = r.text;
  EXPECT_EQ(r.saveName, "/data/benzene.mol");
  EXPECT_EQ(t.Line(0), "");
  EXPECT_EQ(t.Line(1), std::string("  Zelvix ") + kStamp + " benzene");
  EXPECT_EQ(t.Line(2), "");
  EXPECT_EQ(t.Line(3), " 12 12  0  0  0  0  0  0  0  0  1 V2000");
  EXPECT_EQ(t.Line(4), "    1.3970    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0");
  EXPECT_EQ(t.AtomSymbol(7), "H ");
  EXPECT_EQ(t.Line(16), "  1  2  4  0  0  0  0");
  const auto bonds = BondList(t);
  ASSERT_EQ(bonds.size(), 12u);
  EXPECT_EQ(bonds[5], "6-1:4");
  EXPECT_EQ(bonds[6], "1-7:1");
  EXPECT_EQ(t.lines()[t.lines().size() - 2], "M  END");
  EXPECT_EQ(t.lines().back(), "");
  EXPECT_EQ(CheckMoleculeText(t), "");
}

TEST(Mol2Reader, AcetateBondTypesAndNameCut) {
  const ReadResult r = ReadMol2Text(Data("acetate.mol2"), Context("acetate.mol2"));
  ASSERT_TRUE(r.ok) << r.message;
  // The name is cut to its first ten characters in the header line.
  EXPECT_EQ(r.text.Line(1), std::string("  Zelvix ") + kStamp + " acetate an");
  EXPECT_EQ(BondList(r.text), (std::vector<std::string>{"1-2:1", "2-3:4", "2-4:4", "1-5:1", "1-6:1", "1-7:1"}));
  EXPECT_EQ(Symbols(r.text), (std::vector<std::string>{"C ", "C ", "O ", "O ", "H ", "H ", "H "}));
  // Coordinates are the file's texts, not reformatted.
  EXPECT_EQ(r.text.Line(4).substr(0, 30), "   -0.0080    0.0000    0.0000");
}

TEST(Mol2Reader, EmptyNameLineTakesTheCountsLineAsName) {
  // Empty lines are dropped first, so " 3 2" becomes the name and "SMALL" the counts line.
  const ReadResult r = ReadMol2Text(Data("empty_name.mol2"), Context("empty_name.mol2"));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("'SMALL' is not a valid integer value"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("line 4"), std::string::npos) << r.message;
}

TEST(Mol2Reader, AtomTypesGiveSymbols) {
  std::string text = Data("empty_name.mol2");
  // Putting a name on the empty line lets the counts line be read as counts. The sample must
  // contain an empty line, since replace throws when the search finds nothing.
  text.replace(text.find("\n\n"), 2, "\nthree\n");
  const ReadResult r = ReadMol2Text(text, Context("x.mol2"));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(Symbols(r.text), (std::vector<std::string>{"Cl", "C ", "N "}));
  EXPECT_EQ(BondList(r.text), (std::vector<std::string>{"1-2:1", "2-3:2"}));
}

// The limit of 999 atoms follows from the three-column count fields of the V2000 counts line. A
// fresh message collector per case means the count of one box belongs to that file alone.
TEST(Mol2Reader, DamagedFilesAreRefusedWithFileAndLine) {
  struct Case {
    const char* file;
    const char* text;
  } cases[] = {{"damaged_nobond.mol2", "no @<TRIPOS>BOND record"},
               {"damaged_bondatom.mol2", "line 9: bond to an atom that does not exist"},
               {"damaged_shortatoms.mol2", "the ATOM record ends after 2 of 3 atoms"},
               {"damaged_huge.mol2", "line 3: more than 999 atoms"}};
  for (const auto& c : cases) {
    zx::ScriptedMessages boxes;
    const ReadResult r = ReadMol2Text(Data(c.file), Context(c.file, /*show=*/true));
    EXPECT_FALSE(r.ok) << c.file;
    EXPECT_NE(r.message.find(c.text), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.file), std::string::npos) << r.message;
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].icon, zx::MsgIcon::Error);
    // The box and the returned message must be the same text, so callers can rely on either.
    EXPECT_EQ(boxes.boxes()[0].text, r.message);
  }
  // Four more refusals: no text at all, a file that stops after the name, a z coordinate that is
  // not a number, and an atom line that stops before z.
  EXPECT_FALSE(ReadMol2Text("", Context("empty.mol2")).ok);
  EXPECT_FALSE(ReadMol2Text("@<TRIPOS>MOLECULE\nname\n", Context("cut.mol2")).ok);
  EXPECT_FALSE(ReadMol2Text("@<TRIPOS>MOLECULE\nn\n1 0\n@<TRIPOS>ATOM\n1 C 0 0 x C.3\n", Context("x.mol2")).ok);
  EXPECT_FALSE(ReadMol2Text("@<TRIPOS>MOLECULE\nn\n1 0\n@<TRIPOS>ATOM\n1 C 0 0\n", Context("x.mol2")).ok);
}

// The .mol name is derived from the path even though nothing could be read, and the user sees a
// single box.
TEST(Mol2Reader, MissingFileReadsAsEmpty) {
  zx::ScriptedMessages boxes;
  const ReadResult r = ReadMol2File("/nonexistent/x.mol2", kStamp);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.saveName, "/nonexistent/x.mol");
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST(Mol2Reader, SharedSamples) {
  const auto files = Samples("mol2");
  // Without this check an empty sample folder would let the loop pass without reading anything.
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) {
    const ReadResult r = ReadMol2File(f.string(), kStamp);
    EXPECT_TRUE(r.ok) << f << ": " << r.message;
    EXPECT_EQ(CheckMoleculeText(r.text), "") << f;
  }
}
