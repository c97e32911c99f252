// The molecule model builder on the sample molecules.
#include "viewerkit/MoleculeModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "ModelTestUtil.h"
#include "platform/ScriptedMessages.h"
#include "viewerkit/Perception.h"
#include "viewerkit/ZMatrix.h"

namespace zx::kit::test {
namespace {


TEST(MoleculeModel, Water) {
  ScriptedMessages msgs;
  Built w = Build("water.mol");
  ASSERT_TRUE(w.ok);
  const TMoleculeModel& m = w.model;
  EXPECT_EQ(m.AtomCount, 3);
  EXPECT_EQ(m.BondCount, 2);
  EXPECT_EQ(m.AtomicNumber[1], 8);
  EXPECT_EQ(m.AtomicNumber[2], 1);
  EXPECT_EQ(m.Bond(1, 1), 8);
  EXPECT_EQ(m.Bond(2, 2), 1);
  EXPECT_EQ(m.Bond(1, 2), 1);
  EXPECT_EQ(m.Bond(2, 1), 1);
  EXPECT_EQ(m.Bond(2, 3), 0);
  EXPECT_EQ(m.Neighbours(1), (std::vector<int>{2, 3}));
  EXPECT_EQ(m.BondMatrix.size(), 25u);
  EXPECT_EQ(m.Coords.size(), 14u);
  EXPECT_EQ(m.InternalCoords.size(), 14u);
  EXPECT_EQ(m.AtomicNumber.size(), 5u);
  EXPECT_EQ(m.OrbitalAxes.size(), 5u * 28);
  EXPECT_EQ(m.OrbitalLobes.size(), 12u * 3 + 2);
  EXPECT_EQ(m.StereoNeighbours.size(), 5u * 14);
  // Element radius and colours from the table, colour in percent.
  const std::array<int, 3> o = ViewerTable().Colour(8);
  EXPECT_EQ(m.AtomColour[1].r, o[0] * 100 / 255);
  EXPECT_EQ(m.SurfaceColour[1].g, o[1]);
  EXPECT_FLOAT_EQ(m.AtomRadius[1], ViewerTable().Radius(8));
  EXPECT_FLOAT_EQ(m.SurfaceRadius[2], ViewerTable().Radius(1));
  // Orbital types: bent oxygen with two hydrogens.
  EXPECT_EQ(m.HybridCode[1], 3);
  EXPECT_EQ(m.POrbitalCode[1], 0);
  EXPECT_EQ(m.HybridLobeClass[1], 3);
  EXPECT_EQ(m.HydrogenCount, 2);
  EXPECT_FALSE(m.LinearMolecule);
  EXPECT_TRUE(m.NonLinearMolecule);
  EXPECT_FALSE(m.CrystalMode);
  EXPECT_FALSE(m.RingsFound);
  // The molecule is centred and the header rewritten.
  EXPECT_NEAR(m.CentreX, 0, 1e-4);
  EXPECT_NEAR(m.CentreY, 0, 1e-4);
  EXPECT_EQ(w.text.Line(1), HeaderLine(kStamp));
  EXPECT_NEAR(m.AtomPoint(1).x, w.text.AtomCoords(1).x, 1e-4);
  EXPECT_EQ(m.HalfCentroidDistance.size(), 5u);
  EXPECT_GT(m.MoleculeRadius, 0.5);
  EXPECT_TRUE(w.context.messages.empty());
  EXPECT_FALSE(w.context.saveOffered);
}

TEST(MoleculeModel, WindowStepsInOrder) {
  ScriptedMessages msgs;
  TMoleculeModel m;
  Recorder r;
  MoleculeText t = Load("water.mol");
  ModelBuildContext c = Ctx();
  ASSERT_TRUE(BuildMoleculeModel(m, t, ViewerTable(), c, r));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"process", "hide", "started", "process", "process",
                                               "process", "tools", "render"}));
  EXPECT_TRUE(r.state.orbitalButtons);
  EXPECT_FALSE(r.state.crystalMode);
  EXPECT_EQ(r.state.symmetrizeMin, 3);
  EXPECT_EQ(r.state.symmetrizeMax, 60);
  EXPECT_EQ(r.state.symmetrizeValue, 22);
  // A second build frees the arrays first.
  r.calls.clear();
  ASSERT_TRUE(BuildMoleculeModel(m, t, ViewerTable(), c, r));
  EXPECT_EQ(r.calls.front(), "freed");
}

