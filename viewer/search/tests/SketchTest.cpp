/*
 * Plays mouse gestures into a SketchEditor and checks the atoms and bonds they leave, then tests
 * the Sketch below it directly and through molecule text. A gesture is a move, a press, an
 * optional move with the button held, and a release. The editor's mode, element, bond code and
 * ring stay set between gestures, and atoms are numbered from 1 in the order they were added, so
 * the steps within a test depend on the ones before. The last part loads written text back and
 * uses it as a search pattern.
 */
#include <gtest/gtest.h>

#include "SearchTestSupport.h"
#include "viewersearch/Sketch.h"

using namespace zx::search;
using namespace zx::search::test;

namespace {

// An editor at the designed screen height, with a tool on.
SketchEditor Editor(int mode) {
  SketchEditor e;
  // Height 600 gives a scale of 50, on which the template offsets and the written coordinates
  // expected below depend.
  e.constants = ScreenConstants::ForScreenHeight(600);
  e.mode = mode;
  return e;
}

// Mouse positions whose tool point is p.
void Click(SketchEditor& e, SketchPoint p) {
  // The tool point for mouse position (0, 0) is the offset between the two, so subtracting it puts
  // the tool point on p. It is read anew for each gesture because the mode may have changed.
  const SketchPoint tip = e.PointerPoint(0, 0);
  e.Move(p.x - tip.x, p.y - tip.y, false);
  e.Press(p.x - tip.x, p.y - tip.y);
  e.Release(p.x - tip.x, p.y - tip.y);
}
void Drag(SketchEditor& e, SketchPoint from, SketchPoint to) {
  const SketchPoint tip = e.PointerPoint(0, 0);
  e.Move(from.x - tip.x, from.y - tip.y, false);
  e.Press(from.x - tip.x, from.y - tip.y);
  // The only move made with the button held, hence true.
  e.Move(to.x - tip.x, to.y - tip.y, true);
  e.Release(to.x - tip.x, to.y - tip.y);
}

// The six-ring template placed with the pointer at p.
void PlaceSixRing(SketchEditor& e, SketchPoint p, int code = 1) {
  // The mouse position goes in uncorrected here, because the template offsets count from the
  // pointer itself.
  e.ChooseRing({6, code});
  e.Move(p.x, p.y, false);
  e.Press(p.x, p.y);
  e.Release(p.x, p.y);
  // Without a chosen ring, later gestures go to the tool in `mode` again.
  e.ring.reset();
}

}  // namespace

TEST(ScreenConstants, FollowTheScreenHeight) {
  const ScreenConstants k600 = ScreenConstants::ForScreenHeight(600);
  EXPECT_EQ(k600.scale, 50);
  EXPECT_EQ(k600.labelFactor, 1);
  EXPECT_EQ(k600.frameMargin, 18);  // 17.5 goes to the even neighbour
  EXPECT_EQ(k600.markerHalf, 3);
  EXPECT_EQ(k600.templateOffset, -83);
  const ScreenConstants k1024 = ScreenConstants::ForScreenHeight(1024);
  EXPECT_EQ(k1024.scale, 29);
  EXPECT_EQ(k1024.templateOffset, -48);
  // Halves go to the even neighbour, so 2.5 falls and 3.5 rises. Truncation would turn -0.6 into
  // 0.
  EXPECT_EQ(Nearest(2.5), 2);
  EXPECT_EQ(Nearest(3.5), 4);
  EXPECT_EQ(Nearest(-0.6), -1);
}

