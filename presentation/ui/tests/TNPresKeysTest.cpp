// The composer's keyboard conventions and its small remaining handlers.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ComposerFixture.h"
#include "platform/Clipboard.h"

namespace zx {
namespace {

using testing::Composer;

// Drives a composer window through synthetic key presses, mouse clicks and direct handler calls,
// then checks what the controls, the model and the drawn picture show afterwards. Each test builds
// its own window from the fixture and fetches controls by object name, so no state passes from one
// test to the next. Within a test the steps do build on each other: a table of cases runs on one
// window, and a later check may depend on the value an earlier key left. The last test needs no
// window, as it calls a static function with plain strings.
TEST(TNPresKeys, EscapeClosesFromEveryControlOfTheFamily) {
  std::vector<std::string> family = {
      "BitBtn1",  "BitBtn2",  "BitBtn3",  "BitBtn7",  "BitBtn8",  "BitBtn9",  "BitBtn10",
      "BitBtn11", "BitBtn12", "BitBtn13", "BitBtn14", "BitBtn15", "BitBtn16", "BitBtn17",
      "BitBtn18", "BitBtn19", "BitBtn20", "BitBtn21", "BitBtn22", "BitBtn23", "Button8",
      "Button9",  "Button10", "CheckBox11", "CheckBox12", "ComboBox1", "Edit14", "Edit15",
      "RadioButton7", "RadioButton8", "RadioButton21", "RadioButton22", "RadioButton23",
      "RadioButton39", "RadioButton56", "RichEdit1", "SpinEdit23", "SpinEdit24", "SpinEdit25",
      "SpinEdit27", "SpinEdit28", "SpinEdit29", "StringGrid6", "TrackBar1"};
  // These loops add the numbered runs to the literal list. Controls in neither, such as CheckBox7
  // to CheckBox10, are not covered here.
  for (int i = 1; i <= 6; ++i) family.push_back("CheckBox" + std::to_string(i));
  for (int i = 1; i <= 11; ++i) family.push_back("Edit" + std::to_string(i));
  for (int i = 1; i <= 6; ++i) family.push_back("RadioButton" + std::to_string(i));
  for (int i = 1; i <= 19; ++i) family.push_back("SpinEdit" + std::to_string(i));
  Composer f("escape");
  f.AddPicture(1, testing::RampPicture(8));
  family.push_back("NPres");  // the window itself
  for (const std::string& name : family) {
    SCOPED_TRACE(name);
    // The Escape of the previous pass closed the window, so it is shown again before the next
    // control gets the key.
    f.window.show();
    QApplication::processEvents();
    QWidget* control = name == "NPres" ? &f.window : f.Get<QWidget>(name.c_str());
    ASSERT_NE(control, nullptr);
    QTest::keyClick(control, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(f.window.isVisible());
  }
  // The first close asked as the close button does.
  EXPECT_EQ(f.messages.texts(), std::vector<std::string>{"Save data ?"});
}

TEST(TNPresKeys, CommaIsAPointOnlyInTheDecimalFields) {
  Composer f("comma");
  const std::pair<const char*, const char*> fields[] = {
      {"Edit1", "1.5"}, {"Edit2", "1.5"}, {"Edit5", "1.5"}, {"Edit6", "1.5"},
      {"Edit3", "1,5"}, {"Edit10", "1,5"}, {"Edit15", "1,5"}};
  for (const auto& [name, typed] : fields) {
    auto* edit = f.Get<QLineEdit>(name);
    // A disabled widget ignores key events, so the field is enabled before anything is typed.
    edit->setEnabled(true);
    edit->clear();
    // Real key events are needed here: setText would bypass the key handling that turns the comma
    // of "1,5" into a point.
    QTest::keyClicks(edit, "1,5");
    EXPECT_EQ(edit->text().toStdString(), typed) << name;
  }
  // A cell editor of the shape table is a decimal field too.
  auto* shapes = f.Get<QTableView>("StringGrid6");
  // No delegate opens this editor. Being a child of the table's viewport is all that ties it to
  // the table, and the viewport also owns and deletes it.
  auto* cell = new QLineEdit(shapes->viewport());
  QTest::keyClicks(cell, "2,25");
  EXPECT_EQ(cell->text(), QStringLiteral("2.25"));
  // The point table's editor keeps the comma while typing, unlike the shape table's.
  auto* pointCell = new QLineEdit(f.Get<QTableView>("StringGrid3")->viewport());
  QTest::keyClicks(pointCell, "2,25");
  EXPECT_EQ(pointCell->text(), QStringLiteral("2,25"));
}

TEST(TNPresKeys, EnterInANameFieldMovesToTheNextNumber) {
  Composer f("enter");
  auto* shapeNumber = f.Get<QSpinBox>("SpinEdit12");
  shapeNumber->setRange(1, 4);
  shapeNumber->setValue(3);
  auto* shapeName = f.Get<QLineEdit>("Edit15");
  shapeName->setEnabled(true);
  f.Get<QLineEdit>("Edit1")->setEnabled(true);
  // Focus is parked on another field, so the check below proves that Enter brings it to the name
  // field.
  f.Get<QLineEdit>("Edit1")->setFocus();
  // The number starts at 3 in a range of 1 to 4: the first Enter gives 4, the second finds the
  // maximum and stays at 4.
  for (const int expected : {4, 4}) {
    QTest::keyClick(shapeName, Qt::Key_Return);
    EXPECT_EQ(shapeNumber->value(), expected);
    EXPECT_EQ(f.window.focusWidget(), shapeName);
  }
  EXPECT_TRUE(f.window.isVisible());  // Enter presses no button
  // The line name moves the line number, or the formula number when "Function" is chosen.
  auto* lineName = f.Get<QLineEdit>("Edit11");
  lineName->setEnabled(true);
  auto* line = f.Get<QSpinBox>("SpinEdit9");
  auto* formula = f.Get<QSpinBox>("SpinEdit20");
  line->setRange(1, 9);
  formula->setRange(1, 9);
  // The keypad's Enter and the main Return are different key codes; both have to step the number.
  QTest::keyClick(lineName, Qt::Key_Enter);
  EXPECT_EQ(line->value(), 2);
  EXPECT_EQ(formula->value(), 1);
  f.Get<QRadioButton>("RadioButton23")->setChecked(true);
  QTest::keyClick(lineName, Qt::Key_Return);
  EXPECT_EQ(line->value(), 2);
  EXPECT_EQ(formula->value(), 2);
  EXPECT_EQ(f.window.focusWidget(), lineName);
  // An ordinary letter must leave the number alone.
  QTest::keyClick(lineName, Qt::Key_A);
  EXPECT_EQ(formula->value(), 2);
}

TEST(TNPresKeys, GridReleaseKeepsTheFixedColumnsAndRowOutOfTheCurrentCell) {
  Composer f("grids");
  // The grids sit in panels that may be hidden. They are shown and enlarged so that the cells have
  // a real position to click.
  for (const char* box : {"GroupBox6", "GroupBox7", "GroupBox8"}) {
    f.Get<QGroupBox>(box)->setVisible(true);
    f.Get<QGroupBox>(box)->resize(600, 400);
  }
  QApplication::processEvents();
  struct Case {
    const char* grid;
    int clickRow, clickColumn;  // -1: beyond the last
    int row, column;            // current afterwards
  };
  // Every case starts from row 2, column 3. A click on a fixed row or column keeps the old value
  // in that direction and takes the other from the click: row 4, column 0 gives 4,3 and row 0,
  // column 5 gives 2,5. Column 1 is fixed in StringGrid4 and StringGrid6 but can be entered in
  // StringGrid3.
  const Case cases[] = {
      {"StringGrid4", 4, 0, 4, 3}, {"StringGrid4", 4, 1, 4, 3}, {"StringGrid4", 0, 5, 2, 5},
      {"StringGrid4", 3, -1, 3, 3}, {"StringGrid6", 5, 1, 5, 3}, {"StringGrid6", 1, 2, 1, 2},
      {"StringGrid3", 4, 1, 4, 1}, {"StringGrid3", 4, 0, 4, 3},  {"StringGrid3", 0, 0, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + " " + std::to_string(c.clickRow) + "," +
                 std::to_string(c.clickColumn));
    auto* grid = f.Get<QTableView>(c.grid);
    grid->resize(560, 360);
    // Narrow columns leave room to the right of the last one for the click beyond it.
    grid->horizontalHeader()->setDefaultSectionSize(40);
    grid->setCurrentIndex(grid->model()->index(2, 3));
    const int lastColumn = grid->model()->columnCount() - 1;
    // For -1 column 0 stands in, as just the height of the row is needed; x is replaced below.
    const QRect cell = grid->visualRect(grid->model()->index(c.clickRow, std::max(c.clickColumn, 0)));
    QPoint at = cell.center();
    if (c.clickColumn < 0)
      at.setX(grid->columnViewportPosition(lastColumn) + grid->columnWidth(lastColumn) + 5);
    // A point outside the viewport would test nothing, so the case stops here.
    ASSERT_LT(at.x(), grid->viewport()->width());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(grid->currentIndex().row(), c.row);
    EXPECT_EQ(grid->currentIndex().column(), c.column);
  }
}

TEST(TNPresKeys, MaskAxisRectangleAndCopy) {
  Composer f("small_handlers");
  f.AddPicture(1, testing::RampPicture(8));
  f.AddPicture(2, testing::RampPicture(8));
  // "Mask": not transparent, on top.
  auto* transp = f.Get<QCheckBox>("CheckBox4");
  transp->setChecked(true);
  // The opposite choice is made first, so both expected results are real changes.
  f.Get<QRadioButton>("RadioButton8")->setChecked(true);
  f.Get<QCheckBox>("CheckBox11")->setChecked(true);
  EXPECT_FALSE(transp->isChecked());
  EXPECT_TRUE(f.Get<QRadioButton>("RadioButton7")->isChecked());
  // "Axis" cleared while picture 2 is current: row 2 says so and the frame is gone.
  auto* axis = f.Get<QCheckBox>("CheckBox12");
  axis->setChecked(true);
  const QRgb frameCorner = f.window.Renderer.PictureBitmap.pixel(f.window.Renderer.OX,
                                                                 f.window.Renderer.FB);
  EXPECT_EQ(qGray(frameCorner), 0);
  axis->setChecked(false);
  EXPECT_EQ(f.List().Cell(16, 2), "False");
  EXPECT_EQ(f.List().Cell(16, 1), "True");
  EXPECT_NE(f.window.Renderer.PictureBitmap.pixel(f.window.Renderer.OX, f.window.Renderer.FB),
            frameCorner);
  // While the model is updating, the box changes on screen but its handler must not write the list
  // cell.
  f.window.Model.Updating = true;
  axis->setChecked(true);
  EXPECT_EQ(f.List().Cell(16, 2), "False");
  f.window.Model.Updating = false;
  // "Rectangle" arms the fill; a new picture disarms it.
  f.Click("BitBtn23");
  EXPECT_TRUE(f.window.Model.RectangleFillArmed);
  ResetPicture(f.window.Model);
  EXPECT_FALSE(f.window.Model.RectangleFillArmed);
  // "A-Copy": the whole picture to the clipboard.
  MemoryClipboard clipboard;
  // The clipboard is a local object registered by address, so it has to be unregistered before the
  // test ends.
  SetClipboard(&clipboard);
  f.Click("BitBtn12");
  const QImage& shown = f.window.Renderer.PictureBitmap;
  const ClipboardPicture copied = clipboard.Picture();
  ASSERT_EQ(copied.width, shown.width());
  ASSERT_EQ(copied.height, shown.height());
  const auto at = [&](int x, int y) {
    // Pixels are packed as three bytes in red, green, blue order, with no padding between rows.
    const std::size_t i = (static_cast<std::size_t>(y) * copied.width + x) * 3;
    return qRgb(copied.rgb[i], copied.rgb[i + 1], copied.rgb[i + 2]);
  };
  for (const QPoint p : {QPoint(0, 0), QPoint(shown.width() / 2, shown.height() / 2),
                         QPoint(f.window.Renderer.OX, f.window.Renderer.FB)})
    EXPECT_EQ(at(p.x(), p.y()), shown.pixel(p));
  SetClipboard(nullptr);
}

TEST(TNPresKeys, FileTypeChangeSwapsTheExtension) {
  const char* filter = "Bitmaps (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg";
  struct Case {
    const char* filter;
    int index;
    const char* name;
    std::optional<std::string> renamed;
  };
  // The index counts from 1. The text after the last dot of the file name is replaced, the folder
  // is dropped and a dot in the folder name does not count. An extension is cut to three letters,
  // so "*.jpeg" gives "scan.jpe"; a pattern without one gives no new name.
  const Case cases[] = {
      {filter, 2, "scan.final.bmp", "scan.jpg"},
      {filter, 1, "Picture.jpg", "Picture.bmp"},
      {filter, 2, "/home/user/pictures.old/scan", "scan.jpg"},
      {filter, 2, "", ".jpg"},
      {"Everything|*", 1, "scan.bmp", std::nullopt},
      {"Pictures|*.jpeg", 1, "scan.bmp", "scan.jpe"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TNPres::SavePictureDialog1TypeChange(c.filter, c.index, c.name), c.renamed)
        << c.filter << " " << c.index << " " << c.name;
}

}  // namespace
}  // namespace zx
