// The composer's panels on the real window: element kinds, the axis panel, the point and line
// tables by keyboard, the spin-edit stepping and the style, colour and font tools.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "ComposerWindowFixture.h"
#include "platform/RichText.h"
#include "presentationui/RichTextEdit.h"

namespace zx {
namespace {

using testing::ComposerWindow;

// Exercises the composer's panels on a real window and compares the controls with the model tables
// and settings behind them. Most tests follow one path: a click, key or value change runs a
// handler, the handler writes a setting or table cell, and the picture is redrawn or left alone.
// This helper makes the redraw visible: the bitmap's cache key changes when the image does, so two
// readings are compared for equality and their size means nothing. Many handlers also obey the
// model's Updating flag, which tests raise to show that a change on screen then stays out of the
// model.
qint64 DrawCount(ComposerWindow& c) { return c.window->Renderer.PictureBitmap.cacheKey(); }

TEST(TNPresPanels, AxisRangeEditsTakeNumbersOnEnter) {
  ComposerWindow c("axisranges");
  struct Case {
    const char* edit;
    const char* text;
    double AxisFrameSettings::*setting;
    double expected;
    bool redraw;
  };
  // The cases run in order on one window. A lone sign or separator is what a half typed number
  // looks like: it leaves XMin at 0 and draws nothing.
  const Case cases[] = {{"Edit1", "-", &AxisFrameSettings::XMin, 0, false},
                        {"Edit1", ".", &AxisFrameSettings::XMin, 0, false},
                        {"Edit1", ",", &AxisFrameSettings::XMin, 0, false},
                        {"Edit1", "-2", &AxisFrameSettings::XMin, -2, true},
                        {"Edit2", "100", &AxisFrameSettings::XMax, 100, true},
                        {"Edit5", "-1.5", &AxisFrameSettings::YMin, -1.5, true},
                        {"Edit6", "40", &AxisFrameSettings::YMax, 40, true}};
  for (const Case& k : cases) {
    const qint64 before = DrawCount(c);
    c.Enter(k.edit, k.text);
    EXPECT_DOUBLE_EQ(c.M().Axis.*k.setting, k.expected) << k.edit << " " << k.text;
    EXPECT_EQ(DrawCount(c) != before, k.redraw) << k.edit << " " << k.text;
  }
  // The redraw has to carry the limits on to the renderer, not just store them in the settings.
  EXPECT_DOUBLE_EQ(c.window->Renderer.xmin, -2);
  EXPECT_DOUBLE_EQ(c.window->Renderer.ymax, 40);
  // Other keys do nothing; a text that is no number is reported and keeps the setting.
  auto* edit = c.W<QLineEdit>("Edit2");
  // The text is replaced without Enter and then gets an ordinary key, so XMax must still be the
  // 100 entered above.
  edit->setText(QStringLiteral("7"));
  QTest::keyClick(edit, Qt::Key_7);
  EXPECT_DOUBLE_EQ(c.M().Axis.XMax, 100);
  c.Enter("Edit2", "abc");
  EXPECT_DOUBLE_EQ(c.M().Axis.XMax, 100);
  EXPECT_EQ(c.messages.texts().back(), "'abc' is not a valid floating point value");
}

// "abc" and Enter: one box. The Enter that closes the box is released on the field, which
// has the focus again; that release is no entry of the field's.
TEST(TNPresPanels, OneBoxPerWrongEntry) {
  ComposerWindow c("wrongentry");
  for (const char* name : {"Edit1", "Edit6"}) {
    // The messages are cleared for each field, so the counts below start from zero.
    c.messages.clear();
    auto* edit = c.W<QLineEdit>(name);
    edit->setText(QStringLiteral("abc"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(c.messages.texts().size(), 1u) << name;
    // These are releases without a press, as a field receives them when the press went to the
    // message box.
    for (int closing = 0; closing < 3; ++closing) QTest::keyRelease(edit, Qt::Key_Return);
    EXPECT_EQ(c.messages.texts().size(), 1u) << name;
    // The next Enter is the user's: its box.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(c.messages.texts().size(), 2u) << name;
  }
}

TEST(TNPresPanels, FramePercentagesAreStoredAndRedrawnOnlyWhenTheFrameStaysOpen) {
  ComposerWindow c("framepercent");
  struct Case {
    const char* edit;
    const char* text;
    int AxisFrameSettings::*setting;
    int expected;
    bool redraw;
  };
  // Right 88: 88 * 8 div 10 = 70; left 12: 12 * 125 div 100 = 15.
  const Case cases[] = {{"Edit3", "70", &AxisFrameSettings::FrameLeftPercent, 70, false},
                        {"Edit3", "69", &AxisFrameSettings::FrameLeftPercent, 69, true},
                        {"Edit3", "12", &AxisFrameSettings::FrameLeftPercent, 12, true},
                        {"Edit4", "15", &AxisFrameSettings::FrameRightPercent, 15, false},
                        {"Edit4", "16", &AxisFrameSettings::FrameRightPercent, 16, true},
                        {"Edit4", "88", &AxisFrameSettings::FrameRightPercent, 88, true},
                        {"Edit7", "70", &AxisFrameSettings::FrameTopPercent, 70, false},
                        {"Edit7", "12", &AxisFrameSettings::FrameTopPercent, 12, true},
                        {"Edit8", "15", &AxisFrameSettings::FrameBottomPercent, 15, false},
                        {"Edit8", "88", &AxisFrameSettings::FrameBottomPercent, 88, true}};
  for (const Case& k : cases) {
    const qint64 before = DrawCount(c);
    c.Enter(k.edit, k.text);
    EXPECT_EQ(c.M().Axis.*k.setting, k.expected) << k.edit << " " << k.text;
    EXPECT_EQ(DrawCount(c) != before, k.redraw) << k.edit << " " << k.text;
  }
  // An empty entry keeps the last stored percentage.
  c.Enter("Edit3", "");
  EXPECT_EQ(c.M().Axis.FrameLeftPercent, 12);
}

TEST(TNPresPanels, AxisSpinEditsAndFields) {
  ComposerWindow c("axisspins");
  struct Case {
    const char* spin;
    int value;
    int AxisFrameSettings::*setting;
    int expected;
  };
  // The mark counts are taken as they are, while the digits settings hold the spin value plus one:
  // -5 gives -4, 5 gives 6 and 0 gives 1.
  const Case cases[] = {{"SpinEdit1", 4, &AxisFrameSettings::XMarkCount, 4},
                        {"SpinEdit2", 7, &AxisFrameSettings::YMarkCount, 7},
                        {"SpinEdit3", 5, &AxisFrameSettings::XInterMarkCount, 5},
                        {"SpinEdit4", 3, &AxisFrameSettings::YInterMarkCount, 3},
                        {"SpinEdit5", -5, &AxisFrameSettings::XDigits, -4},
                        {"SpinEdit5", 5, &AxisFrameSettings::XDigits, 6},
                        {"SpinEdit6", 0, &AxisFrameSettings::YDigits, 1}};
  for (const Case& k : cases) {
    c.W<QSpinBox>(k.spin)->setValue(k.value);
    EXPECT_EQ(c.M().Axis.*k.setting, k.expected) << k.spin << " " << k.value;
  }
  // These two fields act on each text change and need no Enter, unlike the range and percentage
  // fields.
  c.W<QLineEdit>("Edit9")->setText(QStringLiteral("3"));
  EXPECT_EQ(c.M().Axis.PenWidth, 3);
  c.W<QLineEdit>("Edit14")->setText(QStringLiteral("12"));
  EXPECT_EQ(c.M().Axis.AxisFontSize, 12);
  // Nothing changes while the model is being updated or the field is empty.
  c.M().Updating = true;
  // The control now shows 9 while the model keeps 4; lowering the flag later does not catch up on
  // the missed change.
  c.W<QSpinBox>("SpinEdit1")->setValue(9);
  c.W<QLineEdit>("Edit9")->setText(QStringLiteral("5"));
  c.M().Updating = false;
  c.W<QLineEdit>("Edit9")->setText(QString());
  EXPECT_EQ(c.M().Axis.XMarkCount, 4);
  EXPECT_EQ(c.M().Axis.PenWidth, 3);
}

TEST(TNPresPanels, InterMarkSwitchesShowTheirCounts) {
  ComposerWindow c("intermarks");
  auto* box = c.W<QCheckBox>("CheckBox1");
  // The count is set while the switch is still off, so turning it on must pick up this 4.
  c.W<QSpinBox>("SpinEdit3")->setValue(4);
  box->click();
  EXPECT_TRUE(c.M().Axis.XInterMarkOn);
  EXPECT_EQ(c.M().Axis.XInterMarkCount, 4);
  EXPECT_TRUE(c.W("SpinEdit3")->isVisible());
  EXPECT_TRUE(c.W("Label13")->isVisible());
  box->click();
  EXPECT_FALSE(c.M().Axis.XInterMarkOn);
  EXPECT_FALSE(c.W("SpinEdit3")->isVisible());
  EXPECT_FALSE(c.W("Label13")->isVisible());
  c.Click("CheckBox2");
  EXPECT_TRUE(c.M().Axis.YInterMarkOn);
  EXPECT_TRUE(c.W("SpinEdit4")->isVisible());
  c.Click("CheckBox5");
  EXPECT_TRUE(c.M().Axis.XExponent);
}

TEST(TNPresPanels, FrameSwitchesOfTheBasicRectangle) {
  ComposerWindow c("frame_switches");
  EXPECT_FALSE(c.W("CheckBox10")->isVisible());
  const qint64 before = DrawCount(c);
  // Clearing this box ends the closed frame and brings up CheckBox10, which is hidden again once
  // the frame is back.
  c.Click("CheckBox8");
  EXPECT_FALSE(c.M().Axis.BoxAxis);
  EXPECT_TRUE(c.W("CheckBox10")->isVisible());
  EXPECT_NE(DrawCount(c), before);
  c.Click("CheckBox10");
  EXPECT_FALSE(c.M().Axis.LeastMark);
  c.Click("CheckBox9");
  EXPECT_TRUE(c.M().Axis.MarksInOut);
  c.Click("CheckBox8");
  EXPECT_TRUE(c.M().Axis.BoxAxis);
  EXPECT_FALSE(c.W("CheckBox10")->isVisible());
  c.M().Updating = true;
  // The click still toggles the box on screen, but MarksInOut keeps the value from before.
  c.Click("CheckBox9");
  EXPECT_TRUE(c.M().Axis.MarksInOut);
  c.M().Updating = false;
}

TEST(TNPresPanels, ArrowKeysStepEverySpinEditOnce) {
  ComposerWindow c("stepping");
  // Room for the current text and point numbers.
  c.M().MaxTextNumber = 5;
  TextGrid& points = c.M().PointTable;
  points.SetRowCount(7);
  // Five filled rows count as five points, which the point number's limit at the end of this test
  // depends on.
  for (int r = 1; r <= 5; ++r)
    for (int col = 0; col <= 6; ++col) points.SetCell(col, r, "1");
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21}) {
    auto* spin = c.W<QSpinBox>(QStringLiteral("SpinEdit%1").arg(n));
    // The range is widened to at least four steps and the start is one above the minimum, so a
    // step up and a step down both have room and a double step would show.
    spin->setMaximum(std::max(spin->maximum(), spin->minimum() + 4));
    spin->setValue(spin->minimum() + 1);
    // The flag tells the key-up handler whether the control has already stepped. It is put down by
    // hand because setValue changes the number without a key.
    c.window->SpinChanged[static_cast<std::size_t>(n)] = false;
    const int start = spin->value();
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->value(), start + 1) << n;
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->value(), start) << n;
    // A key the control ignored is stepped by the key-up alone.
    c.window->SpinEditKeyUp(n, TNPres::kKeyUp);
    EXPECT_EQ(spin->value(), start + 1) << n;
    EXPECT_FALSE(c.window->SpinChanged[static_cast<std::size_t>(n)]) << n;
  }
  // At the limits nothing steps.
  auto* marks = c.W<QSpinBox>("SpinEdit1");
  marks->setValue(20);
  QTest::keyClick(marks, Qt::Key_Up);
  EXPECT_EQ(marks->value(), 20);
  marks->setValue(1);
  QTest::keyClick(marks, Qt::Key_Down);
  EXPECT_EQ(marks->value(), 1);
  // The point number follows the table's rows and moves the table's current row.
  auto* point = c.W<QSpinBox>("SpinEdit19");
  {
    // With signals blocked, the maximum and value of 3 can be set without the handlers correcting
    // them at once.
    const QSignalBlocker quiet(point);
    point->setMaximum(3);
    point->setValue(3);
  }
  c.window->SpinChanged[19] = false;
  // The number stands at its old maximum of 3. It can reach 4 because the handler first takes the
  // new maximum from the table: 5 points + 1 = 6.
  c.window->SpinEditKeyUp(19, TNPres::kKeyUp);
  EXPECT_EQ(point->value(), 4);
  EXPECT_EQ(point->maximum(), 6);  // the five points packed, one more to type
  EXPECT_EQ(c.W<QTableView>("StringGrid3")->currentIndex().row(), 4);
}

