// The composer's mouse editing, picture list and attribute handlers on the real window, with
// mouse events at the window pixels the pointer conversions give.
#include <QApplication>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "platform/Clipboard.h"
#include "platform/Convert.h"
#include "platform/ScriptedMessages.h"
#include "presentation/NumberForms.h"
#include "presentationui/TNPres.h"
#include "TestFolders.h"

namespace zx {
namespace {

namespace fs = std::filesystem;
using testing::FreshDataRoot;
using testing::WorkFolderOf;

// Table cells hold text, so numeric checks compare the parsed value and not its spelling. The
// column comes first, then the row, as in TextGrid::Cell.
double Num(const TextGrid& t, int col, int row) { return TextToFloat(t.Cell(col, row)); }

// Every cell of the rows the table shows.
std::vector<std::string> Cells(const TextGrid& t) {
  std::vector<std::string> out;
  // Goes row by row from row 0 and column 0, headings included. The result has RowCount times
  // ColCount entries, so comparing two snapshots also shows a row that was added or removed.
  for (int r = 0; r < t.RowCount(); ++r)
    for (int c = 0; c < t.ColCount(); ++c) out.emplace_back(t.Cell(c, r));
  return out;
}

// Opens a real composer window for each test and drives it in two ways: mouse events sent straight
// to the window at pixels worked out by At, and controls found by object name. Results are then
// read from the window's model tables, its renderer and the scripted messages.
class Composer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The memory clipboard is installed before the window exists and taken out only after the
    // window is destroyed, so the window runs its whole life on it.
    SetClipboard(&clipboard);
    TNPresArgs args;
    // The data root takes the name of the running test, which keeps the files of one test apart
    // from those of another.
    args.dataRoot = FreshDataRoot(::testing::UnitTest::GetInstance()->current_test_info()->name());
    args.presentationFolder = "Pres";
    args.outputSide = 300;
    args.screenHeight = 768;
    work = WorkFolderOf(args.dataRoot);
    w = std::make_unique<TNPres>(args);
    w->show();
    // Lets the show and layout events run first, because the tests turn axis values into pixels
    // from the renderer's current geometry.
    QApplication::processEvents();
  }
  void TearDown() override {
    // The answer is queued before close, since a question asked while closing is answered from the
    // script. A test that wants the picture saved queues Yes and closes the window itself.
    messages.AnswerNext(MsgAnswer::No);
    w->close();
    w.reset();
    SetClipboard(nullptr);
  }

  // Axis values to window pixels: round((x - xmin) / DX * FW + R.left + OX) and
  // round(-(y - ymax) / DY * FH + R.top + OY).
  QPoint At(double x, double y) const {
    // Window y grows downward, so ymax lands on the top edge of the frame and the y term is
    // negated. Rounding to a pixel can shift a value by up to half a pixel, so the tests that
    // compare positions exactly need axis values that come back unchanged from their pixel.
    const PictureRenderer& r = w->Renderer;
    return QPoint(static_cast<int>(std::nearbyint((x - r.xmin) / r.DX * r.FW + r.R.left() + r.OX)),
                  static_cast<int>(std::nearbyint(-(y - r.ymax) / r.DY * r.FH + r.R.top() + r.OY)));
  }
  void Send(QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::NoButton) {
    // The event gets both local and global positions. A move carries no pressed buttons, so a drag
    // is known to the window only from the press before it. Leaving out the Press changes what the
    // following Move does.
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button,
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button),
                  Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the effect can be checked on the next line. It also goes directly to the window, without
    // looking for a child control under the pointer.
    QApplication::sendEvent(w.get(), &e);
  }
  void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { Send(QEvent::MouseButtonPress, p, b); }
  void Move(QPoint p) { Send(QEvent::MouseMove, p); }
  void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    Send(QEvent::MouseButtonRelease, p, b);
  }
  template <typename W = QWidget>
  W* Get(const char* name) const {
    // Searches the whole child tree and gives nullptr unless both the object name and the type W
    // match. The helpers below use the result directly, so the names must be those of the window's
    // controls.
    return w->findChild<W*>(QString::fromLatin1(name));
  }
  QSpinBox* Spin(const char* name) const { return Get<QSpinBox>(name); }
  // Emits toggled, and only if the state changes; clicked is not emitted.
  void Check(const char* name) { Get<QAbstractButton>(name)->setChecked(true); }
  // Acts like a user's click and emits clicked even when a radio button is already checked. A
  // disabled button ignores it. Some tests call Check and then Click on one button to run both
  // kinds of handler.
  void Click(const char* name) { Get<QAbstractButton>(name)->click(); }
  QRgb Pixel(double x, double y) const {
    // PictureBitmap has its own origin at the top left of R, so the window position is shifted by
    // that corner before the pixel is read.
    const QPoint p = At(x, y) - w->Renderer.R.topLeft();
    return w->Renderer.PictureBitmap.pixel(p);
  }
  // A new shape of `kind` corners at (x, y), made in the translation mode.
  void MakeShape(int number, int kind, double x, double y) {
    Check("RadioButton2");
    Check("RadioButton56");
    // The number is set before the kind, because choosing a number without rows sets up the other
    // shape controls again, as ShapeAttributes shows. The spin edit limits the value to its
    // current maximum.
    Spin("SpinEdit12")->setValue(number);
    Spin("SpinEdit13")->setEnabled(true);
    Spin("SpinEdit13")->setValue(kind);
    // Pressing and releasing on one pixel creates the shape at that spot without dragging it.
    Press(At(x, y));
    Release(At(x, y));
  }
  void PastePicture(const Image24& image) {
    // The clipboard picture is one flat byte run: rows from the top, three bytes per pixel in the
    // order red, green, blue. A picture of 2 by 1 pixels has 6 bytes.
    ClipboardPicture c{image.Width(), image.Height(), {}};
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) {
        const Rgb p = image.Pixel(x, y);
        c.rgb.insert(c.rgb.end(), {p.r, p.g, p.b});
      }
    clipboard.SetPicture(c);
    Click("BitBtn9");
  }

  ScriptedMessages messages;
  MemoryClipboard clipboard;
  std::string work;
  std::unique_ptr<TNPres> w;
};

