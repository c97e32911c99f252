// Internal coordinates and the Z-matrix.
#include "viewerkit/ZMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "ModelTestUtil.h"
#include "platform/ScriptedMessages.h"

namespace zx::kit::test {
namespace {

// Rows 1 to 3 of the model are reference points placed before the atoms, so atom i stands in row i
// + 3. Row 0 stays zero. The values are compared exactly, since they are constants and not results
// of a calculation.
TEST(ZMatrix, ReferencePoints) {
  TMoleculeModel m;
  m.Allocate(1);
  SetReferencePoints(m);
  EXPECT_EQ(m.Coords[1].x, -13.141592653589793);
  EXPECT_EQ(m.Coords[1].y, -13.141592653589793);
  EXPECT_EQ(m.Coords[1].z, -3.141592653589793);
  EXPECT_EQ(m.Coords[2].x, -3.141592653589793);
  EXPECT_EQ(m.Coords[2].y, -13.141592653589793);
  EXPECT_EQ(m.Coords[3].y, 0);
  EXPECT_EQ(m.Coords[3].z, -3.141592653589793);
  EXPECT_EQ(m.Coords[0], TVector4{});
}

TEST(ZMatrix, FixedRows) {
  ScriptedMessages msgs;
  Built b = Build("ethane.mol");
  ASSERT_TRUE(b.ok);
  const TMoleculeModel& m = b.model;
  EXPECT_EQ(m.RefAtomA[1], 0);
  EXPECT_EQ(m.RefAtomA[2], 1);
  // Points 1 and 2 differ in x alone, by -3.14 + 13.14 = 10.
  EXPECT_DOUBLE_EQ(m.InternalCoords[2].bondLength, 10.0);
  EXPECT_EQ(m.RefAtomA[3], 2);
  EXPECT_EQ(m.RefAtomB[3], 1);
  EXPECT_NEAR(m.InternalCoords[3].bondAngle, 90.0, 1e-9);
  // The first atom has no earlier atom to refer to, so all three of its references are the fixed
  // points.
  EXPECT_EQ(m.RefAtomA[4], 3);
  EXPECT_EQ(m.RefAtomB[4], 2);
  EXPECT_EQ(m.RefAtomC[4], 1);
  EXPECT_EQ(m.RefAtomA[5], 4);  // atom 2's distance reference is atom 1
  EXPECT_EQ(m.RefAtomB[5], 3);
  EXPECT_EQ(m.RefAtomC[5], 2);
  // Later rows: references are earlier atoms.
  for (int r = 6; r <= 11; ++r) {
    // From atom 3 on, the distance reference must be an atom, row 4 or later. All references must
    // be earlier rows, because the rebuild places the rows in order.
    EXPECT_GE(m.RefAtomA[r], 4);
    EXPECT_LT(m.RefAtomA[r], r);
    EXPECT_LT(m.RefAtomB[r], r);
    EXPECT_LT(m.RefAtomC[r], r);
    // The same row used for distance and angle would leave the angle undefined.
    EXPECT_NE(m.RefAtomA[r], m.RefAtomB[r]);
  }
  // A hydrogen's nearest earlier atom is its carbon.
  EXPECT_EQ(m.RefAtomA[6], 4);   // H3 on C1
  EXPECT_EQ(m.RefAtomA[9], 5);   // H6 on C2
  // Row 9 is atom 6. The tolerance allows for the text, which holds coordinates to four decimals.
  EXPECT_NEAR(m.InternalCoords[9].bondLength, AtomDistance(b.text, 2, 6), 1e-3);
}

TEST(ZMatrix, BondReferenceIsTheFirstBondedEarlierAtom) {
  // Atom 2 is a hydrogen bonded to atom 3, not to atom 1: still atom 1.
  const std::string s = "x\n\n\n" + CountsLine(3, 2) + "\n" + AtomLine(0, 0, 0, "C ") + "\n" +
                        AtomLine(2, 0.3, 0, "H ") + "\n" + AtomLine(1.5, 0, 0, "C ") + "\n" +
                        BondLine(1, 3, 1) + "\n" + BondLine(3, 2, 1) + "\nM  END\n";
  ScriptedMessages msgs;
  Built b = BuildText(MoleculeText::FromText(s));
  ASSERT_TRUE(b.ok);
  // Row 5 is atom 2. It has no choice, since atom 1 is the one atom before it.
  EXPECT_EQ(ChooseBondReference(b.model, 5).row, 4);
  EXPECT_EQ(ChooseBondReference(b.model, 6).row, 4);  // atom 3: bonded to atom 1 first
}

// The two flags are opposites in these molecules. Water and methane are bent, carbon dioxide and
// ethyne lie on a line.
TEST(ZMatrix, ShapeFlags) {
  ScriptedMessages msgs;
  Built w = Build("water.mol");
  EXPECT_FALSE(w.model.LinearMolecule);
  EXPECT_TRUE(w.model.NonLinearMolecule);
  Built c = Build("carbon_dioxide.mol");
  ASSERT_TRUE(c.ok);
  EXPECT_TRUE(c.model.LinearMolecule);
  EXPECT_FALSE(c.model.NonLinearMolecule);
  // Three atoms on a line define no plane, so the dihedral of atom 3 is set to 0 and its third
  // reference stays a fixed point, row 3.
  EXPECT_EQ(c.model.InternalCoords[6].dihedral, 0);
  EXPECT_EQ(c.model.RefAtomC[6], 3);
  Built e = Build("ethyne.mol");
  ASSERT_TRUE(e.ok);
  EXPECT_TRUE(e.model.LinearMolecule);
  EXPECT_FALSE(e.model.NonLinearMolecule);
  EXPECT_EQ(e.model.POrbitalCode[1], 2);
  EXPECT_EQ(e.model.HybridCode[1], 0);
  Built me = Build("methane.mol");
  EXPECT_FALSE(me.model.LinearMolecule);
  EXPECT_TRUE(me.model.NonLinearMolecule);
}

TEST(ZMatrix, TwoAtoms) {
  ScriptedMessages msgs;
  const std::string s = "x\n\n\n" + CountsLine(2, 1) + "\n" + AtomLine(0.1234, 0, 0, "H ") + "\n" +
                        AtomLine(0.8766, 0.0, 0, "H ") + "\n" + BondLine(1, 2, 1) + "\nM  END\n";
  Built b = BuildText(MoleculeText::FromText(s));
  ASSERT_TRUE(b.ok);
  EXPECT_FALSE(b.model.NonLinearMolecule);
  EXPECT_EQ(b.model.RefAtomA[6], 0);  // no third row
  // 0.8766 - 0.1234 = 0.7532. Centring then puts the atoms at half of that to either side, hence
  // -0.3766 in the text below.
  EXPECT_NEAR(b.model.InternalCoords[5].bondLength, 0.7532, 1e-9);
  EXPECT_EQ(b.text.AtomLineOf(1).substr(0, 30), "   -0.3766    0.0000    0.0000");
}

// Converts to internal coordinates and back, then compares the atom lines as text, so a difference
// has to show in the fourth decimal to count.
TEST(ZMatrix, RoundTripToFourDecimals) {
  ScriptedMessages msgs;
  for (const char* name : {"water.mol", "methane.mol", "ethane.mol", "benzene.mol", "naphthalene.mol",
                           "pyridine.mol", "pyrrole.mol", "acetic_acid.mol", "cubane.mol",
                           "dimethyl_sulfoxide.mol", "carbon_dioxide.mol", "ethyne.mol"}) {
    MoleculeText t = Load(name);
    const int n = t.AtomCount();
    // The molecule is centred before the copy is taken; otherwise the rebuilt lines would be
    // compared with coordinates in another position.
    CenterMolecule(t, n);
    TMoleculeModel m;
    m.Allocate(n);
    for (int i = 1; i <= n; ++i) {
      const AtomXyz p = t.AtomCoords(i);
      // The shift by 3 leaves room for the reference points.
      m.Coords[static_cast<std::size_t>(i) + 3] = {p.x, p.y, p.z, 0};
    }
    for (int k = 1; k <= t.BondCount(); ++k) {
      const BondRecord r = t.Bond(k);
      // The bond table is filled both ways because the choice of references looks up earlier
      // bonded atoms.
      m.Bond(r.first, r.second) = m.Bond(r.second, r.first) = static_cast<std::uint8_t>(r.code);
    }
    const MoleculeText before = t;
    // Both flags are set before the conversion, which has to work out the shape from there.
    m.LinearMolecule = m.NonLinearMolecule = true;
    CartesianToInternal(m);
    // The rebuild starts from the internal values only: wipe the atom rows.
    for (int i = 1; i <= n; ++i) m.Coords[static_cast<std::size_t>(i) + 3] = {};
    // With the atom rows wiped, a conversion that reads an old position can't pass by luck.
    ASSERT_TRUE(InternalToCartesian(m, t, false));
    EXPECT_FALSE(m.ConversionFailed);
    for (int i = 1; i <= n; ++i)
      EXPECT_EQ(t.AtomLineOf(i), before.AtomLineOf(i)) << name << " atom " << i;
  }
}

TEST(ZMatrix, BadReferenceStopsTheConversion) {
  ScriptedMessages msgs;
  Built b = Build("methane.mol");
  TMoleculeModel m = b.model;
  MoleculeText t = b.text;
  // Row 6 refers to itself, a position that is not yet known when the row is built.
  m.RefAtomB[6] = 6;
  EXPECT_FALSE(InternalToCartesian(m, t, true));
  EXPECT_EQ(msgs.texts(), (std::vector<std::string>{"Error, mB >= i or mC >= i"}));
  // The model is restored first, so the second case has one bad reference and not two.
  m = b.model;
  m.RefAtomC[6] = 7;
  EXPECT_FALSE(InternalToCartesian(m, t, true));
  EXPECT_EQ(msgs.texts().back(), "Error, mA >= i");
  // After a refusal the molecule text must be as it was, with no rows half written.
  EXPECT_EQ(t.lines(), b.text.lines());
}

TEST(ZMatrix, NanSetsConversionFailed) {
  ScriptedMessages msgs;
  Built b = Build("methane.mol");
  TMoleculeModel m = b.model;
  MoleculeText t = b.text;
  m.InternalCoords[7].bondLength = std::nan("");
  // A value that is not a number doesn't stop the conversion: it still returns true and sets
  // ConversionFailed, so callers have to look at both.
  ASSERT_TRUE(InternalToCartesian(m, t, false));
  EXPECT_TRUE(m.ConversionFailed);
}

TEST(ZMatrix, Text) {
  ScriptedMessages msgs;
  Built b = Build("water.mol");
  const std::vector<std::string> z = WriteZMatrixText(b.model, b.text, "/data/mol/water.mol");
  // Nine heading lines, one line for each of the three atoms, an empty line and "Z  END" make 14.
  ASSERT_EQ(z.size(), 14u);
  EXPECT_EQ(z[0], "");
  EXPECT_EQ(z[1], "");
  EXPECT_EQ(z[2], " Z-matrix");
  EXPECT_EQ(z[4], " water.mol      " + HeaderLine(kStamp));
  EXPECT_EQ(z[6], " Atom No.  Atom      Bond     Angle    Angle  Dihedral Dihedral ");
  EXPECT_EQ(z[7], "         connect   distance  connect           connect   angle");
  // The first atom has no references, so its line is 7 characters of symbol and number and 57
  // blanks, which keeps the width at 64.
  EXPECT_EQ(z[9], " O    1" + std::string(57, ' '));
  EXPECT_EQ(z[9].size(), 64u);
  for (int k = 9; k <= 11; ++k) {
    EXPECT_EQ(z[k].size(), 64u);
    EXPECT_EQ(z[k].substr(47), std::string(17, ' '));  // no dihedral for three atoms
  }
  char buf[128];
  // Row 5 of the model is atom 2. The text takes 16 columns and the distance 11, which gives the
  // 27 compared below.
  std::snprintf(buf, sizeof buf, " H    2        1%11.2f", b.model.InternalCoords[5].bondLength);
  EXPECT_EQ(z[10].substr(0, 27), buf);
  EXPECT_EQ(z[11].substr(0, 16), " H    3        1");
  // The angle reference follows the distance, from offset 27. Reference numbers are printed as
  // atom numbers, not as model rows.
  EXPECT_EQ(z[11].substr(27, 9), "        2");
  EXPECT_EQ(z[12], "");
  EXPECT_EQ(z[13], "Z  END");
  // Without a path the name is left blank, and the header still follows.
  EXPECT_EQ(WriteZMatrixText(b.model, b.text, "")[4], "       " + HeaderLine(kStamp));
  // Four atoms: the dihedral reference of the fourth atom is printed.
  Built m = Build("methane.mol");
  const std::vector<std::string> mz = WriteZMatrixText(m.model, m.text, "m.mol");
  // The fourth atom is the first with three earlier atoms, so its dihedral columns are filled.
  EXPECT_NE(mz[12].substr(47, 7), "       ");
  EXPECT_EQ(mz[9].substr(0, 7), " C    1");
}

}  // namespace
}  // namespace zx::kit::test