// Puts text into the current cell of a grid as its editor does and presses Enter.
void TypeInGrid(QTableView* grid, const char* text) {
  // The text goes straight to the model, without an editor. Enter then acts on the current cell
  // and moves it, so calls in a row fill successive cells; the caller has to choose the first one.
  grid->model()->setData(grid->currentIndex(), QString::fromLatin1(text), Qt::EditRole);
  QTest::keyClick(grid, Qt::Key_Return);
}

TEST(TNPresPanels, PointsTypedIntoTheTable) {
  ComposerWindow c("pointtable");
  c.Click("RadioButton4");
  auto* grid = c.W<QTableView>("StringGrid3");
  ASSERT_EQ(c.M().PointTable.RowCount(), 2);
  EXPECT_EQ(c.window->Label46->text(), QStringLiteral(" Create picture "));
  // The view's index takes row then column, while the table's Cell takes column then row.
  grid->setCurrentIndex(grid->model()->index(1, 1));
  // Typed key by key: the first key opens the cell's editor, Enter hands it to the table.
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_1, Qt::NoModifier);
  // The editor has no name to fetch it by; it is found as the widget that took the focus from the
  // grid.
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, grid);
  // With the first key the editor holds "12,". Three backspaces empty it, and the 3 typed after
  // them is what reaches the cell.
  QTest::keyClicks(editor, QStringLiteral("2,"));
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClick(editor, Qt::Key_3);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(c.M().PointTable.Cell(1, 1), "3");
  EXPECT_EQ(grid->currentIndex().column(), 2);
  EXPECT_EQ(grid->currentIndex().row(), 1);
  // The row has its x but no y yet, so it is not a point.
  EXPECT_EQ(c.M().PointCount, 0);
  const qint64 before = DrawCount(c);
  // This y completes the point: the comma is stored as a decimal point, the current cell moves to
  // the x of the next row and the picture is redrawn.
  TypeInGrid(grid, "4,5");
  EXPECT_EQ(c.M().PointTable.Cell(2, 1), "4.5");
  EXPECT_EQ(grid->currentIndex().column(), 1);
  EXPECT_EQ(grid->currentIndex().row(), 2);
  EXPECT_NE(DrawCount(c), before);
  // Columns 1 and 2 were typed; the number in column 0 and the attributes in columns 3 to 6 are
  // filled in by the program.
  const char* complete[] = {"1", "3", "4.5", "1", "5", "8", "1"};
  for (int col = 0; col <= 6; ++col) EXPECT_EQ(c.M().PointTable.Cell(col, 1), complete[col]) << col;
  EXPECT_EQ(c.M().PointCount, 1);
  EXPECT_EQ(c.M().PointTable.RowCount(), 3);
  EXPECT_EQ(c.W<QGroupBox>("GroupBox10")->title(), QStringLiteral(" Attributes of point 2 "));
  // A row without its y does not count; the table is cut back to the complete rows + 2.
  TypeInGrid(grid, "7");
  EXPECT_EQ(c.M().PointCount, 1);
  EXPECT_EQ(c.M().PointTable.RowCount(), 3);
  EXPECT_EQ(c.W<QSpinBox>("SpinEdit19")->maximum(), 2);
  // With a complete point the kind shows the point panel.
  c.Click("RadioButton1");
  grid->setCurrentIndex(grid->model()->index(1, 0));
  c.Click("RadioButton4");
  EXPECT_EQ(c.window->Label46->text(), QStringLiteral(" Modify picture or close "));
  EXPECT_TRUE(c.W<QToolButton>("ToolButton5")->isChecked());
  EXPECT_TRUE(c.W<QToolButton>("ToolButton13")->isChecked());
  EXPECT_TRUE(c.W("GroupBox8")->isVisible());
  EXPECT_FALSE(c.W("GroupBox5")->isVisible());
  // Escape in the table closes the window.
  c.messages.AnswerNext(MsgAnswer::No);
  QTest::keyClick(grid, Qt::Key_Escape);
  EXPECT_FALSE(c.window->isVisible());
}

