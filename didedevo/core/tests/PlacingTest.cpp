/*
 * Exercises the moves that place molecules in a MoleculeSet: drag and pad turns, the front view,
 * the turn saved as shown, mirroring and the shift field. The fixture tests merge three molecules,
 * keep a copy of the coordinates, apply one kind of move and compare against that copy. A position
 * can be read from the merged text, from the model coordinates and, per molecule, from the slot
 * centroid, so several tests read more than one of them after a move. Where one slot is moved, the
 * other two are checked to have stayed in place.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "TestMolecules.h"
#include "didedevo/MoleculeSet.h"

namespace zx::didedevo {
namespace {

// Three molecules, slot 2 a straight pair symmetric about its centroid.
class ThreeMolecules : public ::testing::Test {
 protected:
  // The merge numbers the atoms through in slot order: slot 1 holds 1 to 3, slot 2 holds 4 and 5,
  // slot 3 holds 6 to 9. The tests use these numbers directly, so another molecule in slot 1 or 2
  // shifts them. The copy is taken after the merge because only then do the merged numbers exist.
  void SetUp() override {
    set.SetSlotText(1, test::Water());
    set.SetSlotText(2, test::FileText({{"C", -1, 0, 0}, {"C", 1, 0, 0}}, {{1, 2, 1}}));
    set.SetSlotText(3, test::Butane());
    ASSERT_TRUE(set.MergeSlotMolecules());
    for (int i = 1; i <= set.N(); ++i) before.push_back(set.text().AtomCoords(i));
  }
  // Atom numbers start at 1 and `before` at 0, hence i - 1. The tolerance of 1e-9 is far tighter
  // than the 1e-4 used for moved atoms: an unselected slot must not even be rounded again.
  void ExpectUnmoved(int slot) {
    for (int i = set.slot(slot).first(); i <= set.slot(slot).last(); ++i) {
      EXPECT_NEAR(set.text().AtomCoords(i).x, before[static_cast<std::size_t>(i - 1)].x, 1e-9) << i;
      EXPECT_NEAR(set.text().AtomCoords(i).y, before[static_cast<std::size_t>(i - 1)].y, 1e-9) << i;
      EXPECT_NEAR(set.text().AtomCoords(i).z, before[static_cast<std::size_t>(i - 1)].z, 1e-9) << i;
    }
  }
  MoleculeSet set{test::Elements()};
  std::vector<kit::AtomXyz> before;
};

TEST_F(ThreeMolecules, DragTurnsOnlyTheSelectedMoleculeAboutItsCentroid) {
  const kit::Point3 c = set.slot(2).centroid;
  set.TakeDragBase();
  set.RotateSelectedMolecule(2, 0, 90, 0);
  // The atom at c + (1, 0, 0) goes to c + (0, 0, -1).
  const kit::AtomXyz p = set.text().AtomCoords(5);
  EXPECT_NEAR(p.x, c.x, 1e-4);
  EXPECT_NEAR(p.y, c.y, 1e-4);
  EXPECT_NEAR(p.z, c.z - 1, 1e-4);
  // Every move starts again from the drag base: a second call gives the same total turn.
  set.RotateSelectedMolecule(2, 0, 90, 0);
  EXPECT_NEAR(set.text().AtomCoords(5).z, c.z - 1, 1e-4);
  // The model keeps atom i at index i + 3, so atom 5 is at 8. Text and model must agree after a
  // turn.
  EXPECT_NEAR(set.model().Coords[5 + 3].z, c.z - 1, 1e-4);
  ExpectUnmoved(1);
  ExpectUnmoved(3);
  // Recomputes the centroids from the turned atoms; a turn about the centroid must leave it where
  // it was.
  set.ComputeSetCentroids();
  EXPECT_NEAR(set.slot(2).centroid.x, c.x, 1e-4);
  EXPECT_NEAR(set.slot(2).centroid.z, c.z, 1e-4);
}

TEST(PadStep, HalfTheSumInsideTheRange) {
  struct Case { int step, delta, expected; };
  // Halving truncates toward zero: (0 - 3) / 2 gives -1, not -2. A half of 179 is still accepted,
  // but (170 + 190) / 2 = 180 is refused and the old step 170 comes back; the negative side
  // behaves alike.
  for (const Case& c : {Case{10, 20, 15}, Case{0, -3, -1}, Case{0, 3, 1}, Case{170, 188, 179},
                        Case{170, 190, 170}, Case{-170, -190, -170}, Case{-179, -179, -179}})
    EXPECT_EQ(PadStep(c.step, c.delta), c.expected) << c.step << " " << c.delta;
}

TEST_F(ThreeMolecules, PadStepOutsideTheRangeTurnsByThePreviousStep) {
  // The centre is atom 4 instead of the centroid, so atom 5 starts at centre + (2, 0, 0) and a
  // quarter turn about z takes it to centre + (0, 2, 0).
  const kit::Point3 centre = {set.text().AtomCoords(4).x, set.text().AtomCoords(4).y,
                              set.text().AtomCoords(4).z};
  RotationPad pad;
  pad.rightDrag = true;
  pad.az = 90;
  pad.lastX = 400;
  // (90 + 400 - 0) / 2 = 245 is out of range: the turn is by 90 about z around atom 4.
  EXPECT_TRUE(set.MovePad(pad, 2, centre, 0, 0));
  EXPECT_EQ(pad.az, 90);
  EXPECT_EQ(pad.lastX, 0);
  const kit::AtomXyz p = set.text().AtomCoords(5);
  EXPECT_NEAR(p.x, centre.x, 1e-4);
  EXPECT_NEAR(p.y, centre.y + 2, 1e-4);
  ExpectUnmoved(1);
  ExpectUnmoved(3);
  // Without a drag flag, or with both, nothing turns; the last point still follows.
  pad.leftDrag = true;
  EXPECT_FALSE(set.MovePad(pad, 2, centre, 7, 8));
  EXPECT_EQ(pad.lastY, 8);
}

TEST_F(ThreeMolecules, FrontViewPutsTheCentroidsAtOneDepth) {
  // Lift slot 1 so that the three centroids do not lie at one depth.
  set.TakeDragBase();
  set.RotateSelectedMolecule(1, 30, 40, 0);
  // Writes through the text alone, after the turn, so ApplyFrontView has to work from the current
  // text coordinates.
  for (int i = 1; i <= 3; ++i) {
    kit::AtomXyz p = set.text().AtomCoords(i);
    kit::MoleculeText& t = set.text();
    t.SetAtomCoords(i, p.x, p.y, p.z + 4);
  }
  set.ApplyFrontView();
  EXPECT_NEAR(set.slot(1).centroid.z, set.slot(2).centroid.z, 1e-3);
  EXPECT_NEAR(set.slot(1).centroid.z, set.slot(3).centroid.z, 1e-3);
  EXPECT_NEAR(set.centroid().x, 0, 1e-3);
  EXPECT_NEAR(set.centroid().y, 0, 1e-3);
  EXPECT_NEAR(set.centroid().z, 0, 1e-3);
  // A rigid turn: distances inside slot 3 stay.
  EXPECT_NEAR(test::Distance(set.text().AtomCoords(6), set.text().AtomCoords(9)),
              test::Distance(before[5], before[8]), 1e-3);
}

TEST_F(ThreeMolecules, SaveTurnHoldsWhatTheSceneShows) {
  // The scene draws Ry(view y) . Rx(view x) . Rz(view z) . p (right-handed turns).
  const double vx = 30, vy = -50, vz = 70, r = 3.141592653589793 / 180;
  auto turn = [&](kit::AtomXyz p) {
    // Each turn needs both old coordinates, so x and y are set in one declaration and y2 and x2
    // get names of their own. Overwriting y before z is computed would mix old and new values.
    double x = p.x * std::cos(vz * r) - p.y * std::sin(vz * r), y = p.x * std::sin(vz * r) + p.y * std::cos(vz * r);
    double z = p.z;
    const double y2 = y * std::cos(vx * r) - z * std::sin(vx * r);
    z = y * std::sin(vx * r) + z * std::cos(vx * r);
    const double x2 = x * std::cos(vy * r) + z * std::sin(vy * r);
    z = -x * std::sin(vy * r) + z * std::cos(vy * r);
    return kit::AtomXyz{x2, y2, z};
  };
  // The expected turn is about the origin, not about a centroid, so all slots move together as one
  // rigid body.
  set.TurnSetAsShown(vx, vy, vz);
  for (int i = 1; i <= set.N(); ++i) {
    const kit::AtomXyz want = turn(before[static_cast<std::size_t>(i - 1)]);
    const kit::AtomXyz got = set.text().AtomCoords(i);
    EXPECT_NEAR(got.x, want.x, 1e-4) << i;
    EXPECT_NEAR(got.y, want.y, 1e-4) << i;
    EXPECT_NEAR(got.z, want.z, 1e-4) << i;
    EXPECT_NEAR(set.model().Coords[static_cast<std::size_t>(i) + 3].z, want.z, 1e-4) << i;
  }
}

TEST(FrontView, TwoMoleculesDoNotMove) {
  MoleculeSet set(test::Elements());
  set.SetSlotText(1, test::Water());
  set.SetSlotText(3, test::Butane());
  ASSERT_TRUE(set.MergeSlotMolecules());
  // Compares the whole text, so even a rewritten but equal coordinate in another format would
  // fail.
  const std::string before = set.text().ToText();
  set.ApplyFrontView();
  EXPECT_EQ(set.text().ToText(), before);
}

TEST_F(ThreeMolecules, MirroringTwiceGivesTheMoleculeBack) {
  const kit::Point3 c = set.slot(3).centroid;
  set.MirrorMolecule(3);
  const kit::AtomXyz once = set.text().AtomCoords(6);
  // Mirroring reflects in the plane x = c.x: an atom 0.5 to the right of the centroid lands 0.5 to
  // the left. That keeps the centroid, so a second call uses the same plane and undoes the first.
  EXPECT_NEAR(once.x, 2 * c.x - before[5].x, 1e-4);
  set.MirrorMolecule(3);
  ExpectUnmoved(1);
  ExpectUnmoved(2);
  for (int i = 6; i <= 9; ++i)
    EXPECT_NEAR(set.text().AtomCoords(i).x, before[static_cast<std::size_t>(i - 1)].x, 1e-4);
  set.ComputeSetCentroids();
  EXPECT_NEAR(set.slot(3).centroid.x, c.x, 1e-4);
}

TEST_F(ThreeMolecules, ShiftFieldMovesTheChosenSlotInXAndYOnly) {
  ShiftField field;
  field.width = field.height = 200;
  set.DrawShiftField(field);
  ASSERT_TRUE(field.markersShown);
  // Takes the reference again after drawing, so the later comparisons measure the drag alone.
  for (int i = 1; i <= set.N(); ++i) before[static_cast<std::size_t>(i - 1)] = set.text().AtomCoords(i);
  // One pixel beside the marker: a pick does not need an exact hit.
  set.PickShiftMarker(field, field.px[2] + 1, field.py[2]);
  EXPECT_EQ(field.chosen, 2);
  const kit::Point3 c2 = set.slot(2).centroid;
  ASSERT_TRUE(set.DragShiftMarker(field, field.H2 + field.S, field.height - field.H2));
  // The mouse at H2 + S in x, at the middle in y: the centroid goes to c.x + Rx, c.y.
  EXPECT_NEAR(set.slot(2).centroid.x, set.centroid().x + field.Rx, 1e-9);
  // The atoms must shift by just what the centroid shifted. z is compared exactly because the move
  // must not touch it.
  const double dx = set.slot(2).centroid.x - c2.x, dy = set.slot(2).centroid.y - c2.y;
  for (int i = set.slot(2).first(); i <= set.slot(2).last(); ++i) {
    const kit::AtomXyz p = set.text().AtomCoords(i);
    const kit::AtomXyz& o = before[static_cast<std::size_t>(i - 1)];
    EXPECT_NEAR(p.x, o.x + dx, 1e-4);
    EXPECT_NEAR(p.y, o.y + dy, 1e-4);
    EXPECT_EQ(p.z, o.z);
    EXPECT_EQ(set.model().Coords[static_cast<std::size_t>(i) + 3].z, o.z);
  }
  ExpectUnmoved(1);
  ExpectUnmoved(3);
}

TEST(ShiftField, TiedMarkersGoToTheLowerSlot) {
  MoleculeSet set(test::Elements());
  set.SetSlotText(1, test::Box(2, 2));
  set.SetSlotText(2, test::Box(2, 2));
  ASSERT_TRUE(set.MergeSlotMolecules());
  ShiftField field;
  field.width = field.height = 101;
  set.LayoutShiftField(field);
  ASSERT_TRUE(field.markersShown);
  // The point halfway between the markers of slots 1 and 2.
  set.PickShiftMarker(field, (field.px[1] + field.px[2]) / 2, (field.py[1] + field.py[2]) / 2);
  EXPECT_EQ(field.chosen, 1);
}

TEST(ShiftField, ZeroRangeShowsNoMarkerAndMovesNothing) {
  MoleculeSet set(test::Elements());
  // A lone atom is its own centroid and that of the set, so there is no extent to scale the field
  // by.
  set.SetSlotText(1, test::FileText({{"C", 3, 4, 5}}, {}));
  ASSERT_TRUE(set.MergeSlotMolecules());
  ShiftField field;
  field.width = field.height = 200;
  set.DrawShiftField(field);
  EXPECT_FALSE(field.markersShown);
  const std::string before = set.text().ToText();
  set.PickShiftMarker(field, 100, 100);
  EXPECT_EQ(field.chosen, 0);
  EXPECT_FALSE(set.DragShiftMarker(field, 10, 10));
  EXPECT_EQ(set.text().ToText(), before);
}

}  // namespace
}  // namespace zx::didedevo