TEST_F(Composer, TheNearestPointIsPickedHoweverFarAndTheUpperRowWinsATie) {
  TextGrid& t = w->Model.PointTable;
  const struct {
    const char* name;
    double x, y;
  } points[] = {{"A", 2, 2}, {"B", 8, 2}, {"C", 8, 8}, {"D", 2, 8}};
  // Column 4 gets r + 3, so rows 1 to 4 hold 4 to 7. The value seen later in SpinEdit7 therefore
  // tells which row was loaded into the controls.
  for (int r = 1; r <= 4; ++r) {
    t.SetCell(0, r, points[r - 1].name);
    t.SetCell(1, r, FormatNumber8(points[r - 1].x));
    t.SetCell(2, r, FormatNumber8(points[r - 1].y));
    t.SetCell(4, r, std::to_string(r + 3));
  }
  Check("RadioButton4");
  const struct {
    double x, y;
    int row;
  } cases[] = {{7.5, 2.5, 2}, {0, 10, 4}, {5, 5, 1}, {5, 2, 1}, {9.9, 9.9, 3}, {5, 8, 3}};
  // (5, 5) is equally far from all four points and must give row 1. (5, 2) lies 3 from both A and
  // B and gives row 1; (5, 8) lies 3 from both C and D and gives row 3. (0, 10) lies on the corner
  // of the range and still picks D.
  for (const auto& c : cases) {
    Press(At(c.x, c.y));
    Release(At(c.x, c.y));
    EXPECT_EQ(w->GridRow("StringGrid3"), c.row) << c.x << ", " << c.y;
    EXPECT_EQ(Get<QLineEdit>("Edit10")->text().toStdString(), points[c.row - 1].name);
    EXPECT_EQ(Spin("SpinEdit7")->value(), c.row + 3);
  }
  // A click through the window system reaches the picture: no control lies over it.
  QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, At(7.5, 7.5));
  EXPECT_EQ(w->GridRow("StringGrid3"), 3);
  // A drag shows the crosshair and leaves the point where it was.
  Press(At(2, 2));
  Move(At(3, 3));
  EXPECT_TRUE(w->Renderer.CrosshairShown);
  Release(At(3, 3));
  EXPECT_FALSE(w->Renderer.CrosshairShown);
  // The crosshair drag ended at (3, 3), yet the x cell of point A still reads 2.
  EXPECT_EQ(t.Cell(1, 1), "2");
}

TEST_F(Composer, HexagonTurnedByThreeMovesIsSavedTurnedBySixDegrees) {
  Spin("SpinEdit14")->setValue(0);
  Spin("SpinEdit15")->setValue(100);
  MakeShape(1, 6, 5, 5);
  TextGrid& t = w->Model.ShapeTable;
  const PictureRenderer& r = w->Renderer;
  // The expected corner radius: a size of 100 pixels turned into axis units, then divided by 5.
  // With a DX of 10 and an FW of 420 this would be 100 / 420 * 10 / 5, about 0.476.
  const double a = 100.0 / r.FW * r.DX / 5;
  ASSERT_EQ(t.Cell(1, 1), "1");
  EXPECT_EQ(t.Cell(8, 1), "6");
  EXPECT_EQ(Num(t, 2, 1), 5);
  // Row 1 is the head row with the centre in columns 2 and 3. Corner i sits in row 2 + i as an
  // offset from that centre, at i times 60 degrees.
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(Num(t, 6, 2 + i), a * std::cos(i * std::numbers::pi / 3), 1e-7);
    EXPECT_NEAR(Num(t, 7, 2 + i), a * std::sin(i * std::numbers::pi / 3), 1e-7);
  }
  EXPECT_EQ(w->Model.MaxShapeNumber, 1);
  // A head row and six corners fill rows 1 to 7, so row 8 must still be free.
  EXPECT_TRUE(t.Empty(1, 8));

  Check("RadioButton39");
  const QPoint c = At(5, 5);
  auto around = [&](double deg) {
    // Window y grows downward, so larger angles run clockwise on the screen. The offsets in column
    // 7 count downward too, which is why a clockwise drag gives a positive turn in the checks
    // below.
    return c + QPoint(static_cast<int>(std::lround(80 * std::cos(deg * std::numbers::pi / 180))),
                      static_cast<int>(std::lround(80 * std::sin(deg * std::numbers::pi / 180))));
  };
  Press(around(0));
  // Each move turns the shape by 2 degrees, however far the pointer went. The three moves cover 30
  // degrees of pointer travel and turn the hexagon by 6.
  for (double deg : {10, 20, 30}) Move(around(deg));
  Release(around(30));
  ASSERT_TRUE(WritePresentationFile(w->Model, 0));
  PictureModel saved;
  // The file is looked up through WorkFolder, so the folder must be set before reading. Reading
  // into a second model proves that the turned corners reached the file and not just the table in
  // memory.
  saved.WorkFolder = work;
  ASSERT_TRUE(ReadPresentationFile(saved, 0));
  const TextGrid& s = saved.ShapeTable;
  for (int i = 0; i < 6; ++i) {
    const double turned = i * std::numbers::pi / 3 + 6 * std::numbers::pi / 180;
    EXPECT_NEAR(Num(s, 6, 2 + i), a * std::cos(turned), 1e-6) << i;
    EXPECT_NEAR(Num(s, 7, 2 + i), a * std::sin(turned), 1e-6) << i;
  }
  // Moving back turns it back.
  Press(around(30));
  Move(around(20));
  Release(around(20));
  // One move in the other direction takes 2 degrees back, leaving the first corner at 6 - 2 = 4
  // degrees.
  EXPECT_NEAR(Num(t, 7, 2), a * std::sin(4 * std::numbers::pi / 180), 1e-6);

  // A click on an offset row and a press in the picture leave the shape as it is.
  const std::vector<std::string> before = Cells(t);
  auto* grid = Get<QTableView>("StringGrid6");
  // Row 3 belongs to a corner of the hexagon and not to its head row. The press at (2, 2) is far
  // from the centre at (5, 5), so a shape that followed it would change the snapshot.
  grid->setCurrentIndex(grid->model()->index(3, 6));
  Check("RadioButton56");
  Press(At(2, 2));
  Release(At(2, 2));
  EXPECT_EQ(Cells(t), before);
}

