/*
 * Tests how up to three molecule texts are merged into one. Each test fills slots, calls
 * MergeSlotMolecules and then checks the merged text, the slot ranges and the model against each
 * other. Covered are the placing of the slots, the shifting of atom numbers in bonds, wide number
 * fields, refused files, and sets that are empty or have radius zero.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "TestMolecules.h"
#include "didedevo/MoleculeSet.h"
#include "viewerkit/TextFields.h"

namespace zx::didedevo {
namespace {

using test::Box;

// W and H are half the largest width and height among the slots, while Ex and Ey are the extents
// of the last filled slot. Boxes of 10 x 4 and 6 x 8 give W = 5, H = 4, Ex = 6 and Ey = 8.
struct LayoutCase {
  const char* name;
  std::array<std::string, 3> slots;
  int n, b;
  double W, H, Ex, Ey;
};

class MergeLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MergeLayout, CountsExtentsAndCorners) {
  const LayoutCase& c = GetParam();
  MoleculeSet set(test::Elements());
  for (int k = 1; k <= 3; ++k) set.SetSlotText(k, c.slots[static_cast<std::size_t>(k - 1)]);
  EXPECT_TRUE(set.MergeSlotMolecules());
  EXPECT_EQ(set.message(), "");
  EXPECT_EQ(set.N(), c.n);
  EXPECT_EQ(set.B(), c.b);
  EXPECT_EQ(set.text().AtomCount(), c.n);
  EXPECT_EQ(set.text().BondCount(), c.b);
  // Four header lines, the atoms, the bonds, M  END and one more line after it.
  EXPECT_EQ(set.text().lines().size(), static_cast<std::size_t>(c.n + c.b + 6));
  EXPECT_EQ(set.text().Line(static_cast<std::size_t>(c.n + c.b + 4)), "M  END");
  EXPECT_NEAR(set.W(), c.W, 1e-3);
  EXPECT_NEAR(set.H(), c.H, 1e-3);
  EXPECT_NEAR(set.Ex(), c.Ex, 1e-3);
  EXPECT_NEAR(set.Ey(), c.Ey, 1e-3);
  // Signs of the slot centres, with entry 0 unused: slot 1 sits at (W, H), slot 2 at (-W, -H) and
  // slot 3 at (W, -H).
  const std::array<double, 4> sx = {0, 1, -1, 1}, sy = {0, 1, -1, -1};
  int first = 1;
  for (int k = 1; k <= 3; ++k) {
    const SlotRange& s = set.slot(k);
    EXPECT_EQ(s.filled, c.slots[static_cast<std::size_t>(k - 1)].find("M  END") != std::string::npos) << k;
    EXPECT_EQ(s.first(), first) << k;
    EXPECT_EQ(s.firstLine, first + 3) << k;
    first += s.atoms;
    if (!s.filled) continue;
    EXPECT_NEAR(s.centroid.x, sx[static_cast<std::size_t>(k)] * c.W, 1e-4) << k;
    EXPECT_NEAR(s.centroid.y, sy[static_cast<std::size_t>(k)] * c.H, 1e-4) << k;
    // The bonds of the slot name its own atoms.
    for (int atom = s.first(); atom <= s.last(); ++atom) EXPECT_EQ(set.SlotOfAtom(atom), k);
  }
  for (int j = 1; j <= c.b; ++j) {
    const kit::BondRecord r = set.text().Bond(j);
    // A bond whose numbers were shifted by the wrong amount would join atoms of different slots.
    EXPECT_EQ(set.SlotOfAtom(r.first), set.SlotOfAtom(r.second)) << j;
    EXPECT_EQ(set.model().Bond(r.first, r.second), r.code);
  }
  // The coordinate copy equals the atom lines.
  for (int i = 1; i <= c.n; ++i) {
    const kit::AtomXyz p = set.text().AtomCoords(i);
    const kit::TVector4& q = set.model().Coords[static_cast<std::size_t>(i) + 3];
    // The text holds four decimals and the model more, so they may differ by half a unit of the
    // last place.
    EXPECT_NEAR(p.x, q.x, 5e-5);
    EXPECT_NEAR(p.y, q.y, 5e-5);
    EXPECT_NEAR(p.z, q.z, 5e-5);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Slots, MergeLayout,
    ::testing::Values(
        LayoutCase{"OnlySlot2", {"", Box(3, 2), ""}, 4, 4, 1.5, 1, 3, 2},
        LayoutCase{"Slots1And3", {Box(2, 2), "", Box(4, 1)}, 8, 8, 2, 1, 4, 1},
        LayoutCase{"ExtentsOfTwo", {Box(10, 4), Box(6, 8), ""}, 8, 8, 5, 4, 6, 8},
        LayoutCase{"OneLineSlotAddsNothing", {"just a name\n", Box(2, 2), ""}, 4, 4, 1, 1, 2, 2},
        LayoutCase{"ThreeSlots", {test::Water(), Box(6, 8), test::Butane()}, 11, 9, 3, 4,
                   3.59, 1.45}),
    test::CaseName());

TEST(MergeSlotMolecules, BondsOfLaterSlotsShiftByTheAtomsBefore) {
  MoleculeSet set(test::Elements());
  set.SetSlotText(1, test::Water());
  set.SetSlotText(3, Box(2, 2));
  ASSERT_TRUE(set.MergeSlotMolecules());
  // Slot 3's bond 4-1 becomes 7-4; its code and the rest up to column 27 stay.
  EXPECT_EQ(set.text().Line(3 + 7 + 2 + 4), "  7  4  1  0  0  0  0");
  EXPECT_EQ(set.slot(3).firstLine, 4 + 3);
}

// Merging may only shift a molecule as a whole within the x-y plane: distances between its atoms
// stay, and the mean depth of each slot equals that of its own file.
TEST(MergeSlotMolecules, InnerDistancesAndDepthsKept) {
  const std::array<std::string, 3> files = {test::Water(), test::Butane(), Box(3, 1, 2.5)};
  MoleculeSet set(test::Elements());
  for (int k = 1; k <= 3; ++k) set.SetSlotText(k, files[static_cast<std::size_t>(k - 1)]);
  ASSERT_TRUE(set.MergeSlotMolecules());
  for (int k = 1; k <= 3; ++k) {
    const kit::MoleculeText own = kit::MoleculeText::FromText(files[static_cast<std::size_t>(k - 1)]);
    const SlotRange& s = set.slot(k);
    double z = 0;
    for (int i = 1; i <= s.atoms; ++i) {
      z += own.AtomCoords(i).z;
      for (int j = i + 1; j <= s.atoms; ++j)
        EXPECT_NEAR(test::Distance(set.text().AtomCoords(s.first() + i - 1),
                                   set.text().AtomCoords(s.first() + j - 1)),
                    test::Distance(own.AtomCoords(i), own.AtomCoords(j)), 1e-3)
            << k << ": " << i << "-" << j;
    }
    EXPECT_NEAR(s.centroid.z, z / s.atoms, 1e-3) << k;
  }
}

// Two chains of 600 atoms, laid out in rows of 30, give 1200 atoms and 2 * 599 = 1198 bonds. Both
// counts need four characters where the fields usually have three.
TEST(MergeSlotMolecules, OverThousandAtomsWidenTheFields) {
  std::vector<test::Atom> atoms;
  std::vector<test::Bond> bonds;
  for (int i = 0; i < 600; ++i) {
    atoms.push_back({"C", 1.5 * (i % 30), 1.5 * (i / 30), 0});
    if (i > 0) bonds.push_back({i, i + 1, 1});
  }
  const std::string big = test::FileText(atoms, bonds);
  MoleculeSet set(test::Elements());
  set.SetSlotText(1, big);
  set.SetSlotText(2, big);
  ASSERT_TRUE(set.MergeSlotMolecules());
  EXPECT_EQ(set.N(), 1200);
  EXPECT_EQ(set.text().Line(3).substr(0, 8), "12001198");
  EXPECT_EQ(set.text().Line(3).substr(8), kit::kCountsTail);
  // The last bond joins atoms 1199 and 1200: both fields take four characters.
  EXPECT_EQ(set.text().Line(3 + 1200 + 1198), "11991200  1  0  0  0  0");
  // The tables and the text's readers take the widened fields.
  EXPECT_EQ(set.model().Bond(1199, 1200), 1);
  EXPECT_EQ(set.text().AtomCount(), 1200);
  EXPECT_EQ(set.text().BondCount(), 1198);
  // The bond is stored as 1199-1200 and looked up in reverse, so the search must not depend on the
  // order of the atoms.
  EXPECT_EQ(kit::FindBondLine(set.text(), 1200, 1199), 1198);
}

// Atom lines end at 70 characters and bond lines at 27. The first 30 characters of an atom line
// are the coordinates, which merging changes, so only the 40 after them are compared.
TEST(MergeSlotMolecules, LongLinesAreCut) {
  kit::MoleculeText water = kit::MoleculeText::FromText(test::Water());
  water.lines()[4] += "  EXTRA COLUMNS PAST SEVENTY";
  water.lines()[7] += "  9  9  9";
  MoleculeSet set(test::Elements());
  set.SetSlotText(1, water.ToText());
  ASSERT_TRUE(set.MergeSlotMolecules());
  EXPECT_EQ(set.text().Line(4).size(), 70u);
  EXPECT_EQ(set.text().Line(4).substr(30), water.Line(4).substr(30, 40));
  EXPECT_EQ(set.text().Line(7).size(), 27u);
}

struct RefusalCase {
  const char* name;
  std::string slot2;
  const char* named;  // what the message names
};

class MergeRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The merge still succeeds with the two good slots, and the message names the bad file. Water and
// box give 3 + 4 atoms and 2 + 4 bonds.
TEST_P(MergeRefusal, SlotLeftOutAndEmptiedOthersMerged) {
  const RefusalCase& c = GetParam();
  MoleculeSet set(test::Elements());
  set.SetSlotText(1, test::Water(), "water.mol");
  set.SetSlotText(2, c.slot2, "bad.mol");
  set.SetSlotText(3, Box(2, 2), "box.mol");
  EXPECT_TRUE(set.MergeSlotMolecules());
  EXPECT_NE(set.message().find(c.named), std::string::npos) << set.message();
  EXPECT_TRUE(set.SlotLines(2).empty());
  EXPECT_FALSE(set.slot(2).filled);
  EXPECT_EQ(set.N(), 7);
  EXPECT_EQ(set.B(), 6);
  EXPECT_EQ(set.model().AtomCount, 7);
  EXPECT_EQ(set.text().lines().size(), 7u + 6u + 6u);
  // The last box bond, 4-1, starts at atom 7 after the shift by 3, so the refused slot has left no
  // gap in the numbering.
  EXPECT_EQ(set.text().Bond(6).first, 7);
}

std::string Edited(std::size_t line, std::string text) {
  kit::MoleculeText t = kit::MoleculeText::FromText(Box(2, 2));
  t.lines()[line] = std::move(text);
  return t.ToText();
}

// BondOutsideSlot names atom 5 in a file of four atoms. That number exists in the merged set, so
// the bond has to be checked against its own file.
INSTANTIATE_TEST_SUITE_P(
    Fields, MergeRefusal,
    ::testing::Values(
        RefusalCase{"CountsNoNumber", Edited(3, "  x  4  0"), "File bad.mol, line 4"},
        RefusalCase{"CoordinateNoNumber", Edited(5, "    1.0000   abc        0.0000 C   0"),
                    "File bad.mol, line 6"},
        RefusalCase{"BondOutsideSlot", Edited(9, "  4  5  1  0  0  0  0"), "File bad.mol, line 10"},
        RefusalCase{"BondAtomNoNumber", Edited(8, "  a  2  1  0  0  0  0"), "File bad.mol, line 9"},
        RefusalCase{"MissingLines", "name\nprog\n\n  9  0\n", "File bad.mol"},
        RefusalCase{"CoordinateTooLarge", Edited(6, "    1.0000 2500.0000    0.0000 C   0"),
                    "File bad.mol, line 7: a coordinate outside"}),
    test::CaseName());

// With no atoms there is nothing to average: the merge returns false, and size, radius and
// centroid are zero. The counts line is still written in full.
TEST(MergeSlotMolecules, NoAtomsGiveAnEmptySetAtTheOrigin) {
  MoleculeSet set(test::Elements());
  set.SetSlotText(2, "zero\n\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n");
  EXPECT_FALSE(set.MergeSlotMolecules());
  EXPECT_FALSE(set.slot(2).filled);
  EXPECT_EQ(set.N(), 0);
  EXPECT_EQ(set.W(), 0);
  EXPECT_EQ(set.Ex(), 0);
  EXPECT_EQ(set.radius(), 0);
  EXPECT_EQ(set.centroid().x, 0);
  EXPECT_EQ(set.text().Line(3), "  0  0" + std::string(kit::kCountsTail));
}

// A single atom has radius 0, and the scale must remain a finite number for it.
TEST(MultiViewScale, RadiusZeroStaysFinite) {
  EXPECT_DOUBLE_EQ(MultiViewScale(100, 2.0), 100 / 600.0);
  EXPECT_DOUBLE_EQ(MultiViewScale(100, 0.0), 100 / 330.0);
  MoleculeSet set(test::Elements());
  set.SetSlotText(1, test::FileText({{"C", 3, 4, 5}}, {}));
  ASSERT_TRUE(set.MergeSlotMolecules());
  EXPECT_EQ(set.radius(), 0);
  EXPECT_TRUE(std::isfinite(MultiViewScale(100, set.radius())));
}

}  // namespace
}  // namespace zx::didedevo