TEST(MoleculeModel, MethaneAndEthane) {
  ScriptedMessages msgs;
  Built me = Build("methane.mol");
  ASSERT_TRUE(me.ok);
  EXPECT_EQ(me.model.Neighbours(1), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(me.model.POrbitalCode[1], 0);
  EXPECT_EQ(me.model.HybridCode[1], 0);
  EXPECT_EQ(me.model.HydrogenCount, 4);
  EXPECT_TRUE(me.model.NonLinearMolecule);
  Built et = Build("ethane.mol");
  ASSERT_TRUE(et.ok);
  EXPECT_EQ(et.model.Bond(1, 2), 1);
  EXPECT_EQ(et.model.HydrogenCount, 6);
  EXPECT_TRUE(et.context.messages.empty());
}

TEST(MoleculeModel, BenzeneKekuleHasNoRings) {
  ScriptedMessages msgs;
  Built b = Build("benzene.mol");
  ASSERT_TRUE(b.ok);
  EXPECT_FALSE(b.model.RingsFound);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(b.model.POrbitalCode[i], 1) << i;
    EXPECT_FALSE(b.model.InAromaticRing[i]);
  }
  EXPECT_EQ(b.model.HydrogenCount, 6);
}

TEST(MoleculeModel, BenzeneAromatic) {
  ScriptedMessages msgs;
  Built b = BuildText(WithRingCode(Load("benzene.mol"), 6, 4));
  ASSERT_TRUE(b.ok);
  const TMoleculeModel& m = b.model;
  ASSERT_TRUE(m.RingsFound);
  ASSERT_EQ(m.AromaticRings.count, 1);
  const RingRecord& r = m.AromaticRings[1];
  EXPECT_EQ(r.size, 6);
  EXPECT_DOUBLE_EQ(r.radius, 0.75);
  EXPECT_EQ(std::vector<int>(r.members.begin() + 1, r.members.begin() + 7), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // The centre is the mean of the ring atoms (the molecule is centred: about the origin).
  Point3 c;
  for (int j = 1; j <= 6; ++j) {
    c.x += m.AtomPoint(j).x / 6;
    c.y += m.AtomPoint(j).y / 6;
    c.z += m.AtomPoint(j).z / 6;
  }
  EXPECT_NEAR(r.centre.x, c.x, 1e-9);
  EXPECT_NEAR(r.centre.y, c.y, 1e-9);
  EXPECT_NEAR(r.centre.z, c.z, 1e-9);
  EXPECT_NEAR(r.centre.x, 0, 1e-3);
  // The axis point: 100 / 5 x the sum of five cross products, along the ring normal.
  const Point3 nrm = PlaneNormal(m.AtomPoint(1), m.AtomPoint(3), m.AtomPoint(5));
  const double len = std::sqrt(r.axisPoint.x * r.axisPoint.x + r.axisPoint.y * r.axisPoint.y + r.axisPoint.z * r.axisPoint.z);
  const double nl = std::sqrt(nrm.x * nrm.x + nrm.y * nrm.y + nrm.z * nrm.z);
  const double cosine = (r.axisPoint.x * nrm.x + r.axisPoint.y * nrm.y + r.axisPoint.z * nrm.z) / (len * nl);
  EXPECT_GT(std::fabs(cosine), 0.999);
  const double rr = std::hypot(m.AtomPoint(1).x - c.x, m.AtomPoint(1).y - c.y);
  EXPECT_NEAR(len, 20 * 5 * rr * rr * std::sin(3.141592653589793 / 3), 2.0);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(m.InAromaticRing[i], i <= 6) << i;
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(m.POrbitalCode[i], 1);
  EXPECT_EQ(m.HydrogenCount, 6);
}

TEST(MoleculeModel, NaphthaleneTwoRings) {
  ScriptedMessages msgs;
  Built b = BuildText(WithRingCode(Load("naphthalene.mol"), 11, 4));
  ASSERT_TRUE(b.ok);
  const TMoleculeModel& m = b.model;
  ASSERT_EQ(m.AromaticRings.count, 2);
  EXPECT_EQ(m.AromaticRings[1].size, 6);
  EXPECT_EQ(m.AromaticRings[2].size, 6);
  EXPECT_EQ(Members(m.AromaticRings[1]), (std::vector<int>{1, 2, 3, 4, 9, 10}));
  EXPECT_EQ(Members(m.AromaticRings[2]), (std::vector<int>{4, 5, 6, 7, 8, 9}));
  const Point3 a = m.AromaticRings[1].centre, c = m.AromaticRings[2].centre;
  EXPECT_NEAR(std::sqrt((a.x - c.x) * (a.x - c.x) + (a.y - c.y) * (a.y - c.y) + (a.z - c.z) * (a.z - c.z)), 2.42, 0.1);
  for (int i = 1; i <= 10; ++i) EXPECT_TRUE(m.InAromaticRing[i]);
  EXPECT_FALSE(m.InAromaticRing[11]);
}

TEST(MoleculeModel, PyridineAndPyrrole) {
  ScriptedMessages msgs;
  Built py = BuildText(WithRingCode(Load("pyridine.mol"), 6, 4));
  ASSERT_TRUE(py.ok);
  ASSERT_EQ(py.model.AromaticRings.count, 1);
  EXPECT_EQ(py.model.AtomicNumber[4], 7);
  EXPECT_EQ(py.model.POrbitalCode[4], 1);  // two neighbours, charge digit '0'
  EXPECT_EQ(py.model.HybridCode[4], 2);
  EXPECT_EQ(py.model.POrbitalCode[1], 1);
  Built pr = BuildText(WithRingCode(Load("pyrrole.mol"), 5, 4));
  ASSERT_TRUE(pr.ok);
  ASSERT_EQ(pr.model.AromaticRings.count, 1);
  EXPECT_EQ(pr.model.AromaticRings[1].size, 5);
  EXPECT_DOUBLE_EQ(pr.model.AromaticRings[1].radius, 0.55);
  EXPECT_TRUE(pr.model.InAromaticRing[4]);
  EXPECT_EQ(pr.model.POrbitalCode[4], 1);  // three neighbours in an aromatic ring
  EXPECT_EQ(pr.model.HybridCode[4], 0);
  // Kekulé pyrrole: the nitrogen is not in a ring and gets the sp3 code.
  Built k = Build("pyrrole.mol");
  EXPECT_EQ(k.model.HybridCode[4], 1);
  EXPECT_EQ(k.model.POrbitalCode[4], 0);
}

TEST(MoleculeModel, CarboxylicAcid) {
  ScriptedMessages msgs;
  Built b = Build("acetic_acid.mol");
  ASSERT_TRUE(b.ok);
  const TMoleculeModel& m = b.model;
  EXPECT_EQ(m.POrbitalCode[2], 1);  // carboxyl carbon, three neighbours
  EXPECT_EQ(m.POrbitalCode[3], 4);  // C=O oxygen: X = carbon with two further neighbours
  EXPECT_EQ(m.HybridCode[3], 4);
  EXPECT_EQ(m.HybridCode[4], 3);  // hydroxyl oxygen
  EXPECT_NEAR(m.OutOfPlaneAngle[2], 0, 5);  // planar carboxyl carbon
  EXPECT_EQ(m.HydrogenCount, 4);
}

TEST(MoleculeModel, Ions) {
  ScriptedMessages msgs;
  // Acetate with the charge digit '5' on the single-bonded oxygen, and on the carboxyl carbon.
  MoleculeText t = Load("acetate_ion.mol");
  SetColumn(t, 4 + 3, 39, '5');
  Built a = BuildText(t);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.text.ChargeDigit(4), '5');
  EXPECT_EQ(a.model.POrbitalCode[4], 4);
  EXPECT_EQ(a.model.HybridCode[4], 4);
  MoleculeText c = Load("acetic_acid.mol");
  SetColumn(c, 2 + 3, 39, '5');
  Built cb = BuildText(c);
  EXPECT_EQ(cb.model.HybridCode[2], 1);
  EXPECT_EQ(cb.model.POrbitalCode[2], 0);
  // Ammonium: four neighbours, no rule, no message; the property line stays.
  Built n = Build("ammonium_ion.mol");
  ASSERT_TRUE(n.ok);
  EXPECT_EQ(n.model.POrbitalCode[1], 0);
  EXPECT_EQ(n.model.HybridCode[1], 0);
  EXPECT_TRUE(n.context.messages.empty());
  EXPECT_EQ(n.text.Line(13), "M  CHG  1   1   1");
}

