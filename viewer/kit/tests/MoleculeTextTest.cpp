#include <gtest/gtest.h>

#include "TestTable.h"

#include "platform/Errors.h"
#include "viewerkit/MoleculeText.h"
#include "viewerkit/TextFields.h"

using namespace zx::kit;

namespace {
MoleculeText Water() {
  return MoleculeText({"water", HeaderLine("1.1.2025 12:00:00"), "", CountsLine(3, 2),
                       AtomLine(0, 0, 0.1173, "O"), AtomLine(0, 0.7572, -0.4692, "H"),
                       AtomLine(0, -0.7572, -0.4692, "H"), BondLine(2, 1, 1), BondLine(3, 1, 1),
                       "M  END", ""});
}
}  // namespace

TEST(MoleculeText, LinesAsTheReadersWriteThem) {
  const MoleculeText t = Water();
  EXPECT_EQ(t.Line(1), "  Zelvix 1.1.2025 12:00:00");
  EXPECT_EQ(t.Line(3), "  3  2  0  0  0  0  0  0  0  0  1 V2000");
  EXPECT_EQ(t.Line(4), "    0.0000    0.0000    0.1173 O   0  0  0  0  0  0  0  0  0  0  0  0");
  EXPECT_EQ(t.Line(7), "  2  1  1  0  0  0  0");
  EXPECT_EQ(t.AtomCount(), 3);
  EXPECT_EQ(t.BondCount(), 2);
  EXPECT_EQ(t.AtomSymbol(1), "O ");
  EXPECT_EQ(t.ChargeDigit(1), '0');
  EXPECT_EQ(t.POrbitalParameter(1), 0);
  EXPECT_DOUBLE_EQ(t.AtomCoords(2).y, 0.7572);
  EXPECT_EQ(t.Bond(2).first, 3);
  EXPECT_EQ(t.Bond(2).second, 1);
  EXPECT_EQ(t.Bond(2).code, 1);
  EXPECT_EQ(t.BondOpacity(1), 0);
  EXPECT_EQ(CheckMoleculeText(t), "");
}

TEST(MoleculeText, OrbitalFlagColumns) {
  MoleculeText t = Water();
  EXPECT_EQ(t.Line(3)[20], '0');
  EXPECT_EQ(t.Line(3)[23], '0');
  EXPECT_FALSE(t.POrbitalDisplay());
  EXPECT_FALSE(t.SpxOrbitalDisplay());
  t.SetPOrbitalDisplay(true);
  EXPECT_TRUE(t.POrbitalDisplay());
  EXPECT_FALSE(t.SpxOrbitalDisplay());
  t.SetSpxOrbitalDisplay(true);
  EXPECT_TRUE(t.SpxOrbitalDisplay());
  EXPECT_EQ(t.Line(3), "  3  2  0  0  0  0  1  1  0  0  1 V2000");
}

TEST(MoleculeText, AtomParameterColumns) {
  MoleculeText t = Water();
  std::string l(t.Line(4));
  l.replace(54, 6, " 40 25");
  l[38] = '5';
  t.SetLine(4, l);
  EXPECT_EQ(t.POrbitalParameter(1), 40);
  EXPECT_EQ(t.SpxOrbitalParameter(1), 25);
  EXPECT_EQ(t.ChargeDigit(1), '5');
}

TEST(MoleculeText, WrittenAndReadBackUnchanged) {
  const MoleculeText t = Water();
  const MoleculeText back = MoleculeText::FromText(t.ToText());
  EXPECT_EQ(back.lines(), t.lines());
  EXPECT_EQ(back.ToText(), t.ToText());
}

TEST(MoleculeText, RewriteCoordinatesKeepsTheRest) {
  MoleculeText t = Water();
  std::string l(t.Line(4));
  l += std::string(10, ' ') + "tail-beyond-70";
  t.SetLine(4, l);
  t.SetAtomCoords(1, 1, -2, 3.25);
  EXPECT_EQ(t.Line(4).substr(0, 30), "    1.0000   -2.0000    3.2500");
  EXPECT_EQ(t.Line(4).substr(30), l.substr(30));
  t.SetAtomCoords(1, 0, 0, 0, /*keepToEnd=*/false);
  EXPECT_EQ(t.Line(4).size(), 70u);
  EXPECT_EQ(t.Line(4).substr(30), l.substr(30, 40));
}