TEST_F(Composer, ANewShapeMovesTheRowsBelowInsteadOfWritingOverThem) {
  // Kind 0 takes a head row and two more, rows 1 to 3. Kind 4 takes a head row and four corners,
  // rows 4 to 8.
  MakeShape(1, 0, 3, 3);
  MakeShape(2, 4, 7, 7);
  TextGrid& t = w->Model.ShapeTable;
  ASSERT_EQ(t.Cell(1, 4), "2");
  // Shape 1 taken out of its rows: an empty row above shape 2.
  for (int r = 1; r <= 3; ++r)
    for (int col = 1; col < t.ColCount(); ++col) t.SetCell(col, r, "");
  const std::vector<std::string> shape2 = [&] {
    std::vector<std::string> v;
    for (int r = 4; r <= 8; ++r)
      for (int col = 1; col < t.ColCount(); ++col) v.emplace_back(t.Cell(col, r));
    return v;
  }();
  // The new shape is to start in row 3, the last of the three emptied rows.
  w->SetGridCell("StringGrid6", 3);
  Spin("SpinEdit12")->setMaximum(3);
  // With signals on, a number that has no rows yet would select the first empty row, which is row
  // 1 here, and undo the choice of row 3. The maximum is raised first because setValue cuts off at
  // it.
  Spin("SpinEdit12")->blockSignals(true);
  Spin("SpinEdit12")->setValue(3);
  Spin("SpinEdit12")->blockSignals(false);
  Spin("SpinEdit13")->setValue(5);
  Press(At(5, 5));
  Release(At(5, 5));
  // Five corners and a head row need rows 3 to 8, but only row 3 is free. Five rows have to be
  // inserted, which moves shape 2 from rows 4 to 8 down to rows 9 to 13 with its cells unchanged.
  EXPECT_EQ(t.Cell(1, 3), "3");
  for (int r = 4; r <= 8; ++r) EXPECT_EQ(t.Cell(1, r), "3");
  std::vector<std::string> moved;
  for (int r = 9; r <= 13; ++r)
    for (int col = 1; col < t.ColCount(); ++col) moved.emplace_back(t.Cell(col, r));
  EXPECT_EQ(moved, shape2);
}

TEST_F(Composer, ShapesMoveToThePreviousPointerAndTakeTheirCornerFromThePointer) {
  MakeShape(1, 0, 5, 5);
  TextGrid& t = w->Model.ShapeTable;
  Press(At(5, 5));
  Move(At(6, 6));
  Move(At(7, 7));
  Release(At(7, 7));
  // A move puts the shape where the pointer was at the event before. After moves to (6, 6) and (7,
  // 7) the centre is therefore at 6 and not at 7.
  EXPECT_EQ(Num(t, 2, 1), 6);
  EXPECT_EQ(Num(t, 3, 1), 6);
  // Reshaping an ellipse: its first corner follows x now and y of the previous event.
  Check("RadioButton9");
  Press(At(8, 8));
  Move(At(8, 4));
  Release(At(8, 4));
  // The centre is at (6, 6). The x offset uses the move to (8, 4): 8 - 6 = 2. The y offset uses
  // the press at (8, 8) and counts downward: 6 - 8 = -2.
  EXPECT_EQ(Num(t, 6, 2), 2);
  EXPECT_EQ(Num(t, 7, 2), -2);
}

TEST_F(Composer, APressWhileALineIsToBePickedSelectsTheNearestLine) {
  TextGrid& t = w->Model.LineTable;
  const char* rows[][3] = {{"1", "1", "1"}, {"1", "2", "1"}, {"2", "8", "8"}, {"2", "9", "9"}};
  for (int r = 1; r <= 4; ++r)
    for (int c = 0; c < 3; ++c) t.SetCell(1 + c, r, rows[r - 1][c]);
  w->Model.MaxLineNumber = 2;
  Spin("SpinEdit9")->setMaximum(3);
  for (const char* name : {"RadioButton21", "RadioButton22", "RadioButton23"}) {
    // An exclusive radio button cannot be unchecked while it is the checked one, so exclusiveness
    // is switched off before the point modes are all released.
    Get<QRadioButton>(name)->setAutoExclusive(false);
    Get<QRadioButton>(name)->setChecked(false);
  }
  Check("RadioButton3");
  w->LinePickPending = true;
  Press(At(7, 7));
  Release(At(7, 7));
  EXPECT_EQ(Spin("SpinEdit9")->value(), 2);
  EXPECT_TRUE(t.Empty(2, 5));  // no point drawn
  // With a point mode the next press draws again.
  Check("RadioButton22");
  Press(At(7, 7));
  // With a point mode checked, the press itself ends the pending pick, even before the release.
  EXPECT_FALSE(w->LinePickPending);
  Release(At(7, 7));
}