TEST(TNPresPanels, LineVerticesTypedIntoTheTable) {
  ComposerWindow c("linetable");
  c.Click("RadioButton3");
  auto* grid = c.W<QTableView>("StringGrid4");
  // This is a reference, so the checks below see each change of the table as it happens.
  const TextGrid& t = c.M().LineTable;
  // Without a vertex that has both coordinates the table keeps rows 0 to 3.
  grid->setCurrentIndex(grid->model()->index(1, 2));
  TypeInGrid(grid, "1");
  EXPECT_EQ(t.RowCount(), 4);
  EXPECT_EQ(t.Cell(1, 1), "1");
  // The first coordinate already fills in the line's attributes, before the vertex is complete.
  for (int col : {8, 9, 10, 11}) EXPECT_FALSE(t.Empty(col, 1)) << col;
  EXPECT_EQ(t.Cell(9, 1), "8");
  EXPECT_EQ(grid->currentIndex().column(), 3);
  TypeInGrid(grid, "2");
  EXPECT_EQ(grid->currentIndex().row(), 2);
  EXPECT_EQ(grid->currentIndex().column(), 2);
  TypeInGrid(grid, "5");
  TypeInGrid(grid, "6");
  // Three rows after the last vertex with both coordinates.
  EXPECT_EQ(t.RowCount(), 2 + 3);
  EXPECT_EQ(c.M().MaxLineNumber, 1);
  // One line exists, so the number may go up to 2, the next line to be started.
  EXPECT_EQ(c.W<QSpinBox>("SpinEdit9")->maximum(), 2);
  EXPECT_EQ(t.Cell(0, 2), "2");
}