TEST(MoleculeModel, DuplicateBondRepairKeepsExtrasAndProperties) {
  ScriptedMessages msgs;
  const std::string saved = (std::filesystem::temp_directory_path() / "zx_model_dup.mol").string();
  msgs.FileNext(saved);
  MoleculeText t = WaterWithExtras(1);
  // A second bond 1-2 (the same pair in the other order) and a self-bond 2-2.
  auto& l = t.lines();
  l.insert(l.begin() + 9, "  2  1  1  0");
  l.insert(l.begin() + 10, "  2  2  1  0");
  l[3] = "  3  4  0  0  0  0  0  0  0  0999 V2000";
  l.insert(l.begin() + 11, "M  CHG  1   1   0");
  TMoleculeModel m;
  ModelBuildContext c = Ctx();
  ASSERT_TRUE(BuildMoleculeModel(m, t, ViewerTable(), c));
  EXPECT_EQ(m.BondCount, 2);
  EXPECT_EQ(t.Line(3), "  3  2  0  0  0  0  0  0  0  0999 V2000");
  EXPECT_EQ(t.BondCount(), 2);
  EXPECT_EQ(t.Line(9), "M  CHG  1   1   0");
  EXPECT_EQ(t.Line(10), "EXTRAS");
  EXPECT_EQ(t.lines().back(), "M  END");
  ASSERT_EQ(msgs.dialogs().size(), 1u);
  EXPECT_EQ(msgs.dialogs()[0].title, "File Save As");
  EXPECT_EQ(msgs.dialogs()[0].fileName, "test.mol");
  EXPECT_EQ(msgs.dialogs()[0].filter, "Zelvix Data (*.mol)|*.mol");
  EXPECT_EQ(msgs.dialogs()[0].defaultExt, "*.mol");
  EXPECT_TRUE(c.saved);
  EXPECT_EQ(c.fileName, saved);
  const MoleculeText back = MoleculeText::FromText(ReadWholeFile(saved));
  EXPECT_EQ(back.BondCount(), 2);
  EXPECT_EQ(back.Line(1), HeaderLine(kStamp));
  std::filesystem::remove(saved);
}

