/*
 * Follows a trajectory from its text form to the moving molecule: the MOVIES block in the file,
 * storing and editing of lines, picking of atoms, the time profile, and the step that applies the
 * lines. The fixed-column line is the form they share: the editor writes it, the block saves it,
 * and ProfileValue and ApplyTimeStep read it again. Editor tests keep their state in a MovieEditor
 * and go through the kind buttons, since pressing one loads a line or starts a new one before
 * atoms can be picked. Step tests measure the geometry from the molecule's text, so they see what
 * was really written there.
 */
#include "movies/Trajectories.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "MovieMolecules.h"
#include "platform/Errors.h"
#include "viewerkit/Geometry.h"

namespace zx::movies {
namespace {

// Builds a line the way the editor stores it. The result is taken without a look at the message,
// so values passed here must fit their columns. Atoms that a kind does not use are given as 0.
std::string Line(int number, int kind, int a, int b, int c, int d, const std::string& begin, const std::string& end,
                 ControlPoints p = {67, 0, 202, 0}) {
  std::string message;
  return *TrajectoryLine({number, kind, a, b, c, d, begin, end, p}, message);
}

// The loaded text as the open gives it: the file's lines and one empty line.
kit::MoleculeText Loaded(std::vector<std::string> tail) {
  kit::MoleculeText t = test::ButaneText();
  for (auto& l : tail) t.lines().push_back(std::move(l));
  t.lines().emplace_back();
  return t;
}

TEST(MoviesBlock, WriteAndReadBack) {
  MovieEditor e;
  ReadMoviesBlock(e, Loaded({}));
  EXPECT_FALSE(e.loaded);
  EXPECT_EQ(e.maximum, kStartMaximum);
  e.trajectories = {Line(1, kDihedralKind, 1, 2, 3, 4, "60", "300"), Line(2, kLengthKind, 2, 3, 0, 0, "1.54", "2.1")};
  const std::vector<std::string> file = WriteMoviesBlock(e, "19.12.2026 20:00:00");
  const kit::MoleculeText butane = test::ButaneText();
  // The four extra lines are MOVIES, the two trajectories and END MOVIES. The empty line that
  // Loaded adds after the molecule is not written.
  ASSERT_EQ(file.size(), butane.lines().size() + 4);
  EXPECT_EQ(file[0], "");
  EXPECT_EQ(file[1], "  Zelvix 19.12.2026 20:00:00");
  // Comparison starts at the third line because saving replaces the first two: the first becomes
  // empty and the second carries the program name and the stamp.
  for (std::size_t k = 2; k < butane.lines().size(); ++k) EXPECT_EQ(file[k], butane.lines()[k]);
  EXPECT_EQ(file[butane.lines().size() - 1], "M  END");
  EXPECT_EQ(file[file.size() - 4], "MOVIES");
  EXPECT_EQ(file.back(), "END MOVIES");

  std::vector<std::string> reopened = file;
  // Opening a file yields one empty line after its text, so the written lines need it before they
  // can stand for a reopened file.
  reopened.emplace_back();
  MovieEditor r;
  ReadMoviesBlock(r, kit::MoleculeText(reopened));
  EXPECT_TRUE(r.loaded);
  EXPECT_EQ(r.trajectories, e.trajectories);
  // The maximum is one above the number of stored trajectories, which leaves room to choose a new
  // one.
  EXPECT_EQ(r.maximum, 3);
  // The source keeps the whole text, block included.
  EXPECT_EQ(r.source, reopened);
}

TEST(MoviesBlock, BlockEdges) {
  struct Case {
    const char* name;
    std::vector<std::string> tail;
    std::vector<std::string> trajectories;
    int maximum;
  };
  const std::string t1 = Line(1, 1, 2, 3, 0, 0, "1.5", "2"), t2 = Line(2, 2, 1, 2, 3, 0, "110", "120");
  // Without END MOVIES the line dropped at the end is the empty one from Loaded, so t1 and t2 both
  // survive. A block that is present but empty gives the maximum 0 + 1 = 1, while a text with no
  // block gives kStartMaximum.
  const Case cases[] = {
      {"empty block", {"MOVIES", "END MOVIES"}, {}, 1},
      {"no END MOVIES: all but the last line", {"MOVIES", t1, t2}, {t1, t2}, 3},
      {"lines after END MOVIES are not read", {"MOVIES", t1, "END MOVIES", t2}, {t1}, 2},
      {"no MOVIES", {t1}, {}, kStartMaximum},
      {"MOVIES only as a whole line", {" MOVIES", t1}, {}, kStartMaximum},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieEditor e;
    ReadMoviesBlock(e, Loaded(c.tail));
    EXPECT_EQ(e.trajectories, c.trajectories);
    EXPECT_EQ(e.maximum, c.maximum);
    // Finding a block is not enough: the editor counts as loaded only when at least one trajectory
    // was read.
    EXPECT_EQ(e.loaded, !c.trajectories.empty());
  }
}

// M  END normally marks where the molecule stops and the block may begin. When it is absent, every
// source line is kept apart from the two replaced header lines, and the block follows.
TEST(MoviesBlock, SourceWithoutEndLineIsWrittenWhole) {
  MovieEditor e;
  e.source = {"x", "y", "comment", "counts", "atom"};
  EXPECT_EQ(WriteMoviesBlock(e, "s"), (std::vector<std::string>{"", "  Zelvix s", "comment", "counts", "atom", "MOVIES", "END MOVIES"}));
}

TEST(MoviesBlock, SaveAfterSecondOpenHoldsTheSecondMolecule) {
  MovieEditor e;
  ReadMoviesBlock(e, Loaded({}));
  kit::MoleculeText water = zx::test::Molecule({{"O", 0, 0, 0}, {"H", 0.96, 0, 0}, {"H", -0.24, 0.93, 0}}, {{1, 2, 1}, {1, 3, 1}});
  water.lines().emplace_back();
  ReadMoviesBlock(e, water);
  const std::vector<std::string> file = WriteMoviesBlock(e, "s");
  // Three header lines, the counts line, three atoms, two bonds and M  END make 10, and the empty
  // block adds 2. Anything left from butane would change this total or the counts line checked
  // next.
  ASSERT_EQ(file.size(), 12u);
  EXPECT_EQ(file[3], water.lines()[3]);
  EXPECT_EQ(file[9], "M  END");
}

// Storing: fixed columns that read back as written, appends in order, the blending limits and
// the refusals.
TEST(TrajectoryStore, ColumnsAndRefusals) {
  MovieEditor e;
  e.chain = {1, 2, 3, 4};
  e.stored = {10, 20, 30, 40};
  std::string message;
  e.edit1 = "-179.5";
  e.edit2 = "123456.789";
  // Button 17 stores kind 3, and below 15 stores kind 1 and 16 stores kind 2.
  ASSERT_TRUE(StoreTrajectory(e, 3, 17, message));
  ASSERT_EQ(e.trajectories.size(), 1u);  // number 3 over no line is line 1
  const std::string& l = e.trajectories[0];
  // Six fields of five characters come first, then two values of ten, then four control points of
  // five. The first field keeps the number 3 that was passed, although the line stands at position
  // 1. A full ten-character value touches its neighbour, so fields can be told apart only by
  // column, not by spaces.
  EXPECT_EQ(l, "    3    3    1    2    3    4    -179.5123456.789   10   20   30   40");
  EXPECT_EQ(TrajectoryField(l, 31, 40), "-179.5");
  EXPECT_EQ(TrajectoryField(l, 41, 50), "123456.789");
  EXPECT_EQ(TrajectoryField(l, 66, 70), "40");
  EXPECT_EQ(e.maximum, 2);
  EXPECT_TRUE(e.loaded);

  e.edit1 = "1";
  e.edit2 = "2";
  ASSERT_TRUE(StoreTrajectory(e, 3, 15, message));
  ASSERT_EQ(e.trajectories.size(), 2u);  // number 3 over one line is line 2
  EXPECT_EQ(TrajectoryField(e.trajectories[1], 6, 10), "1");
  ASSERT_TRUE(StoreTrajectory(e, 1, 16, message));
  EXPECT_EQ(TrajectoryField(e.trajectories[0], 6, 10), "2");  // replaced

  // A 12-character value is refused and nothing changes.
  const std::vector<std::string> before = e.trajectories;
  e.edit1 = "123.45678901";
  // Set by hand to show that a refused store leaves the edit marked as pending, so the user's
  // input is not taken for saved.
  e.modified = true;
  EXPECT_FALSE(StoreTrajectory(e, 2, 15, message));
  EXPECT_NE(message.find("123.45678901"), std::string::npos);
  EXPECT_EQ(e.trajectories, before);
  EXPECT_TRUE(e.modified);

  e.edit1 = "5";
  // A single space counts as no end value.
  e.edit2 = " ";
  EXPECT_FALSE(StoreTrajectory(e, 2, 15, message));
  EXPECT_EQ(message, kMissingEndText);

  struct Blend {
    const char* begin;
    const char* end;
    const char* storedBegin;
    const char* storedEnd;
  };
  // Values beyond the limits are cut, so 150 and -150 become 100 and -100. An empty begin is
  // stored as 100, and -20 and 20 are within the limits and stay.
  for (const Blend& b : {Blend{"150", "-150", "100", "-100"}, Blend{"", "40", "100", "40"}, Blend{"-20", "20", "-20", "20"}}) {
    e.edit1 = b.begin;
    e.edit2 = b.end;
    ASSERT_TRUE(StoreTrajectory(e, 1, 12, message));
    EXPECT_EQ(TrajectoryField(e.trajectories[0], 31, 40), b.storedBegin);
    EXPECT_EQ(TrajectoryField(e.trajectories[0], 41, 50), b.storedEnd);
  }
}

// Changing the number has to store the pending edit first, under the number still held in the
// editor, and only then load the new line. In the other order 9.5 would land in trajectory 2 or be
// lost.
TEST(TrajectoryEditor, NumberChangeStoresUnderTheOldNumber) {
  MovieEditor e;
  for (int k = 1; k <= 3; ++k) e.trajectories.push_back(Line(k, kLengthKind, 1, 2, 0, 0, "1.5", std::to_string(k)));
  e.loaded = true;
  e.maximum = 4;
  e.number = 3;
  PressKindButton(e, 15);
  EXPECT_EQ(e.edit2, "3");
  e.edit2 = "9.5";
  e.modified = true;
  std::string message;
  ASSERT_TRUE(ChangeTrajectoryNumber(e, 2, true, message));
  // Index 2 is trajectory 3, the one that was being edited; trajectory 2 must keep its own end
  // value.
  EXPECT_EQ(TrajectoryField(e.trajectories[2], 41, 50), "9.5");
  EXPECT_EQ(TrajectoryField(e.trajectories[1], 41, 50), "2");
  EXPECT_EQ(e.number, 2);
  EXPECT_EQ(e.edit2, "2");
  EXPECT_FALSE(e.modified);
}

TEST(TrajectoryEditor, LoadShowsTheLineOfItsKind) {
  MovieEditor e;
  // The flags are indexed by atom number, so the vector has to be longer than the highest atom
  // used.
  e.highlight.assign(16, false);
  e.trajectories = {Line(1, kDihedralKind, 1, 2, 3, 4, "60", "300", {5, 6, 7, 8}), Line(2, kThreeAtomBlendKind, 1, 2, 3, 0, "", "")};
  e.loaded = true;
  PressKindButton(e, 17);
  EXPECT_EQ(e.chain, (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_EQ(e.edit1, "60");
  EXPECT_EQ(e.label2, "Begin dihedral");
  EXPECT_TRUE(e.panel3Shown && e.picking && e.highlight[4]);
  EXPECT_EQ(e.stored, (ControlPoints{5, 6, 7, 8}));
  // The file buttons are off while a kind button is down and come back when it is raised.
  EXPECT_FALSE(e.fileButtonsEnabled);

  e.number = 2;
  PressKindButton(e, 17);  // a line of another kind only says what it is
  EXPECT_EQ(e.label2, "Trajectory is assigned to Blending");
  EXPECT_TRUE(e.label2Shown);
  EXPECT_FALSE(e.panel3Shown || e.picking);
  // The atoms of the dihedral shown before must not remain, or they would appear to belong to
  // trajectory 2.
  EXPECT_EQ(e.chain, (std::array<int, 4>{}));
  PressKindButton(e, 13);
  EXPECT_EQ(e.edit1, "100");
  EXPECT_EQ(e.edit2, "100");

  e.number = 3;  // nothing there: a new trajectory with the default points
  PressKindButton(e, 16);
  EXPECT_EQ(e.label2, "Begin angle");
  EXPECT_EQ(e.required, 3);
  EXPECT_EQ(e.stored, DefaultControlPoints(e.box));

  RaiseKindButton(e, 16, nullptr);
  EXPECT_FALSE(e.panel3Shown || e.label1Shown || e.picking);
  EXPECT_TRUE(e.fileButtonsEnabled);
  EXPECT_TRUE(e.edit1.empty() && e.edit2.empty());
}

// The chain rules: a chain along bonds is quiet, a broken one warns once it is complete.
TEST(TrajectoryPicking, ChainRules) {
  // The last member is the expected begin value measured from the picked atoms, or null where the
  // case does not check it.
  struct Case {
    const char* name;
    int button;
    std::vector<int> atoms;
    bool warning;
    const char* edit1;
  };
  // In butane atoms 1 to 4 are the carbon chain. Picking 1, 2, 4 therefore breaks the chain at the
  // last atom, and 8, 2, 3, 1 fails because atom 1 hangs on atom 2 instead of continuing from atom
  // 3.
  const Case cases[] = {
      {"angle", 16, {1, 2, 3}, false, "109.47"},
      {"angle, C not bonded to B", 16, {1, 2, 4}, true, nullptr},
      {"angle, C is A", 16, {1, 2, 1}, true, nullptr},
      {"dihedral", 17, {1, 2, 3, 4}, false, "180.0"},
      {"dihedral, B-D bonded", 17, {8, 2, 3, 1}, true, nullptr},
      {"improper", 18, {1, 2, 3, 8}, false, nullptr},
      {"improper, D bonded to C", 18, {1, 2, 3, 4}, true, nullptr},
      {"blending", 12, {1, 2, 3, 9}, false, nullptr},
      {"blending, B not bonded to A", 12, {4, 2, 3, 9}, true, nullptr},
  };
  const MovieMolecule m = test::Butane();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieEditor e;
    e.highlight.assign(16, false);
    PressKindButton(e, c.button);
    PickOutcome out;
    for (std::size_t k = 0; k < c.atoms.size(); ++k) {
      out = PickChainAtom(e, m, c.atoms[k], 0, 0);
      // Only the last atom that the kind needs completes the chain: the third for an angle, the
      // fourth for a dihedral.
      EXPECT_EQ(out.complete, k + 1 == c.atoms.size());
    }
    // This is the outcome of the last pick, the one that completes the chain.
    EXPECT_EQ(out.warning, c.warning ? kNoChemicalBondText : "");
    // Picking ends with a full chain even when it was warned about, and the chosen atoms stay
    // highlighted.
    EXPECT_FALSE(e.picking);
    for (int a : c.atoms) EXPECT_TRUE(e.highlight[static_cast<std::size_t>(a)]);
    if (c.edit1) {
      // A flat dihedral may be measured as 180 or -180, so only the size is compared.
      EXPECT_EQ(std::abs(std::stod(e.edit1)), std::stod(c.edit1));
    }
    // A further click adds nothing.
    const std::array<int, 4> chain = e.chain;
    PickChainAtom(e, m, 5, 0, 0);
    EXPECT_EQ(e.chain, chain);
  }
}

// A length needs two atoms, but one click on a bond supplies both: the picked atom is 0 and the
// bond's ends 2 and 3 become the chain, complete at once.
TEST(TrajectoryPicking, LengthTakesTheBond) {
  const MovieMolecule m = test::Butane();
  MovieEditor e;
  e.highlight.assign(16, false);
  PressKindButton(e, 15);
  const PickOutcome out = PickChainAtom(e, m, 0, 2, 3);
  EXPECT_TRUE(out.complete);
  EXPECT_TRUE(out.warning.empty());
  EXPECT_EQ(e.chain, (std::array<int, 4>{2, 3, 0, 0}));
  EXPECT_EQ(e.hover, (std::array<int, 2>{2, 3}));
}

// ---- the profile

ProfileBox Box(int height) { return {270, height}; }

// A falling trajectory also runs from 0 to 1, because the direction comes from the factor end -
// begin and not from the profile. The profile works on whole pixels: heights 264 and 265 end
// exactly at 1, while 266 and 267, with remainders 2 and 3 on division by 4, do not.
TEST(TimeProfile, Ends) {
  for (int h : {264, 265, 266, 267}) {
    SCOPED_TRACE(h);
    const ProfileBox box = Box(h);
    const std::string rising = Line(1, 1, 1, 2, 0, 0, "1", "2", DefaultControlPoints(box));
    const std::string falling = Line(1, 1, 1, 2, 0, 0, "2", "1", DefaultControlPoints(box));
    for (const std::string& l : {rising, falling}) {
      EXPECT_DOUBLE_EQ(ProfileValue(l, 0, box), 0);
      if (h % 4 < 2)
        EXPECT_DOUBLE_EQ(ProfileValue(l, 1, box), 1);
      else
        EXPECT_NE(ProfileValue(l, 1, box), 1);
    }
  }
  EXPECT_EQ(ProfileValue(Line(1, 1, 1, 2, 0, 0, "1", "2"), 0.5, Box(3)), 0);  // no height
}

TEST(TimeProfile, Shapes) {
  const ProfileBox box = Box(264);
  const std::string flat = Line(1, 1, 1, 2, 0, 0, "1", "2", {10, 0, 200, 0});
  // With both control heights at 0 the curve reduces to 3t^2 - 2t^3, for example 0.15625 at t =
  // 0.25. The horizontal positions 10 and 200 play no part: time is the curve's parameter and is
  // not looked up along the width.
  for (double t : {0.1, 0.25, 0.5, 0.8}) EXPECT_NEAR(ProfileValue(flat, t, box), 3 * t * t - 2 * t * t * t, 1e-12);
  // The default points dip below the begin value and overshoot the end.
  const std::string def = Line(1, 1, 1, 2, 0, 0, "1", "2", DefaultControlPoints(box));
  double low = 0, high = 0;
  for (int k = 0; k <= 100; ++k) {
    const double f = ProfileValue(def, k / 100.0, box);
    low = std::min(low, f);
    high = std::max(high, f);
  }
  EXPECT_LT(low, -0.1);
  EXPECT_GT(high, 1.1);
  // ProfileValue passes the failed conversion on as an exception; ApplyTimeStep deals with the
  // same fault in its own way, by taking the end value.
  EXPECT_THROW(ProfileValue("    1    1    1    2    0    0         1         2   67    x  202    0", 0.5, box),
               ConversionError);
}

TEST(TimeProfile, CurvePointsAndDrag) {
  const ProfileBox box = Box(264);
  ProfileDrawing d;
  LayOutProfile(box, DefaultControlPoints(box), true, 10, d);
  ASSERT_EQ(d.pointCount, 11);
  EXPECT_EQ(d.curve[0].x, 0);
  EXPECT_EQ(d.curve[0].y, box.y0());
  EXPECT_EQ(d.curve[10].x, box.width);
  EXPECT_EQ(d.curve[10].y, box.q());
  EXPECT_EQ(d.levelFrom.y, box.q());
  LayOutProfile(box, DefaultControlPoints(box), false, 10, d);
  // Screen y grows downwards, so a rising curve ends at one quarter and a falling one at three
  // quarters.
  EXPECT_EQ(d.curve[10].y, 3 * box.q());
  // The number of steps is held between 10 and 1000 and the points are one more: 5 gives 11, 5000
  // gives 1001. The last point must reach the full width in each case, or the curve would stop
  // short.
  for (const auto& [steps, points] : {std::pair{5, 11}, std::pair{1000, 1001}, std::pair{5000, 1001}}) {
    LayOutProfile(box, DefaultControlPoints(box), true, steps, d);
    EXPECT_EQ(d.pointCount, points);
    EXPECT_EQ(d.curve[static_cast<std::size_t>(points - 1)].x, box.width);
  }
  // Without a direction there is no curve. The same drawing is reused to show that the points of
  // the earlier layout no longer count.
  LayOutProfile(box, DefaultControlPoints(box), std::nullopt, 10, d);
  EXPECT_FALSE(d.hasCurve);
  EXPECT_EQ(d.pointCount, 0);

  const ControlPoints p{10, 10, 30, 10};
  // At x = 19 the distances are 9 and 11, at 20 both are 10, and at 21 point 2 is nearer however
  // far the mouse is above or below.
  EXPECT_EQ(ChooseDraggedPoint(p, 19, 10), 1);
  EXPECT_EQ(ChooseDraggedPoint(p, 20, 10), 2);  // a tie takes point 2
  EXPECT_EQ(ChooseDraggedPoint(p, 21, 50), 2);
}

// ---- the time step

// Three geometry trajectories and a blending one on butane: at every step each quantity is
// begin + (end - begin) f(t), with no drift over 500 steps.
TEST(TimeStep, EveryStepSetsItsValue) {
  MovieMolecule m = test::Butane();
  ASSERT_TRUE(m.ok);
  const ProfileBox box = Box(264);
  // The angle, dihedral and length share atoms, so each line must leave intact what the lines
  // before it have set in the same step.
  const std::vector<std::string> lines = {
      Line(1, kAngleKind, 2, 3, 4, 0, "109.5", "130", {10, 30, 200, 90}),
      Line(2, kDihedralKind, 1, 2, 3, 4, "60", "300", {67, 0, 202, 0}),
      Line(3, kLengthKind, 1, 2, 0, 0, "1.54", "1.9", DefaultControlPoints(box)),
      Line(4, kFourAtomBlendKind, 1, 2, 3, 8, "-100", "100"),
  };
  // The loop includes both 0 and n, so the begin and end values are checked too.
  const int n = 500;
  for (int pos = 0; pos <= n; ++pos) {
    const StepOutcome out = ApplyTimeStep(m, lines, pos, n, box);
    ASSERT_TRUE(out.ok) << out.error;
    const double t = static_cast<double>(pos) / n;
    auto expected = [&](const std::string& l, double b, double e) { return b + (e - b) * ProfileValue(l, t, box); };
    const double w = kit::AtomDihedral(m.text(), 1, 2, 3, 4);
    ASSERT_NEAR(kit::AtomAngle(m.text(), 2, 3, 4), expected(lines[0], 109.5, 130), 0.01) << pos;
    // The dihedral runs from 60 to 300, but a measured one may differ by a full turn. The
    // remainder treats 300 and -60 as equal.
    ASSERT_NEAR(std::remainder(w - expected(lines[1], 60, 300), 360.0), 0, 0.01) << pos;
    ASSERT_NEAR(kit::AtomDistance(m.text(), 1, 2), expected(lines[2], 1.54, 1.9), 2e-4) << pos;
    // Lobes are indexed by atom number and belong to the second atom of the chain, here atom 2.
    ASSERT_DOUBLE_EQ(m.lobes[2].intensity, expected(lines[3], -100, 100)) << pos;
    // The chain reported is that of the last line applied.
    EXPECT_EQ(out.chain, (std::array<int, 4>{1, 2, 3, 8}));
  }
  // Bonds outside the trajectories keep their lengths.
  EXPECT_NEAR(kit::AtomDistance(m.text(), 4, 12), 1.09, 2e-4);
}

// The exact state a run leaves: every atom's coordinates and line, and every lobe, with the
// doubles in hexadecimal.
std::string RunState(const MovieMolecule& m) {
  std::string s;
  char buf[160];
  auto hex = [&](double v) {
    // %a writes the double exactly, so two states give the same text only if their values agree to
    // the last bit.
    std::snprintf(buf, sizeof buf, " %a", v);
    s += buf;
  };
  for (int i = 1; i <= m.AtomCount(); ++i) {
    // Rows 1 to 3 of Coords hold the reference frame, so atom i is in row i + 3.
    const kit::TVector4& c = m.model.Coords[static_cast<std::size_t>(i) + 3];
    s += std::to_string(i);
    for (double v : {c.x, c.y, c.z}) hex(v);
    s += " |" + std::string(m.text().AtomLineOf(i)) + "|\n";
  }
  for (int i = 1; i <= m.AtomCount(); ++i) {
    const AtomLobes& l = m.lobes[static_cast<std::size_t>(i)];
    if (l.kind == 0) continue;
    s += "lobes " + std::to_string(i) + " " + std::to_string(l.kind);
    for (double v : {l.intensity, l.position.x, l.position.y, l.position.z, l.farPoint.x, l.farPoint.y,
                     l.farPoint.z, l.axis.x, l.axis.y, l.axis.z, l.angle})
      hex(v);
    s += "\n";
  }
  return s;
}

// Long runs on a 100-atom amine end exactly where the step always brought them: the
// coordinates bit for bit, the atom lines and the lobes.
TEST(TimeStep, LongRunsKeepTheirResults) {
  const MovieMolecule start = test::Prepared(kit::MoleculeText(kit::SplitLines(
      kit::ReadWholeFile(std::string(ZX_SOURCE_ROOT) + "/movies/core/tests/data/aminodotriacontane.mol"))));
  ASSERT_TRUE(start.ok);
  ASSERT_EQ(start.AtomCount(), 100);
  auto hydrogenOf = [&](int atom) {
    for (int j : start.model.Neighbours(atom))
      if (start.model.AtomicNumber[static_cast<std::size_t>(j)] == 1) return j;
    // Zero is no atom number, so a step that used it would not find its atom.
    return 0;
  };
  const ProfileBox box;
  const ControlPoints def = DefaultControlPoints(box), flat{67, 0, 202, 0}, steep{10, 30, 200, 90};
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"dihedral, length, angle, four-atom blending",
       {Line(1, kDihedralKind, 1, 2, 3, 4, "180", "60", def), Line(2, kLengthKind, 10, 11, 0, 0, "1.53", "1.9", def),
        Line(3, kAngleKind, 20, 21, 22, 0, "112", "135", def),
        Line(4, kFourAtomBlendKind, 15, 16, 17, hydrogenOf(16), "-100", "100", def)}},
      {"improper, falling dihedral, wide angle, shortened bond, three-atom blending",
       {Line(1, kImproperKind, 1, 2, 3, hydrogenOf(2), "120", "100", flat),
        Line(2, kAngleKind, 5, 6, 7, 0, "100", "130", steep), Line(3, kDihedralKind, 12, 13, 14, 15, "180", "-60", flat),
        Line(4, kLengthKind, 30, 31, 0, 0, "1.53", "1.2", steep),
        Line(5, kThreeAtomBlendKind, 24, 25, 26, 0, "40", "0", def)}},
      {"dihedral, length, angle",  // as the first, which the blending does not move
       {Line(1, kDihedralKind, 1, 2, 3, 4, "180", "60", def), Line(2, kLengthKind, 10, 11, 0, 0, "1.53", "1.9", def),
        Line(3, kAngleKind, 20, 21, 22, 0, "112", "135", def)}},
  };
  // The file holds the results of the cases in their order, with their names, so renaming or
  // reordering a case changes the expected text as well. Even a different order of additions
  // inside the step can alter the last bits.
  const std::string expected = kit::ReadWholeFile(std::string(ZX_SOURCE_ROOT) + "/movies/core/tests/data/long_runs.txt");
  std::string got;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case begins with a fresh copy, so no case inherits the geometry of the one before.
    MovieMolecule m = start;
    // The steps run from 1, so the state at time 0 is never applied here.
    for (int s = 1; s <= 500; ++s) ASSERT_TRUE(ApplyTimeStep(m, c.lines, s, 500, box).ok) << s;
    got += std::string("case ") + c.name + "\n" + RunState(m);
  }
  EXPECT_EQ(got, expected);
}

