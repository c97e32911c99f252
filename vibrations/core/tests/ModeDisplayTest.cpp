/*
 * Checks what is shown for a selected mode: its lines of text, the bounds on its number, the timer
 * speeds and the animated atom positions. Analysed takes a sample through loading, point group and
 * normal modes, and the tests then work on the finished state. The animation steps write the moved
 * atoms into the state's RestX, RestY and RestZ and advance a step counter the caller owns, while
 * the molecule text keeps the resting coordinates.
 */
#include "vibrations/ModeDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "VibrationTestUtil.h"
#include "vibrations/ModeAnalysis.h"
#include "vibrations/PointGroup.h"

namespace zx::vibrations {
namespace {

// The order of the calls matters: the group needs a loaded molecule, and the species labels need
// the group when the modes are computed. The paths are set first, so that results built from them
// go to the scratch folder.
struct Analysed {
  TVibrationState state = test::NewState();
  test::Recorder window;
  explicit Analysed(const std::string& name) {
    state.Paths.RootPath = std::string(ZX_TEST_TMP) + "/";
    state.Paths.ResultsFolder = ".";
    EXPECT_TRUE(OpenMoleculeFile(state, window, test::SamplePath(name), "1.1.2026 0:00:00"));
    EXPECT_TRUE(FindPointGroup(state, window, "1.1.2026 0:00:00"));
    EXPECT_TRUE(ComputeNormalModes(state, window));
  }
  std::string group() const { return state.PointGroup.letter; }
};

TEST(ModeDisplay, TextsOfEveryKindOfMode) {
  // water has a force-constant table beside it, ammonia none.
  Analysed water("water"), ammonia("ammonia");
  struct Case {
    const char* what;
    // A pointer, so that several cases share one finished analysis.
    Analysed* a;
    int mode;
    bool species, translation, rotation, ir, raman, wavenumber;
    std::string degeneracy;
  };
  // Mode numbers count from 1. For water 1 to 3 are vibrations, 4 to 6 rotations and 7 to 9
  // translations. Ammonia's wavenumbers stay hidden because it has no force-constant table.
  const Case cases[] = {
      {"vibration with table", &water, 1, true, false, false, true, true, true, ""},
      {"rotation: no activity", &water, 4, true, false, true, false, false, true, ""},
      {"translation: no IR, Raman or rotation line", &water, 7, true, true, false, false, false, true, ""},
      {"degenerate pair, no table", &ammonia, 1, true, false, false, true, true, false, "2 Degeneration"},
      {"single mode hides the degeneracy", &ammonia, 3, true, false, false, true, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TModeTexts t = ModeTextsOf(c.a->state, c.mode, c.a->group());
    // Labels count from 0 although mode numbers count from 1. Eigenvalues count from 1, so mode 1
    // reads Eigenvalues[1] but ModeLabel[0].
    const auto k = static_cast<std::size_t>(c.mode - 1);
    EXPECT_EQ(!t.species.empty(), c.species);
    if (c.species) {
      EXPECT_EQ(t.species.size(), 9u);
      EXPECT_EQ(t.species.substr(0, c.a->state.ModeLabel[k].size()), c.a->state.ModeLabel[k]);
    }
    EXPECT_EQ(!t.translation.empty(), c.translation);
    EXPECT_EQ(!t.rotation.empty(), c.rotation);
    EXPECT_EQ(!t.ir.empty(), c.ir && !c.translation);
    EXPECT_EQ(!t.raman.empty(), c.raman && !c.translation);
    EXPECT_EQ(!t.wavenumber.empty(), c.wavenumber);
    EXPECT_EQ(t.degeneracy, c.degeneracy);
  }
  // The wavenumber is the mode's eigenvalue without decimals.
  const TModeTexts t = ModeTextsOf(water.state, 1, water.group());
  EXPECT_EQ(t.wavenumber, std::to_string(static_cast<long>(std::lround(water.state.Eigenvalues[1]))) + " cm -1");
  // Without a named group the species, IR and Raman lines stay hidden.
  const TModeTexts none = ModeTextsOf(water.state, 1, "NoSym");
  EXPECT_TRUE(none.species.empty() && none.ir.empty() && none.raman.empty());
}

TEST(ModeDisplay, ModeNumberStaysWithinTheModes) {
  Analysed water("water");
  EXPECT_EQ(ModeCount(water.state), 9);
  EXPECT_EQ(water.state.SpinMax[15], 9);
  // Numbers outside the range go to the nearest end: 0 becomes 1, and 10 or 100 becomes 9.
  for (auto [asked, bound] : {std::pair{1, 1}, {9, 9}, {10, 9}, {100, 9}, {0, 1}})
    EXPECT_EQ(BoundMode(water.state, asked), bound) << asked;
  // Mode 100 reads row 9, not a row past the modes.
  const auto v = AnimationVectorsOf(water.state, 100), last = AnimationVectorsOf(water.state, 9);
  for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(v[i].y, last[i].y);
}

TEST(ModeDisplay, SpeedRule) {
  struct Case {
    int speed, vibration, rotation;
  } cases[] = {{1, 100, 10}, {5, 60, 6}, {10, 10, 1}, {15, 10, 1}};
  // The values fit 110 - 10 * speed for vibrations and 11 - speed for rotations: speed 5 gives 60
  // and 6. Beyond 10 the intervals stay at 10 and 1, since the formula would reach 0 or less.
  for (const Case& c : cases) {
    const TTimerIntervals t = SpeedIntervals(c.speed);
    EXPECT_EQ(t.vibration, c.vibration) << c.speed;
    EXPECT_EQ(t.rotation, c.rotation) << c.speed;
    // A period: 20 vibration steps, 200 rotation steps.
  }
  EXPECT_EQ(kVibrationSteps * SpeedIntervals(10).vibration, 200);
  EXPECT_EQ(kRotationSteps * SpeedIntervals(1).rotation, 2000);
}

TEST(ModeDisplay, AnimationPositions) {
  Analysed water("water");
  TVibrationState& s = water.state;
  const auto v = AnimationVectorsOf(s, 1);
  const double a = VibrationAmplitude(s);
  EXPECT_DOUBLE_EQ(a, s.MoleculeRadius / 10 + 0.2);
  auto drawn = [&](int i) {
    // Atom i is in slot i + 3, whereas the animation vectors are indexed by the atom number
    // itself.
    const auto k = static_cast<std::size_t>(i) + 3;
    return kit::Point3{s.RestX[k], s.RestY[k], s.RestZ[k]};
  };
  // Taken from the text, which is rounded to 4 decimals. The bound of 1e-12 below holds only if
  // the steps also start from the text and not from the finer values in the arrays.
  const kit::AtomXyz p2 = s.Molecule.AtomCoords(2);
  // Step 5 of 20 is the quarter period: the full amplitude.
  int step = 5;
  VibrationStep(s, v, step);
  EXPECT_EQ(step, 6);
  // sin(2 pi * 5 / 20) = 1, so the displacement is the whole amplitude times the vector.
  EXPECT_NEAR(drawn(2).x, p2.x + a * v[2].x, 1e-12);
  EXPECT_NEAR(drawn(2).z, p2.z + a * v[2].z, 1e-12);
  // Step 20 starts the period again: the molecule at rest.
  step = 20;
  VibrationStep(s, v, step);
  EXPECT_EQ(step, 1);
  EXPECT_NEAR(drawn(2).x, p2.x, 1e-12);
  FreezeDisplacement(s, v);
  // The frozen picture goes half as far again as the animation ever does, to make the motion easy
  // to see.
  EXPECT_NEAR(drawn(2).y, p2.y + 1.5 * a * v[2].y, 1e-12);

  // Rotations: timer 1 ("Rx") turns about program z, 2 about x, 3 about y; 50 steps are 90°.
  for (int timer : {1, 2, 3}) {
    SCOPED_TRACE(timer);
    step = 50;
    RotationStep(s, timer, step);
    EXPECT_EQ(step, 51);
    const kit::Point3 q = drawn(2);
    // A turn leaves the coordinate along its axis unchanged. Together with the unchanged distance
    // from the origin this holds for either sense of rotation.
    const double axial = timer == 1 ? q.z - p2.z : timer == 2 ? q.x - p2.x : q.y - p2.y;
    EXPECT_NEAR(axial, 0, 1e-12);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z, p2.x * p2.x + p2.y * p2.y + p2.z * p2.z, 1e-9);
  }
  step = 200;
  RotationStep(s, 1, step);
  // Step 200 completes the full turn, so the atom is back and the counter restarts at 1, not 0.
  EXPECT_EQ(step, 1);
  EXPECT_NEAR(drawn(2).x, p2.x, 1e-12);
  RestoreRestPositions(s);
  EXPECT_EQ(drawn(3).x, s.Molecule.AtomCoords(3).x);
}

TEST(ModeDisplay, RotationTimersFollowTheMarks) {
  Analysed water("water");
  EXPECT_EQ(RotationTimerOf(water.state, 4), 1);
  EXPECT_EQ(RotationTimerOf(water.state, 5), 2);
  EXPECT_EQ(RotationTimerOf(water.state, 6), 3);
  // Zero means no rotation timer, as for vibrations and translations.
  EXPECT_EQ(RotationTimerOf(water.state, 1), 0);
  EXPECT_EQ(RotationTimerOf(water.state, 7), 0);
}

}  // namespace
}  // namespace zx::vibrations
