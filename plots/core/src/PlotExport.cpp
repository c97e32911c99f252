#include "plots/PlotExport.h"

#include <cmath>
#include <string_view>

#include "presentation/NumberForms.h"

namespace zx {

namespace {

// Column counts of the export's tables.
constexpr int kPictureColumns = 7, kTextColumns = 7, kFunctionLineColumns = 15, kShapeColumns = 11;

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

class Lines {
 public:
  void Add(std::string_view line) {
    text += line;
    text += "\r\n";
  }
  void Add(long long v) { Add(std::to_string(v)); }
  // A table without rows: its column count and the header row's count.
  void EmptyTable(int columns) {
    Add(columns);
    Add(1);
  }
  // Rows 1 .. rows of a recorded table and one empty row after them.
  void RecordedTable(const TDataMatrix& t, int rows) {
    Add(t.ColCount());
    Add(rows + 2);
    for (int r = 1; r <= rows + 1; ++r)
      for (int c = 0; c < t.ColCount(); ++c) Add(r <= rows && r < t.RowCount() ? std::string_view(t.Cell(c, r)) : "");
  }
  std::string text;
};

}  // namespace

std::string AxisTitleRtf(const std::string& name) {
  // Braces and backslashes of the name are text, not RTF.
  std::string escaped;
  for (char ch : name) {
    if (ch == '\\' || ch == '{' || ch == '}') escaped += '\\';
    escaped += ch;
  }
  return "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss\\fcharset238{\\*\\fname Arial;}Arial CE;}}"
         "{\\colortbl\\red0\\green0\\blue0;}"
         "\\deflang1029\\pard\\plain\\f0\\fs14 " +
         escaped + "\\par }";
}

std::string PlotPresentationText(PlotView& view, const std::string& currentFile, int pictureSide) {
  if (view.yColumns.size() == 1) {
    std::string name = view.file.grid.Cell(view.yColumns[0], 0);
    name.erase(name.find_last_not_of(' ') + 1);
    view.yName = name;
  }
  const double x0 = view.xMin, x1 = view.xMax, y0 = view.yMin, y1 = view.yMax;
  const int s = pictureSide, a = Round(s * 12 / 100.0), b = Round(s * 88 / 100.0), e = s / 31;

  Lines out;
  out.Add("From Plot " + currentFile);
  for (int v : {0, view.lineRowCount, 0, 0, 2}) out.Add(v);
  out.Add(FormatNumber15(x0));
  out.Add(FormatNumber15(x1));
  out.Add("12");
  out.Add("88");
  out.Add(FormatNumber15(y0));
  out.Add(FormatNumber15(y1));
  out.Add("12");
  out.Add("88");
  for (int v : {16777215, 16777215, 0, 0, 0, 2, a, b, a, b, 16777215, a + e, b - e, a + e, b - e,
                view.xTicks.count - 1, view.yTicks.count - 1})
    out.Add(v);
  out.Add("False");
  out.Add("False");
  for (int v : {0, 0, 2, 2, 7, 0}) out.Add(v);
  out.Add("Arial");
  for (int k = 0; k < 3; ++k) out.Add("Rezerva");

  out.EmptyTable(kPictureColumns);
  out.RecordedTable(view.pointsTable, view.pointRowCount);
  out.RecordedTable(view.linesTable, view.lineRowCount);
  out.EmptyTable(kFunctionLineColumns);
  out.EmptyTable(kShapeColumns);

  // The two axis titles: x under the axis near its end, y left of the axis near its top.
  out.Add(kTextColumns);
  out.Add(3);
  const struct {
    const char* number;
    double x, y;
    const std::string& name;
  } texts[] = {{"1", x1 - (x1 - x0) / 20, y0 - (y1 - y0) / 23, view.xName},
               {"2", x0 - (x1 - x0) / 7, y1 - (y1 - y0) / 23, view.yName}};
  for (const auto& t : texts) {
    out.Add("");
    out.Add(t.number);
    out.Add(FormatNumber15(t.x));
    out.Add(FormatNumber15(t.y));
    out.Add(AxisTitleRtf(t.name));
    out.Add("#Konec#");
    out.Add("1");
    out.Add("");
  }
  return out.text;
}

}  // namespace zx