TEST(TimeStep, FirstFailingLineStopsTheStep) {
  struct Case {
    const char* name;
    std::string bad;
    std::string error;
  };
  // The second line is typed out by hand because Line takes its atoms as integers and could not
  // produce x3.
  const Case cases[] = {
      {"begin no number", Line(2, kLengthKind, 2, 3, 0, 0, "1.5x", "2"), "Trajectory 2: '1.5x' is not a valid floating point value"},
      {"atom no number", "    2    1    2   x3    0    0       1.5         2   67    0  202    0", "Trajectory 2: 'x3' is not a valid integer value"},
      {"atom outside", Line(2, kLengthKind, 2, 30, 0, 0, "1.5", "2"), "Trajectory 2: Atom 30 is not in the molecule"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieMolecule m = test::Butane();
    const std::vector<std::string> lines = {Line(1, kDihedralKind, 1, 2, 3, 4, "60", "300"), c.bad,
                                            Line(3, kAngleKind, 1, 2, 3, 0, "100", "120")};
    const double angle = kit::AtomAngle(m.text(), 1, 2, 3);
    const StepOutcome out = ApplyTimeStep(m, lines, 250, 500, Box(264));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, c.error);
    EXPECT_NEAR(kit::AtomAngle(m.text(), 1, 2, 3), angle, 1e-3);  // line 3 not applied
  }
  // A blank field skips its line; a control point that is no number takes the end value.
  MovieMolecule m = test::Butane();
  // In the first line columns 6 to 10, the kind, are blank. The second has a control point that
  // cannot be read.
  const std::vector<std::string> lines = {"    1         2    3    0    0       1.5       2.0",
                                          "    2    1    2    3    0    0       1.5       2.0   67    x  202    0"};
  EXPECT_TRUE(ApplyTimeStep(m, lines, 1, 500, Box(264)).ok);
  // At step 1 of 500 a working profile would leave the bond near 1.5, so 2.0 shows that the end
  // value was taken.
  EXPECT_NEAR(kit::AtomDistance(m.text(), 2, 3), 2.0, 2e-4);
}