TEST_F(Composer, AFrameOrAxisWithoutExtentWritesNoNumber) {
  // A frame without width as the settings give it; axis ranges of zero as the mapping would
  // meet them (the axis drawing keeps the last good limits).
  const struct {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers. Each one spoils one
    // divisor of the pixel mapping.
    void (*apply)(TNPres&);
  } cases[] = {
      {"frame width",
       [](TNPres& w) {
         w.Model.Axis.FrameRightPercent = w.Model.Axis.FrameLeftPercent;
         w.RedrawPicture(true);
       }},
      {"x range", [](TNPres& w) { w.Renderer.DX = 0; }},
      {"y range", [](TNPres& w) { w.Renderer.DY = 0; }},
  };
  for (const auto& c : cases) {
    // Default axis settings and a full redraw give the renderer usable limits again, so one case
    // does not carry its zero extent into the next.
    w->Model.Axis = AxisFrameSettings{};
    w->RedrawPicture(true);
    c.apply(*w);
    for (const char* mode : {"RadioButton2", "RadioButton3", "RadioButton5"}) {
      Check(mode);
      const std::vector<std::string> shapes = Cells(w->Model.ShapeTable),
                                     lines = Cells(w->Model.LineTable),
                                     texts = Cells(w->Model.TextTable);
      // Fixed window pixels are used here, since At itself divides by DX and DY.
      Press({700, 300});
      Move({720, 320});
      Release({720, 320});
      EXPECT_EQ(Cells(w->Model.ShapeTable), shapes) << c.what << " " << mode;
      EXPECT_EQ(Cells(w->Model.LineTable), lines) << c.what << " " << mode;
      EXPECT_EQ(Cells(w->Model.TextTable), texts) << c.what << " " << mode;
    }
  }
}

TEST_F(Composer, ALineGetsAPointByDragAndRelease) {
  Check("RadioButton3");
  Check("RadioButton22");
  Spin("SpinEdit9")->setValue(1);
  TextGrid& t = w->Model.LineTable;
  w->SetGridCell("StringGrid4", 1);
  // First press: the line's first point; releasing without a move adds none.
  Press(At(2, 2));
  Release(At(2, 2));
  EXPECT_EQ(Num(t, 2, 1), 2);
  EXPECT_EQ(Num(t, 3, 1), 2);
  // The press alone wrote row 1. A release without a move must leave row 2 empty, or each click
  // would add a point twice.
  EXPECT_TRUE(t.Empty(2, 2));
  // Drag and release: the next point, with straight handles in the row above.
  Press(At(5, 5));
  Move(At(6, 4));
  EXPECT_EQ(w->RubberBandDrawn, 1);
  Move(At(8, 2));
  Release(At(8, 2));
  EXPECT_EQ(t.Cell(1, 2), "1");
  // The new point lies at the release position (8, 2). The press at (5, 5) only starts the drag
  // and leaves no point.
  EXPECT_EQ(Num(t, 2, 2), 8);
  EXPECT_EQ(Num(t, 3, 2), 2);
  // The handles stand at one and two thirds of the segment from (2, 2) to (8, 2): x is 2 + 6 / 3 =
  // 4 and 2 + 2 * 6 / 3 = 6, and y stays 2. They are kept in the row of the segment's start point.
  EXPECT_EQ(Num(t, 4, 1), 4);
  EXPECT_EQ(Num(t, 6, 1), 6);
  EXPECT_EQ(Num(t, 5, 1), 2);
  EXPECT_EQ(w->Model.MaxLineNumber, 1);
  // Leaving the picture during the drag adds nothing.
  Press(At(5, 5));
  Move(At(6, 6));
  Move({5, 5});
  Release({5, 5});
  EXPECT_TRUE(t.Empty(2, 3));
  // A line in the middle of the table: the rows below move down by one. Its last point was
  // dragged to (8, 3) since it was placed.
  t.SetCell(3, 2, "3");
  t.SetCell(1, 3, "2");
  t.SetCell(2, 3, "9");
  t.SetCell(3, 3, "9");
  w->SetGridCell("StringGrid4", 1);
  Press(At(5, 5));
  Move(At(5, 8));
  Release(At(5, 8));
  EXPECT_EQ(t.Cell(1, 3), "1");
  EXPECT_EQ(Num(t, 3, 3), 8);
  EXPECT_EQ(t.Cell(1, 4), "2");
  EXPECT_EQ(t.Cell(2, 4), "9");
  EXPECT_EQ(w->Model.MaxLineNumber, 2);
  // The handle of the segment from (8, 2) to (5, 8) starts at its first point.
  EXPECT_EQ(Num(t, 4, 2), 7);
  EXPECT_NEAR(Num(t, 5, 2), 3 + 5.0 / 3, 1e-7);
}

TEST_F(Composer, RightDragsMoveLinePointsAndBezierHandles) {
  TextGrid& t = w->Model.LineTable;
  // Each row holds a point in columns 2 and 3, its first handle in 4 and 5 and its second in 6 and
  // 7. Row 3, added below, ends the line and has no handles.
  const char* rows[][8] = {{"2", "2", "3", "3", "4", "4", "", ""},
                           {"6", "6", "7", "7", "8", "8", "", ""}};
  for (int r = 1; r <= 2; ++r) {
    t.SetCell(1, r, "1");
    for (int c = 0; c < 6; ++c) t.SetCell(2 + c, r, rows[r - 1][c]);
  }
  t.SetCell(1, 3, "1");
  t.SetCell(2, 3, "9");
  t.SetCell(3, 3, "9");
  w->Model.MaxLineNumber = 1;
  Check("RadioButton3");
  Check("RadioButton22");
  Spin("SpinEdit9")->setValue(1);
  Get<QToolButton>("ToolButton32")->setChecked(true);
  // ToolButton32 lets the right button move points. (6.4, 6.2) is nearest to the point (6, 6) in
  // row 2.
  Press(At(6.4, 6.2), Qt::RightButton);
  EXPECT_EQ(w->PickedRow, 2);
  Move(At(5, 1));
  Release(At(5, 1), Qt::RightButton);
  EXPECT_EQ(Num(t, 2, 2), 5);
  EXPECT_EQ(Num(t, 3, 2), 1);
  // Bezier: the second handle of row 2 is nearest.
  Get<QToolButton>("ToolButton32")->setChecked(false);
  Get<QToolButton>("ToolButton33")->setChecked(true);
  Press(At(8.2, 8.1), Qt::RightButton);
  EXPECT_EQ(w->PickedRow, 2);
  // PickedColumn names the x column of the picked handle: 4 for the first, 6 for the second. The y
  // value is in the column after it.
  EXPECT_EQ(w->PickedColumn, 6);
  Move(At(1, 9));
  Release(At(1, 9), Qt::RightButton);
  EXPECT_EQ(Num(t, 6, 2), 1);
  EXPECT_EQ(Num(t, 7, 2), 9);
  // No row with all four handle cells: nothing is picked or moved.
  t.SetCell(4, 1, "");
  t.SetCell(4, 2, "");
  const std::vector<std::string> before = Cells(t);
  Press(At(3, 3), Qt::RightButton);
  // Clearing column 4 leaves rows 1 and 2 with three handle cells each, and row 3 had none. Column
  // 0 stands for no handle picked, and the drag that follows must then change nothing.
  EXPECT_EQ(w->PickedColumn, 0);
  Move(At(4, 4));
  Release(At(4, 4), Qt::RightButton);
  EXPECT_EQ(Cells(t), before);
}