TEST(SketchEditor, DrawToolAddsAtomsBondsAndCyclesBondCodes) {
  SketchEditor e = Editor(kModeDraw);
  EXPECT_EQ(e.PointerPoint(10, 10), (SketchPoint{10, 10}));  // the hot spot is the tip
  Click(e, {100, 100});
  ASSERT_EQ(e.sketch.AtomCount(), 1);
  EXPECT_EQ(e.sketch.Code(1), 6);
  EXPECT_EQ(e.sketch.Position(1), (SketchPoint{100, 100}));
  e.element = 8;
  Click(e, {102, 101});  // on the atom: its element changes, no new atom
  ASSERT_EQ(e.sketch.AtomCount(), 1);
  EXPECT_EQ(e.sketch.Code(1), 8);

  Drag(e, {100, 100}, {160, 100});  // from the atom to empty space: a bonded atom
  ASSERT_EQ(e.sketch.AtomCount(), 2);
  EXPECT_EQ(e.sketch.Bond(1, 2), 1);
  EXPECT_EQ(e.sketch.Bond(2, 1), 1);

  e.bondCode = 2;  // the button does not matter: a release on a bond cycles its code
  // The click point is the middle of the bond, 30 from either atom. The bond starts at code 1 and
  // wraps after 4. The first result equals bondCode, so it is 3, 4 and 1 that tell cycling from
  // overwriting.
  for (int want : {2, 3, 4, 1, 2}) {
    Click(e, {130, 100});
    EXPECT_EQ(e.sketch.Bond(1, 2), want);
    EXPECT_EQ(e.sketch.AtomCount(), 2);
  }
  // A new bond does take bondCode, which is still 2.
  Drag(e, {300, 300}, {360, 300});  // empty to empty: two bonded atoms
  EXPECT_EQ(e.sketch.AtomCount(), 4);
  EXPECT_EQ(e.sketch.Bond(3, 4), 2);
  Drag(e, {160, 100}, {300, 300});  // atom to atom: bonded
  EXPECT_EQ(e.sketch.Bond(2, 3), 2);
  EXPECT_EQ(e.sketch.AtomCount(), 4);
}

TEST(SketchEditor, EraseToolRemovesBondsAtomsAndLeftOverNeighbours) {
  struct Case {
    const char* name;
    SketchPoint at;  // where the eraser releases
    int atomsLeft;
  };
  // A chain 1-2-3 along x at 100, 160, 220.
  const Case cases[] = {
      {"the middle atom takes both neighbours", {160, 100}, 0},
      {"an end atom leaves a bond", {100, 100}, 2},
      {"the first bond leaves one bond", {130, 100}, 2},
  };
  // An atom left without bonds goes as well. Erasing atom 2 removes both bonds and so strands 1
  // and 3; erasing atom 1 leaves the bond 2-3; erasing the bond 1-2 strands only atom 1, as 2 is
  // still held by 3.
  for (const Case& c : cases) {
    SketchEditor e = Editor(kModeDraw);
    Drag(e, {100, 100}, {160, 100});
    // Starts on atom 2 and reuses it, which makes three atoms and not four.
    Drag(e, {160, 100}, {220, 100});
    ASSERT_EQ(e.sketch.AtomCount(), 3);
    e.mode = kModeErase;
    Click(e, c.at);
    EXPECT_EQ(e.sketch.AtomCount(), c.atomsLeft) << c.name;
  }
  SketchEditor e = Editor(kModeDraw);
  Drag(e, {100, 100}, {160, 100});
  e.mode = kModeErase;
  Click(e, {130, 100});  // the only bond: both atoms go
  EXPECT_EQ(e.sketch.AtomCount(), 0);
}

TEST(SketchEditor, SixRingTemplateFusesToAnAtom) {
  SketchEditor e = Editor(kModeDraw);
  const std::vector<SketchPoint> offsets = TemplateOffsets(6, e.constants);
  ASSERT_EQ(offsets.size(), 6u);
  // Each product is rounded before the template offset of -83 is added: -57.595 gives -58 and then
  // -141, 33.25 gives 33 and then -50. The first vertex therefore lies at (-141, -50) from the
  // pointer.
  EXPECT_EQ(offsets[0], (SketchPoint{Nearest(50 * -1.1519) - 83, Nearest(50 * 0.665) - 83}));
  PlaceSixRing(e, {300, 300});
  ASSERT_EQ(e.sketch.AtomCount(), 6);
  EXPECT_EQ(e.sketch.BondCount(), 6);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(e.sketch.Bond(i, i % 6 + 1), 1) << i;
  EXPECT_EQ(e.sketch.Position(1), (SketchPoint{300 + offsets[0].x, 300 + offsets[0].y}));

  // A second ring whose first vertex comes near atom 3: shifted onto it, sharing the
  // atoms it comes near.
  const SketchPoint a3 = e.sketch.Position(3);
  // Puts the new ring's first vertex 4 right of and 3 below atom 3, close enough to be caught but
  // not on it.
  const SketchPoint pointer{a3.x - offsets[0].x + 4, a3.y - offsets[0].y + 3};
  e.ChooseRing({6, 4});
  e.Move(pointer.x, pointer.y, false);
  e.Press(pointer.x, pointer.y);
  // Checked between press and release, since the atoms to be shared are marked before the ring is
  // added.
  EXPECT_TRUE(e.sketch.Highlighted(3));
  EXPECT_TRUE(e.sketch.Highlighted(4));  // the ring's last vertex falls on atom 4
  e.Release(pointer.x, pointer.y);
  // Two of the twelve vertices are shared, which leaves 10 atoms; one of the twelve bonds is
  // shared, which leaves 11.
  EXPECT_EQ(e.sketch.AtomCount(), 10);
  // Atom 7 is the new ring's second vertex. Its place is measured from atom 3 without the (4, 3)
  // miss, so the whole ring was shifted and not just the vertex that was caught.
  EXPECT_EQ(e.sketch.Position(7), (SketchPoint{a3.x + offsets[1].x - offsets[0].x, a3.y + offsets[1].y - offsets[0].y}));
  EXPECT_EQ(e.sketch.Bond(3, 7), 4);
  EXPECT_EQ(e.sketch.Bond(3, 4), 4);  // the shared bond takes the new ring's code
  EXPECT_EQ(e.sketch.BondCount(), 11);
  EXPECT_EQ(e.anchor, (SketchPoint{-100, -100}));
}