TEST(TNPresPanels, ElementKindsShowTheirPanels) {
  ComposerWindow c("kinds");
  TextGrid& shapes = c.M().ShapeTable;
  c.Click("RadioButton2");
  EXPECT_EQ(c.window->CurrentShapeColour, 1);
  EXPECT_TRUE(c.W<QToolButton>("ToolButton37")->isChecked());
  EXPECT_TRUE(c.W("GroupBox6")->isVisible());
  EXPECT_TRUE(c.W("GroupBox17")->isVisible());
  EXPECT_FALSE(c.W("Button1")->isVisibleTo(c.window.get()));
  // A shape in row 1 shows its attributes.
  const char* row[] = {"hex", "1", "50", "50", "4", "6", "", "", "6", "2", "3"};
  for (int col = 0; col < 11; ++col) shapes.SetCell(col, 1, row[col]);
  // Writing cells directly does not refresh the panel; leaving the shapes and choosing them again
  // does.
  c.Click("RadioButton1");
  c.Click("RadioButton2");
  EXPECT_EQ(c.window->CurrentShapeColour, 4);
  EXPECT_EQ(c.window->CurrentShapeFill, 6);
  EXPECT_TRUE(c.W<QToolButton>("ToolButton38")->isChecked());
  EXPECT_TRUE(c.W<QToolButton>("ToolButton48")->isChecked());
  EXPECT_TRUE(c.W<QCheckBox>("CheckBox7")->isChecked());
  EXPECT_EQ(c.W<QSpinBox>("SpinEdit22")->value(), 3);
  EXPECT_FALSE(c.W("SpinEdit13")->isEnabled());
  EXPECT_EQ(c.W<QLineEdit>("Edit15")->text(), QStringLiteral("hex"));
  EXPECT_EQ(c.W<QGroupBox>("GroupBox17")->title(), QStringLiteral(" Attributes of shape 1 "));
  // Lines: the line of SpinEdit9 shows its style and picks the next press.
  TextGrid& lines = c.M().LineTable;
  // Columns 8 to 11 are style, colour, type and width. Style 3 presses 28 + 2 = 30, colour 5
  // presses 20 + 4 = 24, type 2 presses 32 + 1 = 33, and the width of 2 goes to SpinEdit11.
  const char* vertex[] = {"a", "1", "1", "1", "", "", "", "", "3", "5", "2", "2"};
  for (int col = 0; col < 12; ++col) lines.SetCell(col, 1, vertex[col]);
  c.W<QSpinBox>("SpinEdit9")->setValue(1);
  c.Click("RadioButton3");
  EXPECT_TRUE(c.W<QToolButton>("ToolButton30")->isChecked());
  EXPECT_TRUE(c.W<QToolButton>("ToolButton24")->isChecked());
  EXPECT_TRUE(c.W<QToolButton>("ToolButton33")->isChecked());
  EXPECT_EQ(c.W<QSpinBox>("SpinEdit11")->value(), 2);
  EXPECT_TRUE(c.window->LinePickPending);
  EXPECT_EQ(c.W<QGroupBox>("GroupBox13")->title(), QStringLiteral(" Attributes of line 1 "));
  // Axis again.
  c.Click("RadioButton1");
  EXPECT_TRUE(c.W("GroupBox5")->isVisible());
  EXPECT_FALSE(c.W("GroupBox7")->isVisible());
  EXPECT_TRUE(c.W("Button1")->isVisible());
}