TEST_F(Composer, TextsArePlacedDraggedAndReadOut) {
  Check("RadioButton5");
  TextGrid& t = w->Model.TextTable;
  Spin("SpinEdit16")->setValue(1);
  Press(At(3, 7));
  Release(At(3, 7));
  EXPECT_EQ(Num(t, 2, 1), 3);
  EXPECT_EQ(Num(t, 3, 1), 7);
  // Numbers the placed text by hand, so that the next press finds a text to drag and not an empty
  // row.
  t.SetCell(1, 1, "1");
  w->Model.MaxTextNumber = 1;
  Press(At(3.1, 7));
  Move(At(6, 5));
  EXPECT_EQ(w->TextHit, 1);
  EXPECT_EQ(w->ReadoutText[0].toStdString(), "Position X = 6         ");
  EXPECT_EQ(w->ReadoutText[1].toStdString(), "Position Y = 5         ");
  Release(At(6, 5));
  // The press was 0.1 beside the text, but the text ends exactly at the pointer position. The
  // single move is enough, unlike with shapes, which lag one event behind.
  EXPECT_EQ(Num(t, 2, 1), 6);
  EXPECT_EQ(Num(t, 3, 1), 5);
  // Outside the picture square the read-out is blanked.
  const QRect& R = w->Renderer.R;
  // This pixel is inside R but left of the axis frame, so the read-out shows an x below the axis
  // start: (5 - OX) / FW * DX. An OX of 66, an FW of 420 and a DX of 10 give -610 / 420 = -61 /
  // 42.
  Move({R.left() + 5, R.top() + 5});
  EXPECT_EQ(w->ReadoutText[0].toStdString(), "Position X = " + FormatReadout(-61.0 / 42) + "         ");
}

TEST_F(Composer, APastedPictureOnTheBottomDrawsUnderALine) {
  Image24 green(300, 100, Rgb{0, 200, 0});
  Check("RadioButton6");
  Click("RadioButton6");
  Spin("SpinEdit17")->setValue(1);
  PastePicture(green);
  const PictureRenderer& r = w->Renderer;
  TextGrid& list = w->Model.PictureList;
  // The stored image is stretched to ScreenSide, while columns 5 and 6 keep the size of the pasted
  // picture, 300 by 100 pixels, converted to axis units. The shape of the original survives only
  // in those two cells.
  EXPECT_EQ(w->Model.ImageList1.at(1).image.Width(), w->ScreenSide);
  EXPECT_NEAR(Num(list, 5, 1), 300 * r.DX / r.FW, 1e-12);
  EXPECT_NEAR(Num(list, 6, 1), 100 * r.DY / r.FH, 1e-12);
  EXPECT_TRUE(w->Model.BitmapReady);
  EXPECT_EQ(list.Cell(1, 1), "1");
  Check("RadioButton8");
  Click("RadioButton8");
  EXPECT_EQ(list.Cell(4, 1), "Dolni");
  Press(At(5, 5));
  Release(At(5, 5));
  // Pasting fills the picture row, and the press then places the picture: its centre goes to the
  // pointer and it is counted. The layer chosen before the press must survive that.
  EXPECT_EQ(w->Model.PictureCount, 1);
  EXPECT_EQ(list.Cell(4, 1), "Dolni");
  EXPECT_EQ(Num(list, 2, 1), 5);
  // A line across the picture is drawn over it.
  TextGrid& lines = w->Model.LineTable;
  // Two rows make a horizontal line at y = 5 from x = 1 to x = 9. Columns 8, 9 and 11 hold the
  // pen's style, colour code and width; the blue pixel checked below comes from code 4.
  for (int row = 1; row <= 2; ++row) {
    const std::pair<int, const char*> cells[] = {{1, "1"}, {3, "5"}, {8, "1"},
                                                 {9, "4"}, {10, "1"}, {11, "3"}};
    for (const auto& [col, text] : cells) lines.SetCell(col, row, text);
  }
  lines.SetCell(2, 1, "1");
  lines.SetCell(2, 2, "9");
  w->Model.MaxLineNumber = 1;
  w->RedrawPicture(true);
  // The picture is 100 pixels high and centred on y = 5. One unit above the centre is still inside
  // it but clear of the line, so the picture's own green shows.
  EXPECT_EQ(qGreen(Pixel(5, 6)), 200);
  EXPECT_EQ(Pixel(5, 5), qRgb(0, 0, 255) | 0xFF000000u);
  // The drag moves it to the previous pointer position.
  Press(At(5, 5));
  Move(At(6, 5));
  Move(At(7, 5));
  Release(At(7, 5));
  // As with shapes, the picture takes the pointer position of the event before, so it stops at 6
  // after a last move to 7.
  EXPECT_EQ(Num(list, 2, 1), 6);
  // The right button draws the selection and picks the colour where it is released.
  Get<QAbstractButton>("CheckBox4")->setChecked(true);
  Press(At(3, 7), Qt::RightButton);
  Move(At(4, 6.5));
  Move(At(6, 5.5));
  Release(At(6, 5.5), Qt::RightButton);
  EXPECT_EQ(w->SelectionDrawn, 1);
  // The anchor stays at the press while the last mouse position follows the moves, so the two are
  // opposite corners of the selection.
  EXPECT_EQ(QPoint(w->AnchorX, w->AnchorY), At(3, 7));
  EXPECT_EQ(QPoint(w->Renderer.LastMouseX, w->Renderer.LastMouseY), At(6, 5.5));
  EXPECT_EQ(w->PickedColour, RgbToColour(Rgb{0, 200, 0}));
  // Picking a colour works once: the release takes the colour and clears the box.
  EXPECT_FALSE(Get<QAbstractButton>("CheckBox4")->isChecked());
  Click("BitBtn18");
  // The copy has the side of the stored, stretched image and not the pasted 300 by 100. Byte 1 is
  // the green part of the first pixel.
  EXPECT_EQ(clipboard.Picture().width, w->ScreenSide);
  EXPECT_EQ(clipboard.Picture().rgb[1], 200);
  w->grab().save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/composer_editing.png"));
}