TEST(MoleculeModel, DuplicateLastBond) {
  ScriptedMessages msgs;  // the save dialog is cancelled
  MoleculeText t = Load("water.mol");
  auto& l = t.lines();
  l[3] = "  3  3  0  0  0  0  0  0  0  0999 V2000";
  l.resize(9);
  l.push_back("  1  2  1  0");
  l.push_back("M  END");
  TMoleculeModel m;
  ModelBuildContext c = Ctx();
  ASSERT_TRUE(BuildMoleculeModel(m, t, ViewerTable(), c));
  EXPECT_EQ(t.BondCount(), 2);
  EXPECT_EQ(t.lines().size(), 10u);
  EXPECT_EQ(t.Line(8), "  1  3  1  0");
  EXPECT_EQ(t.lines().back(), "M  END");
  EXPECT_TRUE(c.saveOffered);
  EXPECT_FALSE(c.saved);
  EXPECT_EQ(c.fileName, "test.mol");
}

TEST(MoleculeModel, HiddenBondThenRealBondIsNoDuplicate) {
  ScriptedMessages msgs;
  MoleculeText t = Load("water.mol");
  auto& l = t.lines();
  l[3] = "  3  3  0  0  0  0  0  0  0  0999 V2000";
  l.insert(l.begin() + 7, "  1  2  7  0");
  TMoleculeModel m;
  ModelBuildContext c = Ctx();
  ASSERT_TRUE(BuildMoleculeModel(m, t, ViewerTable(), c));
  EXPECT_EQ(m.BondCount, 3);
  EXPECT_EQ(m.Bond(1, 2), 1);
  EXPECT_FALSE(c.saveOffered);
}

TEST(MoleculeModel, ConvertedInputOffersTheSave) {
  ScriptedMessages msgs;
  MoleculeText t = Load("water.mol");
  TMoleculeModel m;
  ModelBuildContext c = Ctx();
  c.convertedInput = true;
  ASSERT_TRUE(BuildMoleculeModel(m, t, ViewerTable(), c));
  EXPECT_TRUE(c.saveOffered);
  EXPECT_TRUE(m.ConvertedInput);
}

TEST(MoleculeModel, BondToMissingAtomIsRefused) {
  ScriptedMessages msgs;
  for (const char* bad : {"  1  4  1  0", "  0  1  1  0", "999  1  1  0"}) {
    MoleculeText t = Load("water.mol");
    t.SetLine(8, bad);
    TMoleculeModel m;
    Recorder r;
    ModelBuildContext c = Ctx();
    c.showMessages = true;
    EXPECT_FALSE(BuildMoleculeModel(m, t, ViewerTable(), c, r)) << bad;
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_NE(c.messages[0].find("bond to an atom that does not exist"), std::string::npos);
    EXPECT_TRUE(m.BondMatrix.empty());
    EXPECT_TRUE(r.Has("reset"));
    EXPECT_TRUE(r.Has("drag"));
  }
  EXPECT_EQ(msgs.boxes().size(), 3u);
}

