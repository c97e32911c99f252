// The clipboard molecule: written and read back, the drawing program's molfile, and texts that
// are no molecule.
#include <gtest/gtest.h>

#include "ReaderTestUtil.h"
#include "TestTable.h"
#include "platform/Errors.h"
#include "viewerkit/ClipboardMolecule.h"
#include "viewerkit/TextFields.h"

namespace zx::kit {
namespace {

MoleculeText Ethane(std::string_view line1) {
  MoleculeText m = MoleculeText::FromText(ReadWholeFile(test::DataPath("ethane.mol")));
  m.SetLine(1, std::string(line1));
  return m;
}

// Angles and sliders lie inside their ranges and the lengths have no more than four decimals, so a
// round trip gives them back. 0.38f is not exactly 0.38, which is why TransX alone is compared
// with a tolerance.
ClipboardView SomeView() {
  ClipboardView v;
  v.TransX = 0.38f;
  v.TransY = -0.125;
  v.TransZ = -2;
  v.MoleculeRadius = 1.8765;
  v.SizePosition = 100;
  v.Scale = 0.2513;
  v.CentreX = 0.0012;
  v.CentreY = -1.5;
  v.CentreZ = 12.25;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) v.Reference[r][c] = r == c ? 1 : 0;
  v.AngleX = -45;
  v.AngleY = 170;
  v.AngleZ = 0;
  v.AtomSlider = 30;
  v.MoleculeSlider = 120;
  v.BondSlider = 16;
  return v;
}

TEST(ClipboardMolecule, FieldsAreTenCharactersWithTheirDecimals) {
  EXPECT_EQ(ViewField(0.38, 4), "    0.3800");
  EXPECT_EQ(ViewField(-2, 4), "   -2.0000");
  EXPECT_EQ(ViewField(100, 0), "       100");
  EXPECT_EQ(ViewField(-45, 0), "       -45");
  EXPECT_EQ(ViewField(123456.78901, 4), "123456.7890");  // ten significant digits, wider field
  // Rounding to four decimals leaves zero, and the minus sign has to go with it: plain formatting
  // would give "-0.0000".
  EXPECT_EQ(ViewField(-0.00001, 4), "    0.0000");
}

TEST(ClipboardMolecule, WrittenAndReadBack) {
  const MoleculeText ethane = Ethane("     Zelvix 3D");
  const ClipboardView v = SomeView();
  const std::string text = ClipboardMoleculeText(ethane, v);
  const std::vector<std::string> lines = SplitLines(text);
  // Ten lines follow the molfile: one empty line, eight between it and the end line, and the end
  // line itself.
  ASSERT_EQ(lines.size(), ethane.lines().size() + 10);
  EXPECT_EQ(lines[ethane.lines().size()], "");
  EXPECT_EQ(lines[ethane.lines().size() + 1], "    0.3800   -0.1250   -2.0000");
  EXPECT_EQ(lines.back(), kClipboardEndLine);
  EXPECT_NE(text.find("M  END\r\n\r\n"), std::string::npos);

  MoleculeText read;
  std::optional<ClipboardView> view;
  ASSERT_TRUE(ReadClipboardMolecule(text, read, view));
  // Comparing the whole line lists shows that the view block is cut off again and does not end up
  // in the molecule.
  EXPECT_EQ(read.lines(), ethane.lines());
  ASSERT_TRUE(view);
  EXPECT_NEAR(view->TransX, 0.38, 1e-4);
  EXPECT_DOUBLE_EQ(view->TransY, -0.125);
  EXPECT_DOUBLE_EQ(view->TransZ, -2);
  EXPECT_DOUBLE_EQ(view->MoleculeRadius, 1.8765);
  EXPECT_EQ(view->SizePosition, 100);
  EXPECT_DOUBLE_EQ(view->Scale, 0.2513);
  EXPECT_DOUBLE_EQ(view->CentreX, 0.0012);
  EXPECT_DOUBLE_EQ(view->CentreY, -1.5);
  EXPECT_DOUBLE_EQ(view->CentreZ, 12.25);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(view->Reference[r][c], r == c ? 1 : 0);
  EXPECT_EQ(view->AngleX, -45);
  EXPECT_EQ(view->AngleY, 170);
  EXPECT_EQ(view->AngleZ, 0);
  EXPECT_EQ(view->AtomSlider, 30);
  EXPECT_EQ(view->MoleculeSlider, 120);
  EXPECT_EQ(view->BondSlider, 16);
}

// Angles wrap by whole turns: 350 - 360 = -10 and -1000 + 3 * 360 = 80. Sliders are clamped to the
// nearer limit instead, so 0 and -5 become the minimum of their slider and 900 the maximum.
TEST(ClipboardMolecule, ViewFieldsOutOfRangeComeBackInRange) {
  ClipboardView v = SomeView();
  v.AngleX = 350;
  v.AngleY = -1000;
  v.AtomSlider = 0;
  v.MoleculeSlider = 900;
  v.BondSlider = -5;
  MoleculeText read;
  std::optional<ClipboardView> view;
  ASSERT_TRUE(ReadClipboardMolecule(ClipboardMoleculeText(Ethane(" Zelvix"), v), read, view));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->AngleX, -10);
  EXPECT_EQ(view->AngleY, 80);
  EXPECT_EQ(view->AtomSlider, kAtomSliderMin);
  EXPECT_EQ(view->MoleculeSlider, kMoleculeSliderMax);
  EXPECT_EQ(view->BondSlider, kBondSliderMin);
}