TEST_F(Composer, APictureJustPastedAndPlacedIsTheOneThePictureToolsWorkOn) {
  // The spin edit shows picture 1 from the start; no step has changed it.
  Check("RadioButton6");
  Click("RadioButton6");
  PastePicture(Image24(40, 40, Rgb{0, 200, 0}));
  Press(At(5, 5));
  Release(At(5, 5));
  ASSERT_EQ(w->Model.PictureCount, 1);
  Click("BitBtn21");
  // Grey from (0, 200, 0): the mean 200 / 3 cut to a whole number is 66.
  EXPECT_EQ(w->Model.ImageList1.at(1).image.Pixel(3, 3), (Rgb{66, 66, 66}));
  Spin("SpinEdit23")->setValue(30);
  EXPECT_EQ(w->Model.PictureList.Cell(12, 1), "30");
  Click("CheckBox12");
  EXPECT_EQ(w->Model.PictureList.Cell(16, 1), "False");
}

TEST_F(Composer, ATableRepaintsWhenAToolChangesTheCellsItShows) {
  Check("RadioButton4");
  TextGrid& points = w->Model.PointTable;
  for (const auto& [col, text] :
       {std::pair{0, "A"}, {1, "5"}, {2, "5"}, {3, "1"}, {4, "5"}, {5, "8"}, {6, "1"}})
    points.SetCell(col, 1, text);
  w->Model.PointCount = 1;
  Click("RadioButton4");
  auto* grid = Get<QTableView>("StringGrid3");
  grid->setCurrentIndex(grid->model()->index(1, 1));
  // Handles the paints still waiting from the setup, so the counter sees only those caused by the
  // tool.
  QApplication::processEvents();
  struct PaintCounter : QObject {
    int paints = 0;
    // Adds 1 for each paint event and returns false, which passes the event on to the view.
    bool eventFilter(QObject*, QEvent* e) override {
      paints += e->type() == QEvent::Paint;
      return false;
    }
  } counter;
  // A table view draws its cells on its viewport, so the filter has to sit there and not on the
  // view.
  grid->viewport()->installEventFilter(&counter);
  Click("ToolButton16");
  // Repaints are queued and not done during the click, so the event loop must run before the count
  // is read.
  QApplication::processEvents();
  EXPECT_EQ(points.Cell(3, 1), "4");
  EXPECT_GT(counter.paints, 0);
  grid->viewport()->removeEventFilter(&counter);
}

TEST_F(Composer, PasteSaysWhyItPastesNothing) {
  Click("RadioButton6");
  // Three control characters count as an empty clipboard, while readable words give the message
  // about a missing picture.
  clipboard.SetText("\x01\x02\x03");
  Click("BitBtn9");
  clipboard.SetText("words");
  Click("BitBtn9");
  clipboard.SetPicture(ClipboardPicture{2, 1, {1, 2, 3, 4, 5, 6}});
  Spin("SpinEdit17")->setMaximum(20);
  // With 10 entries the store has the indexes 0 to 9. Number 10 could be added at the end, but 12
  // would leave a gap and is refused. The spin edit's maximum is raised to 20 so that 12 is not
  // cut off before the paste.
  w->Model.ImageList1.resize(10);
  w->Model.ImageList3.resize(10);
  Spin("SpinEdit17")->setValue(12);
  Click("BitBtn9");
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"Clipboard is empty", "The clipboard holds no picture",
                                      "Picture 12 is beyond the picture store: the highest number it takes now is 10"}));
  EXPECT_EQ(w->Model.ImageList1.size(), 10u);
  EXPECT_FALSE(w->Model.BitmapReady);
}

TEST_F(Composer, OpenReadsThePictureByItsContent) {
  // The folder name ends in .bmp, photo.bmp holds JPEG data, scan.jpg holds PNG data and
  // broken.png holds text. Going by extension, in the path or in the file name, would fail on
  // them.
  const fs::path folder = fs::path(work) / "old.bmp";
  fs::create_directories(folder);
  QImage picture(300, 100, QImage::Format_RGB32);
  picture.fill(QColor(10, 20, 200));
  const std::string jpeg = (folder / "photo.bmp").string(), png = (folder / "scan.jpg").string();
  ASSERT_TRUE(picture.save(QString::fromStdString(jpeg), "JPG"));
  ASSERT_TRUE(picture.save(QString::fromStdString(png), "PNG"));
  // The temporary stream closes at the end of the statement, so the text is in the file before it
  // is opened.
  std::ofstream(folder / "broken.png") << "no picture";
  Click("RadioButton6");
  Spin("SpinEdit17")->setMaximum(3);
  for (const std::string& name : {jpeg, png, (folder / "broken.png").string()}) {
    messages.FileNext(name);
    Click("BitBtn10");
  }
  ASSERT_EQ(messages.texts().size(), 1u);
  EXPECT_NE(messages.texts()[0].find("broken.png"), std::string::npos);
  const Image24& stored = w->Model.ImageList1.at(1).image;
  ASSERT_EQ(stored.Width(), w->ScreenSide);
  // Padded to a square at the top left before stretching.
  EXPECT_NEAR(stored.Pixel(10, 10).b, 200, 8);
  // The 300 by 100 picture is padded to 300 by 300, so about the upper third shows the picture and
  // the rest is white.
  EXPECT_EQ(stored.Pixel(10, w->ScreenSide - 10), (Rgb{255, 255, 255}));
  // The last file name is remembered even though that file could not be read.
  EXPECT_EQ(w->Model.Controls.LastPictureFile, (folder / "broken.png").string());
  EXPECT_EQ(w->Model.PictureCount, 2);
  const PictureRenderer& r = w->Renderer;
  // An opened picture gets a quarter of the screen side as its width, unlike a pasted one, which
  // keeps its own pixel width.
  EXPECT_NEAR(Num(w->Model.PictureList, 5, 1), w->ScreenSide * r.DX / r.FW / 4, 1e-12);
}

