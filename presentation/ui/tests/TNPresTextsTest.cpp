// The composer's texts on the real window: the editor and its table row, sub- and
// superscripts, layouts, fonts, point names as texts, the packed point table and the working
// file's "A-Save", "A-New" and "A-Open".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "ComposerWindowFixture.h"
#include "platform/Convert.h"
#include "platform/RichText.h"
#include "presentation/TextSizes.h"

namespace zx {
namespace {

using testing::ComposerWindow;

// Text row r: number r, position, one run of plain text at 10 points, the layout and radius.
void PutText(TextGrid& t, int r, const char* x, const char* y, const char* text, const char* layout,
             const char* radius = "") {
  // The text cell holds RTF and not plain characters, so the run is built as RichText and written
  // out. The size is counted in half points: 20 is 10 points.
  RichText rich;
  RichCharFormat f;
  f.fontName = "Arial";
  f.sizeHalfPoints = 20;
  rich.Append(f, text);
  const std::string cells[] = {
      std::to_string(r), std::to_string(r), x, y, WriteRtf(rich), layout, radius};
  // Columns in order: 0 the number or a tag, 1 the number, 2 and 3 the position, 4 the RTF, 5 the
  // layout code, 6 the radius or angle. SetCell takes the column before the row. MaxTextNumber is
  // not touched, so callers set it themselves.
  for (int c = 0; c < 7; ++c) t.SetCell(c, r, cells[c]);
}

// Compares only the characters, so a test does not depend on how the RTF spells fonts and sizes.
std::string PlainAt(const TextGrid& t, int r) { return ReadRtf(t.Cell(4, r)).PlainText(); }

TEST(TNPresTexts, SubAndSuperscriptButtonsChangeOffsetAndSize) {
  ComposerWindow c("indices");
  c.Click("RadioButton5");
  QTextEdit& edit = *c.window->RichEdit1;
  edit.setPlainText(QStringLiteral("Hb"));
  edit.selectAll();
  // Gives the whole text a known 10 points first, because the sizes and offsets expected below are
  // worked out from it.
  QTextCharFormat ten;
  ten.setFontPointSize(10);
  edit.mergeCurrentCharFormat(ten);
  // Selects the "b" alone, from position 1 to 2, so that the "H" can show that the buttons leave
  // unselected text as it was.
  QTextCursor b(edit.document());
  b.setPosition(1);
  b.setPosition(2, QTextCursor::KeepAnchor);
  edit.setTextCursor(b);
  // What one click should leave behind. The steps run on the same text, each starting from the
  // state of the one before, so their order cannot be changed.
  struct Step {
    const char* button;
    char mode;
    int offsetTwips, sizeHalfPoints;
  };
  // Subscript 10 -> 6 lowered by 4 * 10; superscript on top reduces again (6 stays 6) and
  // lifts by 6 * 6 (kept in half points by the RTF); releasing restores 6 -> 10.
  const Step steps[] = {
      {"ToolButton1", 'D', -40, 12}, {"ToolButton3", 'H', 30, 12}, {"ToolButton3", '0', 0, 20}};
  for (const Step& s : steps) {
    c.Click(s.button);
    EXPECT_EQ(c.M().Controls.IndexMode, s.mode) << s.button;
    // Read back from the table and not from the editor, which proves that each click also stored
    // the text.
    const RichText stored = ReadRtf(c.M().TextTable.Cell(4, 1));
    ASSERT_EQ(stored.PlainText(), "Hb");
    // An offset of 6 * 6 = 36 twips is 3.6 half points of 10 twips each; kept as 3, it reads back
    // as 30.
    EXPECT_EQ(stored.FormatAt(1).offsetTwips, s.offsetTwips) << s.button;
    EXPECT_EQ(stored.FormatAt(1).sizeHalfPoints, s.sizeHalfPoints) << s.button;
    EXPECT_EQ(stored.FormatAt(0).sizeHalfPoints, 20);
    // Storing must be enabled again after every click, or later typing would no longer reach the
    // table.
    EXPECT_TRUE(c.M().Controls.TextStoreEnabled);
  }
  // ToolButton1 is clicked only once, so it is the clicks on ToolButton3 that must have released
  // it.
  EXPECT_FALSE(c.W<QToolButton>("ToolButton1")->isChecked());
}

TEST(TNPresTexts, LayoutButtonsAndTheRadius) {
  ComposerWindow c("layouts");
  PutText(c.M().TextTable, 1, "5", "5", "abc", "1");
  // The row was written behind the window's back; the count has to match it before the window
  // works with the texts.
  c.M().MaxTextNumber = 1;
  c.Click("RadioButton5");
  // The horizontal layout, code 1, needs no radius, so the field stays hidden.
  EXPECT_FALSE(c.W("Edit16")->isVisible());
  for (int layout = 2; layout <= 8; ++layout) {
    // Layout n belongs to button 51 + n: layout 2 is ToolButton53 and layout 8 is ToolButton59.
    // Layout 1, on ToolButton52, is tested further down.
    c.Click(QStringLiteral("ToolButton%1").arg(51 + layout));
    EXPECT_EQ(c.M().TextTable.Cell(5, 1), std::to_string(layout));
    // Column 6 has two meanings: for layout 5 it is an angle, for the other layouts from 2 to 8 a
    // radius. The label has to follow.
    EXPECT_EQ(c.W<QLabel>("Label48")->text(),
              layout == 5 ? QStringLiteral("Angle") : QStringLiteral("Radius X"));
    EXPECT_TRUE(c.W("Edit16")->isVisible()) << layout;
    EXPECT_TRUE(c.W("Edit16")->hasFocus()) << layout;
  }
  auto* radius = c.W<QLineEdit>("Edit16");
  radius->clear();
  // A decimal comma is accepted while typing, but the table must hold the number with a point.
  QTest::keyClicks(radius, QStringLiteral("1,5"));
  // The cache key of a QImage changes when its pixels are written or it is replaced, so a
  // different key after Enter shows that the picture was redrawn.
  const qint64 before = c.window->Renderer.PictureBitmap.cacheKey();
  QTest::keyClick(radius, Qt::Key_Return);
  EXPECT_EQ(c.M().TextTable.Cell(6, 1), "1.5");
  EXPECT_NE(c.window->Renderer.PictureBitmap.cacheKey(), before);
  EXPECT_TRUE(c.window->RichEdit1->hasFocus());
  c.Click("ToolButton52");
  EXPECT_EQ(c.M().TextTable.Cell(5, 1), "1");
  EXPECT_FALSE(c.W("Edit16")->isVisible());
  // Choosing the text shows its layout.
  PutText(c.M().TextTable, 2, "1", "1", "de", "5", "30");
  c.M().MaxTextNumber = 2;
  // QSpinBox clamps to its maximum, and the second text was added without the window knowing, so
  // the limit is raised before the value is set.
  c.W<QSpinBox>("SpinEdit16")->setMaximum(3);
  c.W<QSpinBox>("SpinEdit16")->setValue(2);
  EXPECT_EQ(c.window->RichEdit1->toPlainText(), QStringLiteral("de"));
  // Layout 5 is button 51 + 5 = 56.
  EXPECT_TRUE(c.W<QToolButton>("ToolButton56")->isChecked());
  EXPECT_EQ(c.W<QLabel>("Label48")->text(), QStringLiteral("Angle"));
  EXPECT_EQ(radius->text(), QStringLiteral("30"));
  // A new text gets the horizontal layout.
  c.W<QSpinBox>("SpinEdit16")->setValue(3);
  // With two texts, number 3 is the free place after the last one. Choosing it prepares an empty
  // text.
  EXPECT_EQ(c.M().TextTable.Cell(5, 3), "1");
  EXPECT_TRUE(c.window->RichEdit1->toPlainText().isEmpty());
  EXPECT_EQ(c.W<QSpinBox>("SpinEdit16")->maximum(), 3);
}

TEST(TNPresTexts, EmptyingTheEditorRemovesTheText) {
  ComposerWindow c("removetext");
  TextGrid& t = c.M().TextTable;
  for (int r = 1; r <= 3; ++r) PutText(t, r, "1", "2", ("text" + std::to_string(r)).c_str(), "1");
  // Row 3 is written again with its own layout and radius, so that the later checks can tell
  // whether these two cells move along with the text.
  PutText(t, 3, "1", "2", "text3", "3", "2.5");
  c.M().MaxTextNumber = 3;
  c.Click("RadioButton5");
  c.W<QSpinBox>("SpinEdit16")->setMaximum(4);
  c.W<QSpinBox>("SpinEdit16")->setValue(2);
  // Emptying the editor asks whether to remove the text. After No the row stays, the user is told
  // to type a new text, and row 3 does not move up.
  c.messages.AnswerNext(MsgAnswer::No);
  c.window->RichEdit1->clear();
  EXPECT_EQ(c.messages.texts().back(), "Type new text");
  EXPECT_EQ(PlainAt(t, 3), "text3");
  // The editor must hold something again, since clearing an empty one would not be a new removal.
  c.window->RichEdit1->setPlainText(QStringLiteral("again"));
  c.messages.AnswerNext(MsgAnswer::Yes);
  c.window->RichEdit1->clear();
  EXPECT_EQ(c.messages.texts().back(), "Remove this text ?");
  // Row 3 moves up into row 2 with its layout and radius, so three texts become two.
  EXPECT_EQ(c.M().MaxTextNumber, 2);
  EXPECT_EQ(PlainAt(t, 2), "text3");
  EXPECT_EQ(t.Cell(5, 2), "3");
  EXPECT_EQ(t.Cell(6, 2), "2.5");
  // The table keeps two rows more than there are texts: row 0 and one free row at the end. Two
  // texts therefore give 4 rows, and the highest number on offer is 3, the free one.
  EXPECT_EQ(t.RowCount(), 4);
  EXPECT_EQ(c.window->RichEdit1->toPlainText(), QStringLiteral("text3"));
  EXPECT_EQ(c.W<QSpinBox>("SpinEdit16")->maximum(), 3);
  // Typing stores the text and its number.
  c.window->RichEdit1->setPlainText(QStringLiteral("text3!"));
  EXPECT_EQ(PlainAt(t, 2), "text3!");
  // The number in column 1 is that of the row the text now stands in, not the 3 it was created
  // with.
  EXPECT_EQ(t.Cell(1, 2), "2");
}

TEST(TNPresTexts, SelectionFontAndAxisFont) {
  ComposerWindow c("fonts");
  c.Click("RadioButton5");
  QTextEdit& edit = *c.window->RichEdit1;
  edit.setPlainText(QStringLiteral("xyz"));
  edit.selectAll();
  FontChoice chosen;
  chosen.name = "Courier";
  chosen.size = 18;
  chosen.italic = true;
  chosen.colour = 0x0000FF;
  c.messages.FontNext(chosen);
  c.Click("BitBtn7");
  const RichText stored = ReadRtf(c.M().TextTable.Cell(4, 1));
  ASSERT_EQ(stored.PlainText(), "xyz");
  EXPECT_EQ(stored.FormatAt(1).fontName, "Courier");
  // The font dialog works in points and the stored text in half points, so 18 becomes 36.
  EXPECT_EQ(stored.FormatAt(1).sizeHalfPoints, 36);
  EXPECT_TRUE(stored.FormatAt(1).italic);
  EXPECT_EQ(stored.FormatAt(1).colour, 0x0000FF);
  EXPECT_EQ(c.W<QSpinBox>("SpinEdit21")->value(), 18);
  // After the font is applied the selection is dropped and the caret stands behind the last
  // character, so typing next does not overwrite the text.
  EXPECT_FALSE(edit.textCursor().hasSelection());
  EXPECT_EQ(edit.textCursor().position(), 3);

  // The axis font: only a single style changes the style code.
  struct Case {
    bool bold, italic;
    int style;
  };
  // The order matters. Bold and italic together leave the code as it was, so the second case keeps
  // the 1 of the first and the fourth keeps the 2 of the third. Only with neither style does it
  // return to 0.
  const Case cases[] = {
      {true, false, 1}, {true, true, 1}, {false, true, 2}, {true, true, 2}, {false, false, 0}};
  for (const Case& k : cases) {
    FontChoice font;
    // Longer than the model takes: the name must be cut to 255 characters, as checked after the
    // loop.
    font.name = std::string(300, 'F');
    font.size = 11;
    font.colour = 0x00FF00;
    font.bold = k.bold;
    font.italic = k.italic;
    c.messages.FontNext(font);
    c.Click("BitBtn14");
    EXPECT_EQ(c.M().Axis.AxisFontStyle, k.style) << k.bold << k.italic;
  }
  EXPECT_EQ(c.M().Axis.AxisFontName.size(), 255u);
  EXPECT_EQ(c.M().Axis.AxisFontSize, 11);
  EXPECT_EQ(c.M().Axis.AxisFontColour, 0x00FF00);
  EXPECT_EQ(c.W<QLineEdit>("Edit14")->text(), QStringLiteral("11"));
  // The dialog starts from the axis font; a cancel changes nothing.
  EXPECT_EQ(c.messages.fontDialogs().back().size, 11);
  // No font is queued this time, which the scripted dialog treats as a cancel.
  c.Click("BitBtn14");
  EXPECT_EQ(c.M().Axis.AxisFontSize, 11);
}

TEST(TNPresTexts, PointNamesBecomeBodyTexts) {
  ComposerWindow c("bodytexts");
  TextGrid& points = c.M().PointTable;
  // The frame's middle, a point without a name, a name that RTF must escape.
  const char* rows[][3] = {{"A{1}", "5", "5"}, {"", "2", "8"}, {"\\\xC8", "8", "2"}};
  // Three points plus row 0 and a free row at the end.
  points.SetRowCount(5);
  for (int r = 1; r <= 3; ++r) {
    // After the name and the position come the shape, the marker size of 5, the colour and one
    // more attribute. The 5 is the distance expected further down.
    const char* cells[] = {rows[r - 1][0], rows[r - 1][1], rows[r - 1][2], "1", "5", "8", "1"};
    for (int col = 0; col < 7; ++col) points.SetCell(col, r, cells[col]);
  }
  c.M().PointCount = 3;
  // The points were put straight into the table, so the picture is redrawn with them before the
  // names are placed relative to it.
  c.window->RedrawPicture(true);
  c.Click("CheckBox3");
  const TextGrid& t = c.M().TextTable;
  EXPECT_EQ(c.M().MaxTextNumber, 3);
  for (int r = 1; r <= 3; ++r) {
    // The tag in column 0 tells the texts made from point names apart from the user's own, and it
    // decides which rows go when the box is unchecked.
    EXPECT_EQ(t.Cell(0, r), "Body");
    EXPECT_EQ(t.Cell(1, r), std::to_string(r));
    EXPECT_EQ(t.Cell(5, r), "1");
    // The position is computed from the mapping and the label's width, so a name of no width must
    // still give a finite number that can be read back.
    for (int col : {2, 3}) {
      const auto v = TryTextToFloat(t.Cell(col, r));
      ASSERT_TRUE(v.has_value()) << t.Cell(col, r);
      EXPECT_TRUE(std::isfinite(*v)) << r << " " << col;
    }
    EXPECT_EQ(PlainAt(t, r), rows[r - 1][0]);
  }
  // Braces and backslashes are RTF syntax and must be escaped, and a byte above 127 is written as
  // \'c8. Unescaped, the name "A{1}" would lose its braces when read.
  EXPECT_NE(t.Cell(4, 1).find("A\\{1\\}"), std::string::npos) << t.Cell(4, 1);
  EXPECT_NE(t.Cell(4, 3).find("\\\\\\'c8"), std::string::npos) << t.Cell(4, 3);
  EXPECT_NE(t.Cell(4, 1).find("\\pard\\plain\\f0\\fs20 A"), std::string::npos);
  // The name without characters stands its marker size beside the point.
  const PictureRenderer& g = c.window->Renderer;
  // The distance of the label from the point's x of 2, turned from axis units into pixels. An
  // empty name has no width to add, so about 5 pixels of marker size remain, on either side.
  const double px = (TextToFloat(t.Cell(2, 2)) - 2) / g.DX * g.FW;
  EXPECT_NEAR(std::abs(px), 5, 0.5);
  // The middle point's label is centred on it, moved by the marker size.
  const double mx = (TextToFloat(t.Cell(2, 1)) - 5) / g.DX * g.FW;
  // Centring takes half of the label's width off the marker size of 5, so the result must be below
  // 5.
  EXPECT_LT(mx, 5.0);
  // A text placed after the names keeps its layout when the names go.
  PutText(c.M().TextTable, 4, "3", "3", "title", "3", "2");
  // MaxTextNumber was left at 3 although row 4 is now filled, so the removal must look at the rows
  // themselves to find the title.
  c.Click("CheckBox3");
  EXPECT_EQ(c.M().MaxTextNumber, 1);
  EXPECT_EQ(PlainAt(t, 1), "title");
  // The row moves up as a whole: its column 0 still has the 4 it was written with.
  EXPECT_EQ(t.Cell(0, 1), "4");
  EXPECT_EQ(t.Cell(5, 1), "3");
  EXPECT_EQ(t.Cell(6, 1), "2");
  EXPECT_EQ(t.RowCount(), 3);
  // The free row behind the remaining text must be blank, with nothing left over from the removed
  // names.
  EXPECT_TRUE(t.Empty(4, 2));
  // Only names: unchecking leaves an empty table of two rows.
  c.Click("CheckBox3");
  // The title plus three names made again.
  EXPECT_EQ(c.M().MaxTextNumber, 4);
  // Tagging the title in row 1 as a name makes all four rows removable, which gives the case of a
  // table with no text left.
  c.M().TextTable.SetCell(0, 1, "Body");
  c.Click("CheckBox3");
  EXPECT_EQ(c.M().MaxTextNumber, 0);
  EXPECT_EQ(t.RowCount(), 2);
}

TEST(TNPresTexts, ChoosingAPointPacksTheTable) {
  ComposerWindow c("packpoints");
  TextGrid& t = c.M().PointTable;
  t.SetRowCount(5);
  const char* rows[][7] = {{"a", "1", "1", "2", "6", "3", "1"},
                           {"b", "2", "", "1", "5", "8", "1"},
                           {"c", "3", "3", "4", "7", "2", "2"}};
  for (int r = 1; r <= 3; ++r)
    for (int col = 0; col < 7; ++col) t.SetCell(col, r, rows[r - 1][col]);
  // Point "b" has no y. Choosing a point through the spin box drops such incomplete rows and
  // closes the gap.
  auto* spin = c.W<QSpinBox>("SpinEdit19");
  spin->setMaximum(4);
  spin->setValue(2);
  // The test never set PointCount, so the 2 comes from the packing itself.
  EXPECT_EQ(c.M().PointCount, 2);
  EXPECT_EQ(t.RowCount(), 4);
  // Row 3 has moved up to row 2, so the chosen number 2 now shows "c" and not "b".
  EXPECT_EQ(t.Cell(0, 2), "c");
  EXPECT_EQ(t.Cell(5, 2), "2");
  // The freed row is not left blank but gets the defaults of a new point: its own number as the
  // name, no position, then the standard attributes.
  const char* reset[] = {"3", "", "", "1", "5", "8", "1"};
  for (int col = 0; col < 7; ++col) EXPECT_EQ(t.Cell(col, 3), reset[col]) << col;
  // One more than the two points, so that the next new point can be chosen.
  EXPECT_EQ(spin->maximum(), 3);
  EXPECT_EQ(c.W<QGroupBox>("GroupBox10")->title(), QStringLiteral(" Attributes of point 2 "));
  EXPECT_EQ(c.W<QTableView>("StringGrid3")->currentIndex().row(), 2);
  // Enter in the name field goes to the next point's name.
  spin->setValue(1);
  QTest::keyClick(c.W("Edit10"), Qt::Key_Return);
  EXPECT_EQ(spin->value(), 2);
  EXPECT_EQ(c.W<QLineEdit>("Edit10")->text(), QStringLiteral("c"));
  // The corner count goes to the current shape row.
  auto* shapes = c.W<QTableView>("StringGrid6");
  // The corner count has no row number of its own. It is written to whichever shape row is
  // current, so row 2 is selected first.
  shapes->setCurrentIndex(shapes->model()->index(2, 2));
  c.W<QSpinBox>("SpinEdit13")->setValue(6);
  EXPECT_EQ(c.M().ShapeTable.Cell(8, 2), "6");
}

TEST(TNPresTexts, SaveNewAndOpenGiveThePictureBack) {
  ComposerWindow c("worksave");
  // This reference is kept through the whole test, so New and Open have to change the window's
  // model in place.
  PictureModel& m = c.M();
  m.TextTable.SetRowCount(5);
  PutText(m.TextTable, 1, "2", "8", "upper", "2", "1.5");
  PutText(m.TextTable, 2, "5", "5", "slant", "5", "30");
  PutText(m.TextTable, 3, "8", "2", "ring", "8", "1");
  m.MaxTextNumber = 3;
  const char* point[] = {"P", "4", "6", "2", "6", "3", "1"};
  for (int col = 0; col < 7; ++col) m.PointTable.SetCell(col, 1, point[col]);
  m.PointCount = 1;
  m.PointTable.SetRowCount(3);
  // Entering the axis end also redraws, which brings the texts and the point written above into
  // the picture before it is copied.
  c.Enter("Edit2", "100");
  // A deep copy is needed because the renderer's bitmap is drawn again by the clicks that follow.
  const QImage before = c.window->Renderer.PictureBitmap.copy();
  c.Click("BitBtn3");
  EXPECT_TRUE(std::filesystem::exists(testing::WorkFolderOf(c.dataRoot) + "IntPresent.prs"));
  c.Click("BitBtn8");
  EXPECT_EQ(m.MaxTextNumber, 0);
  EXPECT_EQ(m.PointCount, 0);
  EXPECT_TRUE(m.TextTable.Empty(4, 1));
  EXPECT_TRUE(c.W("GroupBox5")->isVisible());
  // Guards the last comparison: if New left the old picture standing, the reopened one would match
  // without anything having been read.
  EXPECT_NE(c.window->Renderer.PictureBitmap, before);
  c.Click("BitBtn2");
  EXPECT_EQ(m.MaxTextNumber, 3);
  EXPECT_EQ(m.PointCount, 1);
  EXPECT_DOUBLE_EQ(m.Axis.XMax, 100);
  EXPECT_EQ(c.W<QLineEdit>("Edit2")->text(), QStringLiteral("100"));
  const char* layouts[][3] = {{"upper", "2", "1.5"}, {"slant", "5", "30"}, {"ring", "8", "1"}};
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(PlainAt(m.TextTable, r), layouts[r - 1][0]);
    EXPECT_EQ(m.TextTable.Cell(5, r), layouts[r - 1][1]);
    EXPECT_EQ(m.TextTable.Cell(6, r), layouts[r - 1][2]);
  }
  // Equal in every pixel, so nothing that affects the drawing may be lost or rounded differently
  // on the way through the file.
  EXPECT_EQ(c.window->Renderer.PictureBitmap, before);
  // Both flags must be down after the load, since it fills many fields in one go and later edits
  // have to redraw again.
  EXPECT_FALSE(m.Updating);
  EXPECT_FALSE(m.RedrawBlocked);
  EXPECT_TRUE(c.messages.texts().empty());
}

// A picture opened with its axis titles, then "A-New" and "A-Save": the new picture's file
// holds no text of the old one.
TEST(TNPresTexts, NewPictureStartsWithoutTheOldTexts) {
  ComposerWindow c("newwithouttexts", "wave_export.prs");
  PictureModel& m = c.M();
  // These are preconditions. If the seeded picture had no titles, the searches at the end would
  // pass without proving anything.
  ASSERT_EQ(m.MaxTextNumber, 2);
  ASSERT_EQ(c.window->RichEdit1->toPlainText(), QStringLiteral("Wavelength, nm"));
  c.Click("BitBtn8");
  EXPECT_EQ(m.MaxTextNumber, 0);
  EXPECT_TRUE(c.window->RichEdit1->toPlainText().isEmpty());
  // Goes through all rows after row 0 and not just up to MaxTextNumber, so a leftover in the free
  // row is found too.
  for (int r = 1; r < m.TextTable.RowCount(); ++r) EXPECT_EQ(PlainAt(m.TextTable, r), "") << r;
  // Switching to the texts before the save gives an old editor text the chance to be stored again,
  // which would then show in the file.
  c.Click("RadioButton5");
  c.Click("BitBtn3");
  std::ifstream in(testing::WorkFolderOf(c.dataRoot) + "IntPresent.prs", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A search in an empty string finds nothing, so without this check a file that was never written
  // would pass.
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.find("Wavelength"), std::string::npos);
  EXPECT_EQ(file.find("Absorbance"), std::string::npos);
}

TEST(TNPresTexts, OpenWithoutAWorkingFileDoesNothing) {
  ComposerWindow c("noworkfile");
  // The 7 marks the model: an open that cleared it before looking for the file would lose the
  // value.
  c.M().Axis.XMax = 7;
  c.Click("BitBtn2");
  EXPECT_DOUBLE_EQ(c.M().Axis.XMax, 7);
  EXPECT_TRUE(c.messages.texts().empty());
}

// A user's steps: the axis from 0 to 100 with 4 marks, three points typed as discs, a text
// on the lower half-circle with a subscript; then save, clear and reopen, and close.
TEST(TNPresTexts, AxisPointsAndTextStandWhereTheMappingPutsThem) {
  ComposerWindow c("usersteps");
  PictureModel& m = c.M();
  c.Enter("Edit1", "0");
  c.Enter("Edit2", "100");
  c.Enter("Edit5", "0");
  c.Enter("Edit6", "100");
  // Four marks over 0 to 100 stand 25 apart, which puts them at the x values of the three points.
  c.W<QSpinBox>("SpinEdit1")->setValue(4);
  c.W<QSpinBox>("SpinEdit2")->setValue(4);
  c.Click("RadioButton4");
  auto* grid = c.W<QTableView>("StringGrid3");
  grid->setCurrentIndex(grid->model()->index(1, 1));
  const double xy[][2] = {{25, 25}, {50, 75}, {75, 50}};
  for (const auto& p : xy) {
    // The row is noted before typing, because Enter after the y value moves the current cell on to
    // the next point.
    const int row = grid->currentIndex().row();
    for (double v : p) {
      grid->model()->setData(grid->currentIndex(), QString::number(v), Qt::EditRole);
      // Enter leads from x to y and from y to the next row's x, so the loop has to ask for the
      // current index again for each value.
      QTest::keyClick(grid, Qt::Key_Return);
    }
    m.PointTable.SetCell(3, row, "2");  // disc
    m.PointTable.SetCell(5, row, "3");  // red
  }
  // The test never sets the count; typing the coordinates must have raised it.
  EXPECT_EQ(m.PointCount, 3);
  // The text: "H2O" with the 2 lowered, on a lower half-circle of radius 10 round (50, 40).
  m.TextTable.SetRowCount(3);
  m.TextTable.SetCell(2, 1, "50");
  m.TextTable.SetCell(3, 1, "40");
  m.MaxTextNumber = 1;
  c.Click("RadioButton5");
  QTextEdit& edit = *c.window->RichEdit1;
  edit.setPlainText(QStringLiteral("H2O"));
  QTextCursor two(edit.document());
  two.setPosition(1);
  two.setPosition(2, QTextCursor::KeepAnchor);
  edit.setTextCursor(two);
  c.Click("ToolButton1");
  // Layout 3 is button 51 + 3 = 54, the lower half-circle.
  c.Click("ToolButton54");
  auto* radius = c.W<QLineEdit>("Edit16");
  radius->setText(QStringLiteral("10"));
  QTest::keyClick(radius, Qt::Key_Return);
  EXPECT_EQ(m.TextTable.Cell(5, 1), "3");
  EXPECT_LT(ReadRtf(m.TextTable.Cell(4, 1)).FormatAt(1).offsetTwips, 0);

  // Used for the bitmap on screen and for the written file, with positions taken from the mapping
  // and not from fixed pixels, so it holds at either size. A failed ASSERT leaves only this
  // lambda, not the test.
  auto check = [&](const QImage& picture, const PictureRenderer& g, const char* when) {
    for (const auto& p : xy) {
      const auto at = g.FrameMap(p[0], p[1]);
      ASSERT_TRUE(at.has_value());
      EXPECT_EQ(picture.pixelColor(*at), QColor(255, 0, 0)) << when << " " << p[0] << "," << p[1];
    }
    // The marks at 25, 50 and 75 of the bottom edge.
    for (double x : {25.0, 50.0, 75.0}) {
      const auto at = g.FrameMap(x, 0);
      // Image rows count downwards, so 2 is subtracted to step from the bottom edge into the
      // frame, where the mark stands.
      EXPECT_EQ(picture.pixelColor(at->x(), at->y() - 2), QColor(0, 0, 0)) << when << " mark " << x;
    }
    // Letters on the lower half-circle: something dark within the circle's band.
    const auto centre = g.FrameMap(50, 40);
    // The radius of 10 axis units out of 100, in pixels.
    const int r = static_cast<int>(10.0 / 100 * g.FW);
    int dark = 0;
    // Starts at the centre's own row, so only the lower half is searched, with 10 pixels more at
    // the outside for the height of the letters.
    for (int y = centre->y(); y <= centre->y() + r + 10; ++y)
      for (int x = centre->x() - r - 10; x <= centre->x() + r + 10; ++x)
        dark += picture.pixelColor(x, y).lightness() < 200;
    EXPECT_GT(dark, 3) << when;
  };
  check(c.window->Renderer.PictureBitmap, c.window->Renderer, "drawn");
  c.window->grab().save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/usersteps.png"));
  // Copied before New clears the picture, to be compared after the reopening.
  const QImage drawn = c.window->Renderer.PictureBitmap.copy();
  c.Click("BitBtn3");
  c.Click("BitBtn8");
  EXPECT_EQ(m.PointCount, 0);
  c.Click("BitBtn2");
  EXPECT_EQ(c.window->Renderer.PictureBitmap, drawn);
  // The output picture at its own side.
  c.messages.AnswerNext(MsgAnswer::No);
  c.window->close();
  const ImageResult out = LoadBmpFile(testing::WorkFolderOf(c.dataRoot) + "IntPresent.bmp");
  ASSERT_TRUE(out.ok) << out.message;
  // The file is turned into a QImage so that the same check can read it.
  QImage picture(out.image.Width(), out.image.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const Rgb p = out.image.Pixel(x, y);
      picture.setPixelColor(x, y, QColor(p.r, p.g, p.b));
    }
  picture.save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/usersteps_out.png"));
  // The check uses the renderer as the close left it, so its mapping must by then fit the output
  // picture.
  check(picture, c.window->Renderer, "output");
}

}  // namespace
}  // namespace zx