TEST(SketchEditor, DraggingAnAtomOntoAnotherMerges) {
  SketchEditor e = Editor(kModeDraw);
  Drag(e, {100, 100}, {160, 100});  // 1-2
  e.element = 8;
  Drag(e, {300, 100}, {360, 100});  // 3-4 of oxygen
  Drag(e, {160, 100}, {300, 100});  // 2-3
  ASSERT_EQ(e.sketch.AtomCount(), 4);
  e.mode = kModeSelect;
  // The chain is 1-2-3-4, and the release comes 5 right of and 2 below atom 2. Merging 3 into 2
  // drops the bond 2-3 and turns 3-4 into 2-4, which becomes 2-3 once the numbering closes up.
  Drag(e, {300, 100}, {165, 102});  // oxygen 3 onto carbon 2
  ASSERT_EQ(e.sketch.AtomCount(), 3);
  EXPECT_EQ(e.sketch.Code(2), 8);  // the larger code
  EXPECT_EQ(e.sketch.Bond(1, 2), 1);
  EXPECT_EQ(e.sketch.Bond(2, 3), 1);  // the bond 3-4 moved to the target (4 is now 3)
  EXPECT_EQ(e.sketch.BondCount(), 2);  // the bond between the two is gone
  EXPECT_TRUE(e.sketch.Highlighted(2));
}

TEST(SketchEditor, AtomsOfTheCustomSymbolXxVanish) {
  SketchEditor e = Editor(kModeDraw);
  // The symbol maps to code 0, and atoms with that code do not stay in the sketch, so the clicked
  // atom and the dragged pair are both gone.
  e.element = ElementCodeOfSymbol(TableLines(), "Xx");
  EXPECT_EQ(*e.element, 0);
  Click(e, {100, 100});
  Drag(e, {200, 100}, {260, 100});
  EXPECT_EQ(e.sketch.AtomCount(), 0);
}

TEST(Sketch, CompactsAndComputesTheCentroid) {
  Sketch s;
  for (int i = 1; i <= 4; ++i) s.AddAtom({i * 10, i * 3}, 6);
  s.SetBond(1, 2, 1);
  s.SetBond(2, 4, 2);
  s.SetBond(3, 4, 3);
  // Code 0 marks the atom for removal, and Compact then takes it out with its bonds. Old atom 4
  // becomes 3, so the bond 2-4 is found as 2-3 and the bond 3-4 is lost.
  s.SetCode(3, 0);
  s.Compact();
  ASSERT_EQ(s.AtomCount(), 3);
  EXPECT_EQ(s.Position(3), (SketchPoint{40, 12}));
  EXPECT_EQ(s.Bond(2, 3), 2);
  EXPECT_EQ(s.BondCount(), 2);
  EXPECT_EQ(s.Centroid(), (SketchPoint{23, 7}));  // 70/3 and 22/3 truncated
}

