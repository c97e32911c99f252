/*
 * Checks that the presentation file is read into a PictureModel and written back line for line,
 * and that faulty files are refused with a message. Each file test builds a Composer, which
 * empties a work folder and resets the model, then stores edited fixture lines there, reads them
 * and compares fields, tables, images and message boxes. The edits address lines by 0-based index,
 * so a change in one table's length moves the indexes of all that follow. Further tests cover the
 * text grid itself, the reset defaults, write failures and the separate file of axis defaults.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "datafiles/TextHelpers.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedMessages.h"
#include "presentation/PictureModel.h"

namespace zx {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Where the tables of the wave-export fixture begin (0-based line indexes).
constexpr std::size_t kPictures = 43, kPoints = 45, kLineTable = 47, kFunctions = 181,
                      kShapes = 183, kTexts = 185;
// Written back, the point table has one row more (its point count + 2 rows).
constexpr std::size_t kAddedPointRow = 7;

// Binary mode keeps the bytes as they are on disk, and a file that cannot be opened comes back as
// an empty string, so a missing file shows up later as a wrong line count.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Lines ReadLines(const std::string& path) { return SplitTextLines(ReadText(path)); }

// Ends every line, the last one too, with CR LF. Binary mode matters here: in text mode Windows
// would expand the line feed again and write CR CR LF.
void WriteLines(const std::string& path, const Lines& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& l : lines) out << l << "\r\n";
}

Lines Fixture(const char* name) { return ReadLines(std::string(ZX_TEST_DATA) + "/" + name); }

// A model on a fresh work folder of its own, reset as the composer's activation does.
struct Composer {
  ScriptedMessages boxes;
  PictureModel model;
  int axisMarksDrawn = 0;

  explicit Composer(const std::string& name) {
    // The trailing slash is required, since file names are appended to WorkFolder without a
    // separator.
    model.WorkFolder = std::string(ZX_TEST_TMP) + "/" + name + "/";
    // Removing the folder first drops files of an earlier run, and of the previous round where one
    // name is used repeatedly, as in the edge case loop.
    fs::remove_all(model.WorkFolder);
    fs::create_directories(model.WorkFolder);
    // The callback holds the address of this Composer, so an instance must stay where it was
    // built; a copy would go on counting in the first one.
    model.DrawAxisMarks = [this] { ++axisMarksDrawn; };
    ResetPicture(model);
  }
  std::string File() const { return model.WorkFolder + kPresentationFileName; }
  bool Read(const Lines& lines, std::uint8_t fromJpeg = 0) {
    WriteLines(File(), lines);
    return ReadPresentationFile(model, fromJpeg);
  }
  // Overwrites the file that Read stored, so the result shows only what the writer put out. A
  // failed write is noted with EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  Lines WriteBack() {
    EXPECT_TRUE(WritePresentationFile(model, 0));
    return ReadLines(File());
  }
  // A failed ASSERT leaves just this helper, not the calling test, which then goes on without the
  // picture file.
  void SavePicture(int n, const Image24& image, bool jpeg = false) {
    std::string message;
    const std::string path = model.WorkFolder + PictureFileName(n, jpeg);
    ASSERT_TRUE(jpeg ? SaveJpegFile(path, image, message) : SaveBmpFile(path, image, message));
  }
};

// Row 5 lies beyond the two rows of the grid, and the cells are set out of column order. Replacing
// them with shorter and longer texts shows that a change of length in one cell leaves its
// neighbours intact.
TEST(TextGridTest, CellsAnywhereKeptOutsideTheCounts) {
  TextGrid g(3, 2);
  g.SetCell(2, 5, "far");
  g.SetCell(0, 5, "a");
  g.SetCell(1, 5, "middle");
  g.SetCell(1, 5, "m");  // shorter, in the middle
  g.SetCell(0, 5, "longer first");
  EXPECT_EQ(g.Cell(0, 5), "longer first");
  EXPECT_EQ(g.Cell(1, 5), "m");
  EXPECT_EQ(g.Cell(2, 5), "far");
  // Source and target share row 5, so the text is taken from the very row that the call changes.
  g.SetCell(2, 5, g.Cell(0, 5));  // from the same row
  EXPECT_EQ(g.Cell(2, 5), "longer first");
  // Lowering the count does not discard cells: row 5 stays readable until ClearCells, which in
  // turn leaves the count at 1.
  g.SetRowCount(1);
  EXPECT_EQ(g.Cell(1, 5), "m");
  // A cell that was never set, or has a negative index, reads as empty text instead of failing.
  EXPECT_EQ(g.Cell(9, 9), "");
  EXPECT_EQ(g.Cell(-1, 0), "");
  g.SetCell(1, 5, "");
  EXPECT_EQ(g.Cell(1, 5), "");
  EXPECT_EQ(g.Cell(2, 5), "longer first");
  g.ClearCells();
  EXPECT_EQ(g.Cell(0, 5), "");
  EXPECT_EQ(g.RowCount(), 1);
}

// The sizes are asserted first, so the loop cannot index past the end of the shorter list.
// Failures report the line from 1 up, while the constants above count from 0.
void ExpectLinesEqual(const Lines& got, const Lines& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
}

// Reads a file with one picture and no points, then builds the expected output by applying to the
// input just those changes that the writer makes.
TEST(PresentationFileTest, ViewerHandOffReadsAndWritesBack) {
  Composer c("viewer");
  c.SavePicture(1, Image24(30, 20, {10, 200, 30}));
  const Lines original = Fixture("viewer_handoff.prs");
  ASSERT_TRUE(c.Read(original)) << ::testing::PrintToString(c.boxes.texts());
  const PictureModel& m = c.model;
  EXPECT_TRUE(c.boxes.boxes().empty());
  EXPECT_EQ(c.axisMarksDrawn, 1);
  EXPECT_EQ(m.PictureCount, 1);
  EXPECT_EQ(m.MaxTextNumber, 1);
  EXPECT_EQ(m.Axis.XMax, 1890);
  EXPECT_EQ(m.Axis.YMax, 1890);
  EXPECT_EQ(m.Axis.FrameRightPercent, 100);
  EXPECT_EQ(m.Axis.FrameColour, 16777215);
  EXPECT_EQ(m.Axis.AxisFontColour, 0);
  EXPECT_EQ(m.Axis.InnerLeftPx, 60);
  EXPECT_EQ(m.Axis.InnerRightPx, 40);
  EXPECT_EQ(m.TextSizePercent, 100);
  EXPECT_TRUE(m.Axis.BoxAxis);
  EXPECT_EQ(m.PointCount, 0);
  // Follows from the point count: 0 points + 2 rows.
  EXPECT_EQ(m.PointTable.RowCount(), 2);
  EXPECT_EQ(m.ShapeTable.Cell(9, 20), "1");
  EXPECT_EQ(m.TextTable.Cell(2, 1), "1680");
  EXPECT_EQ(m.TextTable.Cell(3, 1), "-99.4736842105263");
  EXPECT_EQ(m.TextTable.Cell(4, 1).size(), 179u);
  EXPECT_TRUE(m.BitmapReady);
  EXPECT_FALSE(m.PicturesLoading || m.Updating || m.RedrawBlocked);
  // Images are indexed by picture number, so one picture needs two entries.
  ASSERT_EQ(m.ImageList3.size(), 2u);
  // The saved picture is 30 pixels wide, so this width shows that the image was scaled to the
  // screen side on loading.
  EXPECT_EQ(m.ImageList3[1].image.Width(), m.ScreenSide);
  EXPECT_TRUE(m.ImageList3[1].transparent);
  EXPECT_EQ(m.ImageList3[1].transparentColour, 0);
  EXPECT_EQ(m.Controls.SpinEdit17, 1);
  EXPECT_FALSE(m.Controls.CheckBox12);
  EXPECT_EQ(m.Image1, m.ImageList1[1].image);

  // Written back: the title is the file's path, line 17 carries the axis font colour, the
  // reserved lines get their values, the point table is cut to its points + 2 rows and empty
  // border cells of the shapes read as "1".
  Lines want = original;
  want[0] = c.File();
  want[16] = "16777215#0";
  want[40] = "100";
  want[41] = want[42] = "False";
  // The picture table takes two count lines and one row of 17 cells, which puts the column count
  // of the point table at index 43 + 2 + 17 = 62.
  const std::size_t points = kPictures + 2 + 17;
  want[points + 1] = "2";
  // The first point row covers indexes 64 to 70 and stays; the second, 71 to 77, goes. Everything
  // after it moves up by 7.
  want.erase(want.begin() + static_cast<long>(points + 2 + 7),
             want.begin() + static_cast<long>(points + 2 + 14));
  // Counted after the erase: 62 + 2 count lines + 7 cells of the remaining point row + 38 lines of
  // the line table + 2 of the function table = 111.
  const std::size_t shapes = points + 2 + 7 + 38 + 2;
  // Confirms that the sum landed on the column count of the shape table before the loop below
  // writes relative to it.
  ASSERT_EQ(want[shapes], "11");
  // Each of the 20 shape rows has 11 cells, and cells 9 and 10 are the border ones.
  for (std::size_t r = 0; r < 20; ++r) want[shapes + 2 + r * 11 + 9] = want[shapes + 2 + r * 11 + 10] = "1";
  ExpectLinesEqual(c.WriteBack(), want);
  EXPECT_TRUE(c.model.PictureExists);
  EXPECT_TRUE(fs::exists(c.model.WorkFolder + "IntPresent1.bmp"));
}

// Reads a file of curves without pictures, whose tables begin at the constants above, and checks
// values that the reader derives as well as those it copies.
TEST(PresentationFileTest, WaveExportReadsAndWritesBack) {
  Composer c("wave");
  const Lines original = Fixture("wave_export.prs");
  ASSERT_TRUE(c.Read(original)) << ::testing::PrintToString(c.boxes.texts());
  const PictureModel& m = c.model;
  EXPECT_EQ(m.Axis.XMin, 350);
  EXPECT_EQ(m.Axis.YMin, -0.2);
  EXPECT_EQ(m.Axis.XMarkCount, 8);
  EXPECT_FALSE(m.Axis.MarksInOut);
  EXPECT_TRUE(m.Axis.LeastMark);
  EXPECT_EQ(m.Axis.YDigits, -1);
  // A negative digit count appears one lower in its spin edit: -1 gives -2 here, and -2 gives -3
  // in the default axis test.
  EXPECT_EQ(m.Controls.SpinEdit6, -2);
  EXPECT_EQ(m.Controls.Edit6, "1.4");
  EXPECT_EQ(m.MaxLineNumber, 3);
  // The spin edit may go one past the highest line number, 3 + 1.
  EXPECT_EQ(m.Controls.SpinEdit9Max, 4);
  EXPECT_FALSE(m.Axis.XAxisReversed);
  EXPECT_EQ(m.LineTable.RowCount(), 12);
  EXPECT_EQ(m.LineTable.Cell(3, 7), "");  // the missing value of curve 2
  EXPECT_EQ(m.LineTable.Cell(0, 9), "Base Line");
  // The list has the full width in memory even though the file holds no picture rows, so the
  // expected output below has 17 as its column count.
  EXPECT_EQ(m.PictureList.ColCount(), kPictureListColumns);
  EXPECT_EQ(m.TextTable.Cell(1, 2), "2");
  EXPECT_TRUE(m.BitmapReady);

  Lines want = original;
  want[0] = c.File();
  want[2] = "3";
  want[16] = "0#0";
  want[40] = "100";
  want[41] = want[42] = "False";
  want[kPictures] = "17";
  // This must reach the count line at index 46, which lies ahead of the insertion point and so is
  // not moved by the inserts below.
  want[kPoints + 1] = "2";
  // Its one row keeps the row number the reset put in cell 0.
  want.insert(want.begin() + static_cast<long>(kPoints + 2), 6, "");
  // Goes in at the same index as the six empty cells and so ends up before them, giving one row of
  // 7 cells that starts with "1". These are the 7 lines of kAddedPointRow, by which later tables
  // move.
  want.insert(want.begin() + static_cast<long>(kPoints + 2), "1");
  ExpectLinesEqual(c.WriteBack(), want);
}

// One row of the edge case table. The state set by `before` is applied after the reset, `edit`
// changes a fresh copy of the fixture, and `check` looks at the outcome of the read.
struct EdgeCase {
  const char* what;
  std::function<void(PictureModel&)> before;  // state before the read
  std::function<void(Lines&)> edit;           // of the wave-export file
  // The expected result of the read. Where it is true, the loop also demands that no message box
  // came up.
  bool ok;
  // Gets the Composer as well, so that a case can write the model back and look at the lines.
  std::function<void(const PictureModel&, const ScriptedMessages&, Composer&)> check;
};

// Swaps `count` lines for `with`, which may be longer or shorter, so the indexes of later tables
// hold only up to the replaced range. The caller must keep at + count within the list.
void ReplaceFrom(Lines& l, std::size_t at, std::size_t count, const Lines& with) {
  l.erase(l.begin() + static_cast<long>(at), l.begin() + static_cast<long>(at + count));
  l.insert(l.begin() + static_cast<long>(at), with.begin(), with.end());
}


// Every case starts from the wave-export fixture. The edits use its original indexes, while lines
// written back behind the point table sit kAddedPointRow further down.
std::vector<EdgeCase> EdgeCases() {
  auto none = [](PictureModel&) {};
  return {
      {"reserved lines keep the state",
       [](PictureModel& m) {
         m.Axis.AxisFontName = "Courier";
         m.Axis.AxisFontStyle = 1;
         m.TextSizePercent = m.Controls.TrackBar1 = 300;
         m.Axis.BoxAxis = m.Controls.CheckBox8 = false;
         m.Controls.CheckBox5 = true;
       },
       [](Lines& l) { l[38] = l[39] = "Rezerva"; }, true,
       [](const PictureModel& m, const ScriptedMessages&, Composer&) {
         EXPECT_EQ(m.Axis.AxisFontName, "Courier");
         EXPECT_EQ(m.Axis.AxisFontStyle, 1);
         EXPECT_EQ(m.TextSizePercent, 300);
         EXPECT_FALSE(m.Axis.BoxAxis);
         EXPECT_TRUE(m.Controls.CheckBox5);
         // The case switches on CheckBox5 alone, yet the flag in the axis must be true after the
         // read too.
         EXPECT_TRUE(m.Axis.XExponent);
       }},
      {"frame colour alone", [](PictureModel& m) { m.Axis.AxisFontColour = 123; },
       [](Lines& l) { l[16] = "0"; }, true,
       [](const PictureModel& m, const ScriptedMessages&, Composer&) {
         EXPECT_EQ(m.Axis.FrameColour, 0);
         // Without a '#' the line carries no font colour, so the value from before the read
         // survives.
         EXPECT_EQ(m.Axis.AxisFontColour, 123);
       }},
      {"frame and font colour", none, [](Lines& l) { l[16] = "255#65535"; }, true,
       [](const PictureModel& m, const ScriptedMessages&, Composer&) {
         EXPECT_EQ(m.Axis.FrameColour, 255);
         EXPECT_EQ(m.Axis.AxisFontColour, 65535);
       }},
      {"negative mark counts", none, [](Lines& l) { l[29] = l[30] = "-7"; }, true,
       [](const PictureModel& m, const ScriptedMessages&, Composer& c) {
         // The sign of a mark count is a flag of its own. For x, -7 means 7 marks with MarksInOut
         // on; for y it means 7 marks with LeastMark off, the reverse sense.
         EXPECT_EQ(m.Axis.XMarkCount, 7);
         EXPECT_TRUE(m.Axis.MarksInOut && m.Controls.CheckBox9);
         EXPECT_EQ(m.Axis.YMarkCount, 7);
         EXPECT_FALSE(m.Axis.LeastMark || m.Controls.CheckBox10);
         // Writing must put the signs back, otherwise both flags would be lost on the next read.
         const Lines back = c.WriteBack();
         EXPECT_EQ(back[29], "-7");
         EXPECT_EQ(back[30], "-7");
       }},
      {"negative text scale", none, [](Lines& l) { l[40] = "-250"; }, true,
       [](const PictureModel& m, const ScriptedMessages&, Composer&) {
         EXPECT_EQ(m.TextSizePercent, 250);
         EXPECT_EQ(m.Controls.TrackBar1, 250);
         // A scale of -250 is read as 250 percent with the box axis off, so the sign again carries
         // a flag.
         EXPECT_FALSE(m.Axis.BoxAxis || m.Controls.CheckBox8);
         EXPECT_TRUE(m.Controls.CheckBox10Visible);
       }},
      {"exponent lines", [](PictureModel& m) { m.Controls.CheckBox6 = true; },
       [](Lines& l) { l[41] = "True"; l[42] = "yes"; }, true,
       [](const PictureModel& m, const ScriptedMessages&, Composer&) {
         // "True" switches CheckBox5 on, while "yes" is not taken as a switch-off and leaves
         // CheckBox6 as it was set before the read.
         EXPECT_TRUE(m.Controls.CheckBox5 && m.Controls.CheckBox6);
       }},
      {"integer words skip blanks and stop at text", none,
       [](Lines& l) {
         // Blanks in front are skipped and the digits end at the first letter, giving 15. The "x"
         // has no digits at all and gives 0, without a message.
         l[8] = "  15abc";
         l[9] = "x";
         // Pushes the "x" and all later lines down by one. Since the reader passes over the blank
         // line, the remaining fields still meet their own values.
         l.insert(l.begin() + 9, "");  // passed over by the word of line 10
       },
       true,
       [](const PictureModel& m, const ScriptedMessages&, Composer&) {
         EXPECT_EQ(m.Axis.FrameLeftPercent, 15);
         EXPECT_EQ(m.Axis.FrameRightPercent, 0);
       }},
      {"inter-marks on", none, [](Lines& l) { l[31] = "True"; }, true,
       [](const PictureModel& m, const ScriptedMessages&, Composer&) {
         EXPECT_TRUE(m.Axis.XInterMarkOn && m.Controls.CheckBox1 && m.Controls.SpinEdit3Visible);
         EXPECT_FALSE(m.Axis.YInterMarkOn || m.Controls.SpinEdit4Visible);
       }},
      {"reversed x axis", none, [](Lines& l) { l[kLineTable] = "-12"; }, true,
       [](const PictureModel& m, const ScriptedMessages&, Composer& c) {
         // The direction of the x axis is stored as the sign of the line table's column count, so
         // -12 stands for 12 columns and a reversed axis.
         EXPECT_TRUE(m.Axis.XAxisReversed);
         EXPECT_EQ(m.LineTable.ColCount(), 12);
         EXPECT_EQ(c.WriteBack()[kLineTable + kAddedPointRow], "-12");
       }},
      {"negative shape style", none,
       [](Lines& l) {
         // Two rows of 11 cells, since the row count of 3 includes the title row that is not in
         // the file. Cell 5 holds "2" in the first row and "-3" in the second.
         Lines shape = {"11", "3", "S", "1", "1", "1", "3", "2", "0", "0", "0", "", "",
                        "", "1", "", "", "", "-3", "1", "1", "0", "2", "2"};
         ReplaceFrom(l, kShapes, 2, shape);
       },
       true,
       [](const PictureModel& m, const ScriptedMessages&, Composer& c) {
         // One negative style in either row is enough to clear the mark; the cell itself keeps the
         // plain number 3.
         EXPECT_FALSE(m.ShapeStyleMark);
         EXPECT_EQ(m.ShapeTable.Cell(5, 2), "3");
         EXPECT_EQ(m.ShapeTable.Cell(9, 1), "1");
         EXPECT_EQ(m.ShapeTable.Cell(10, 1), "1");
         const Lines back = c.WriteBack();
         // On writing, the minus moves to the first shape row: 2 goes out as -2 and the second row
         // as plain 3.
         EXPECT_EQ(back[kShapes + kAddedPointRow + 2 + 5], "-2");
         EXPECT_EQ(back[kShapes + kAddedPointRow + 2 + 11 + 5], "3");
         // The minus belongs to the file alone; writing must not leave it in the table in memory.
         EXPECT_EQ(c.model.ShapeTable.Cell(5, 1), "2");
       }},
      {"shape table of 9 columns", none,
       [](Lines& l) { ReplaceFrom(l, kShapes, 2, {"9", "2", "1", "1", "1", "1", "3", "1", "0", "0", "0"}); },
       true,
       [](const PictureModel& m, const ScriptedMessages&, Composer&) {
         // The table is widened to 11 columns, and the two border cells that the file lacks are
         // filled with "1".
         EXPECT_EQ(m.ShapeTable.ColCount(), 11);
         EXPECT_EQ(m.ShapeTable.Cell(9, 1), "1");
         EXPECT_EQ(m.ShapeTable.Cell(10, 1), "1");
       }},
      {"text table of 5 columns, RTF over three lines", none,
       [](Lines& l) {
         // Cuts the fixture where its text table begins, so that the lines added next become the
         // end of the file.
         l.resize(kTexts);
         // One row of five cells whose last cell runs over three lines. The reader has to join
         // them into one text without line breaks, and it supplies the two columns that are
         // missing.
         l.insert(l.end(), {"5", "2", "", "1", "3", "4", "{\\rtf1 a", "b", "c}", "#Konec#"});
       },
       true,
       [](const PictureModel& m, const ScriptedMessages&, Composer&) {
         EXPECT_EQ(m.TextTable.ColCount(), 7);
         EXPECT_EQ(m.TextTable.Cell(5, 1), "1");
         EXPECT_EQ(m.TextTable.Cell(4, 1), "{\\rtf1 abc}");
       }},
      {"end markers skipped once", none,
       [](Lines& l) {
         // One marker stands before the first cell and one after the last. Both must be passed
         // over, or the row and then the shape table would be read one line off.
         Lines functions = {"15", "2", "#Konec#", "f", "1", "0.5", "0.25"};
         for (int i = 4; i < 15; ++i) functions.push_back(i == 14 ? "y=x#z=2#" : "");
         functions.push_back("#Konec#");
         ReplaceFrom(l, kFunctions, 2, functions);
       },
       true,
       [](const PictureModel& m, const ScriptedMessages&, Composer&) {
         EXPECT_EQ(m.FunctionLineTable.Cell(0, 1), "f");
         EXPECT_EQ(m.FunctionLineTable.Cell(3, 1), "0.25");
         // Each '#' ends one formula line, so "y=x#z=2#" gives two lines and no empty third.
         EXPECT_EQ(m.Controls.FormulaLines, (Lines{"y=x", "z=2"}));
         EXPECT_EQ(m.ShapeTable.ColCount(), 11);
       }},
      {"point names and counts", none,
       [](Lines& l) {
         // Three rows of 7 cells, of which the second has an empty cell 4. The table keeps all
         // three, giving a row count of 4, but the point count comes to 2.
         ReplaceFrom(l, kPoints, 2, {"7", "4", "Point A", "1", "2", "1", "5", "3", "1",
                                     "B", "1", "2", "1", "", "3", "1",
                                     "C", "1", "2", "1", "5", "3", "1"});
       },
       true,
       [](const PictureModel& m, const ScriptedMessages&, Composer&) {
         // The blank inside the name is removed by the read.
         EXPECT_EQ(m.PointTable.Cell(0, 1), "PointA");
         EXPECT_EQ(m.PointCount, 2);
         EXPECT_EQ(m.PointTable.RowCount(), 4);
         // One above the point count, 2 + 1.
         EXPECT_EQ(m.Controls.SpinEdit19Max, 3);
       }},
      // Files the rest cannot back stop the reader with a message and keep what was read.
      {"negative row count", none, [](Lines& l) { l[kPoints + 1] = "-5"; }, false,
       [](const PictureModel& m, const ScriptedMessages& b, Composer&) {
         ASSERT_EQ(b.boxes().size(), 1u);
         EXPECT_NE(b.boxes()[0].text.find("point table"), std::string::npos);
         // The header came before the bad count, so its values stay in the model, as does the
         // column count just read.
         EXPECT_EQ(m.Axis.XMax, 750);
         EXPECT_EQ(m.PointTable.ColCount(), 7);
       }},
      {"more rows than lines", none, [](Lines& l) { l[kLineTable + 1] = "2000000000"; }, false,
       [](const PictureModel& m, const ScriptedMessages& b, Composer&) {
         ASSERT_EQ(b.boxes().size(), 1u);
         EXPECT_NE(b.boxes()[0].text.find("line table"), std::string::npos);
         // Still the 10 rows of the reset: a count of 2000000000 is refused before the table is
         // resized to it.
         EXPECT_EQ(m.LineTable.RowCount(), 10);
       }},
      {"text rows the file cannot hold", none, [](Lines& l) { l[kTexts + 1] = "100"; }, false,
       [](const PictureModel&, const ScriptedMessages& b, Composer&) {
         EXPECT_EQ(b.boxes().size(), 1u);
       }},
      {"negative column count", none, [](Lines& l) { l[kPictures] = "-7"; }, false,
       [](const PictureModel&, const ScriptedMessages& b, Composer&) {
         EXPECT_EQ(b.boxes().size(), 1u);
       }},
      {"too many pictures", none, [](Lines& l) { l[1] = "101"; }, false,
       [](const PictureModel& m, const ScriptedMessages& b, Composer&) {
         ASSERT_EQ(b.boxes().size(), 1u);
         EXPECT_NE(b.boxes()[0].text.find("101 pictures"), std::string::npos);
         // The refused number is not stored, so the count remains at its reset value.
         EXPECT_EQ(m.PictureCount, 0);
       }},
      {"text that is no number", none, [](Lines& l) { l[kLineTable + 2 + 1] = "one"; }, false,
       [](const PictureModel& m, const ScriptedMessages& b, Composer&) {
         // The text stands in cell 1 of the first line row, and the message quotes it as it was
         // found.
         ASSERT_EQ(b.boxes().size(), 1u);
         EXPECT_EQ(b.boxes()[0].text, "'one' is not a valid integer value");
         EXPECT_EQ(m.Axis.XMin, 350);
       }},
      {"a real that is no number", none, [](Lines& l) { l[6] = "abc"; }, false,
       [](const PictureModel&, const ScriptedMessages& b, Composer&) {
         ASSERT_EQ(b.boxes().size(), 1u);
         EXPECT_EQ(b.boxes()[0].text, "'abc' is not a valid floating point value");
       }},
      {"file cut in the header", none, [](Lines& l) { l.resize(20); }, false,
       [](const PictureModel&, const ScriptedMessages& b, Composer&) {
         EXPECT_EQ(b.boxes().size(), 1u);
       }},
  };
}

// Runs each case in a newly emptied folder and names it in the failure output. An ASSERT that
// fails within a check leaves that check only, so the other cases still run.
TEST(PresentationFileTest, EdgeCasesOfTheReader) {
  for (const auto& e : EdgeCases()) {
    SCOPED_TRACE(e.what);
    Composer c("edge");
    e.before(c.model);
    Lines l = Fixture("wave_export.prs");
    e.edit(l);
    EXPECT_EQ(c.Read(l), e.ok);
    // Demanded for failing reads as well: a flag left on after an early exit would keep the model
    // blocked.
    EXPECT_FALSE(c.model.Updating || c.model.RedrawBlocked || c.model.PicturesLoading);
    if (e.ok) {
      EXPECT_TRUE(c.boxes.boxes().empty());
    }
    e.check(c.model, c.boxes, c);
  }
}

TEST(PresentationFileTest, PicturesLoadFromTheirFiles) {
  // Two pictures of an older 8-column list; the second file is missing.
  Lines l = Fixture("viewer_handoff.prs");
  l[1] = "2";
  // Replaces the 2 count lines and the single 17-cell row of the fixture, 19 lines in all, with
  // two rows of 8 cells.
  ReplaceFrom(l, kPictures, 19,
              {"8", "3", "", "1", "5", "5", "Horni", "4", "4", "Pruhled", "", "2", "9", "9",
               "Dolni", "4", "4", "Nepruhled"});
  {
    Composer c("pictures");
    Image24 wide(20, 10, {255, 0, 0});
    c.SavePicture(1, wide);
    // A missing picture brings up a message and leaves BitmapReady off, but the read as a whole
    // still succeeds.
    ASSERT_TRUE(c.Read(l));
    EXPECT_EQ(c.boxes.texts(), (Lines{"Missing IntPresent2.bmp"}));
    EXPECT_FALSE(c.model.BitmapReady);
    // The 8-column rows are widened to 17 columns, with defaults such as the colour in cell 15 put
    // in for the new ones.
    EXPECT_EQ(c.model.PictureList.ColCount(), 17);
    EXPECT_EQ(c.model.PictureList.Cell(15, 1), "16777215");
    EXPECT_EQ(c.model.PictureList.Cell(16, 1), "True");
    EXPECT_TRUE(c.model.Controls.CheckBox12);
    const Image24& img = c.model.ImageList1[1].image;
    EXPECT_EQ(img.Pixel(0, 0), (Rgb{255, 0, 0}));
    // The picture is twice as wide as high, so scaled to the full width it covers the upper half
    // of the square and white fills the rest.
    EXPECT_EQ(img.Pixel(0, c.model.ScreenSide - 1), (Rgb{255, 255, 255}));  // padded square
    EXPECT_EQ(c.model.ImageList1[1].transparentColour, 16777215);
    // The slot of the missing picture exists, which keeps images and picture numbers aligned, but
    // it holds no pixels.
    EXPECT_TRUE(c.model.ImageList3[2].image.Empty());
    // The missing picture is not written; the loaded one is.
    EXPECT_TRUE(WritePresentationFile(c.model, 1));
    EXPECT_TRUE(fs::exists(c.model.WorkFolder + "IntPresent1.jpg"));
    EXPECT_FALSE(fs::exists(c.model.WorkFolder + "IntPresent2.bmp"));
  }
  {
    // Both present, from the JPEG copies: every loaded row gets the newer columns.
    Composer c("pictures-jpeg");
    c.SavePicture(1, Image24(8, 8, {0, 0, 255}), true);
    c.SavePicture(2, Image24(8, 8, {0, 255, 0}), true);
    ASSERT_TRUE(c.Read(l, 1));
    EXPECT_TRUE(c.boxes.boxes().empty());
    EXPECT_TRUE(c.model.BitmapReady);
    EXPECT_EQ(c.model.PictureList.Cell(13, 2), "128");
    // JPEG does not keep colours exactly, so the green part is only required to be high.
    EXPECT_EQ(c.model.ImageList3[2].image.Pixel(3, 3).g > 200, true);
  }
  {
    Composer c("undecodable");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // read. The file is present and starts like a bitmap, which makes the decoding fail rather
    // than the search for the file.
    std::ofstream(c.model.WorkFolder + "IntPresent1.bmp") << "BM not really";
    l[1] = "1";
    ASSERT_TRUE(c.Read(l));
    EXPECT_EQ(c.boxes.boxes().size(), 1u);
    EXPECT_FALSE(c.model.BitmapReady);
  }
  {
    Composer c("no-pictures");
    ASSERT_TRUE(c.Read(Fixture("wave_export.prs")));
    // With no picture to wait for, the bitmap counts as ready as soon as the read is done.
    EXPECT_TRUE(c.model.BitmapReady);
    EXPECT_FALSE(c.model.PicturesLoading);
  }
}

// Puts in values that a reset must replace, then resets once more, since the Composer already did
// so when it was built.
TEST(PresentationFileTest, ResetPictureSetsTheDefaults) {
  Composer c("reset");
  Clipboard().SetText("old");
  c.model.Axis.XMax = 5;
  // Row 70 lies outside the 50 rows of the text table, so this shows that the reset clears stored
  // cells and not just those within the count.
  c.model.TextTable.SetCell(4, 70, "kept?");
  ASSERT_TRUE(ResetPicture(c.model));
  const PictureModel& m = c.model;
  EXPECT_EQ(Clipboard().Text(), "\x01\x02\x03");
  EXPECT_EQ(m.Axis.XMax, 10);
  EXPECT_EQ(m.TextTable.Cell(4, 70), "");
  EXPECT_EQ(m.PictureList.RowCount(), 3);
  EXPECT_EQ(m.TextTable.RowCount(), 50);
  EXPECT_EQ(m.PointTable.RowCount(), 10);
  EXPECT_EQ(m.LineTable.RowCount(), 10);
  EXPECT_EQ(m.FunctionLineTable.RowCount(), 100001);
  EXPECT_EQ(m.ShapeTable.RowCount(), 10);
  EXPECT_EQ(m.PictureList.Cell(7, 2), "Nepruhled");
  EXPECT_EQ(m.PictureList.Cell(16, 2), "True");
  EXPECT_EQ(m.TextTable.Cell(5, 49), "1");
  EXPECT_EQ(m.PointTable.Cell(0, 0), "                   Name");
  EXPECT_EQ(m.LineTable.Cell(9, 1), "8");
  EXPECT_EQ(m.FunctionLineTable.Cell(13, 0), "     yEnd");
  EXPECT_EQ(m.FunctionLineTable.Cell(12, 1), "0");
  EXPECT_EQ(m.FunctionLineTable.Cell(13, 1), "10");
  EXPECT_EQ(m.ShapeTable.Cell(4, 1), "3");
  EXPECT_EQ(m.ImageList1.size(), 2u);
  EXPECT_EQ(m.Controls.Edit2, "10");
  EXPECT_EQ(m.Controls.SpinEdit5, 2);
  EXPECT_TRUE(m.Controls.SpinEdit13Enabled);
  EXPECT_FALSE(m.Controls.CheckBox10Visible);
  EXPECT_FALSE(m.Updating || m.RedrawBlocked);
}

// Writes a model that never came from a file, resets it and reads it back. The flags that travel
// as the sign of a number are all set against their usual side.
TEST(PresentationFileTest, FreshPictureRoundTrip) {
  Composer c("fresh");
  PictureModel& m = c.model;
  m.Axis.XMin = 0.1;
  m.Axis.XMax = 1.0 / 3;
  m.Axis.YMax = 2.5e-7;
  m.Axis.XAxisReversed = true;
  m.Axis.MarksInOut = true;
  m.Axis.LeastMark = false;
  m.Axis.BoxAxis = false;
  m.Controls.TrackBar1 = m.TextSizePercent = 250;
  m.Axis.YInterMarkOn = true;
  m.Axis.AxisFontName = "Courier New";
  m.ShapeStyleMark = false;
  m.PointTable.SetCell(0, 1, "Point A");
  // Fills the rest of the row so that the read counts it as a point.
  for (int col = 1; col <= 6; ++col) m.PointTable.SetCell(col, 1, "1");
  m.TextTable.SetCell(4, 1, "{\\rtf1\r\nx\\par\r\n}");
  ASSERT_TRUE(WritePresentationFile(m, 0));
  const Lines written = ReadLines(c.File());
  // Each table writes two count lines and its rows without the title row, so 10 rows give 9 in the
  // file. The 100000 function rows of 15 lines dominate the total of 1500753.
  const std::size_t expected = 43 + (2 + 2 * 17) + (2 + 9 * 7) + (2 + 9 * 12) +
                               (2 + 100000 * 15) + (2 + 9 * 11) + (2 + 49 * 8) + 2;
  EXPECT_EQ(written.size(), expected);  // the RTF's two line breaks add two lines

  const PictureModel before = m;
  // Puts the defaults back first, so the values checked below can only have come from the file.
  ResetPicture(m);
  ASSERT_TRUE(ReadPresentationFile(m, 0));
  EXPECT_EQ(m.Axis.XMin, 0.1);
  // One third has no finite decimal form and is compared within a tolerance, while 0.1 and 2.5e-7
  // must come back exactly.
  EXPECT_NEAR(m.Axis.XMax, 1.0 / 3, 1e-15);
  EXPECT_EQ(m.Axis.YMax, 2.5e-7);
  EXPECT_TRUE(m.Axis.XAxisReversed);
  EXPECT_TRUE(m.Axis.MarksInOut);
  EXPECT_FALSE(m.Axis.LeastMark);
  EXPECT_FALSE(m.Axis.BoxAxis);
  EXPECT_EQ(m.TextSizePercent, 250);
  EXPECT_TRUE(m.Axis.YInterMarkOn);
  EXPECT_FALSE(m.Axis.XInterMarkOn);
  EXPECT_EQ(m.Axis.AxisFontName, "Courier New");
  EXPECT_FALSE(m.ShapeStyleMark);
  EXPECT_EQ(m.PointTable.Cell(0, 1), "PointA");
  EXPECT_EQ(m.PointCount, 1);
  // The line breaks inside the RTF are lost on reading, since its lines are joined directly.
  EXPECT_EQ(m.TextTable.Cell(4, 1), "{\\rtf1x\\par}");
  EXPECT_EQ(m.FunctionLineTable.RowCount(), 100001);
  for (int r = 0; r < 10; ++r)
    for (int col = 0; col < 12; ++col) EXPECT_EQ(m.LineTable.Cell(col, r), before.LineTable.Cell(col, r));
  for (int r = 1; r < 10; ++r)
    for (int col = 0; col < 11; ++col) {
      // Empty border cells read as "1".
      const std::string_view was = before.ShapeTable.Cell(col, r);
      EXPECT_EQ(m.ShapeTable.Cell(col, r), col >= 9 && was.empty() ? std::string_view("1") : was)
          << col << "," << r;
    }
}

TEST(PresentationFileTest, WriteFailuresAreReported) {
  Composer c("write-fail");
  // The subfolder is never created, so the presentation file itself cannot be opened for writing.
  c.model.WorkFolder += "missing/";
  EXPECT_FALSE(WritePresentationFile(c.model, 0));
  EXPECT_FALSE(c.model.PictureExists);
  ASSERT_EQ(c.boxes.boxes().size(), 1u);
  EXPECT_NE(c.boxes.boxes()[0].text.find("IntPresent.prs"), std::string::npos);

  Composer d("bitmap-fail");
  d.model.PictureCount = 1;
  d.model.ImageList3[1].image = Image24(4, 4);
  // A folder that bears the picture's name blocks the bitmap, so this time the write fails at the
  // picture instead. Updating must be off again even then.
  fs::create_directories(d.model.WorkFolder + "IntPresent1.bmp");
  EXPECT_FALSE(WritePresentationFile(d.model, 0));
  EXPECT_FALSE(d.model.PictureExists);
  EXPECT_EQ(d.boxes.boxes().size(), 1u);
  EXPECT_FALSE(d.model.Updating);
}

// Saves the axis settings, changes the model and loads them again. Layout and fonts come from the
// file, while axis ranges and mark counts stay those of the current picture.
TEST(PresentationFileTest, DefaultAxisKeepsRangesAndCounts) {
  Composer c("default-axis");
  PictureModel& m = c.model;
  EXPECT_FALSE(LoadDefaultAxis(m));  // no file yet
  EXPECT_EQ(c.boxes.boxes().size(), 1u);
  m.Axis.FrameLeftPercent = 20;
  m.Axis.AxisFontName = "Times";
  m.Axis.XInterMarkOn = true;
  m.Axis.XDigits = -2;
  ASSERT_TRUE(SaveDefaultAxis(m));
  // As many lines as stand before the picture table of a presentation, so the tables are left out.
  EXPECT_EQ(ReadLines(m.WorkFolder + kDefaultAxisFileName).size(), 43u);
  ResetPicture(m);
  // Both values differ from those in the saved file, which shows that loading passes over them.
  m.Axis.XMax = 77;
  m.Controls.SpinEdit1 = 9;
  int redraws = 0;
  m.RedrawPicture = [&] { ++redraws; };
  ASSERT_TRUE(LoadDefaultAxis(m));
  EXPECT_EQ(m.Axis.XMax, 77);
  EXPECT_EQ(m.Axis.FrameLeftPercent, 20);
  EXPECT_EQ(m.Controls.Edit3, "20");
  EXPECT_EQ(m.Axis.AxisFontName, "Times");
  EXPECT_TRUE(m.Axis.XInterMarkOn && m.Controls.CheckBox1);
  EXPECT_EQ(m.Controls.SpinEdit5, -3);
  EXPECT_EQ(m.Controls.SpinEdit1, 9);
  // The picture is redrawn once for the whole load, not once for each control that changes.
  EXPECT_EQ(redraws, 1);
}

}  // namespace
}  // namespace zx
