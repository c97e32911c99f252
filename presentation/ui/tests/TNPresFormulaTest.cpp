// The composer's formula curves: the "Function" mode, "Calc", the curve selector and the editor.
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/ScriptedMessages.h"
#include "presentation/FormulaCurves.h"
#include "presentationui/TNPres.h"
#include "TestFolders.h"

namespace zx {
namespace {

using Lines = std::vector<std::string>;

// An open composer on a new picture (or on the work folder's file), its line panel shown.
class FormulaFixture : public ::testing::Test {
 protected:
  // With pictureExists at 1 the window reads the picture from the work folder, so a test must
  // write its files there before this call.
  void Open(const std::string& dataRoot, std::uint8_t pictureExists = 0) {
    TNPresArgs args;
    args.dataRoot = dataRoot;
    args.presentationFolder = "Pres";
    args.outputSide = 200;
    args.pictureExists = pictureExists;
    args.bitmapsCurrent = pictureExists;
    args.screenHeight = 768;
    window = std::make_unique<TNPres>(args);
    window->show();
    QApplication::processEvents();
    // isVisible is true only if all parents are visible too, so both group boxes are shown before
    // the tests ask about the controls inside them.
    Widget<QWidget>("GroupBox7")->show();
    Widget<QWidget>("GroupBox13")->show();
  }
  void TearDown() override {
    // A test that closes and resets the window itself leaves nothing to do here.
    if (!window) return;
    messages.AnswerNext(MsgAnswer::No);
    window->close();
  }
  template <typename W = QWidget>
  W* Widget(const char* name) const {
    W* w = window->findChild<W*>(QString::fromLatin1(name));
    // Reports a missing control by name but does not stop, and the caller still gets the null
    // pointer.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Uses click, so the handler for clicked runs again even when the mode is already on. Choosing
  // the mode a second time depends on that.
  void Function() { Widget<QRadioButton>("RadioButton23")->click(); }
  // Types the formula, sets the range and presses "Calc".
  void Calc(const QString& formula, const QString& xBegin = "0", const QString& xEnd = "10") {
    window->Memo1->setPlainText(formula);
    Widget<QLineEdit>("Edit12")->setText(xBegin);
    Widget<QLineEdit>("Edit13")->setText(xEnd);
    // Button8 calculates only in the function mode, so Function has to be called before this
    // helper.
    Widget<QPushButton>("Button8")->click();
  }
  const TextGrid& Table() const { return window->Model.FunctionLineTable; }
  QSpinBox* Curve() const { return Widget<QSpinBox>("SpinEdit20"); }

  // Members are destroyed in reverse order. Declared before the window, the message script is
  // still there when the window goes.
  ScriptedMessages messages;
  std::unique_ptr<TNPres> window;
};

TEST_F(FormulaFixture, FunctionModeOnANewPictureSetsUpANewCurve) {
  Open(testing::FreshDataRoot("formula_mode"));
  EXPECT_FALSE(window->Memo1->isVisible());
  Function();
  EXPECT_TRUE(window->Memo1->isVisible());
  EXPECT_FALSE(Widget("StringGrid4")->isVisible());
  EXPECT_FALSE(Widget("SpinEdit9")->isVisible());
  for (const char* name : {"SpinEdit20", "Label30", "Label31", "Edit12", "Edit13"})
    EXPECT_TRUE(Widget(name)->isVisible()) << name;
  EXPECT_EQ(Widget<QGroupBox>("GroupBox7")->title(), QStringLiteral(" Lines, Functions "));
  EXPECT_EQ(Widget<QPushButton>("Button8")->text(), QStringLiteral("Calc"));
  EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("Result:=   ;"));
  EXPECT_EQ(Widget<QLineEdit>("Edit12")->text(), QStringLiteral("0"));
  EXPECT_EQ(Widget<QLineEdit>("Edit13")->text(), QStringLiteral("10"));
  EXPECT_TRUE(Widget<QToolButton>("ToolButton28")->isChecked());
  EXPECT_TRUE(Widget<QToolButton>("ToolButton27")->isChecked());
  // The starting cells of row 1: pen style 1, colour code 8, width 1 and the range 0 to 10. The
  // curve number in column 1 stays empty until a calculation succeeds.
  for (const auto& [col, text] : {std::pair{8, "1"}, {9, "8"}, {11, "1"}, {12, "0"}, {13, "10"}})
    EXPECT_EQ(Table().Cell(col, 1), text) << col;
  EXPECT_TRUE(Table().Empty(1, 1));  // no curve yet
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(FormulaFixture, ChoosingLinesAgainLeavesTheFormulaEditorForTheLineTable) {
  Open(testing::FreshDataRoot("formula_then_lines"));
  Widget<QRadioButton>("RadioButton3")->click();
  TextGrid& lines = window->Model.LineTable;
  for (int row = 1; row <= 2; ++row)
    for (const auto& [col, text] : {std::pair{0, "L"}, {1, "1"}, {2, "5"}, {3, "5"}, {8, "1"},
                                    {9, "8"}, {10, "1"}, {11, "1"}})
      lines.SetCell(col, row, text);
  Function();
  Widget<QLineEdit>("Edit11")->setText("curve");
  // Leaves the line panel for another mode and returns, which must bring back the line table, its
  // selector and the delete button.
  Widget<QRadioButton>("RadioButton2")->click();
  Widget<QRadioButton>("RadioButton3")->click();
  EXPECT_FALSE(window->Memo1->isVisible());
  EXPECT_TRUE(Widget("StringGrid4")->isVisible());
  EXPECT_TRUE(Widget("SpinEdit9")->isVisible());
  EXPECT_FALSE(Widget("SpinEdit20")->isVisible());
  EXPECT_EQ(Widget<QPushButton>("Button8")->text(), "Del");
  // The line's name goes to the line, not to the formula curve.
  EXPECT_EQ(Table().Cell(0, 1), "curve");
}

TEST_F(FormulaFixture, CalcSamplesTheRangeAndDrawsTheCurve) {
  Open(testing::FreshDataRoot("formula_calc"));
  Function();
  // The pen of the curve: dashed (ToolButton29), lime (code 5), width 3.
  Widget<QToolButton>("ToolButton28")->setChecked(false);
  Widget<QToolButton>("ToolButton29")->setChecked(true);
  Widget<QToolButton>("ToolButton27")->setChecked(false);
  Widget<QToolButton>("ToolButton24")->setChecked(true);
  Widget<QSpinBox>("SpinEdit11")->setValue(3);
  Widget<QLineEdit>("Edit11")->setText("damped");
  // The formula has helper variables and several lines, and the range is given backwards on
  // purpose.
  Calc("z1 := exp(-x/3);\nz2 := cos(2*x);\nResult := 5 + 4*z1*z2;", "5", "1");
  EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
  // xBegin 5 and xEnd 1 are swapped before sampling; the last x stays below xEnd.
  EXPECT_EQ(Widget<QLineEdit>("Edit12")->text(), QStringLiteral("1"));
  EXPECT_EQ(Widget<QLineEdit>("Edit13")->text(), QStringLiteral("5"));
  EXPECT_EQ(Table().Cell(2, 1), "1");
  // 100000 samples from 1 to 5 have a step of 4 / 100000 = 0.00004. The first x is 1 and the last
  // is 1 + 99999 * 0.00004 = 4.99996.
  EXPECT_EQ(Table().Cell(2, 100000), "4.99996");
  const double x = 4.99996;
  // Allows only a few units in the last place, so the cell text has to keep nearly the full
  // precision of the value.
  EXPECT_DOUBLE_EQ(std::stod(std::string(Table().Cell(3, 100000))),
                   5 + 4 * std::exp(-x / 3) * std::cos(2 * x));
  for (const auto& [col, text] : {std::pair{0, "damped"}, {1, "1"}, {8, "2"}, {9, "5"}, {11, "3"},
                                  {12, "1"}, {13, "5"}})
    EXPECT_EQ(Table().Cell(col, 50000), text) << col;
  // The formula is stored in one cell, with # for each line end, also after the last line.
  EXPECT_EQ(Table().Cell(14, 1), "z1 := exp(-x/3);#z2 := cos(2*x);#Result := 5 + 4*z1*z2;#");
  EXPECT_EQ(window->Model.MaxFunctionLineNumber, 1);
  EXPECT_EQ(Curve()->maximum(), 2);
  // The table has a heading row, the block of curve 1 and an empty block for the next curve. The
  // selector's maximum of 2 matches that.
  EXPECT_EQ(Table().RowCount(), 2 * kFunctionCurveRows + 1);
  // The curve is drawn.
  const QImage& picture = window->Renderer.PictureBitmap;
  int lime = 0;
  for (int py = 0; py < picture.height(); ++py)
    for (int px = 0; px < picture.width(); ++px) lime += picture.pixel(px, py) == qRgb(0, 255, 0);
  EXPECT_GT(lime, 300);
}

// A formula over the whole x axis is drawn from frame to frame, on the screen and in the
// output picture: the plot area is the axis frame.
TEST_F(FormulaFixture, CurveOverTheWholeAxisReachesTheFrame) {
  Open(testing::FreshDataRoot("formula_frame"));
  Function();
  Widget<QToolButton>("ToolButton27")->setChecked(false);
  Widget<QToolButton>("ToolButton24")->setChecked(true);  // lime
  Widget<QSpinBox>("SpinEdit11")->setValue(3);
  Calc("Result := 5;");
  ASSERT_TRUE(messages.texts().empty()) << messages.texts().front();
  // The lime run on the row of y = 5, and where the frame lies on that row.
  auto run = [](const QImage& picture, int y) {
    // Starts with an empty run, the width and -1, so a picture without any lime pixel fails the
    // checks on both ends.
    int first = picture.width(), last = -1;
    for (int x = 0; x < picture.width(); ++x)
      if (QColor(picture.pixel(x, y)).green() > 200 && QColor(picture.pixel(x, y)).red() < 60) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    return std::pair{first, last};
  };
  const PictureRenderer& r = window->Renderer;
  window->grab().save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/formula_frame.png"));
  const auto [first, last] = run(r.PictureBitmap, r.FrameMap(5, 5)->y());
  // Each end must be within 3 pixels of the frame on either side, so a curve that stops short
  // fails and so does one that runs past it.
  EXPECT_LE(first, r.OX + 3) << "frame " << r.OX;
  EXPECT_GE(last, r.FR - 3) << "frame " << r.FR;
  EXPECT_GT(first, r.OX - 3);
  EXPECT_LT(last, r.FR + 3);
  messages.AnswerNext(MsgAnswer::No);
  window->close();
  // The test expects the output picture in the work folder even after the answer No. The window
  // object still exists after close, so its DataRoot can be read.
  const ImageResult out = LoadBmpFile(testing::WorkFolderOf(window->DataRoot) + "IntPresent.bmp");
  ASSERT_TRUE(out.ok) << out.message;
  const QImage picture = ToQImage(out.image);
  // For a side of 200 the frame runs from 24 to 176. It lies evenly around the middle, so y = 5 on
  // an axis from 0 to 10 falls on row 100.
  const int side = picture.width(), ox = side * 12 / 100, fr = side * 88 / 100;
  const auto [outFirst, outLast] = run(picture, side / 2);
  EXPECT_LE(outFirst, ox + 3);
  EXPECT_GE(outLast, fr - 3);
  // Resets the pointer so that TearDown does not close the window a second time.
  window.reset();
}

TEST_F(FormulaFixture, CalcFailuresChangeNothing) {
  Open(testing::FreshDataRoot("formula_fail"));
  Function();
  // A valid curve comes first, so each failure has something it could damage.
  Calc("Result := x;");
  ASSERT_EQ(window->Model.MaxFunctionLineNumber, 1);
  const int rows = Table().RowCount();
  struct Case {
    const char* formula;
    const char* xBegin;
    const char* xEnd;
    const char* message;  // the start of the one message
  };
  // Column 14 in the first case is the semicolon, where an operand should follow the plus. The
  // division fails only at x = 2, after 20000 samples of 0.0001 have succeeded, so it also shows
  // that no part of a failed run is stored.
  const Case cases[] = {
      {"Result := x +;", "0", "10", "Error in compilation of function\nline 1, column 14"},
      {"Result := sin(x)", "", "10", "Missing Xbegin or Xend"},
      {"Result := sin(x)", "0", "", "Missing Xbegin or Xend"},
      {"Result := 1 / (x - 2);", "0", "10", "Floating point division by zero at x = 2"},
      {"Result := sqrt(x - 5);", "0", "10", "Invalid floating point operation at x = 0"},
      {"Result := x;", "a", "10", "'a' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    messages.clear();
    Calc(c.formula, c.xBegin, c.xEnd);
    ASSERT_EQ(messages.texts().size(), 1u) << c.formula;
    // rfind with position 0 tests for a prefix, so a message may go on after the expected text.
    EXPECT_EQ(messages.texts()[0].rfind(c.message, 0), 0u) << messages.texts()[0];
    // Curve 1 keeps its points; no half block of a second curve appears.
    EXPECT_EQ(Table().Cell(3, 100000), "9.9999") << c.formula;
    EXPECT_EQ(Table().RowCount(), rows);
    EXPECT_EQ(window->Model.MaxFunctionLineNumber, 1);
  }
}

TEST_F(FormulaFixture, SecondCurveBecomesCurveOneWhenTheFirstIsRemoved) {
  Open(testing::FreshDataRoot("formula_remove"));
  Function();
  Widget<QLineEdit>("Edit11")->setText("first");
  Calc("Result := 1;");
  // Curve 2 can be selected because the first calculation raised the maximum to 2. An unused
  // number shows the empty formula again.
  Curve()->setValue(2);
  EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("Result:=   ;"));
  EXPECT_EQ(Widget<QGroupBox>("GroupBox13")->title(), QStringLiteral(" Attributes of line 2 "));
  Widget<QLineEdit>("Edit11")->setText("second");
  Widget<QSpinBox>("SpinEdit11")->setValue(2);
  Calc("Result := 2;", "1", "3");
  ASSERT_EQ(window->Model.MaxFunctionLineNumber, 2);
  EXPECT_TRUE(messages.texts().empty());
  // Back on curve 1: its settings and formula return, and filling the editor asks nothing.
  Curve()->setValue(1);
  EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("Result := 1;"));
  EXPECT_EQ(Widget<QLineEdit>("Edit11")->text(), QStringLiteral("first"));
  EXPECT_EQ(Widget<QLineEdit>("Edit13")->text(), QStringLiteral("10"));
  EXPECT_TRUE(messages.texts().empty());
  // Emptying the formula and answering No keeps the points.
  messages.AnswerNext(MsgAnswer::No);
  window->Memo1->clear();
  EXPECT_EQ(messages.texts(),
            (Lines{"Remove this line ?", "Set new function and press button Calc"}));
  // Answering No still empties the stored formula, but the calculated points stay in the table.
  EXPECT_TRUE(Table().Empty(14, 1));
  EXPECT_EQ(Table().Cell(3, 1), "1");
  // Yes removes curve 1: curve 2 is now curve 1, with its formula, points and settings shown.
  messages.clear();
  // The editor is empty at this point. It needs some text first, so that the next clear is a
  // change and asks again.
  window->Memo1->setPlainText("x");
  messages.AnswerNext(MsgAnswer::Yes);
  window->Memo1->clear();
  EXPECT_EQ(messages.texts(), Lines{"Remove this line ?"});
  EXPECT_EQ(window->Model.MaxFunctionLineNumber, 1);
  EXPECT_EQ(Curve()->maximum(), 2);
  EXPECT_EQ(Table().Cell(14, 1), "Result := 2;#");
  // The block of curve 2 moved up by 100000 rows and its curve number changed from 2 to 1, down to
  // the last row of the block. Row 100001 is free again.
  EXPECT_EQ(Table().Cell(3, 1), "2");
  EXPECT_EQ(Table().Cell(1, 100000), "1");
  EXPECT_TRUE(Table().Empty(1, 100001));
  EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("Result := 2;"));
  EXPECT_EQ(Widget<QLineEdit>("Edit11")->text(), QStringLiteral("second"));
  EXPECT_EQ(Widget<QLineEdit>("Edit12")->text(), QStringLiteral("1"));
  EXPECT_EQ(Widget<QSpinBox>("SpinEdit11")->value(), 2);
  // The next Calc makes curve 2 again.
  Curve()->setValue(2);
  Calc("Result := 3;");
  EXPECT_EQ(window->Model.MaxFunctionLineNumber, 2);
  // Curve 2 starts at row 100001, right behind the 100000 rows of curve 1.
  EXPECT_EQ(Table().Cell(1, 100001), "2");
}

TEST_F(FormulaFixture, SwitchingToFunctionShowsTheCurveAlreadyComputed) {
  Open(testing::FreshDataRoot("formula_switch"));
  Function();
  Calc("Result := 1;");
  Curve()->setValue(2);
  Widget<QToolButton>("ToolButton28")->setChecked(false);
  Widget<QToolButton>("ToolButton31")->setChecked(true);
  Widget<QToolButton>("ToolButton27")->setChecked(false);
  Widget<QToolButton>("ToolButton22")->setChecked(true);
  Widget<QLineEdit>("Edit11")->setText("two");
  Widget<QSpinBox>("SpinEdit11")->setValue(4);
  Calc("z1 := x;\nResult := z1;", "2", "4");
  // The controls show something else (without storing it: their own handlers would write
  // into the curve), then "Function" is chosen again.
  window->Memo1->setPlainText("Result := 9;");
  {
    // The blockers hold back the signals until the end of this block, so the controls change
    // without their handlers storing the new values.
    const QSignalBlocker quietName(Widget<QLineEdit>("Edit11"));
    const QSignalBlocker quietPen(Widget<QSpinBox>("SpinEdit11"));
    Widget<QLineEdit>("Edit11")->clear();
    Widget<QSpinBox>("SpinEdit11")->setValue(1);
  }
  Widget<QToolButton>("ToolButton31")->setChecked(false);
  // Puts the formula back that the editor change above may have replaced. Column 14 keeps the
  // formula of curve n in row n, so curve 2 uses row 2 and not the first row of its block.
  window->Model.FunctionLineTable.SetCell(14, 2, "z1 := x;#Result := z1;#");
  messages.clear();
  // The mode is already on and curve 2 is selected. The click must load formula, name, range and
  // pen of curve 2 from the table, not those of curve 1.
  Function();
  EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("z1 := x;\nResult := z1;"));
  EXPECT_EQ(Widget<QLineEdit>("Edit11")->text(), QStringLiteral("two"));
  EXPECT_EQ(Widget<QLineEdit>("Edit12")->text(), QStringLiteral("2"));
  EXPECT_EQ(Widget<QLineEdit>("Edit13")->text(), QStringLiteral("4"));
  EXPECT_EQ(Widget<QSpinBox>("SpinEdit11")->value(), 4);
  EXPECT_TRUE(Widget<QToolButton>("ToolButton31")->isChecked());
  EXPECT_TRUE(Widget<QToolButton>("ToolButton22")->isChecked());
  EXPECT_FALSE(Widget<QToolButton>("ToolButton27")->isChecked());
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(FormulaFixture, NoStyleButtonDownStoresAnEmptyStyle) {
  Open(testing::FreshDataRoot("formula_nostyle"));
  Function();
  {
    // The style buttons are one exclusive group: release its last button as a read does.
    QToolButton* solid = Widget<QToolButton>("ToolButton28");
    QButtonGroup* group = solid->group();
    // An exclusive group refuses to release its checked button, so the rule is lifted for a moment
    // and then restored. The group pointer may be null.
    if (group) group->setExclusive(false);
    solid->setChecked(false);
    if (group) group->setExclusive(true);
  }
  Calc("Result := x;");
  // Without a style button the style cell stays empty, while the colour code keeps its starting
  // value of 8.
  EXPECT_TRUE(Table().Empty(8, 1));
  EXPECT_EQ(Table().Cell(9, 1), "8");
  EXPECT_TRUE(messages.texts().empty());
}

// The description's function-line table, written by the composer: two rows, one formula.
void WriteFileWithFormula(const std::string& dataRoot, const std::string& formulaCell) {
  PictureModel m;
  m.WorkFolder = testing::WorkFolderOf(dataRoot);
  ResetPicture(m);
  // The cells are filled after the reset, so the reset cannot replace them.
  m.FunctionLineTable.SetCell(14, 1, formulaCell);
  m.FunctionLineTable.SetCell(12, 1, "-1");
  m.FunctionLineTable.SetCell(13, 1, "1");
  ASSERT_TRUE(WritePresentationFile(m, 0));
}

TEST_F(FormulaFixture, ReadingAPictureLoadsTheEditorFromRowOne) {
  const std::string root = testing::FreshDataRoot("formula_read");
  WriteFileWithFormula(root, "z1 := sin(x);#Result := z1;#left over");
  Open(root, 1);
  // Each # becomes a line end, and text after the last one is not shown in the editor. The checks
  // below require that the cell still keeps it.
  EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("z1 := sin(x);\nResult := z1;"));
  EXPECT_EQ(Widget<QLineEdit>("Edit12")->text(), QStringLiteral("-1"));
  EXPECT_EQ(Widget<QLineEdit>("Edit13")->text(), QStringLiteral("1"));
  // Filling the editor was no edit: the cell keeps its text, nobody was asked.
  EXPECT_EQ(Table().Cell(14, 1), "z1 := sin(x);#Result := z1;#left over");
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(FormulaFixture, CurveOverAPastedPhotograph) {
  const std::string root = testing::FreshDataRoot("formula_photo", "viewer_handoff.prs");
  const std::string work = testing::WorkFolderOf(root);
  // A photograph-like picture: smooth colour gradients.
  Image24 photo(240, 240);
  // Over the picture red runs from 80 to 254, green from 120 to 199 and blue from 200 down to 81.
  // No pixel comes near black, so black can be counted as the curve's pen.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 240; ++x)
      photo.SetPixel(x, y, Rgb{static_cast<std::uint8_t>(80 + x * 175 / 240),
                               static_cast<std::uint8_t>(120 + y / 3),
                               static_cast<std::uint8_t>(200 - (x + y) / 4)});
  std::string message;
  // The picture file is written before the window opens, since the window loads it while reading
  // the work folder.
  ASSERT_TRUE(SaveBmpFile(work + "IntPresent1.bmp", photo, message)) << message;
  Open(root, 1);
  // The axis of a new picture, and the photograph under the drawing, filling the range.
  AxisFrameSettings& axis = window->Model.Axis;
  // Set after Open, because reading the picture brings its own axis settings.
  axis.XMax = axis.YMax = 10;
  axis.FrameLeftPercent = axis.FrameTopPercent = 12;
  axis.FrameRightPercent = axis.FrameBottomPercent = 88;
  window->Model.Controls.CheckBox12 = true;
  TextGrid& list = window->Model.PictureList;
  // Centre (5, 5) and size 10 by 10 make the picture cover the axis range 0 to 10 in both
  // directions.
  for (const auto& [col, text] : {std::pair{2, "5"}, {3, "5"}, {4, "Dolni"}, {5, "10"}, {6, "10"}})
    list.SetCell(col, 1, text);
  Function();
  Widget<QToolButton>("ToolButton27")->setChecked(true);
  Widget<QSpinBox>("SpinEdit11")->setValue(3);
  Calc("Result := 5 + 4*exp(-x/3)*cos(2*x);");
  EXPECT_TRUE(messages.texts().empty());
  QApplication::processEvents();
  window->grab().save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/formula_photo.png"));
  // The curve's black pen lies over the photograph's colours.
  const QImage& picture = window->Renderer.PictureBitmap;
  int black = 0, photoColoured = 0;
  for (int py = 0; py < picture.height(); ++py)
    for (int px = 0; px < picture.width(); ++px) {
      const QRgb c = picture.pixel(px, py);
      black += c == qRgb(0, 0, 0);
      // The limits follow the gradient's own ranges, which keeps the white background and the
      // black pen out of the count.
      photoColoured += qBlue(c) < 200 && qRed(c) > 80 && qGreen(c) >= 120 && qGreen(c) < 210;
    }
  EXPECT_GT(black, 500);
  EXPECT_GT(photoColoured, 10000);
}

}  // namespace
}  // namespace zx