TEST_F(Composer, DeletingAPictureMovesTheNextOneDown) {
  Click("RadioButton6");
  Spin("SpinEdit17")->setMaximum(5);
  const Rgb colours[] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
  for (int n = 1; n <= 3; ++n) {
    Spin("SpinEdit17")->setValue(n);
    PastePicture(Image24(20, 20, colours[n - 1]));
    // The pictures are placed at x = 2, 4 and 6, so the position tells which one a row came from.
    Press(At(2 * n, 5));
    Release(At(2 * n, 5));
  }
  ASSERT_EQ(w->Model.PictureCount, 3);
  Spin("SpinEdit17")->setValue(2);
  Click("BitBtn11");
  EXPECT_EQ(w->Model.PictureCount, 2);
  // Picture 3 is now number 2 in both places: its blue image in the store and its x of 6 in the
  // list. The two must move together, since one number indexes both.
  EXPECT_EQ(w->Model.ImageList1.at(2).image.Pixel(3, 3), colours[2]);
  EXPECT_EQ(Num(w->Model.PictureList, 2, 2), 6);
  EXPECT_EQ(Spin("SpinEdit17")->value(), 1);
  for (int k = 0; k < 2; ++k) Click("BitBtn11");
  EXPECT_EQ(w->Model.PictureCount, 0);
  // Entry 0 stays after the last picture is gone, so picture n keeps the index n.
  EXPECT_EQ(w->Model.ImageList1.size(), 1u);
  EXPECT_EQ(Spin("SpinEdit17")->maximum(), 1);
  EXPECT_EQ(w->Model.PictureList.RowCount(), 2);
}

TEST_F(Composer, DeletingLineTwoRenumbersLineThree) {
  TextGrid& t = w->Model.LineTable;
  for (int r = 1; r <= 6; ++r) {
    // Rows 1 to 6 get the line numbers 1, 1, 2, 2, 3, 3. Column 2 holds the row number and shows
    // later where a row came from.
    t.SetCell(1, r, std::to_string((r + 1) / 2));
    t.SetCell(2, r, std::to_string(r));
    t.SetCell(3, r, "1");
  }
  w->Model.MaxLineNumber = 3;
  Spin("SpinEdit9")->setMaximum(4);
  // Button8 deletes the line while a point mode is on; in the function mode the same button
  // calculates a curve.
  Check("RadioButton22");
  Spin("SpinEdit9")->setValue(2);
  Click("Button8");
  EXPECT_EQ(w->Model.MaxLineNumber, 2);
  EXPECT_EQ(Spin("SpinEdit9")->maximum(), 3);
  EXPECT_EQ(t.Cell(1, 3), "2");
  EXPECT_EQ(t.Cell(2, 3), "5");
  EXPECT_TRUE(t.Empty(1, 5));
  EXPECT_EQ(t.RowCount(), 11);
}

TEST_F(Composer, ShapeAttributes) {
  MakeShape(1, 4, 5, 5);
  TextGrid& t = w->Model.ShapeTable;
  const double dx = Num(t, 6, 2);
  Spin("SpinEdit15")->setValue(50);
  Click("Button10");
  // Going from size 100 to 50 halves the corner offsets and leaves the centre in place.
  EXPECT_NEAR(Num(t, 6, 2), dx / 2, 1e-9);
  EXPECT_EQ(Num(t, 2, 1), 5);
  messages.ColourNext(8421504);
  Click("ToolButton60");
  EXPECT_EQ(t.Cell(4, 1), "8421504");
  // The colour is written to the corner rows as well as the head row.
  EXPECT_EQ(t.Cell(4, 3), "8421504");
  EXPECT_EQ(Pixel(5, 5), qRgb(128, 128, 128) | 0xFF000000u);
  // A number without rows selects the first empty row, red.
  Spin("SpinEdit12")->setMaximum(2);
  Spin("SpinEdit12")->setValue(2);
  // Shape 1 with four corners fills rows 1 to 5, so row 6 is the first empty one.
  EXPECT_EQ(w->GridRow("StringGrid6"), 6);
  EXPECT_EQ(t.Cell(4, 6), "3");
  EXPECT_TRUE(Spin("SpinEdit13")->isEnabled());
  EXPECT_EQ(Spin("SpinEdit15")->value(), 100);
  // Deleting the only shape.
  Spin("SpinEdit12")->setValue(1);
  Click("Button9");
  EXPECT_EQ(t.RowCount(), 11);
  EXPECT_EQ(w->GridRow("StringGrid6"), 1);
  EXPECT_EQ(t.Cell(8, 1), "0");
  EXPECT_TRUE(t.Empty(1, 1));
  EXPECT_EQ(Spin("SpinEdit12")->maximum(), 1);
  EXPECT_EQ(w->Model.MaxShapeNumber, 0);
}

}  // namespace
}  // namespace zx