// The line panel's 16 buttons: each shows a pictogram of its own (the colours their colour),
// the styles and types carry their hints.
TEST(TNPresPanels, LineButtonsShowPictogramsAndHints) {
  ComposerWindow c("linebuttons");
  c.Click("RadioButton3");
  const std::pair<int, const char*> buttons[] = {
      {20, ""}, {21, ""}, {22, ""}, {23, ""}, {24, ""}, {25, ""}, {26, ""}, {27, ""},
      {28, "Plná čára"}, {29, "čárkovaná čára"}, {30, "Tečkovaná čára"},
      {31, "Čerchovaná čára"}, {32, "Lomená čára"}, {33, "Bézierova křivka"}, {34, "Splajn"},
      {51, "Cyklická Bézierova křivka"}};
  std::vector<QImage> pictures;
  for (const auto& [n, hint] : buttons) {
    auto* b = c.W<QToolButton>(QStringLiteral("ToolButton%1").arg(n));
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(hint)) << n;
    ASSERT_FALSE(b->icon().isNull()) << n;
    const QImage picture = b->icon().pixmap(b->iconSize()).toImage();
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) drawn += qAlpha(picture.pixel(x, y)) > 0;
    // More visible pixels than one full row of the icon are asked for, so an almost empty picture
    // fails.
    EXPECT_GT(drawn, picture.width()) << n;
    // Each picture is compared with those before it, which covers all pairs by the end.
    for (const QImage& other : pictures) EXPECT_NE(picture, other) << n;
    pictures.push_back(picture);
  }
  // Colour code 3 is red, code 8 black, at the swatch's middle.
  auto middle = [&](int n) {
    // Subtracting 20 works for the buttons listed without a gap from 20 on, but not for 51, which
    // stands at the end of the list.
    const QImage p = pictures[static_cast<std::size_t>(n - 20)];
    return QColor(p.pixel(p.width() / 2, p.height() / 2));
  };
  EXPECT_EQ(middle(22), QColor(255, 0, 0));
  EXPECT_EQ(middle(27), QColor(0, 0, 0));
  // The image is for looking at; no check depends on it.
  c.W("GroupBox13")->grab().save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/line_buttons.png"));
}