TEST(MoleculeModel, DamagedFieldsAreRefused) {
  ScriptedMessages msgs;
  MoleculeText t = Load("water.mol");
  t.SetLine(4, "    0.0x68    0.3978    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0");
  Built b = BuildText(t);
  EXPECT_FALSE(b.ok);
  EXPECT_EQ(b.context.messages.size(), 1u);
  MoleculeText s = Load("water.mol");
  s.lines().resize(6);
  EXPECT_FALSE(BuildText(s).ok);
}

TEST(MoleculeModel, HugeCoordinateIsRefused) {
  ScriptedMessages msgs;
  MoleculeText t = Load("water.mol");
  t.SetLine(5, "    0.9089   -0.4384111111111 H   0  0  0  0  0  0  0  0  0  0  0  0");
  Built b = BuildText(t);
  EXPECT_FALSE(b.ok);
  ASSERT_EQ(b.context.messages.size(), 1u);
  EXPECT_EQ(b.context.messages[0], "Line 6: a coordinate outside -5000..5000 does not fit the molecule text");
}

TEST(MoleculeModel, RebuiltCoordinatesOutsideTheLimitAreRefused) {
  // Atoms thousands of units apart, the first three nearly on a line: the internal-coordinate
  // round trip swings atom 5 out of the limit.
  ScriptedMessages msgs;
  Built b = BuildText(Load("rebuilt_outside_limit.mol"));
  EXPECT_FALSE(b.ok);
  ASSERT_EQ(b.context.messages.size(), 1u);
  EXPECT_EQ(b.context.messages[0], std::string("Line 9: ") + kRebuiltOutsideText);
}

TEST(MoleculeModel, SingleAtomAndNoBonds) {
  ScriptedMessages msgs;
  MoleculeText one = MoleculeText::FromText("x\n" + HeaderLine(kStamp) + "\n\n" + CountsLine(1, 0) + "\n" +
                                            AtomLine(1, 2, 3, "Na") + "\nM  END\n");
  Built a = BuildText(one);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.model.AtomicNumber[1], 11);
  EXPECT_NEAR(a.text.AtomCoords(1).x, 0, 1e-9);
  EXPECT_FALSE(a.model.NonLinearMolecule);
  EXPECT_EQ(a.context.messages, (std::vector<std::string>{"Valence at Na is not right"}));
  MoleculeText two = MoleculeText::FromText("x\n" + HeaderLine(kStamp) + "\n\n" + CountsLine(2, 0) + "\n" +
                                            AtomLine(0, 0, 0, "He") + "\n" + AtomLine(1, 0, 0, "He") +
                                            "\nM  END\n");
  Built b = BuildText(two);
  ASSERT_TRUE(b.ok);
  EXPECT_NEAR(b.text.AtomCoords(2).x, 0.5, 1e-9);
  MoleculeText none = MoleculeText::FromText("x\n\n\n" + CountsLine(0, 0) + "\nM  END\n");
  EXPECT_TRUE(BuildText(none).ok);
}

TEST(MoleculeModel, CrystalCell) {
  ScriptedMessages msgs;
  Built b = BuildText(CubeCell(true));
  ASSERT_TRUE(b.ok);
  EXPECT_TRUE(b.model.CrystalMode);
  EXPECT_FALSE(b.model.RingsFound);
  EXPECT_TRUE(b.context.messages.empty());  // Na and Cl with three neighbours: no message in a crystal
  EXPECT_EQ(b.model.Bond(1, 2), 99);
  EXPECT_EQ(b.model.POrbitalCode[2], 7);  // a halogen in crystal mode
  // One code-99 bond is no crystal.
  MoleculeText t = Load("water.mol");
  t.SetLine(7, "  1  2 99  0");
  Built w = BuildText(t);
  EXPECT_FALSE(w.model.CrystalMode);
}