TEST(TimeStep, RebuildLobesGivesTheStartState) {
  MovieMolecule m = test::Butane();
  MovieEditor e;
  e.trajectories = {Line(1, kFourAtomBlendKind, 1, 2, 3, 8, "-100", "100"), Line(2, kThreeAtomBlendKind, 2, 3, 4, 0, "40", "0"),
                    Line(3, kFourAtomBlendKind, 3, 4, 12, 13, "", "")};
  RebuildLobesFromTrajectories(e, m);
  // A four-atom blending gives lobes of kind 2, a three-atom one kind 1. The intensity is the
  // begin value, and a negative one marks the lobes as inverted.
  EXPECT_EQ(m.lobes[2].kind, 2);
  EXPECT_EQ(m.lobes[2].intensity, -100);
  EXPECT_TRUE(m.lobes[2].inverted);
  EXPECT_EQ(m.lobes[3].kind, 1);
  EXPECT_EQ(m.lobes[3].intensity, 40);
  EXPECT_FALSE(m.lobes[3].inverted);
  EXPECT_EQ(m.lobes[4].kind, 2);
  EXPECT_EQ(m.lobes[4].intensity, kNoLobes);  // no values: no lobes drawn
  // Atom 1 is only an outer member of a chain, and outer atoms get no lobes.
  EXPECT_EQ(m.lobes[1].kind, 0);
}

}  // namespace
}  // namespace zx::movies