TEST(ClipboardMolecule, DrawingProgramMolfileWithoutViewLines) {
  const MoleculeText ethane = Ethane("  ACD/Labs0812061234");
  // Nothing, a line end, or blank lines after the molfile must not be taken for a view block.
  for (const char* tail : {"", "\r\n", "\r\n\r\n  \r\n"}) {
    SCOPED_TRACE(tail);
    std::string text = ethane.ToText();
    text.pop_back();  // ends at "M  END"
    text += tail;
    MoleculeText read;
    // The view starts out filled, so the check below proves that the read empties it when the text
    // has no view lines.
    std::optional<ClipboardView> view = ClipboardView{};
    ASSERT_TRUE(ReadClipboardMolecule(text, read, view));
    EXPECT_EQ(read.lines(), ethane.lines());
    EXPECT_FALSE(view);
  }
}

TEST(ClipboardMolecule, TextsThatAreNoMoleculeLeaveItAlone) {
  std::string broken = Ethane(" Zelvix").ToText();
  // The counts line says 8 atoms and 7 bonds. Claiming 9 makes the reader run two lines past the
  // last bond line.
  broken.replace(broken.find("  8  7"), 6, "  8  9");  // bonds beyond the bond lines
  for (const std::string& text :
       {std::string("#Zuba#\r\nZelvix data\r\n1 2 3\r\n"), std::string("a caption\r\n"),
        std::string("x\r\nFrom Zelvix: a listing\r\n1;2;3\r\n"), broken, std::string()}) {
    SCOPED_TRACE(text.substr(0, 20));
    // The output already holds a molecule, so a refused read that wrote to it would lose the "
    // kept" mark.
    MoleculeText kept = Ethane(" kept");
    std::optional<ClipboardView> view;
    EXPECT_FALSE(ReadClipboardMolecule(text, kept, view));
    EXPECT_EQ(kept.Line(1), " kept");
  }
}

TEST(ClipboardMolecule, AViewFieldThatIsNoNumberThrowsAfterTheMolecule) {
  std::string text = ClipboardMoleculeText(Ethane(" Zelvix"), SomeView());
  // The replacement is ten characters wide like the field it replaces, so the other columns stay
  // where they are and this field is the one fault in the text.
  text.replace(text.find("    0.3800"), 10, "      0,x8");
  MoleculeText read;
  std::optional<ClipboardView> view;
  EXPECT_THROW(ReadClipboardMolecule(text, read, view), ConversionError);
  // The molecule is handed over before the view fields are converted, so a caller that catches the
  // error still has it.
  EXPECT_EQ(read.Line(1), " Zelvix");
  // The windows' read keeps the molecule and the error, without a view.
  const ClipboardRead r = ReadClipboard(text);
  EXPECT_TRUE(r.read);
  EXPECT_EQ(r.molecule.Line(1), " Zelvix");
  EXPECT_FALSE(r.view);
  EXPECT_FALSE(r.viewError.empty());
  // The same text with its field intact does give a view, so the empty view above comes from the
  // bad number.
  EXPECT_TRUE(ReadClipboard(ClipboardMoleculeText(Ethane(" Zelvix"), SomeView())).view);
  EXPECT_FALSE(ReadClipboard("a caption\r\n").read);
}

}  // namespace
}  // namespace zx::kit