TEST(MoleculeModel, ExtrasOneGroup) {
  ScriptedMessages msgs;
  Recorder r;
  TMoleculeModel m;
  MoleculeText t = WaterWithExtras(1);
  ModelBuildContext c = Ctx();
  ASSERT_TRUE(BuildMoleculeModel(m, t, ViewerTable(), c, r));
  EXPECT_TRUE(m.ExtrasLoaded);
  EXPECT_FALSE(m.SurfaceColoursMixed);
  EXPECT_TRUE(r.Has("extras"));
  EXPECT_FLOAT_EQ(m.AtomRadius[2], 1.0f);
  EXPECT_EQ(m.AtomColour[2].r, 20 * 100 / 255);
  // Weights 1.5 for every atom: squared and divided by the largest, 1.
  EXPECT_FLOAT_EQ(m.SurfaceRadius[1], 1.0f);
  EXPECT_EQ(m.SurfaceColour[1], (TColour3{100, 110, 120}));
}

TEST(MoleculeModel, ExtrasTwoGroupsSmallWeightsAverage) {
  ScriptedMessages msgs;
  MoleculeText t = WaterWithExtras(2);
  // Atom 3: weights sqrt(0.05) and sqrt(0.02) against a largest weight 1 of atom 1.
  auto& l = t.lines();
  l[10] = ExtrasLine(10, 20, 30, 0.5, 0, 0, 0, 1.0);
  l[13] = ExtrasLine(10, 20, 30, 0.5, 10, 0, 0, 0.0);
  l[11] = ExtrasLine(20, 20, 30, 1.0, 0, 0, 0, 0.5);
  l[14] = ExtrasLine(20, 20, 30, 1.0, 0, 0, 0, 0.5);
  l[12] = ExtrasLine(30, 20, 30, 1.5, 255, 100, 3, std::sqrt(0.05));
  l[15] = ExtrasLine(30, 20, 30, 1.5, 0, 50, 4, std::sqrt(0.02));
  Built b = BuildText(t);
  ASSERT_TRUE(b.ok);
  EXPECT_TRUE(b.model.SurfaceColoursMixed);
  EXPECT_NEAR(b.model.SurfaceRadius[3], 0.05, 1e-4);
  EXPECT_EQ(b.model.SurfaceColour[3], (TColour3{128, 75, 4}));  // 127.5 -> 128, 75, 3.5 -> 4
  EXPECT_NEAR(b.model.SurfaceRadius[1], 1.0, 1e-6);
  EXPECT_EQ(b.model.SurfaceColour[1], (TColour3{0, 0, 0}));  // weighted by 1 and 0
}

TEST(MoleculeModel, ExtrasThreeGroups) {
  ScriptedMessages msgs;
  Built b = BuildText(WaterWithExtras(3));
  ASSERT_TRUE(b.ok);
  // w1 = w2 = 1 after normalising, w3 = 3.5^2 > 2: (100 + 101 + 102 x 12.25) / 14.25.
  EXPECT_EQ(b.model.SurfaceColour[1].r, static_cast<int>(std::nearbyint((100 + 101 + 102 * 12.25) / 14.25)));
  EXPECT_FLOAT_EQ(b.model.SurfaceRadius[1], ViewerTable().Radius(8));
}

TEST(MoleculeModel, OrbitalDisplayFromCountsLine) {
  ScriptedMessages msgs;
  for (auto [col21, col24, expect] : {std::tuple{'1', '1', "orbitals ps"}, std::tuple{'1', '0', "orbitals p-"},
                                      std::tuple{'0', '1', "orbitals -s"}}) {
    MoleculeText t = Load("water.mol");
    SetColumn(t, 3, 21, col21);
    SetColumn(t, 3, 24, col24);
    TMoleculeModel m;
    Recorder r;
    ModelBuildContext c = Ctx();
    ASSERT_TRUE(BuildMoleculeModel(m, t, ViewerTable(), c, r));
    EXPECT_TRUE(r.Has(expect)) << expect;
  }
}

TEST(MoleculeModel, EverySampleBuilds) {
  ScriptedMessages msgs;
  int count = 0;
  for (const auto& path : Samples("mol")) {
    MoleculeText t = MoleculeText::FromText(ReadWholeFile(path.string()));
    MoleculeText centred = t;
    CenterMolecule(centred, centred.AtomCount());
    Built b = BuildText(t);
    ASSERT_TRUE(b.ok) << path;
    for (int i = 1; i <= t.AtomCount(); ++i) {
      const AtomXyz p = b.text.AtomCoords(i), q = centred.AtomCoords(i);
      EXPECT_NEAR(p.x, q.x, 1.01e-4) << path << " atom " << i;
      EXPECT_NEAR(p.y, q.y, 1.01e-4) << path << " atom " << i;
      EXPECT_NEAR(p.z, q.z, 1.01e-4) << path << " atom " << i;
    }
    ++count;
  }
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace zx::kit::test