namespace zx {
namespace {

// A user's session with the mouse: axis 0 to 100, three points, a polyline, a Bezier curve with
// a dragged handle, a turned hexagon, a pasted picture under the drawing, the polyline deleted;
// the picture saved at close holds every element where the mapping puts it.
TEST_F(Composer, ASessionOfEditsEndsInTheSavedPicture) {
  AxisFrameSettings& a = w->Model.Axis;
  a.XMax = a.YMax = 100;
  a.XMarkCount = a.YMarkCount = 4;
  TextGrid& points = w->Model.PointTable;
  const double pts[][2] = {{10, 90}, {40, 90}, {90, 40}};
  for (int r = 1; r <= 3; ++r) {
    const std::string cells[] = {"P" + std::to_string(r), FormatNumber8(pts[r - 1][0]),
                                 FormatNumber8(pts[r - 1][1]), "1", "5", "8", "1"};
    for (int c = 0; c < 7; ++c) points.SetCell(c, r, cells[c]);
  }
  w->Model.PointCount = 3;
  // The redraw brings the new limits into the renderer. At reads them from there, so it must run
  // before the first press.
  w->RedrawPicture(true);

  // Goes through the halfway point, so the window gets two moves. A line's new point lands where
  // the drag is released.
  auto drag = [&](QPoint from, QPoint to) {
    Press(from);
    Move((from + to) / 2);
    Move(to);
    Release(to);
  };
  Check("RadioButton3");
  Check("RadioButton22");
  Press(At(10, 10));
  Release(At(10, 10));
  drag(At(10, 10), At(30, 40));
  drag(At(30, 40), At(50, 20));
  ASSERT_EQ(w->Model.MaxLineNumber, 1);
  Spin("SpinEdit9")->setValue(2);
  Press(At(60, 60));
  Release(At(60, 60));
  drag(At(60, 60), At(90, 80));
  TextGrid& lines = w->Model.LineTable;
  ASSERT_EQ(lines.Cell(1, 5), "2");
  // Column 10 selects the kind of line: 2 makes it a Bezier curve, where 1 is a polyline.
  for (int r : {4, 5}) lines.SetCell(10, r, "2");
  Get<QToolButton>("ToolButton32")->setChecked(false);
  Get<QToolButton>("ToolButton33")->setChecked(true);
  // The first handle stands a third of the way from (60, 60) to (90, 80): 60 + 30 / 3 = 70 and 60
  // + 20 / 3, about 66.67.
  Press(At(70, 66.67), Qt::RightButton);
  ASSERT_EQ(w->PickedColumn, 4);
  Move(At(70, 90));
  Move(At(70, 95));
  Release(At(70, 95), Qt::RightButton);

  Spin("SpinEdit15")->setValue(100);
  MakeShape(1, 6, 25, 75);
  Check("RadioButton39");
  const QPoint c = At(25, 75);
  Press(c + QPoint(80, 0));
  Move(c + QPoint(80, 10));
  Move(c + QPoint(80, 20));
  Release(c + QPoint(80, 20));

  Click("RadioButton6");
  PastePicture(testing::FourColourPicture(120));
  Click("RadioButton8");
  Press(At(75, 25));
  Release(At(75, 25));
  ASSERT_EQ(w->Model.PictureCount, 1);

  Check("RadioButton3");
  Check("RadioButton22");
  Spin("SpinEdit9")->setValue(1);
  Click("Button8");
  ASSERT_EQ(w->Model.MaxLineNumber, 1);

  messages.AnswerNext(MsgAnswer::Yes);
  w->close();
  const ImageResult saved = LoadBmpFile(work + "IntPresent.bmp");
  ASSERT_TRUE(saved.ok) << saved.message;
  const Image24& out = saved.image;
  ASSERT_EQ(out.Width(), 300);
  // The output frame: 12 % to 88 % of 300 pixels.
  auto px = [](double x, double y) {
    // 228 is 76 % of 300 and 36 is 12 % of it. (25, 75) gives x = 0.25 * 228 + 36 = 93 and also y
    // = 93.
    return QPoint(static_cast<int>(std::nearbyint(x / 100 * 228 + 36)),
                  static_cast<int>(std::nearbyint((1 - y / 100) * 228 + 36)));
  };
  auto at = [&](double x, double y) { return out.Pixel(px(x, y).x(), px(x, y).y()); };
  // Looks at 5 by 5 pixels around the spot, which allows for rounding when a thin line is drawn at
  // the output size.
  auto darkNear = [&](double x, double y) {
    const QPoint p = px(x, y);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const Rgb v = out.Pixel(p.x() + dx, p.y() + dy);
        if (v.r + v.g + v.b < 200) return true;
      }
    return false;
  };
  EXPECT_EQ(at(25, 75), (Rgb{255, 0, 0}));          // the hexagon
  EXPECT_EQ(at(70, 30), (Rgb{255, 0, 0}));          // the picture's red quarter
  EXPECT_EQ(at(80, 20), (Rgb{255, 255, 0}));        // and its yellow one
  // (20, 25) is the middle of the deleted segment from (10, 10) to (30, 40).
  EXPECT_EQ(at(20, 25), (Rgb{255, 255, 255}));      // the deleted polyline
  EXPECT_TRUE(darkNear(60, 60));                    // the curve's ends
  EXPECT_TRUE(darkNear(90, 80));
  // The curve at half way, with the handles (70, 95) and (80, 73.33): x = (60 + 210 + 240 + 90) /
  // 8 = 75 and y = (60 + 285 + 220 + 80) / 8 = 80.625.
  EXPECT_TRUE(darkNear(75, 80.625));                // bent by the dragged handle
  // The straight line between the curve's ends would pass through (75, 70), so white here shows
  // that the curve really bends.
  EXPECT_EQ(at(75, 70), (Rgb{255, 255, 255}));
  EXPECT_TRUE(darkNear(90, 40));                    // a point's marker
}

}  // namespace
}  // namespace zx