TEST(TNPresPanels, FormulaBoundsGoToTheCurvesHeadRow) {
  ComposerWindow c("formulabounds");
  // A spin box clamps setValue to its range, so the maximum is raised before curve 2 is chosen.
  c.W<QSpinBox>("SpinEdit20")->setMaximum(3);
  c.W<QSpinBox>("SpinEdit20")->setValue(2);
  c.W<QLineEdit>("Edit12")->setText(QStringLiteral("-3.5"));
  c.W<QLineEdit>("Edit13")->setText(QStringLiteral("8"));
  // The bounds of curve 2 belong in its head row, 100001, with the lower one in column 12 and the
  // upper one in column 13.
  EXPECT_EQ(c.M().FunctionLineTable.Cell(12, 100001), "-3.5");
  EXPECT_EQ(c.M().FunctionLineTable.Cell(13, 100001), "8");
  c.M().Updating = true;
  c.W<QLineEdit>("Edit13")->setText(QStringLiteral("9"));
  c.M().Updating = false;
  EXPECT_EQ(c.M().FunctionLineTable.Cell(13, 100001), "8");
}

TEST(TNPresPanels, ToolFamiliesWriteTheirCells) {
  ComposerWindow c("tools");
  PictureModel& m = c.M();
  auto* points = c.W<QTableView>("StringGrid3");
  m.PointTable.SetRowCount(4);
  m.PointCount = 2;
  for (int r = 1; r <= 3; ++r) {
    m.LineTable.SetCell(1, r, r == 3 ? "2" : "1");
    m.ShapeTable.SetCell(1, r, "1");
  }
  c.W<QSpinBox>("SpinEdit9")->setValue(1);
  c.W<QSpinBox>("SpinEdit12")->setValue(1);
  c.Click("RadioButton3");  // SpinEdit9 visible
  // The point buttons work on the table's current row, here row 2, instead of on a number in a
  // spin box.
  points->setCurrentIndex(points->model()->index(2, 1));
  struct Case {
    int button;
    const TextGrid* table;
    int col, row;
    const char* value;
  };
  // The stored code is the button's place in its family: line colour 24 gives 24 - 19 = 5 and
  // shape colour 42 gives 42 - 34 = 8. In the marker family ToolButton5 is 1 and the rest follow
  // from ToolButton14 as 2.
  const Case cases[] = {{6, &m.PointTable, 5, 2, "1"},  {13, &m.PointTable, 5, 2, "8"},
                        {5, &m.PointTable, 3, 2, "1"},  {14, &m.PointTable, 3, 2, "2"},
                        {19, &m.PointTable, 3, 2, "7"}, {20, &m.LineTable, 9, 1, "1"},
                        {24, &m.LineTable, 9, 2, "5"},  {28, &m.LineTable, 8, 1, "1"},
                        {31, &m.LineTable, 8, 2, "4"},  {32, &m.LineTable, 10, 1, "1"},
                        {34, &m.LineTable, 10, 2, "3"}, {35, &m.ShapeTable, 4, 1, "1"},
                        {42, &m.ShapeTable, 4, 3, "8"}, {43, &m.ShapeTable, 5, 2, "1"},
                        {50, &m.ShapeTable, 5, 3, "8"}};
  for (const Case& k : cases) {
    auto* button = c.W<QToolButton>(QStringLiteral("ToolButton%1").arg(k.button));
    button->click();
    EXPECT_EQ(k.table->Cell(k.col, k.row), k.value) << k.button;
    EXPECT_TRUE(button->isChecked()) << k.button;
  }
  // Line 2 is left alone; the line colour button 5 is green.
  EXPECT_TRUE(m.LineTable.Empty(9, 3));
  c.Click("ToolButton24");
  EXPECT_EQ(c.window->CurrentLineColour, 0x008000);
  // The shape colour is still the 8 left by ToolButton42, so a line colour button does not touch
  // it.
  EXPECT_EQ(c.window->CurrentShapeColour, 8);
  // While updating a marker button writes without a redraw, a colour button does nothing.
  m.Updating = true;
  const qint64 before = DrawCount(c);
  c.Click("ToolButton15");
  c.Click("ToolButton7");
  // Marker button 15 stores 3 over the earlier 7, while the colour cell keeps the 8 from button
  // 13.
  EXPECT_EQ(m.PointTable.Cell(3, 2), "3");
  EXPECT_EQ(m.PointTable.Cell(5, 2), "8");
  EXPECT_EQ(DrawCount(c), before);
  m.Updating = false;
}

