/*
 * Tests the reader for XYZ files with fixed columns, which turns a count line, a comment line and
 * atom lines into a molecule text with bonds found from distances. Small helpers build such files
 * in memory and pass them to the reader with the unchanged element table. The tests look at the
 * full output, the bond rules and the refusals, where the message must name the file and the line.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "ReaderTestUtil.h"

using namespace zx::kit;
using namespace zx::kit::test;

namespace {

// One fixed-column atom line: symbol in 2 characters, x, y, z in 8 each.
std::string Atom(const char* symbol, double x, double y, double z) {
  char buf[64];
  // The columns are 1-2, 3-10, 11-18 and 19-26. A number wider than 8 would push the later fields
  // out of place, so test values must stay below 1000, or above -100 when negative.
  std::snprintf(buf, sizeof buf, "%-2s%8.4f%8.4f%8.4f", symbol, x, y, z);
  return buf;
}

// The count is text, so that a case can pass blanks, too many digits or no number at all. It need
// not match the number of atoms given.
std::string File(const std::string& count, const std::vector<std::string>& atoms) {
  std::string text = count + "\ncomment\n";
  for (const auto& a : atoms) text += a + "\n";
  return text;
}

ReadResult Fixed(const std::string& text, const std::string& name = "m.xyz") {
  return ReadXyzFixedText(text, UnchangedTable(), Context(name));
}

}  // namespace

TEST(XyzFixedReader, WritesTheMoleculeTextLineByLine) {
  const ReadResult r = Fixed("  2  \nwater pair\nO   0.0000  0.1000 -1.2500\nH   0.9500  0.0000  0.0000\n");
  ASSERT_TRUE(r.ok) << r.message;
  const auto& l = r.text.lines();
  // The lines are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], std::string("  Zelvix ") + kStamp + " water pair");
  EXPECT_EQ(l[2], "");
  EXPECT_EQ(l[3], "  2  1  0  0  0  0  0  0  0  0  1 V2000");
  // The coordinate texts are taken over as they stand, blanks added in front.
  EXPECT_EQ(l[4], "    0.0000    0.1000   -1.2500 O   0  0  0  0  0  0  0  0  0  0  0  0");
  EXPECT_EQ(l[5], "    0.9500    0.0000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0");
  // The later atom comes first in a bond line: atom 2, atom 1, code 1.
  EXPECT_EQ(l[6], "  2  1  1  0  0  0  0");
  EXPECT_EQ(l[7], "M  END");
  EXPECT_EQ(l[8], "");
  EXPECT_EQ(r.saveName, "m.mol");
}

TEST(XyzFixedReader, CountAndBondCases) {
  std::vector<std::string> far123;
  // A spacing of 3.0 is beyond the bond limits, so these atoms stay unbonded. The last one, at 3 *
  // 122 = 366, fills its eight columns exactly with "366.0000".
  for (int i = 0; i < 123; ++i) far123.push_back(Atom("C", 3.0 * i, 0, 0));
  std::vector<std::string> far12(far123.begin(), far123.begin() + 12);
  struct Case {
    const char* name;
    std::string text;
    int atoms;
    // Bonds are compared in order and with repetitions, so a bond found by two rules is expected
    // twice.
    std::vector<std::string> bonds;
  };
  // Blanks round the count are dropped before its first three digits are taken, which is why "  12
  // " gives 12 and "1234" gives 123.
  const Case cases[] = {
      {"count between blanks", File("  12  ", far12), 12, {}},
      {"count 1234 reads 123", File("1234", far123), 123, {}},
      // Sulfur's number is above 9: limit 2.2, whichever comes first.
      {"C-S at 1.82", File("2", {Atom("C", 0, 0, 0), Atom("S", 1.82, 0, 0)}), 2, {"2-1:1"}},
      {"S-C at 1.82", File("2", {Atom("S", 0, 0, 0), Atom("C", 0, 1.82, 0)}), 2, {"2-1:1"}},
      {"C-C at 1.74 is no bond", File("2", {Atom("C", 0, 0, 0), Atom("C", 0, 0, 1.74)}), 2, {}},
      {"C-C at 1.73", File("2", {Atom("C", 0, 0, 0), Atom("C", 0, 0, 1.73)}), 2, {"2-1:1"}},
      // A terminal atom after a bonded neighbour gets its bond by both rules.
      {"terminal Cl after C", File("2", {Atom("C", 0, 0, 0), Atom("Cl", 1.78, 0, 0)}), 2,
       {"2-1:1", "2-1:1"}},
      {"two terminal F", File("2", {Atom("F", 0, 0, 0), Atom("F", 1.42, 0, 0)}), 2, {"2-1:1", "2-1:1"}},
      // Hydrogen is nobody's partner; its own rule takes the nearest, the first of equals.
      {"hydrogen between equal carbons",
       File("3", {Atom("C", 1, 0, 0), Atom("C", -1, 0, 0), Atom("H", 0, 0, 0)}), 3, {"3-1:1"}},
      {"far terminal still bonded", File("2", {Atom("C", 0, 0, 0), Atom("H", 50, 0, 0)}), 2, {"2-1:1"}},
      // Without a non-hydrogen atom every terminal atom goes to atom 1, atom 1 to itself.
      {"hydrogen only", File("2", {Atom("H", 0, 0, 0), Atom("H", 0.74, 0, 0)}), 2, {"1-1:1", "2-1:1"}},
      {"lone fluorine", File("2", {Atom("H", 0, 0, 0), Atom("F", 0.92, 0, 0)}), 2, {"2-1:1", "2-1:1"}},
  };
  for (const Case& c : cases) {
    const ReadResult r = Fixed(c.text);
    // The case name is added to the messages because the loop itself doesn't show which case
    // failed.
    ASSERT_TRUE(r.ok) << c.name << ": " << r.message;
    EXPECT_EQ(r.text.AtomCount(), c.atoms) << c.name;
    EXPECT_EQ(BondList(r.text), c.bonds) << c.name;
  }
}

TEST(XyzFixedReader, OnlyTheExtensionIsReplaced) {
  const ReadResult r = Fixed(File("1", {Atom("O", 0, 0, 0)}), "C:\\Work.old\\water.xyz");
  ASSERT_TRUE(r.ok) << r.message;
  // The dot in "Work.old" must not be taken for the start of the extension.
  EXPECT_EQ(r.saveName, "C:\\Work.old\\water.mol");
}

TEST(XyzFixedReader, RefusesWhatItCannotRead) {
  struct Case {
    const char* name;
    std::string text;
    const char* where;  // the line named in the message
  };
  const Case cases[] = {
      {"free format", "2\nw\nO         0.00000        0.00000        0.11730\nH 0.0 0.7 -0.4\n",
       "line 3"},
      {"short file", File("3", {Atom("C", 0, 0, 0), Atom("C", 1.5, 0, 0)}), "line 4"},
      {"count no number", File("x2", {Atom("C", 0, 0, 0)}), "line 1"},
      {"blank coordinate", "1\nw\nC   0.0000          0.0000\n", "line 3"},
      {"empty file", "", "line 1"},
  };
  for (const Case& c : cases) {
    const ReadResult r = Fixed(c.text, "bad.xyz");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find("bad.xyz"), std::string::npos) << c.name << ": " << r.message;
    EXPECT_NE(r.message.find(c.where), std::string::npos) << c.name << ": " << r.message;
  }
}

// Free-format files must fail outright, because numbers cut at the wrong columns could still look
// valid and give a wrong molecule.
TEST(XyzFixedReader, RefusesEveryFreeFormatSample) {
  const auto samples = Samples("xyz");
  // Without sample files the loop would check nothing and the test would pass.
  ASSERT_FALSE(samples.empty());
  for (const auto& p : samples) {
    const ReadResult r = Fixed(ReadWholeFile(p.string()), p.string());
    EXPECT_FALSE(r.ok) << p;
  }
}
