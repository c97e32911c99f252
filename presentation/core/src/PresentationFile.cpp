/*
 * Writes a presentation's settings and tables to a text file with its pictures beside it, reads
 * them back, and resets the model to an empty presentation. The lines carry no names, so their
 * order alone gives them meaning, and the writers and readers must be changed together. A full
 * read takes the header first, then the six tables, then the image files that the picture list
 * describes. Counts are checked before tables are sized, and a failed check travels as an
 * exception to ReadPresentationText, which reports it. Reading and resetting hold Updating and
 * RedrawBlocked while the model is half filled.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "datafiles/TextHelpers.h"
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "presentation/FormulaCurves.h"
#include "presentation/NumberForms.h"
#include "presentation/PictureModel.h"

namespace zx {

namespace {

constexpr std::string_view kEndOfText = "#Konec#";
constexpr std::string_view kReserved = "Rezerva";

// A file that cannot hold what its counts announce; ends the reader with its message.
class DamagedFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The lines of the file, read one after the other; past the end every line is empty.
class FileLines {
 public:
  explicit FileLines(std::string text) : text_(std::move(text)) {}

  bool AtEnd() const { return pos_ >= text_.size(); }

  // Accepts CR LF, a lone LF and a lone CR as the end of a line. The view points into text_, so it
  // lasts as long as this object does.
  std::string_view Next() {
    if (AtEnd()) return {};
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    const std::string_view line = std::string_view(text_).substr(pos_, end - pos_);
    pos_ = end;
    // The increment inside the condition steps over the first end character; after a CR a directly
    // following LF belongs to the same line end.
    if (pos_ < text_.size() && text_[pos_++] == '\r' && pos_ < text_.size() &&
        text_[pos_] == '\n')
      ++pos_;
    return line;
  }

  // The next word (blanks and line ends before it passed over) as an integer from its leading
  // sign and digits, 0 when it begins otherwise; the rest of its line is skipped.
  int IntWord() {
    // Unlike IntLine, this passes over empty lines, so an empty line before a number does not
    // shift the values that follow.
    while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' ||
                        text_[pos_] == '\n'))
      ++pos_;
    const std::string_view line = Next();
    std::size_t i = 0;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    long long v = 0;
    // Held at 2^31 while reading, so a long run of digits cannot overflow: "99999999999" ends as
    // 2147483647 and the same with a minus sign as -2147483648.
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
      v = std::min<long long>(v * 10 + (line[i] - '0'), 1ll << 31);
    if (negative) v = -v;
    return static_cast<int>(std::clamp<long long>(v, -(1ll << 31), (1ll << 31) - 1));
  }

  int IntLine() { return TextToInt(Next()); }
  double FloatLine() { return TextToFloat(Next()); }

  // Lines from here to the end.
  long long Remaining() const {
    long long n = 0;
    // A CR followed by LF is counted once, at its LF. A last line without an end is added
    // afterwards.
    for (std::size_t i = pos_; i < text_.size(); ++i) {
      if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 == text_.size() || text_[i + 1] != '\n')))
        ++n;
    }
    if (!AtEnd() && text_.back() != '\n' && text_.back() != '\r') ++n;
    return n;
  }

 private:
  // Views handed out by Next refer to this string, so it must not change while they are in use.
  std::string text_;
  std::size_t pos_ = 0;
};

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closed before the result is taken, because the last buffered bytes may fail only then.
  if (out) out.close();
  return static_cast<bool>(out);
}

// The table's counts, refused when the rest of the file cannot hold the rows they announce;
// each row takes at least `linesPerRow` lines.
void CheckCounts(const FileLines& lines, std::string_view table, long long cols, long long rows,
                 long long linesPerRow) {
  // Row 0 holds headings and is not in the file, so 100 rows of 5 columns need 495 lines. Runs
  // before the grids are resized, so a damaged count cannot ask for a huge table.
  std::string problem;
  // The widest table has 17 columns; a count far beyond would have the writer and the grids
  // walk millions of empty cells of a table without rows.
  constexpr long long kMaxColumns = 1000;
  if (cols < 0 || cols > kMaxColumns) problem = "column count " + std::to_string(cols);
  else if (rows < 0) problem = "row count " + std::to_string(rows);
  else if (rows > 1 && (rows - 1) * std::max(linesPerRow, 1ll) > lines.Remaining())
    problem = "row count " + std::to_string(rows) + " needs more lines than the file holds";
  if (!problem.empty())
    throw DamagedFile(std::string(kPresentationFileName) + " is damaged: the " +
                      std::string(table) + " has " + problem);
}

void AddLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}
void AddLine(std::string& out, long long v) { AddLine(out, std::to_string(v)); }
std::string_view BoolText(bool v) { return v ? "True" : "False"; }

// Writes exactly 43 lines in the order ReadHeader takes them. ViewerPresentationText counts on
// that number as well.
void AddHeader(std::string& out, const PictureModel& m, const std::string& title) {
  const AxisFrameSettings& a = m.Axis;
  const ComposerControls& c = m.Controls;
  AddLine(out, title);
  for (int v : {m.PictureCount, m.MaxLineNumber, m.MaxFunctionLineNumber, m.MaxShapeNumber,
                m.MaxTextNumber})
    AddLine(out, v);
  AddLine(out, FormatNumber15(a.XMin));
  AddLine(out, FormatNumber15(a.XMax));
  AddLine(out, a.FrameLeftPercent);
  AddLine(out, a.FrameRightPercent);
  AddLine(out, FormatNumber15(a.YMin));
  AddLine(out, FormatNumber15(a.YMax));
  AddLine(out, a.FrameTopPercent);
  AddLine(out, a.FrameBottomPercent);
  AddLine(out, a.BackgroundColour);
  AddLine(out, a.InsideColour);
  // Two colours share one line, parted by '#'. ReadHeader also takes a single number and then
  // leaves the font colour alone.
  AddLine(out, std::to_string(a.FrameColour) + "#" + std::to_string(a.AxisFontColour));
  for (int v : {a.KeptValue1, a.KeptValue2, a.PenWidth, a.FrameLeftPx, a.FrameRightPx,
                a.FrameTopPx, a.FrameBottomPx, a.DefaultBrushColour, a.InnerLeftPx,
                a.InnerRightPx, a.InnerTopPx, a.InnerBottomPx})
    AddLine(out, v);
  // The sign of a mark count carries a flag: 5 marks with MarksInOut are written as -5. For the y
  // axis it is the other way round, as minus means that LeastMark is off.
  AddLine(out, a.MarksInOut ? -a.XMarkCount : a.XMarkCount);
  AddLine(out, a.LeastMark ? a.YMarkCount : -a.YMarkCount);
  AddLine(out, BoolText(a.XInterMarkOn));
  AddLine(out, BoolText(a.YInterMarkOn));
  for (int v : {a.XInterMarkCount, a.YInterMarkCount, a.XDigits, a.YDigits, a.AxisFontSize,
                a.AxisFontStyle})
    AddLine(out, v);
  AddLine(out, a.AxisFontName);
  // The size percentage carries BoxAxis in its sign, minus meaning off.
  AddLine(out, a.BoxAxis ? c.TrackBar1 : -c.TrackBar1);
  AddLine(out, BoolText(c.CheckBox5));
  AddLine(out, BoolText(c.CheckBox6));
}

// Rows 1 .. row count - 1, one line a cell; `cell` may change what is written.
template <typename F>
void AddTable(std::string& out, const TextGrid& t, int colCountLine, F cell) {
  // The count line is passed in apart from the grid because the line table puts a flag into its
  // sign.
  AddLine(out, colCountLine);
  AddLine(out, t.RowCount());
  for (int r = 1; r < t.RowCount(); ++r)
    for (int c = 0; c < t.ColCount(); ++c) AddLine(out, cell(c, r));
}

void SetInterMark(PictureModel& m, std::string_view xLine, std::string_view yLine) {
  // Anything but the exact word "True" switches the marks off.
  ComposerControls& c = m.Controls;
  m.Axis.XInterMarkOn = c.CheckBox1 = c.SpinEdit3Visible = xLine == "True";
  m.Axis.YInterMarkOn = c.CheckBox2 = c.SpinEdit4Visible = yLine == "True";
}

// A control's value one above or below a number read from the file; at the ends of the int range
// the number itself (a later check refuses what the file cannot hold).
int Above(int n) { return n < std::numeric_limits<int>::max() ? n + 1 : n; }
int Below(int n) { return n > std::numeric_limits<int>::min() ? n - 1 : n; }

// Lines 1 to 43 up to the inter-mark lines, which are returned for the end of the read. With
// `axisOnly` the counts and the ranges are read and not used.
void ReadHeader(FileLines& in, PictureModel& m, bool axisOnly, std::string& xInter,
                std::string& yInter) {
  AxisFrameSettings& a = m.Axis;
  ComposerControls& c = m.Controls;
  in.Next();
  int counts[5];
  // The counts and ranges are read in either mode, as skipping them would shift every later line.
  for (int& v : counts) v = in.IntWord();
  double ranges[4];
  ranges[0] = in.FloatLine();
  ranges[1] = in.FloatLine();
  const int left = in.IntWord(), right = in.IntWord();
  ranges[2] = in.FloatLine();
  ranges[3] = in.FloatLine();
  if (!axisOnly) {
    // Checked before the model takes over any header value. The count later sizes the image lists
    // and bounds the loading of the pictures.
    if (counts[0] < 0 || counts[0] > kMaxPictures)
      throw DamagedFile(std::string(kPresentationFileName) + " is damaged: " +
                        std::to_string(counts[0]) + " pictures (at most " +
                        std::to_string(kMaxPictures) + ")");
    m.PictureCount = counts[0];
    m.MaxLineNumber = counts[1];
    m.MaxFunctionLineNumber = counts[2];
    m.MaxShapeNumber = counts[3];
    m.MaxTextNumber = counts[4];
    c.SpinEdit17Max = Above(counts[0]);
    c.SpinEdit9Max = Above(counts[1]);
    c.SpinEdit20Max = Above(counts[2]);
    c.SpinEdit12Max = Above(counts[3]);
    c.SpinEdit16Max = Above(counts[4]);
    a.XMin = ranges[0];
    a.XMax = ranges[1];
    a.YMin = ranges[2];
    a.YMax = ranges[3];
  }
  a.FrameLeftPercent = left;
  a.FrameRightPercent = right;
  a.FrameTopPercent = in.IntWord();
  a.FrameBottomPercent = in.IntWord();
  a.BackgroundColour = in.IntWord();
  a.InsideColour = in.IntWord();
  const std::string_view frame = in.Next();
  if (const auto p = frame.find('#'); p != std::string_view::npos) {
    a.FrameColour = TextToInt(frame.substr(0, p));
    a.AxisFontColour = TextToInt(frame.substr(p + 1));
  } else {
    a.FrameColour = TextToInt(frame);
  }
  for (int* v : {&a.KeptValue1, &a.KeptValue2, &a.PenWidth, &a.FrameLeftPx, &a.FrameRightPx,
                 &a.FrameTopPx, &a.FrameBottomPx, &a.DefaultBrushColour, &a.InnerLeftPx,
                 &a.InnerRightPx, &a.InnerTopPx, &a.InnerBottomPx})
    *v = in.IntWord();
  const int xMarks = in.IntWord();
  // Takes apart what AddHeader joined: -5 means 5 marks with MarksInOut on. For the y axis a value
  // of 0 or more switches LeastMark on.
  a.MarksInOut = c.CheckBox9 = xMarks < 0;
  a.XMarkCount = std::abs(xMarks);
  const int yMarks = in.IntWord();
  a.LeastMark = c.CheckBox10 = yMarks >= 0;
  a.YMarkCount = std::abs(yMarks);
  xInter = in.Next();
  yInter = in.Next();
  for (int* v : {&a.XInterMarkCount, &a.YInterMarkCount, &a.XDigits, &a.YDigits,
                 &a.AxisFontSize})
    *v = in.IntWord();
  // From here on a line with the reserved word leaves the setting as it was.
  // ViewerPresentationText uses this for the last three header lines.
  if (const auto line = in.Next(); line != kReserved) a.AxisFontStyle = TextToInt(line);
  // Cuts the font name to 255 characters.
  if (const auto line = in.Next(); line != kReserved) a.AxisFontName = line.substr(0, 255);
  if (const auto line = in.Next(); line != kReserved) {
    const int v = TextToInt(line);
    m.TextSizePercent = c.TrackBar1 = std::abs(v);
    a.BoxAxis = c.CheckBox8 = v >= 0;
    c.CheckBox10Visible = !a.BoxAxis;
  }
  // A line that is neither word leaves its box alone. The exponent flags are copied from the boxes
  // afterwards, so they agree with them in every case.
  for (bool* box : {&c.CheckBox5, &c.CheckBox6}) {
    const auto line = in.Next();
    if (line == "True") *box = true;
    else if (line == "False") *box = false;
  }
  a.XExponent = c.CheckBox5;
  a.YExponent = c.CheckBox6;
}

// The controls of the axis panel that both readers fill.
void ShowAxisSettings(PictureModel& m) {
  const AxisFrameSettings& a = m.Axis;
  ComposerControls& c = m.Controls;
  c.Edit3 = std::to_string(a.FrameLeftPercent);
  c.Edit4 = std::to_string(a.FrameRightPercent);
  c.Edit7 = std::to_string(a.FrameTopPercent);
  c.Edit8 = std::to_string(a.FrameBottomPercent);
  c.Edit9 = std::to_string(a.PenWidth);
  c.Label13Visible = c.Label14Visible = false;
  c.SpinEdit3 = a.XInterMarkCount;
  c.SpinEdit4 = a.YInterMarkCount;
  c.Edit14 = std::to_string(a.AxisFontSize);
  // These controls show one less than the setting, so 3 digits appear as 2.
  c.SpinEdit5 = Below(a.XDigits);
  c.SpinEdit6 = Below(a.YDigits);
  // LoadPictures sets this again in a full read, and so must run after this function.
  m.BitmapReady = false;
}

// Reads the counts and rows 1 .. row count - 1 of one of the plain tables.
void ReadPlainTable(FileLines& in, TextGrid& t, std::string_view name, int cols, int rows) {
  // Has to come before the resizing, which would otherwise act on unchecked numbers. Columns also
  // serve as the lines needed for each row.
  CheckCounts(in, name, cols, rows, cols);
  t.SetColCount(cols);
  t.SetRowCount(rows);
  for (int r = 1; r < rows; ++r)
    for (int c = 0; c < cols; ++c) t.SetCell(c, r, in.Next());
}

void ReadPictureAndPointTables(FileLines& in, PictureModel& m) {
  // The column count goes into a variable first, because the order in which C++ evaluates
  // arguments is not fixed and two reads in one call could change places.
  int cols = in.IntLine();
  ReadPlainTable(in, m.PictureList, "picture list", cols, in.IntLine());
  cols = in.IntLine();
  TextGrid& p = m.PointTable;
  ReadPlainTable(in, p, "point table", cols, in.IntLine());
  m.PointCount = 0;
  // A point counts when columns 1 to 6 are all filled; the name in column 0 may be empty.
  for (int r = 1; r < p.RowCount(); ++r) {
    p.SetCell(0, r, StripBlanks(p.Cell(0, r)));
    bool full = true;
    for (int c = 1; c <= 6; ++c) full = full && !p.Empty(c, r);
    if (full) ++m.PointCount;
  }
  m.Controls.SpinEdit19Max = m.PointCount + 1;
  // Leaves the headings, the points and one free row: 3 points give 5 rows. This expects the full
  // rows to stand together from row 1.
  p.SetRowCount(m.PointCount + 2);
}

void ReadLineTable(FileLines& in, PictureModel& m) {
  const long long cols = in.IntLine();
  // A minus before the column count says that the x axis is reversed: -12 means 12 columns and a
  // reversed axis. long long keeps the absolute value defined even for the smallest int.
  m.Axis.XAxisReversed = cols < 0;
  TextGrid& t = m.LineTable;
  ReadPlainTable(in, t, "line table", static_cast<int>(std::llabs(cols)), in.IntLine());
  // The header's number is replaced by the highest one found in rows with both number and x
  // filled.
  m.MaxLineNumber = 0;
  for (int r = 1; r < t.RowCount(); ++r) {
    if (t.Empty(1, r) || t.Empty(2, r)) continue;
    const int number = TextToInt(t.Cell(1, r));
    if (number > m.MaxLineNumber) {
      m.MaxLineNumber = number;
      m.Controls.SpinEdit9Max = Above(number);
    }
  }
}

void ReadFunctionLineTable(FileLines& in, PictureModel& m) {
  TextGrid& t = m.FunctionLineTable;
  const int cols = in.IntLine(), rows = in.IntLine();
  // Four lines are read for a row even when the table announces fewer columns, so at least that
  // many are demanded.
  CheckCounts(in, "function-line table", cols, rows, std::max(cols, 4));
  t.SetColCount(cols);
  t.SetRowCount(rows);
  for (int r = 1; r < rows; ++r) {
    std::string_view first = in.Next();
    // An end mark standing before a row is passed over, so the row begins at the line after it.
    if (first == kEndOfText) first = in.Next();
    t.SetCell(0, r, first);
    t.SetCell(1, r, in.Next());
    // An empty line for these two columns leaves the present content of the cell in place.
    for (int c : {2, 3})
      if (const auto line = in.Next(); !line.empty()) t.SetCell(c, r, line);
    for (int c = 4; c < cols; ++c) t.SetCell(c, r, in.Next());
  }
  ComposerControls& ctl = m.Controls;
  // Columns 12 and 13 hold the range of the first curve, which ResetPictureModel fills with XMin
  // and XMax.
  ctl.Edit12 = t.Cell(12, 1);
  ctl.Edit13 = t.Cell(13, 1);
  // The editor shows curve 1's formula; an empty cell leaves it as it is.
  if (!t.Empty(14, 1)) ctl.FormulaLines = SplitFormulaText(t.Cell(14, 1));
}

void ReadShapeTable(FileLines& in, PictureModel& m) {
  TextGrid& t = m.ShapeTable;
  std::string_view first = in.Next();
  // As in the function-line table, one end mark may stand before the count.
  if (first == kEndOfText) first = in.Next();
  const int cols = TextToInt(first);
  ReadPlainTable(in, t, "shape table", cols, in.IntLine());
  // The mark travels as a minus before a style. A style of -1 in any row turns the mark off and is
  // stored as "1", so the table itself keeps positive styles.
  m.ShapeStyleMark = true;
  for (int r = 1; r < t.RowCount(); ++r) {
    if (!t.Empty(5, r)) {
      const int style = TextToInt(t.Cell(5, r));
      if (style < 0) {
        m.ShapeStyleMark = false;
        t.SetCell(5, r, std::to_string(-static_cast<long long>(style)));
      }
    }
    // Empty type and border columns get the value that a reset gives row 1, so later code finds a
    // number there.
    for (int c : {9, 10})
      if (t.Empty(c, r)) t.SetCell(c, r, "1");
  }
  // Brings the table to the fixed width, whatever number of columns the file announced.
  t.SetColCount(kShapeColumns);
}

void ReadTextTable(FileLines& in, PictureModel& m) {
  TextGrid& t = m.TextTable;
  const int cols = in.IntLine(), rows = in.IntLine();
  // The least a row can take is a label, three cells and the end mark, which is 5 lines, plus two
  // cells after the mark in tables of six or more columns.
  CheckCounts(in, "text table", cols, rows, cols >= 6 ? 7 : 5);
  t.SetRowCount(rows);
  // Runs to the end of the file and not to the row count, so this table has to be the last one.
  for (int r = 1; !in.AtEnd(); ++r) {
    const std::string_view label = in.Next();
    if (label == "Body") m.Controls.CheckBox3 = true;
    t.SetCell(0, r, label);
    for (int c = 1; c <= 3; ++c) t.SetCell(c, r, in.Next());
    std::string rtf;
    // The text may span lines up to its end mark. They are joined without line ends, and a missing
    // mark ends the text with the file.
    while (!in.AtEnd()) {
      const std::string_view line = in.Next();
      if (line == kEndOfText) break;
      rtf += line;
    }
    t.SetCell(4, r, rtf);
    // Must use the count from the file, because it tells whether the two extra lines are there;
    // reading them otherwise would swallow the next row's label.
    if (cols >= 6) {
      t.SetCell(5, r, in.Next());
      t.SetCell(6, r, in.Next());
    }
  }
  t.SetColCount(kTextColumns);
  if (t.Empty(5, 1)) t.SetCell(5, 1, "1");
}

// Every table keeps at least the composer's columns, so rows added later keep all cells.
void WidenTables(PictureModel& m) {
  const std::pair<TextGrid*, int> tables[] = {
      {&m.PictureList, kPictureListColumns}, {&m.PointTable, kPointColumns},
      {&m.LineTable, kLineColumns},          {&m.FunctionLineTable, kFunctionLineColumns},
      {&m.ShapeTable, kShapeColumns},        {&m.TextTable, kTextColumns}};
  for (const auto& [t, cols] : tables) t->SetColCount(std::max(t->ColCount(), cols));
}

void EnsureImageSlots(PictureModel& m, int count) {
  // Pictures are numbered from 1, so slot 0 stays unused and one more slot is needed. The lists
  // grow here and do not shrink.
  const auto size = static_cast<std::size_t>(std::max(count, 0)) + 1;
  if (m.ImageList1.size() < size) m.ImageList1.resize(size);
  if (m.ImageList3.size() < size) m.ImageList3.resize(size);
}

void LoadPictures(PictureModel& m, bool fromJpeg) {
  // Holds unless a picture below is missing or cannot be read. Such a picture is reported and the
  // others are still loaded.
  m.BitmapReady = true;
  if (m.PictureCount <= 0) return;
  m.PicturesLoading = true;
  EnsureImageSlots(m, m.PictureCount);
  TextGrid& list = m.PictureList;
  // Taken once before the loop, because the first picture widens the table and the later ones
  // would then look like the new layout and get no defaults.
  const bool oldLayout = list.ColCount() <= 8;
  for (int n = 1; n <= m.PictureCount; ++n) {
    const std::string name = PictureFileName(n, fromJpeg);
    const std::string path = m.WorkFolder + name;
    if (!std::filesystem::exists(path)) {
      ShowError("Missing " + name);
      m.BitmapReady = false;
      continue;
    }
    const ImageResult loaded = fromJpeg ? LoadJpegFile(path) : LoadBmpFile(path);
    if (!loaded.ok) {
      ShowError(name + ": " + loaded.message);
      m.BitmapReady = false;
      continue;
    }
    if (oldLayout) {
      // The values for columns 8 to 16: full size, no skew or turn, neutral brightness and
      // contrast, white as key colour, and "True".
      const char* defaults[] = {"100", "100", "0", "0", "0", "128", "128", "16777215", "True"};
      for (int c = 8; c <= 16; ++c) list.SetCell(c, n, defaults[c - 8]);
      list.SetColCount(kPictureListColumns);
    }
    PictureImage picture{FitPictureToSquare(loaded.image, m.ScreenSide), true,
                         TextToInt(list.Cell(15, n))};
    // Both lists get the same picture; the copy has to come before the move. DrawPictureLayer and
    // the saving of files use ImageList3.
    m.ImageList3[static_cast<std::size_t>(n)] = picture;
    m.ImageList1[static_cast<std::size_t>(n)] = std::move(picture);
  }
  m.PicturesLoading = false;
  ComposerControls& c = m.Controls;
  c.SpinEdit17 = 1;
  int* spins[] = {&c.SpinEdit18, &c.SpinEdit27, &c.SpinEdit29, &c.SpinEdit28,
                  &c.SpinEdit23, &c.SpinEdit24, &c.SpinEdit25};
  // Columns 8 to 14 of the first picture go to these controls in the order of the array. A cell
  // that is no number leaves its control unchanged.
  for (int i = 0; i < 7; ++i)
    if (const auto v = TryTextToInt(list.Cell(8 + i, 1))) *spins[i] = *v;
  c.CheckBox12 = list.Cell(16, 1) == "True";
  // Slot 1 exists here, as the picture count is at least 1.
  m.Image1 = m.ImageList1[1].image;
  if (m.ShowPictureThumbnail) m.ShowPictureThumbnail();
}

void Call(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

std::int32_t ColourOfCode(int code) {
  static constexpr std::int32_t kColours[] = {0xFFFFFF, 0x00FFFF, 0x0000FF, 0xFF0000,
                                              0x00FF00, 0xFF00FF, 0xFFFF00, 0x000000};
  // Codes outside 1 to 8 give 0, the same value as code 8.
  return code >= 1 && code <= 8 ? kColours[code - 1] : 0;
}

std::string PictureFileName(int n, bool jpeg) {
  return "IntPresent" + std::to_string(n) + (jpeg ? ".jpg" : ".bmp");
}

// Pads at the right and bottom before stretching, so the proportions stay. 200 x 100 pixels become
// a 200 x 200 square, and at side 500 the picture covers the upper 500 x 250.
Image24 FitPictureToSquare(const Image24& image, int side) {
  const int square = std::max(image.Width(), image.Height());
  Image24 padded(square, square);
  for (int y = 0; y < image.Height(); ++y)
    std::copy(image.Row(y), image.Row(y) + image.Stride(), padded.Row(y));
  return StretchImage(padded, side, side);
}

std::string PresentationFileText(PictureModel& m) {
  const std::string path = m.WorkFolder + kPresentationFileName;
  std::string out;
  out.reserve(1 << 16);
  AddHeader(out, m, path);
  auto plain = [](const TextGrid& t) {
    return [&t](int c, int r) { return t.Cell(c, r); };
  };
  AddTable(out, m.PictureList, m.PictureList.ColCount(), plain(m.PictureList));
  AddTable(out, m.PointTable, m.PointTable.ColCount(), plain(m.PointTable));
  AddTable(out, m.LineTable,
           m.Axis.XAxisReversed ? -m.LineTable.ColCount() : m.LineTable.ColCount(),
           plain(m.LineTable));
  AddTable(out, m.FunctionLineTable, m.FunctionLineTable.ColCount(), plain(m.FunctionLineTable));
  const TextGrid& shapes = m.ShapeTable;
  AddTable(out, shapes, shapes.ColCount(), [&](int c, int r) -> std::string {
    // Writes the cleared ShapeStyleMark as a minus before the style of row 1. Without a number in
    // that cell the mark cannot be stored, and the cell is written as it is.
    if (c == 5 && r == 1 && !m.ShapeStyleMark)
      if (const auto v = TryTextToInt(shapes.Cell(c, r))) return std::to_string(-*v);
    return std::string(shapes.Cell(c, r));
  });
  TextGrid& texts = m.TextTable;
  // Changes the model before the count is written, because ReadTextTable expects the two lines
  // after the end mark only when the count is 6 or more.
  texts.SetColCount(kTextColumns);
  AddLine(out, texts.ColCount());
  AddLine(out, texts.RowCount());
  // Eight lines for a text: name, cells 1 to 4, the end mark, then cells 5 and 6.
  for (int r = 1; r < texts.RowCount(); ++r) {
    for (int c = 0; c <= 4; ++c) AddLine(out, texts.Cell(c, r));
    AddLine(out, kEndOfText);
    AddLine(out, texts.Cell(5, r));
    AddLine(out, texts.Cell(6, r));
  }
  return out;
}

bool WritePresentationFile(PictureModel& m, std::uint8_t alsoJpeg) {
  BusyCursor busy;
  m.Updating = true;
  const std::string path = m.WorkFolder + kPresentationFileName;
  const std::string out = PresentationFileText(m);
  bool ok = WriteFile(path, out);
  std::string message = "Cannot create file " + path;
  // The text file goes first, then the pictures from ImageList3. The first failure ends the loop,
  // and files written until then stay.
  for (int n = 1; ok && n <= m.PictureCount; ++n) {
    if (static_cast<std::size_t>(n) >= m.ImageList3.size()) break;
    const Image24& image = m.ImageList3[static_cast<std::size_t>(n)].image;
    if (image.Empty()) continue;  // a picture that did not load
    if (alsoJpeg == 1) ok = SaveJpegFile(m.WorkFolder + PictureFileName(n, true), image, message);
    if (ok) ok = SaveBmpFile(m.WorkFolder + PictureFileName(n, false), image, message);
  }
  if (ok) m.PictureExists = true;
  else ShowError(message);
  m.Updating = false;
  return ok;
}

bool ReadPresentationFile(PictureModel& m, std::uint8_t fromJpeg) {
  const std::string path = m.WorkFolder + kPresentationFileName;
  std::string text;
  // An unreadable file is reported before anything in the model has changed.
  if (!ReadFile(path, text)) {
    ShowError("Cannot open file " + path);
    return false;
  }
  return ReadPresentationText(m, std::move(text), fromJpeg);
}

bool ReadPresentationText(PictureModel& m, std::string text, std::uint8_t fromJpeg) {
  m.Updating = m.RedrawBlocked = true;
  // ReadTextTable can only switch this on, so a value from the presentation before would otherwise
  // survive.
  m.Controls.CheckBox3 = false;
  m.Axis.XAxisReversed = false;
  FileLines in(std::move(text));
  std::string xInter, yInter;
  bool ok = true;
  try {
    // The calls follow the order of the file and cannot be exchanged. LoadPictures needs the
    // picture count from the header and the finished picture list.
    ReadHeader(in, m, false, xInter, yInter);
    ComposerControls& c = m.Controls;
    // These controls are set here and not in ShowAxisSettings, because LoadDefaultAxis keeps the
    // ranges and does not fill these controls.
    c.SpinEdit2 = m.Axis.YMarkCount;
    c.SpinEdit1 = m.Axis.XMarkCount;
    c.Edit1 = FormatNumber15(m.Axis.XMin);
    c.Edit2 = FormatNumber15(m.Axis.XMax);
    c.Edit5 = FormatNumber15(m.Axis.YMin);
    c.Edit6 = FormatNumber15(m.Axis.YMax);
    ShowAxisSettings(m);
    ReadPictureAndPointTables(in, m);
    ReadLineTable(in, m);
    ReadFunctionLineTable(in, m);
    ReadShapeTable(in, m);
    ReadTextTable(in, m);
    LoadPictures(m, fromJpeg == 1);
    SetInterMark(m, xInter, yInter);
  } catch (const DamagedFile& e) {
    ShowError(e.what());
    ok = false;
  } catch (const ConversionError& e) {
    ShowCommandError(e);
    ok = false;
  }
  // An exception inside LoadPictures would leave this flag set.
  m.PicturesLoading = false;
  // Also done after a failure: the model then keeps what was read so far, and its tables still
  // need their full width.
  WidenTables(m);
  // Runs while updating and redrawing are still blocked; the flags are released afterwards.
  if (ok) Call(m.DrawAxisMarks);
  m.RedrawBlocked = m.Updating = false;
  return ok;
}

// Overwrites the clipboard text as well. ResetPictureModel does the same reset and leaves the
// clipboard alone.
bool ResetPicture(PictureModel& m) {
  Clipboard().SetText("\x01\x02\x03");
  return ResetPictureModel(m);
}

bool ResetPictureModel(PictureModel& m) {
  m.Updating = m.RedrawBlocked = true;
  ComposerControls& c = m.Controls;
  // Clears every control at once, so the assignments below must come later.
  c = ComposerControls();
  m.RectangleFillArmed = false;
  c.Edit16.clear();
  c.LastPictureFile.clear();
  // The row counts include the heading row: 3 rows are two pictures, and 50 rows are 49 texts.
  m.PictureList = TextGrid(kPictureListColumns, 3);
  m.TextTable = TextGrid(kTextColumns, 50);
  m.PointTable = TextGrid(kPointColumns, 10);
  m.LineTable = TextGrid(kLineColumns, 10);
  m.FunctionLineTable = TextGrid(kFunctionLineColumns, 5);
  m.ShapeTable = TextGrid(kShapeColumns, 10);

  for (int r = 1; r <= 9; ++r) m.PointTable.SetCell(0, r, std::to_string(r));
  c.SpinEdit19Max = 1;

  // The defaults must be in place before the controls are filled from them, and before the
  // function table takes XMin and XMax further down.
  m.Axis = AxisFrameSettings();
  c.Edit1 = FormatNumber15(m.Axis.XMin);
  c.Edit2 = FormatNumber15(m.Axis.XMax);
  c.Edit5 = FormatNumber15(m.Axis.YMin);
  c.Edit6 = FormatNumber15(m.Axis.YMax);
  ShowAxisSettings(m);
  c.SpinEdit1 = m.Axis.XMarkCount;
  c.SpinEdit2 = m.Axis.YMarkCount;

  m.PictureCount = 0;
  c.SpinEdit17Max = 1;
  m.BitmapReady = false;
  m.ImageList1.clear();
  m.ImageList3.clear();
  m.Image1 = Image24();

  TextGrid& list = m.PictureList;
  for (int r = 1; r <= 2; ++r) {
    // Centre and size, columns 2, 3, 5 and 6, stay empty, so DrawPictureLayer skips these rows
    // until they are filled.
    const std::pair<int, const char*> cells[] = {
        {4, "Horni"}, {7, "Nepruhled"}, {8, "100"}, {9, "100"}, {10, "0"},  {11, "0"},
        {12, "0"},    {13, "128"},      {14, "128"}, {15, "0"}, {16, "True"}};
    list.SetCell(1, r, std::to_string(r));
    for (const auto& [col, text] : cells) list.SetCell(col, r, text);
  }
  // Makes slot 1 ready although the picture count is 0.
  EnsureImageSlots(m, 1);

  for (int r = 1; r <= 49; ++r) {
    m.TextTable.SetCell(0, r, std::to_string(r));
    m.TextTable.SetCell(5, r, "1");
  }
  m.MaxTextNumber = 0;
  c.SpinEdit16Max = 1;

  const char* pointHeads[] = {"                   Name", "         x", "         y",
                              "       Type",             "       Size", "      Color",
                              "     PenSize"};
  for (int col = 0; col < 7; ++col) m.PointTable.SetCell(col, 0, pointHeads[col]);

  TextGrid& lines = m.LineTable;
  for (int r = 1; r <= 9; ++r) lines.SetCell(0, r, std::to_string(r));
  m.MaxLineNumber = 0;
  c.SpinEdit9Max = 1;
  const char* lineHeads[] = {"       Name", "         No.", "         x",  "         y",
                             "       B1x",  "       B1y",   "       B2x",  "       B2y",
                             "     Style",  "     Color",   "     Type",   "    PenSize"};
  for (int col = 0; col < 12; ++col) lines.SetCell(col, 0, lineHeads[col]);
  // Preset values for the first line; its number, style, colour, type and pen size are ready while
  // the coordinates stay empty.
  for (const auto& [col, text] :
       {std::pair{1, "1"}, std::pair{8, "1"}, std::pair{9, "8"}, std::pair{10, "1"},
        std::pair{11, "1"}})
    lines.SetCell(col, 1, text);

  TextGrid& functions = m.FunctionLineTable;
  for (int r = 1; r <= 4; ++r) functions.SetCell(0, r, std::to_string(r));
  m.MaxFunctionLineNumber = 0;
  c.SpinEdit20Max = 1;
  // The table starts with 5 rows and gets its final row count here, the heading row included.
  functions.SetRowCount(kFunctionCurveRows + 1);
  const char* functionHeads[] = {"       Name", "         No.", "         x", "         y"};
  for (int col = 0; col < 4; ++col) functions.SetCell(col, 0, functionHeads[col]);
  const char* functionTail[] = {"     Style",  "     Color", "     Type", "    PenSize",
                                "    xBegin", "     yEnd",  "     Memo"};
  // Columns 4 to 7 get no heading.
  for (int col = 8; col <= 14; ++col) functions.SetCell(col, 0, functionTail[col - 8]);

  TextGrid& shapes = m.ShapeTable;
  for (int r = 1; r <= 9; ++r) shapes.SetCell(0, r, std::to_string(r));
  // The first curve starts with the whole x range of the default axis.
  functions.SetCell(12, 1, FormatNumber15(m.Axis.XMin));
  functions.SetCell(13, 1, FormatNumber15(m.Axis.XMax));
  m.MaxShapeNumber = 0;
  c.SpinEdit12Max = 1;
  m.ShapeStyleMark = true;
  const char* shapeHeads[] = {"       Name", "         No.", "  Centrum x", "  Centrum y",
                              "    Color",   "    Style",    "   Size x",   "   Size y",
                              "    Type",    "   Border",    "  PenSize"};
  for (int col = 0; col < 11; ++col) shapes.SetCell(col, 0, shapeHeads[col]);
  for (const auto& [col, text] : {std::pair{4, "3"}, std::pair{5, "1"}, std::pair{8, "0"},
                                  std::pair{9, "1"}, std::pair{10, "1"}})
    shapes.SetCell(col, 1, text);

  c.SpinEdit16 = 1;
  // The centre cells of the first shape are empty after the reset, so the control comes out
  // enabled.
  c.SpinEdit13Enabled = !(!StripBlanks(shapes.Cell(2, 1)).empty() &&
                          !StripBlanks(shapes.Cell(3, 1)).empty());
  c.SpinEdit17 = 0;
  m.PicturesLoading = false;
  m.TextSizePercent = c.TrackBar1 = 100;
  m.RedrawBlocked = m.Updating = false;
  return true;
}

bool SaveDefaultAxis(PictureModel& m) {
  BusyCursor busy;
  m.Updating = true;
  const std::string path = m.WorkFolder + kDefaultAxisFileName;
  std::string out;
  // Stores the header alone. It includes the picture counts and the ranges, which LoadDefaultAxis
  // reads past.
  AddHeader(out, m, path);
  const bool ok = WriteFile(path, out);
  if (!ok) ShowError("Cannot create file " + path);
  m.Updating = false;
  return ok;
}

bool LoadDefaultAxis(PictureModel& m) {
  BusyCursor busy;
  m.Updating = m.RedrawBlocked = true;
  const std::string path = m.WorkFolder + kDefaultAxisFileName;
  std::string text;
  bool ok = ReadFile(path, text);
  if (!ok) ShowError("Cannot open file " + path);
  if (ok) {
    FileLines in(std::move(text));
    std::string xInter, yInter;
    // In this mode the picture count is not checked, since it is not used. The current counts,
    // ranges and tables of the model stay.
    ok = RunGuarded([&] { ReadHeader(in, m, true, xInter, yInter); });
    if (ok) {
      ShowAxisSettings(m);
      SetInterMark(m, xInter, yInter);
      Call(m.DrawAxisMarks);
    }
  }
  m.RedrawBlocked = m.Updating = false;
  // Comes after the flags are cleared, unlike the axis marks, which are drawn while redrawing is
  // blocked.
  if (ok) Call(m.RedrawPicture);
  return ok;
}

// Builds the text of a presentation with one square picture without using a caller's model. Both
// axes run from 0 to `side`, so one axis unit is one pixel of the picture.
std::string ViewerPresentationText(const std::string& fileName, int side) {
  const int s = side;
  std::string out;
  auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  line("From Plot " + fileName);
  // The inner margin in percent: side 620 gives 20, so the inner frame runs from 20 to 80.
  const int v = s / 31;
  // These 30 numbers follow the title in the order of ReadHeader: five counts, the ranges with
  // their frame percentages, colours, pen and frame values, and the two mark counts. The frame
  // colour stands without '#', so the axis font colour is left alone.
  for (int n : {1, 0, 0, 0, 1, 0, s, 0, 100, 0, s, 0, 100, 16777215, 16777215, 16777215, 0, 0, 2,
                0, 100, 0, 100, 16777215, v, 100 - v, v, 100 - v, 5, 5})
    line(std::to_string(n));
  line("False");
  line("False");
  for (int n : {0, 0, 3, 3, 8, 0}) line(std::to_string(n));
  line("Arial");
  // Stand for the text size and the two exponent boxes, which the reader then leaves unchanged.
  for (int n = 0; n < 3; ++n) line("Rezerva");

  // The tables go through the composer's own writer; its header (43 lines) is replaced above.
  PictureModel m;
  m.PictureList = TextGrid(kPictureListColumns, 2);
  // The centre lies at half the side and the size is the whole side, so the picture fills the axis
  // range; an odd side is halved downwards.
  const std::string half = std::to_string(s / 2), whole = std::to_string(s);
  const char* picture[] = {"", "1", half.c_str(), half.c_str(), "Horni", whole.c_str(),
                           whole.c_str(), "Nepruhled", "100", "100", "0", "0", "0", "128", "128",
                           "0", "False"};
  for (int c = 0; c < kPictureListColumns; ++c) m.PictureList.SetCell(c, 1, picture[c]);
  m.PointTable = TextGrid(kPointColumns, 3);
  // x and y are empty, so ReadPictureAndPointTables counts no point here.
  const char* point[] = {"1", "", "", "1", "5", "3", "1"};
  for (int c = 0; c < kPointColumns; ++c) m.PointTable.SetCell(c, 1, point[c]);
  m.LineTable = TextGrid(kLineColumns, 4);
  m.FunctionLineTable = TextGrid(kFunctionLineColumns, 1);
  m.ShapeTable = TextGrid(kShapeColumns, 21);
  m.TextTable = TextGrid(kTextColumns, 2);
  m.TextTable.SetCell(1, 1, "1");
  // The text stands near the right end, a little below the axis range: side 171 gives x = 171 - 19
  // = 152 and y = -9.
  m.TextTable.SetCell(2, 1, FormatNumber15(s - s / 9.0));
  m.TextTable.SetCell(3, 1, FormatNumber15(0 - s / 19.0));
  m.TextTable.SetCell(4, 1,
                      std::string("{\\rtf1\\ansi\\ansicpg1250\\deff0\\deftab720{\\fonttbl{\\f0"
                                  "\\fswiss\\fcharset238{\\*\\fname Arial;}Arial CE;}}") +
                          "{\\colortbl\\red0\\green0\\blue0;}" +
                          "\\deflang1029\\pard\\plain\\f0\\fs20 " + "3Z-Iderodizo" + "\\par }");
  m.TextTable.SetCell(5, 1, "1");
  const std::string tables = PresentationFileText(m);
  std::size_t at = 0;
  // Each turn moves past one line end, so after 43 turns `at` is at the column count of the
  // picture list. Any change in the length of AddHeader's output must be matched here.
  for (int n = 0; n < 43 && at != std::string::npos; ++n) {
    at = tables.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at != std::string::npos) out += tables.substr(at);
  return out;
}

}  // namespace zx