TEST(TNPresPanels, BezierTypeStraightensTheClosingSegment) {
  ComposerWindow c("bezier");
  TextGrid& t = c.M().LineTable;
  const char* xy[][2] = {{"0", "0"}, {"3", "6"}, {"9", "3"}};
  for (int r = 1; r <= 3; ++r) {
    t.SetCell(1, r, "1");
    t.SetCell(2, r, xy[r - 1][0]);
    t.SetCell(3, r, xy[r - 1][1]);
  }
  c.W<QSpinBox>("SpinEdit9")->setValue(1);
  c.Click("RadioButton3");
  // Both Bezier types are tried, stored as 2 and 4, and both must give the same handles.
  for (int pass = 0; pass < 2; ++pass) {
    c.Click(pass == 0 ? "ToolButton33" : "ToolButton51");
    EXPECT_EQ(t.Cell(10, 2), pass == 0 ? "2" : "4");
    // The handles stand at the thirds of the closing segment: from 9,3 a third of the way to 0,0
    // is 6,2, and two thirds is 3,1. They are kept in the last vertex's row; the row before it
    // gets none.
    EXPECT_EQ(t.Cell(4, 3), "6");
    EXPECT_EQ(t.Cell(5, 3), "2");
    EXPECT_EQ(t.Cell(6, 3), "3");
    EXPECT_EQ(t.Cell(7, 3), "1");
  }
  EXPECT_TRUE(t.Empty(4, 2));
  // A line standing only in row 1 gets the type and no handles.
  for (int r = 2; r <= 3; ++r) t.SetCell(1, r, "2");
  // The type is first set to 1, so the 2 found afterwards comes from this second click.
  c.Click("ToolButton32");
  c.Click("ToolButton33");
  EXPECT_EQ(t.Cell(10, 1), "2");
  EXPECT_TRUE(t.Empty(4, 1));
}

TEST(TNPresPanels, ColourDialogsSetThePictureColours) {
  ComposerWindow c("colours");
  struct Case {
    const char* button;
    std::int32_t AxisFrameSettings::*colour;
  };
  const Case cases[] = {{"BitBtn4", &AxisFrameSettings::BackgroundColour},
                        {"BitBtn5", &AxisFrameSettings::InsideColour},
                        {"BitBtn6", &AxisFrameSettings::FrameColour}};
  for (const Case& k : cases) {
    // One colour is queued for the first click. The second click finds none, which counts as a
    // cancelled dialog.
    c.messages.ColourNext(0x00C08040u);
    c.Click(k.button);
    EXPECT_EQ(c.M().Axis.*k.colour, 0x00C08040) << k.button;
    // Cancelled: the colour stays, the picture is drawn again.
    const qint64 before = DrawCount(c);
    c.Click(k.button);
    EXPECT_EQ(c.M().Axis.*k.colour, 0x00C08040) << k.button;
    EXPECT_NE(DrawCount(c), before) << k.button;
  }
  // Three buttons pressed twice each: a cancelled dialog counts as a request too.
  EXPECT_EQ(c.messages.colourRequests().size(), 6u);
  // The background reaches the picture's corner.
  const QColor corner = c.window->Renderer.PictureBitmap.pixelColor(1, 1);
  // The colour is stored with red in the lowest byte, so 0x00C08040 is red 0x40, green 0x80, blue
  // 0xC0.
  EXPECT_EQ(corner, QColor(0x40, 0x80, 0xC0));
}

