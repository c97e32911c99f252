// The composer's redraw of a full picture: three formula curves of 100000 points, a
// 1000-point spline, 50 shapes, 200 markers and 20 texts, at the screen side (552) and at the
// output side (2244). compare_composer.py draws the same with matplotlib (Agg) into a
// 2244 x 2244 PNG.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/Messages.h"
#include "platform/RichText.h"
#include "presentation/NumberForms.h"
#include "presentationui/PictureRenderer.h"

namespace {

// Writes straight into the model's text tables, numbers as strings, with data from row 1 on. The
// number of curves, lines, shapes, points and texts is set separately and must agree with the rows
// filled here.
void Fill(zx::PictureModel& m) {
  zx::ResetPicture(m);
  m.RedrawBlocked = m.Updating = false;
  zx::TextGrid& f = m.FunctionLineTable;
  m.MaxFunctionLineNumber = 3;
  f.SetRowCount(3 * zx::kFunctionCurveRows + 1);
  for (int k = 1; k <= 3; ++k) {
    // The curves lie one after another in blocks of equal length: with 100000 points each, they
    // start at rows 1, 100001 and 200001. Columns 8, 9 and 11 are filled in the first row of a
    // block only, columns 1 to 3 in each row.
    const int first = (k - 1) * zx::kFunctionCurveRows + 1;
    f.SetCell(8, first, "1");
    f.SetCell(9, first, std::to_string(k + 2));
    f.SetCell(11, first, "2");
    for (int i = 0; i < zx::kFunctionCurveRows; ++i) {
      // x runs from 0 to just below 10; curve 3 swings between 2 and 8.
      const double x = i * 10.0 / zx::kFunctionCurveRows;
      f.SetCell(1, first + i, std::to_string(k));
      f.SetCell(2, first + i, zx::FormatNumber15(x));
      f.SetCell(3, first + i, zx::FormatNumber15(5 + k * std::sin(x * k)));
    }
  }
  zx::TextGrid& l = m.LineTable;
  l.SetRowCount(1002);
  for (int i = 1; i <= 1000; ++i) {
    const double x = i * 0.01;
    const std::pair<int, std::string> cells[] = {
        {1, "1"}, {2, zx::FormatNumber15(x)}, {3, zx::FormatNumber15(5 + 3 * std::cos(x))},
        {8, "1"}, {9, "8"}, {10, "3"}, {11, "2"}};
    for (const auto& [c, t] : cells) l.SetCell(c, i, t);
  }
  m.MaxLineNumber = 1;
  zx::TextGrid& s = m.ShapeTable;
  // Each shape takes a block of four rows, a head and up to three points, so the last one (k = 49)
  // starts at row 197 and ends at row 200.
  s.SetRowCount(50 * 4 + 2);
  for (int k = 0; k < 50; ++k) {
    const int r = 1 + 4 * k;
    const std::string n = std::to_string(k + 1);
    // Ten shapes go in a row, and k / 10 is an integer division: k = 37 gives 7.5 in column 2 and
    // 1 + 3 * 2 = 7 in column 3.
    const std::pair<int, std::string> head[] = {
        {1, n}, {2, zx::FormatNumber15(0.5 + (k % 10))}, {3, zx::FormatNumber15(1 + k / 10 * 2)},
        {4, std::to_string(k % 8 + 1)}, {5, std::to_string(k % 8 + 1)}, {8, k % 3 == 0 ? "1" : "0"},
        {9, "2"}, {10, "1"}};
    for (const auto& [c, t] : head) s.SetCell(c, r, t);
    const char* v[][2] = {{"-0.4", "-0.4"}, {"0.4", "0.4"}, {"0.4", "0"}};
    // Even shapes take the first two points and leave the fourth row of their block unwritten, odd
    // ones take all three. The shape's number is repeated in column 1 of each point row.
    for (int j = 0; j < (k % 2 == 0 ? 2 : 3); ++j) {
      s.SetCell(1, r + 1 + j, n);
      s.SetCell(6, r + 1 + j, v[j][0]);
      s.SetCell(7, r + 1 + j, v[j][1]);
    }
  }
  m.MaxShapeNumber = 50;
  zx::TextGrid& p = m.PointTable;
  p.SetRowCount(202);
  for (int i = 1; i <= 200; ++i) {
    const std::pair<int, std::string> cells[] = {
        {1, zx::FormatNumber15(i * 0.05)}, {2, zx::FormatNumber15(5 + 4 * std::sin(i * 0.1))},
        {3, std::to_string(i % 7 + 1)}, {4, "4"}, {5, std::to_string(i % 8 + 1)}, {6, "1"}};
    for (const auto& [c, t] : cells) p.SetCell(c, i, t);
  }
  m.PointCount = 200;
  zx::TextGrid& t = m.TextTable;
  zx::RichText text;
  zx::RichCharFormat format;
  format.fontName = "Arial";
  text.Append(format, "Absorbance");
  // The RTF is made once, and all twenty texts share it.
  const std::string rtf = zx::WriteRtf(text);
  for (int i = 1; i <= 20; ++i) {
    t.SetCell(1, i, std::to_string(i));
    // Five columns by i % 5 and a new row at each multiple of five: i = 7 gives 5 and 3.
    t.SetCell(2, i, zx::FormatNumber15(1 + (i % 5) * 2));
    t.SetCell(3, i, zx::FormatNumber15(1 + (i / 5) * 2));
    t.SetCell(4, i, rtf);
    t.SetCell(5, i, std::to_string(i % 8 + 1));
    t.SetCell(6, i, "1");
  }
  m.MaxTextNumber = 20;
}

// Answers each message with Ok and each file dialog with no name, so that no window can stop a run
// to wait for a user.
class Silent : public zx::IMessages {
 public:
  zx::MsgAnswer Show(zx::MsgIcon, std::string_view, zx::MsgButtons, std::string_view) override {
    return zx::MsgAnswer::Ok;
  }
  std::optional<std::string> OpenFileName(const zx::FileDialogRequest&) override { return {}; }
  std::optional<std::string> SaveFileName(const zx::FileDialogRequest&) override { return {}; }
};

// The model and the renderer are set up before the loop, so only the redraw is timed.
void BM_RedrawPicture(benchmark::State& state) {
  Silent silent;
  zx::SetMessages(&silent);
  zx::PictureModel model;
  Fill(model);
  zx::PictureRenderer renderer(model);
  const int side = static_cast<int>(state.range(0));
  // The second argument is the scale against the screen side: 1 for 552, about 4.07 for 2244.
  renderer.SetSide(side, side / 552.0);
  for (auto _ : state) {
    renderer.RedrawPicture();
    benchmark::DoNotOptimize(renderer.PictureBitmap.constBits());
  }
  // silent is a local object, so the pointer to it must be withdrawn before the function returns.
  zx::SetMessages(nullptr);
}
BENCHMARK(BM_RedrawPicture)->Arg(552)->Arg(2244)->Unit(benchmark::kMillisecond);

}  // namespace