TEST(SketchToMoleculeText, WritesABenzeneTemplateAndLoadsItBackCentred) {
  SketchEditor e = Editor(kModeDraw);
  PlaceSixRing(e, {300, 300});
  e.mode = kModeDraw;
  // A click on the middle of a bond raises its code from 1 to 2, here for 1-2, 3-4 and 5-6.
  for (int i : {1, 3, 5}) {  // alternating double bonds
    const SketchPoint a = e.sketch.Position(i), b = e.sketch.Position(i + 1);
    Click(e, {(a.x + b.x) / 2, (a.y + b.y) / 2});
  }
  const Sketch before = e.sketch;
  const zx::kit::MoleculeText text = e.sketch.ToMoleculeText("Search", Symbols(), 50, "01.02.2026 10:00:00");
  const std::vector<std::string>& l = text.lines();
  // Three header lines, the counts line, six atoms, six bonds and two closing lines. Atom i is
  // thus at index i + 3, and the bonds fill 10 to 15.
  ASSERT_EQ(l.size(), 3u + 1 + 6 + 6 + 2);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], "  Zelvix 01.02.2026 10:00:00 Search");
  EXPECT_EQ(l[3], "  6  6  0  0  0  0  0  0  0  0  1 V2000");
  const SketchPoint c = before.Centroid();
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(l[static_cast<std::size_t>(i) + 3].size(), 69u);
    EXPECT_EQ(l[static_cast<std::size_t>(i) + 3].substr(20, 13), "    0.0000 C ");
    // Coordinates are taken from the centroid and divided by the scale of 50, with y keeping its
    // sign. The tolerance covers the rounding to four decimals.
    EXPECT_NEAR(text.AtomCoords(i).x, (before.Position(i).x - c.x) / 50.0, 1e-4);
    EXPECT_NEAR(text.AtomCoords(i).y, (before.Position(i).y - c.y) / 50.0, 1e-4);
  }
  // The larger atom number comes first. As 6-5 is the last bond line, the closing bond 6-1 stands
  // before it.
  EXPECT_EQ(l[10], "  2  1  2  0  0  0  0");
  EXPECT_EQ(l[11], "  3  2  1  0  0  0  0");
  EXPECT_EQ(l[15], "  6  5  2  0  0  0  0");
  EXPECT_EQ(l[16], "M  END");
  EXPECT_EQ(CheckMoleculeText(text), "");

  Sketch loaded;
  ASSERT_EQ(loaded.LoadMoleculeText(text, 800, 600, 50, TableLines()), "");
  ASSERT_EQ(loaded.AtomCount(), 6);
  const SketchPoint lc = loaded.Centroid();
  // The centre of the 800 by 600 area. Positions are whole pixels, so rounding may move them by
  // one.
  EXPECT_NEAR(lc.x, 400, 1);
  EXPECT_NEAR(lc.y, 300, 1);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_NEAR(loaded.Position(i).x - lc.x, before.Position(i).x - c.x, 1) << i;
    EXPECT_NEAR(loaded.Position(i).y - lc.y, before.Position(i).y - c.y, 1) << i;
    EXPECT_EQ(loaded.Code(i), 6);
    // Covers all pairs in both directions, so an extra bond would show as well as a missing one.
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(loaded.Bond(i, j), before.Bond(i, j));
  }

  // The drawn benzene finds the starter library's aromatic molecules.
  LibraryScan scan(TableLines());
  const ScanResult r = scan.Search(text, LibraryFolder());
  EXPECT_EQ(r.hits, (std::vector<std::string>{"anthracene.mol", "aspirin.mol", "benzene.mol", "biphenyl.mol",
                                              "ibuprofen.mol", "lidocaine.mol", "naphthalene.mol",
                                              "paracetamol.mol", "phenol.mol", "toluene.mol"}));
}

TEST(Sketch, RefusesTextsItCannotHold) {
  Sketch s;
  s.AddAtom({1, 1}, 6);
  // The bond names atom 3 of a molecule with two atoms.
  zx::kit::MoleculeText bad = Build({"C ", "O "}, {{1, 3, 1}});
  EXPECT_NE(s.LoadMoleculeText(bad, 100, 100, 50, TableLines()), "");
  EXPECT_EQ(s.AtomCount(), 1);  // kept
  bool unknown = false;
  // An unknown symbol is no error: the text loads, the flag is set and the atom gets code 0.
  EXPECT_EQ(s.LoadMoleculeText(Build({"C ", "Qq"}, {{1, 2, 1}}), 100, 100, 50, TableLines(), &unknown), "");
  EXPECT_TRUE(unknown);
  EXPECT_EQ(s.Code(2), 0);
  Sketch full;
  // AddAtom returns 0 when the sketch is full, which cannot be mistaken for an atom number. Atoms
  // one pixel apart are not merged here.
  for (int i = 0; i < kMaxSketchAtoms; ++i) EXPECT_NE(full.AddAtom({i, 0}, 6), 0);
  EXPECT_EQ(full.AddAtom({0, 1}, 6), 0);
}