TEST(TNPresPanels, FontDialogApplyGoesToTheActiveControl) {
  ComposerWindow c("fontapply");
  FontChoice font;
  font.name = "Courier";
  font.size = 16;
  font.bold = true;
  auto* edit = c.W<QLineEdit>("Edit1");
  // The handler has no target argument and goes by the focus, so the field must have it before the
  // call.
  edit->setFocus();
  c.window->FontDialog1Apply(font);
  EXPECT_TRUE(edit->font().bold());
  EXPECT_EQ(edit->font().pointSize(), 16);
  // In the text editor the selection takes the font, through the dialog's Apply button.
  c.Click("RadioButton5");
  c.window->RichEdit1->setPlainText(QStringLiteral("abc"));
  c.window->RichEdit1->selectAll();
  c.window->RichEdit1->setFocus();
  c.messages.FontApplyNext(font);
  // Cancelling the dialog does not take back what its Apply button has already done.
  c.Click("BitBtn7");  // applied, then cancelled
  QTextCursor at(c.window->RichEdit1->document());
  // A cursor reports the format of the character before it, here the "b" in the middle of the
  // selection.
  at.setPosition(2);
  EXPECT_EQ(at.charFormat().fontPointSize(), 16);
  EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
}

TEST(TNPresPanels, ShapeBorderTextScaleTransparencyAndFontList) {
  ComposerWindow c("shapeborder");
  PictureModel& m = c.M();
  c.Click("RadioButton2");
  auto* shapes = c.W<QTableView>("StringGrid6");
  // The border controls write to the table's current row, so row 1 is chosen first.
  shapes->setCurrentIndex(shapes->model()->index(1, 2));
  c.Click("CheckBox7");
  EXPECT_EQ(m.ShapeTable.Cell(9, 1), "2");
  c.Click("CheckBox7");
  EXPECT_EQ(m.ShapeTable.Cell(9, 1), "1");
  c.W<QSpinBox>("SpinEdit22")->setValue(4);
  EXPECT_EQ(m.ShapeTable.Cell(10, 1), "4");
  // Enter walks the centre and size cells: 2 -> 3 -> 6 of the next row -> 7 -> 6 of the next.
  const int walk[][2] = {{3, 1}, {6, 2}, {7, 2}, {6, 3}};
  for (const auto& at : walk) {
    QTest::keyClick(shapes, Qt::Key_Return);
    EXPECT_EQ(shapes->currentIndex().column(), at[0]);
    EXPECT_EQ(shapes->currentIndex().row(), at[1]);
  }
  // The text scale.
  auto* track = c.W<QSlider>("TrackBar1");
  track->setValue(250);
  // The value is kept twice, as the text scale and as the saved state of the control.
  EXPECT_EQ(m.TextSizePercent, 250);
  EXPECT_EQ(m.Controls.TrackBar1, 250);
  // "Transp" of the current picture.
  c.W<QSpinBox>("SpinEdit17")->setMaximum(2);
  c.W<QSpinBox>("SpinEdit17")->setValue(1);
  auto* transparent = c.W<QCheckBox>("CheckBox4");
  // Setting the box first fixes the direction: the first click clears it and stores "Nepruhled",
  // the second sets it and stores "Pruhled".
  transparent->setChecked(true);
  c.Click("CheckBox4");
  EXPECT_EQ(m.PictureList.Cell(7, 1), "Nepruhled");
  c.Click("CheckBox4");
  EXPECT_EQ(m.PictureList.Cell(7, 1), "Pruhled");
  // The font list names the selection's font; a lowered character presses "Dolni index".
  c.Click("RadioButton5");
  QTextEdit& edit = *c.window->RichEdit1;
  RichText text;
  RichCharFormat low;
  low.fontName = "Courier";
  // The size is in half points, so 16 shows as 8 in SpinEdit21; the negative offset lowers the
  // character.
  low.sizeHalfPoints = 16;
  low.offsetTwips = -32;
  text.Append(low, "x");
  auto* fonts = c.W<QComboBox>("ComboBox1");
  // The installed fonts differ between systems, so the name is added if the list lacks it.
  if (fonts->findText(QStringLiteral("Courier")) < 0) fonts->addItem(QStringLiteral("Courier"));
  ShowRichText(edit, text);
  // At the end the cursor takes the format of the "x" before it, and the tools follow the cursor.
  edit.moveCursor(QTextCursor::End);
  EXPECT_TRUE(c.W<QToolButton>("ToolButton1")->isChecked());
  EXPECT_EQ(c.W<QSpinBox>("SpinEdit21")->value(), 8);
  EXPECT_EQ(fonts->currentText(), QStringLiteral("Courier"));
  // Choosing a font in the list gives it to the selection.
  edit.selectAll();
  const int arial = fonts->findText(QStringLiteral("Arial"));
  ASSERT_GE(arial, 0);
  fonts->setCurrentIndex(arial);
  // Changing the index from code does not emit activated, which Qt keeps for a user's choice, so
  // the signal is sent by hand.
  emit fonts->activated(arial);
  EXPECT_EQ(FromCharFormat(edit.textCursor().charFormat()).fontName, "Arial");
}

}  // namespace
}  // namespace zx