TEST(MoleculeText, BondCodes) {
  EXPECT_EQ(BondCodeName(4), "Resonance hybrid");
  EXPECT_EQ(BondCodeName(9), "Hide bond");
  EXPECT_EQ(BondCodeName(14), "Resonance hybrid blending");
  EXPECT_EQ(BondCodeName(99), "");
  for (int c : {7, 8, 9, 0}) {
    EXPECT_FALSE(IsChemicalBond(c));
    EXPECT_EQ(ModelBondCode(c), 0);
  }
  for (int c : {1, 2, 3, 4, 11, 12, 13, 14, 99}) {
    EXPECT_TRUE(IsChemicalBond(c));
    EXPECT_EQ(ModelBondCode(c), c);
  }
  EXPECT_TRUE(IsBlendedBond(12));
  EXPECT_FALSE(IsBlendedBond(2));
}

TEST(MoleculeText, BondOpacityColumns) {
  MoleculeText t = Water();
  t.SetLine(7, "  2  1 11  0 50  0  0");
  EXPECT_EQ(t.Bond(1).code, 11);
  EXPECT_EQ(t.BondOpacity(1), 50);
}

TEST(MoleculeText, CountsAbove999AreRefused) {
  EXPECT_THROW(CountsLine(1000, 0), MoleculeTextError);
  EXPECT_THROW(CountsLine(3, 1000), MoleculeTextError);
  EXPECT_EQ(CountsLine(999, 999).substr(0, 6), "999999");
}

TEST(ExtrasBlock, NoneWithMEnd) {
  EXPECT_FALSE(Water().HasExtrasBlock());
  EXPECT_FALSE(Water().Extras().has_value());
}

namespace {
std::string ExtrasLine(int r, int g, int b, double radius, int sr, int sg, int sb, double w) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "     %5d%5d%5d%10.4f%5d%5d%5d%10.4f", r, g, b, radius, sr, sg, sb, w);
  return buf;
}
MoleculeText WithExtras(int groups) {
  MoleculeText t = Water();
  auto& l = t.lines();
  l.resize(9);  // drop "M  END" and the empty line
  l.push_back("EXTRAS");
  for (int g = 0; g < groups; ++g)
    for (int i = 1; i <= 3; ++i) l.push_back(ExtrasLine(10 * i, 20, 30, 0.5 * i, 100 + g, 110 + g, 120 + g, g + 1.5));
  l.push_back("M  END");
  return t;
}
}  // namespace

TEST(ExtrasBlock, OneGroup) {
  const MoleculeText t = WithExtras(1);
  ASSERT_TRUE(t.HasExtrasBlock());
  const auto e = t.Extras();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->groupCount, 1);
  ASSERT_EQ(e->atoms.size(), 3u);
  EXPECT_EQ(e->atoms[1].displayColour, (std::array<int, 3>{20, 20, 30}));
  EXPECT_DOUBLE_EQ(e->atoms[1].radiusFactor, 1.0);
  EXPECT_EQ(e->atoms[2].groups[0].surfaceColour, (std::array<int, 3>{100, 110, 120}));
  EXPECT_DOUBLE_EQ(e->atoms[2].groups[0].weight, 1.5);
  EXPECT_EQ(CheckMoleculeText(t), "");
}

TEST(ExtrasBlock, ThreeGroups) {
  const auto e = WithExtras(3).Extras();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->groupCount, 3);
  EXPECT_EQ(e->atoms[0].groups[2].surfaceColour, (std::array<int, 3>{102, 112, 122}));
  EXPECT_DOUBLE_EQ(e->atoms[0].groups[1].weight, 2.5);
}

TEST(ExtrasBlock, WithoutClosingLineIsRefused) {
  MoleculeText t = WithExtras(1);
  t.lines().pop_back();
  t.lines().pop_back();
  EXPECT_THROW(t.Extras(), MoleculeTextError);
  EXPECT_NE(CheckMoleculeText(t), "");
}

TEST(CheckMoleculeText, FindsDamage) {
  MoleculeText t = Water();
  t.SetLine(7, "  9  1  1  0  0  0  0");
  EXPECT_NE(CheckMoleculeText(t).find("does not exist"), std::string::npos);
  t = Water();
  t.SetLine(5, "    0.0000    abc       -0.4692 H   0");
  EXPECT_NE(CheckMoleculeText(t).find("Line 6"), std::string::npos);
  t = Water();
  t.lines().resize(6);
  EXPECT_NE(CheckMoleculeText(t), "");
  EXPECT_NE(CheckMoleculeText(MoleculeText()), "");
  EXPECT_EQ(CheckMoleculeText(MoleculeText::FromText(ReadWholeFile(zx::kit::test::DataPath("v3000.mol")))),
            "Line 4: a V3000 molfile; the viewer reads V2000 molfiles only");
}
