/*
 * Tests changes to the geometry of a merged set: typed bond lengths, angles and dihedrals, and the
 * turning of a branch about a bond. The fixture merges two molecules and records the coordinates,
 * and the tests compare the set with that record to see which atoms moved. The moving branch is
 * marked before a value is applied, and a turn also needs its base taken first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestMolecules.h"
#include "didedevo/MoleculeSet.h"

namespace zx::didedevo {
namespace {

// Water in slot 1, butane (atoms 4 to 7) in slot 2.
class EditButane : public ::testing::Test {
 protected:
  void SetUp() override {
    set.SetSlotText(1, test::Water());
    set.SetSlotText(2, test::Butane());
    ASSERT_TRUE(set.MergeSlotMolecules());
    for (int i = 1; i <= set.N(); ++i) before.push_back(set.text().AtomCoords(i));
  }
  // Picks are stored from entry 1. needed may be larger than the number of atoms given, which
  // describes a selection that is not finished.
  kit::EditPicks Picks(std::initializer_list<int> atoms, int needed) {
    kit::EditPicks p;
    p.needed = needed;
    for (int a : atoms) p.atoms[static_cast<std::size_t>(++p.count)] = a;
    return p;
  }
  // Atom numbers start at 1 and before at 0. The threshold keeps rounding in the text from
  // counting as a move.
  bool Moved(int atom) const {
    return test::Distance(set.text().AtomCoords(atom), before[static_cast<std::size_t>(atom - 1)]) > 1e-4;
  }
  double D(int a, int b) const { return test::Distance(set.text().AtomCoords(a), set.text().AtomCoords(b)); }
  double D0(int a, int b) const {
    return test::Distance(before[static_cast<std::size_t>(a - 1)], before[static_cast<std::size_t>(b - 1)]);
  }
  MoleculeSet set{test::Elements()};
  std::vector<kit::AtomXyz> before;
};

struct TypedCase {
  const char* name;
  kit::EditMode mode;
  std::vector<int> picks;
  double value;
  std::vector<int> moving;  // atoms that move
};

// EditButane already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TypedValue : public EditButane, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedValue, ReachedAndOnlyTheBranchMoves) {
  const TypedCase& c = GetParam();
  kit::EditPicks picks;
  picks.needed = static_cast<int>(c.picks.size());
  for (int a : c.picks) picks.atoms[static_cast<std::size_t>(++picks.count)] = a;
  set.MarkMovingBranch(c.mode, picks);
  const TypedEditOutcome out = set.ApplyTypedGeometry(c.mode, picks, c.value);
  EXPECT_TRUE(out.moved) << out.message;
  const auto& p = picks.atoms;
  const kit::MoleculeText& t = set.text();
  // The value is measured again from the text, so the check does not depend on what the edit
  // reports.
  const double reached = c.mode == kit::EditMode::kBond ? kit::AtomDistance(t, p[1], p[2])
                         : c.mode == kit::EditMode::kAngle
                             ? kit::AtomAngle(t, p[1], p[2], p[3])
                             : kit::AtomDihedral(t, p[1], p[2], p[3], p[4]);
  EXPECT_NEAR(reached, c.value, 1e-2);
  for (int atom = 1; atom <= set.N(); ++atom) {
    const bool moving = std::find(c.moving.begin(), c.moving.end(), atom) != c.moving.end();
    EXPECT_EQ(Moved(atom), moving) << atom;
  }
  // The branch keeps its own shape.
  EXPECT_NEAR(D(6, 7), D0(6, 7), 1e-3);
  // Model and text must agree after an edit; 5e-5 is half a unit of the fourth decimal.
  for (int i = 1; i <= set.N(); ++i)
    EXPECT_NEAR(set.model().Coords[static_cast<std::size_t>(i) + 3].x, t.AtomCoords(i).x, 5e-5);
}

// Butane is the chain 4-5-6-7. Changing bond 5-6 or angle 4-5-6 carries atoms 6 and 7 along, while
// the dihedral turns about the axis 5-6, on which atom 6 lies, so only atom 7 moves.
INSTANTIATE_TEST_SUITE_P(
    Modes, TypedValue,
    ::testing::Values(TypedCase{"Bond", kit::EditMode::kBond, {5, 6}, 2.0, {6, 7}},
                      TypedCase{"Angle", kit::EditMode::kAngle, {4, 5, 6}, 100.0, {6, 7}},
                      TypedCase{"Dihedral", kit::EditMode::kDihedral, {4, 5, 6, 7}, 60.0, {7}}),
    test::CaseName());

// Three of four picks are present, so the typed value is ignored without a message.
TEST_F(EditButane, EnterBeforeTheLastPickDoesNothing) {
  const kit::EditPicks three = Picks({4, 5, 6}, 4);
  const TypedEditOutcome out = set.ApplyTypedGeometry(kit::EditMode::kDihedral, three, 60);
  EXPECT_FALSE(out.moved);
  EXPECT_EQ(out.message, "");
  for (int atom = 1; atom <= set.N(); ++atom) EXPECT_FALSE(Moved(atom)) << atom;
}

// Atoms 1 to 3 lie on the x axis and span no plane, so the dihedral is undefined; the edit must
// report this and leave the text unchanged to the character.
TEST(Editing, AtomsInLineHaveNoDihedral) {
  MoleculeSet set(test::Elements());
  set.SetSlotText(1, test::FileText({{"C", 0, 0, 0}, {"C", 1.2, 0, 0}, {"C", 2.4, 0, 0}, {"C", 3.0, 1, 0}},
                                    {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}}));
  ASSERT_TRUE(set.MergeSlotMolecules());
  const std::string before = set.text().ToText();
  kit::EditPicks picks;
  picks.needed = 4;
  for (int a : {1, 2, 3, 4}) picks.atoms[static_cast<std::size_t>(++picks.count)] = a;
  set.MarkMovingBranch(kit::EditMode::kDihedral, picks);
  const TypedEditOutcome out = set.ApplyTypedGeometry(kit::EditMode::kDihedral, picks, 90);
  EXPECT_FALSE(out.moved);
  EXPECT_EQ(out.message, "Atoms in line, no dihedral angle");
  EXPECT_EQ(set.text().ToText(), before);
}

// Atoms 1 to 3 belong to slot 1 and 4 to 7 to slot 2, so 3 and 4 test both sides of the border.
TEST_F(EditButane, AtomModeKeepsToTheSelectedMolecule) {
  EXPECT_EQ(set.CheckAtomInSlot(2, 4), "");
  EXPECT_EQ(set.CheckAtomInSlot(1, 4), "Out of the selected molecule 1");
  EXPECT_EQ(set.CheckAtomInSlot(2, 3), "Out of the selected molecule 2");
}

// Angles count from the position saved by TakeBondBase and do not add up: 30 followed by 0 must
// restore the start. Atom 6 lies on the axis and stays there at 120.
TEST_F(EditButane, RotationBarTurnsTheBranchFromTheBondBase) {
  const kit::EditPicks picks = Picks({5, 6}, 2);
  set.MarkMovingBranch(kit::EditMode::kBond, picks);
  set.TakeBondBase();
  set.RotateBranch(5, 6, 30);
  set.RotateBranch(5, 6, 0);
  for (int atom = 1; atom <= set.N(); ++atom) EXPECT_FALSE(Moved(atom)) << atom;
  set.RotateBranch(5, 6, 120);
  EXPECT_TRUE(Moved(7));
  EXPECT_FALSE(Moved(6));
  EXPECT_NEAR(D(6, 7), D0(6, 7), 1e-3);
}

}  // namespace
}  // namespace zx::didedevo
