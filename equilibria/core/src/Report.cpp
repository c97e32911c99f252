/*
 * Builds two texts from the state of a run, a printable report and a plot file, and writes both to
 * the work folder. WriteRunReport sets the order: header, concentration tables, one regression per
 * wavelength, the optional regression tables, and the lines of Temp.txt if there is one. The
 * regression step leaves its figures in StringGrid_p and the regression tables read them from
 * there, so it must run first. Grids are addressed as Cell(column, row); in XYmat column 0 holds
 * the object names and row 0 the headings, and the one-letter roles in XYrid decide what a column
 * is used for.
 */
#include "equilibria/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "Cells.h"
#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "distrix/Distrix.h"
#include "equilibria/Run.h"
#include "presentation/NumberForms.h"
#include "trendo/Trendo.h"
#include "viewerkit/TextFields.h"

namespace zx::equil {

namespace {

constexpr const char* kCrLf = "\r\n";

// Objects, columns and species are counted from 1 as int. The cast suits them to vector indexing,
// but a negative value would become a huge index, so the argument must be 0 or more.
std::size_t At(int i) { return static_cast<std::size_t>(i); }

// Without text it adds a bare line end, which is how the blank lines of the report are made.
void Line(std::string& out, std::string_view text = {}) {
  out += text;
  out += kCrLf;
}

std::string Stars() { return std::string(77, '*'); }

std::string Right(std::string_view text, std::size_t width) { return kit::PadLeft(text, width); }

// The role cell must hold exactly this one character, in the same case. Role 0 matches no column,
// so a caller that wants a single wave role passes 0 as the second, as WriteRunReport does.
bool HasRole(const TComplexState& s, int column, char role) {
  const std::string& r = s.XYrid.Cell(1, column);
  return role != 0 && r.size() == 1 && r[0] == role;
}
bool WaveRole(const TComplexState& s, int column, char r1, char r2) {
  return HasRole(s, column, r1) || HasRole(s, column, r2);
}

// The last data column of a role; 0 without one.
int LastColumnOf(const TComplexState& s, char role) {
  int last = 0;
  // A later match overwrites an earlier one: with role 'l' in columns 3 and 5 the result is 5.
  // Data columns start at 1, which leaves 0 free to mean none.
  for (int c = 1; c <= s.DataColumnCount(); ++c)
    if (HasRole(s, c, role)) last = c;
  return last;
}

// A filled cell that is a number.
std::optional<double> Number(std::string_view text) {
  if (!detail::IsFilled(text)) return std::nullopt;
  return detail::CellNumber(text);
}

std::string Exp4(double value) { return FormatExponent(value, 4, 2); }
// Empty for an empty cell or one that is no number.
std::string Exp4Cell(std::string_view text) {
  const auto v = Number(text);
  return v ? Exp4(*v) : std::string();
}
// Fixed notation with 2 decimals of the value rounded to 4 significant digits.
std::string Fixed2Cell(std::string_view text) {
  const auto v = Number(text);
  if (!v) return {};
  double x = *v;
  // Zero has no logarithm and an infinity no finite scale, so both skip the rounding.
  if (x != 0 && std::isfinite(x)) {
    // floor(log10) + 1 is the number of digits before the point. For 123.456 that is 3, the scale
    // is 10^(4-3) = 10, 1234.56 rounds to 1235, and the result 123.5 prints as "123.50".
    const double scale = std::pow(10.0, 4 - (std::floor(std::log10(std::fabs(x))) + 1));
    x = std::round(x * scale) / scale;
  }
  return FormatFixed(x, 2);
}

// A plot cell is ten characters and a closing '#'. Longer text loses its end, shorter text is
// moved to the right.
std::string PlotCell(std::string_view text) { return PadLeftCut10(text.substr(0, 10)) + "#"; }

// The cells follow the name in object order without a number of their own, so a cell that is left
// blank still has to take its line or the later objects would shift.
void PlotBlock(std::string& out, std::string_view name, const std::vector<std::string>& cells) {
  Line(out, name);
  for (const std::string& cell : cells) Line(out, PlotCell(cell));
}

// Row t(0, object) holds the number of absorbances that took part. A blank there marks an object
// without results, such as a reference solution, and its other cells are not to be read as
// concentrations.
bool Used(const TComplexState& s, int object) {
  return detail::IsFilled(s.StringGrid_t.Cell(0, object));
}

// A model with fewer than five species leaves the remaining labels null, because the initialiser
// zeroes what it does not name. SpeciesLabel depends on this to tell a missing label.
struct TSpeciesRow {
  int model;
  const char* labels[5];
};
// Label k belongs to column k of StringGrid_t, and the coefficients in ModelLine follow the same
// order, so rows cannot be sorted freely: [ML2] comes before [ML] in model 6 but after it in model
// 8.
constexpr TSpeciesRow kSpecies[] = {
    {1, {"[B]", "[BH+]"}},
    {2, {"[AH]", "[A-]"}},
    {3, {"[B]", "[BH+]", "cAcid"}},
    {4, {"[AH]", "[A-]", "cBase"}},
    {5, {"[L]", "[ML]", "[M]"}},
    {6, {"[L]", "[ML2]", "[ML]", "[M]"}},
    {7, {"[L]", "[M2L]", "[ML]", "[M]"}},
    {8, {"[L]", "[M2L]", "[ML]", "[ML2]", "[M]"}},
    {10, {"[L]", "[ML2]", "[M]"}},
    {12, {"[L]", "[M2L]", "[M]"}},
    {13, {"[L]", "[M2L]", "[ML2]", "[M]"}},
    {14, {"[L]", "[ML2]", "[M3L2]", "[M]"}},
};

struct THeading {
  const char* label;
  const char* tail;  // after "    k       Object            "
};
constexpr THeading kHeadings[] = {
    {"[B]", "n(B)    n(B),%     [B]"},       {"[AH]", "n(AH)   n(AH),%    [AH]"},
    {"[L]", "n(L)    n(L),%     [L]"},       {"[BH+]", "n(BH+)  n(BH+),%  [BH+]"},
    {"[A-]", "n(A-)   n(A-),%   [A-]"},      {"[ML]", "n(ML)   n(ML),%   [ML]"},
    {"[ML2]", "n(ML2)  n(ML2),%  [ML2]"},    {"[M2L]", "n(M2L)  n(M2L),%  [M2L]"},
    {"[M]", "n(M)    n(M),%    [M]"},        {"[M3L2]", "n(M3L2) n(M3L2),% [M3L2]"},
    {"[Acid]", "n(Acid) n(Acid),% [Acid]"},  {"[Base]", "n(Base) n(Base),% [Base]"},
};

// The number after each a is the species index k of kSpecies, so a change of order there needs the
// same change here. Null means that there is no formula for the model, and the report then leaves
// the line out.
const char* ModelLine(int modelType) {
  switch (modelType) {
    case 3: return "Model: A=a0+a1*[B]+a2*[BH+]+a3*cAcid";
    case 4: return "Model: A=a0+a1*[AH]+a2*[A-]+a3*cBase";
    case 5: return "Model: A=a0+a1*[L]+a2*[ML]+a3*[M]";
    case 6: return "Model A=a0+a1*[L]+a2*[ML2]+a3*[ML]+a4*[M]";
    case 7: return "Model A=a0+a1*[L]+a2*[M2L]+a3*[ML]+a4*[M]";
    case 8: return "Model A=a0+a1*[L]+a2*[M2L]+a3*[ML]+a4*[ML2]+a5*[M]";
    case 10: return "Model: A=a0+a1*[L]+a2*[ML2]+a3*[M]";
    case 12: return "Model A=a0+a1*[L]+a2*[M2L]+a3*[M]";
    case 13: return "Model A=a0+a1*[L]+a2*[M2L]+a3*[ML2]+a4*[M]";
    case 14: return "Model A=a0+a1*[L]+a2*[ML2]+a3*[M3L2]+a4*[M]";
    default: return nullptr;
  }
}

std::string StampText(const char* format) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  // strftime returns 0 when the text does not fit, and the buffer content is then unspecified, so
  // an empty string is returned in its place.
  return std::strftime(buf, sizeof buf, format, &tm) ? std::string(buf) : std::string();
}

}  // namespace

// Date and time are fixed when the object is built, not when the report is written. A TRunReport
// made early and passed in later therefore carries the earlier stamp into both texts.
TRunReport::TRunReport() : Date(StampText("%x")), Time(StampText("%X")) {}

// Species count from 1 to 5. A model without a row in kSpecies, such as 9, or a k beyond its
// labels gives an empty string.
std::string SpeciesLabel(int modelType, int k) {
  for (const TSpeciesRow& row : kSpecies)
    if (row.model == modelType && k >= 1 && k <= 5 && row.labels[k - 1]) return row.labels[k - 1];
  return {};
}

// The plot file keeps the plain names cAcid and cBase, while the report shows them in brackets.
// SpeciesHeading looks up the bracketed form, so the change must happen before that lookup.
std::string ReportSpeciesLabel(int modelType, int k) {
  const std::string label = SpeciesLabel(modelType, k);
  if (label == "cAcid") return "[Acid]";
  if (label == "cBase") return "[Base]";
  return label;
}

std::string SpeciesHeading(int modelType, int k) {
  const std::string label = ReportSpeciesLabel(modelType, k);
  std::string tail;
  // Model 3 has its own column titles for [BH+], so it is settled before the table, whose entry
  // would otherwise be taken.
  if (label == "[BH+]" && modelType == 3) {
    tail = "n(BH)   n(BH),%   [BH+]";
  } else {
    for (const THeading& h : kHeadings)
      if (label == h.label) tail = h.tail;
  }
  return "    k       Object            " + tail;
}

// Models 1 and 2 show both forms of the indicator whatever n is; the other models show one block
// per component.
int SpeciesBlockCount(int modelType, int n) { return modelType == 1 || modelType == 2 ? 2 : n; }

void WriteReportHeader(const TComplexState& s, std::string_view title, TRunReport& out) {
  std::string& t = out.Text;
  out.Label1 = " Please wait! ";
  Line(t);
  Line(t);
  Line(t, "Date: " + out.Date + " Time: " + out.Time);
  Line(t);
  Line(t, Stars());
  Line(t, std::string(20, ' ') + std::string(title));
  Line(t, Stars());
  Line(t);
  Line(t);
  const auto slash = s.SourceFileName.find_last_of("/\\");
  // The folder keeps its closing slash, and both kinds of slash are accepted: "data/x.dat" splits
  // into "data/" and "x.dat". A bare file name gives an empty folder.
  const std::string folder = slash == std::string::npos ? std::string() : s.SourceFileName.substr(0, slash + 1);
  const auto fileName = [](const std::string& path) {
    const auto p = path.find_last_of("/\\");
    return p == std::string::npos ? path : path.substr(p + 1);
  };
  Line(t, "File path    : " + folder);
  Line(t, "Source matrix: " + fileName(s.SourceFileName));
  Line(t, "Drive vector : " + fileName(s.DriveFileName));
  Line(t);
  Line(t, Stars());
  Line(t);
  // Exactly eight lines are written. A shorter memo is filled up with blank lines and a longer one
  // is cut, so the parts below keep their place.
  for (std::size_t i = 0; i < 8; ++i) Line(t, i < s.Memo1.size() ? s.Memo1[i] : std::string());
  Line(t);
  Line(t, Stars());
  Line(t);
  Line(t, "Input data and conditions");
  Line(t);
  Line(t, "  Wavelength, step      " + std::to_string(s.SpinEdit2));
  Line(t, "  Intelligent filter, % " + std::to_string(s.SpinEdit1));
  if (s.CheckBox3) Line(t, "  Weights");
  Line(t);
  Line(t);
  const int m = s.ModelType;
  // These titles must stay in step with the value lists in the object loop below: pH and indicator
  // for models 1 and 2, volume, indicator and acid or base for 3 and 4, volume, ligand and metal
  // for the rest.
  const char* titles = m == 1 || m == 2 ? "     pH    c(Indicator)"
                       : m == 3         ? "   Volume  c(Indicator)   c(Acid)"
                       : m == 4         ? "   Volume  c(Indicator)   c(Base)"
                                        : "   Volume   c(Ligand)    c(Metal)";
  Line(t, std::string("    k       Object             ") + titles);
  Line(t);
  const int h = LastColumnOf(s, 'h'), l = LastColumnOf(s, 'l'), mc = LastColumnOf(s, 'm'),
            v = LastColumnOf(s, 'v');
  // Column 0 means that the role is missing. Without the test the object's name, which stands in
  // column 0, would be read as a value. The empty string is static because the lambda returns a
  // reference.
  const auto cell = [&](int column, int object) -> const std::string& {
    static const std::string kEmpty;
    return column ? s.XYmat.Cell(column, object) : kEmpty;
  };
  for (int k = 1; k <= s.ObjectCount(); ++k) {
    if (!s.ObjectUsed[At(k)]) continue;
    std::string row = Right(std::to_string(k), 5) + "   " + kit::PadRightMin20(s.XYmat.Cell(0, k)) + "   ";
    std::vector<std::string> values;
    if (m == 1 || m == 2) {
      values = {Fixed2Cell(cell(h, k)), Exp4Cell(cell(l, k))};
    } else if (m == 3 || m == 4) {
      values = {Fixed2Cell(cell(v, k)), Exp4Cell(cell(l, k)), Exp4Cell(cell(h, k))};
    } else {
      values = {Fixed2Cell(cell(v, k)), Exp4Cell(cell(l, k)), Exp4Cell(cell(mc, k))};
    }
    for (const std::string& value : values) row += "    " + value;
    Line(t, row);
  }
  Line(t);
  Line(t, Stars());
}

// Fills the report and the plot text side by side and needs the archived parameters; without them
// both stay as they are and CurveColumn is not renewed. The plot blocks come in a fixed order: the
// m, h and l columns, the species, then the wavelengths.
void WriteConcentrationTables(TComplexState& s, int n, char r1, char r2, int b, TRunReport& out) {
  if (!s.ParamsArchived) return;
  std::string& t = out.Text;
  std::string& p = out.Conc;
  Line(t);
  Line(t, "Concentrations");
  Line(t);

  const int model = s.ModelType, objects = s.ObjectCount(), columns = s.DataColumnCount();
  int W = 0;
  for (int c = 1; c <= columns; ++c) W += WaveRole(s, c, r1, r2);
  // The number of blocks announced to the reader of the plot file. For model 5 with b = n = 3, one
  // m column, one l column and 7 wave columns it is 3 + 7 + 2 = 12, which is the 2 + 3 + 7 blocks
  // written below.
  const int count = model == 1 || model == 2 ? b + W + 1 : b + W + 2;
  Line(p, " " + out.Date + " " + out.Time + "$&#");
  Line(p, Right(std::to_string(count), 10));
  Line(p, Right(std::to_string(s.XYmat.RowCount() - 1), 10));
  const int blocks = SpeciesBlockCount(model, n);

  const int lastL = LastColumnOf(s, 'l');
  // One buffer serves all blocks. Each loop over the objects sets every cell again, blank ones
  // included, so nothing of the block before is left in it.
  std::vector<std::string> cells(At(objects));
  for (const char role : {'m', 'h', 'l'}) {
    for (int c = 1; c <= columns; ++c) {
      if (!HasRole(s, c, role)) continue;
      for (int i = 1; i <= objects; ++i) {
        const std::string& text = s.XYmat.Cell(c, i);
        bool keep = true;
        // A metal value is plotted when it is at least 1e-20 and the last l column holds a number
        // that is not negative. Without an l column the whole metal block is blank.
        if (role == 'm') {
          const auto mv = Number(text);
          const auto lv = lastL ? Number(s.XYmat.Cell(lastL, i)) : std::nullopt;
          keep = mv && *mv >= 1e-20 && lv && *lv >= 0;
        } else if (role == 'h') {
          keep = !s.AcidOnlyRow[At(i)];
        }
        cells[At(i - 1)] = keep ? text : std::string();
      }
      PlotBlock(p, s.XYmat.Cell(c, 0), cells);
    }
  }
  for (int k = 1; k <= blocks; ++k) {
    for (int i = 1; i <= objects; ++i)
      cells[At(i - 1)] = Used(s, i) ? Exp4Cell(s.StringGrid_t.Cell(k, i)) : std::string();
    PlotBlock(p, SpeciesLabel(model, k), cells);
  }

  for (int k = 1; k <= blocks; ++k) {
    Line(t);
    Line(t, "Actual concentrations of " + ReportSpeciesLabel(model, k));
    Line(t);
    Line(t, SpeciesHeading(model, k));
    Line(t);
    for (int i = 1; i <= objects; ++i) {
      if (!Used(s, i)) continue;
      const auto points = Number(s.StringGrid_t.Cell(0, i)).value_or(0);
      // Share of the wavelengths that the object contributed: 6 absorbances of 7 give 85.7. A wave
      // count of 0 gives 0 and avoids the division.
      const double share = s.WaveCount > 0 ? 100 * points / s.WaveCount : 0;
      Line(t, Right(std::to_string(i), 5) + "   " + s.XYmat.Cell(0, i) +
                  Right(FormatFixed(points, 0), 5) + "    " + Right(FormatFixed(share, 1), 6) +
                  "   " + Exp4Cell(s.StringGrid_t.Cell(k, i)));
    }
  }
  Line(t);

  // Entry 0 is a placeholder, so CurveColumn[1] is the matrix column of the first curve. The
  // entries are added in the same order as the wavelength blocks.
  s.CurveColumn.assign(1, 0);
  for (int c = 1; c <= columns; ++c) {
    if (!WaveRole(s, c, r1, r2)) continue;
    for (int i = 1; i <= objects; ++i) cells[At(i - 1)] = s.XYmat.Cell(c, i).substr(0, 10);
    PlotBlock(p, "A(wavelength = " + StripBlanks(s.XYmat.Cell(c, 0)) + ")", cells);
    s.CurveColumn.push_back(c);
  }
}

// Fits the absorbances of each 'w' column to the species concentrations and drops weak terms one
// at a time. Per column, StringGrid_p gets the intercept in row 0, coefficients in rows 1 to n,
// the number of filled absorbances in n+3, s in n+4, R in n+5 and R squared in n+6.
void RegressPerWavelength(TComplexState& s, int n) {
  const int objects = s.ObjectCount();
  if (n < 1) return;
  // The species that vary over the used objects take part; the others are left out.
  std::vector<double> mean(At(n + 1), 0.0), sd(At(n + 1), 0.0);
  std::vector<bool> varies(At(n + 1), false);
  for (int k = 1; k <= n; ++k) {
    std::vector<double> x;
    for (int i = 1; i <= objects; ++i)
      if (Used(s, i)) x.push_back(Number(s.StringGrid_t.Cell(k, i)).value_or(0));
    // The standard deviation divides by the count less one, so fewer than two objects cannot show
    // variation and the species stays out.
    if (x.size() < 2) continue;
    double sum = 0;
    for (double v : x) sum += v;
    mean[At(k)] = sum / static_cast<double>(x.size());
    double ss = 0;
    for (double v : x) ss += (v - mean[At(k)]) * (v - mean[At(k)]);
    sd[At(k)] = std::sqrt(ss / static_cast<double>(x.size() - 1));
    // A constant species cannot be told apart from the intercept, and its zero deviation would be
    // a divisor in the sums below.
    varies[At(k)] = sd[At(k)] > 0 && std::isfinite(sd[At(k)]);
  }
  std::vector<int> taking;
  for (int k = 1; k <= n; ++k)
    if (varies[At(k)]) taking.push_back(k);
  const int q = static_cast<int>(taking.size());
  trendo::TMatrix inverse(At(n + 3), std::vector<double>(At(n + 3), 0.0));
  for (int a = 1; a <= q; ++a)
    for (int b = a; b <= q; ++b) {
      const int j = taking[At(a - 1)], k = taking[At(b - 1)];
      double sum = 0;
      for (int i = 1; i <= objects; ++i) {
        if (!Used(s, i)) continue;
        const double xj = Number(s.StringGrid_t.Cell(j, i)).value_or(0);
        const double xk = Number(s.StringGrid_t.Cell(k, i)).value_or(0);
        // Products of standardised values, so the matrix is the correlation matrix times the
        // number of used objects less one; with 4 objects the diagonal is 3. It depends on the
        // concentrations alone, which is why it is built once before the wavelength loop.
        sum += (xj - mean[At(j)]) * (xk - mean[At(k)]) / (sd[At(j)] * sd[At(k)]);
      }
      inverse[At(a)][At(b)] = inverse[At(b)][At(a)] = sum;
    }
  std::uint8_t inverseError = 0;
  if (q > 0) trendo::Inver1(q, inverse, inverseError);

  TDataMatrix data(n + 2, objects + 1), names(2, n + 2);
  std::vector<double> means(At(n + 2)), tRatios(At(n + 2)), a(At(n + 2)), se(At(n + 2));
  trendo::TMatrix covariance(At(n + 3), std::vector<double>(At(n + 3), 0.0));
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    if (!HasRole(s, c, 'w')) continue;
    for (int i = 1; i <= objects; ++i) {
      const bool used = Used(s, i);
      data.SetCell(1, i, used ? s.XYmat.Cell(c, i) : std::string());
      for (int k = 1; k <= n; ++k) data.SetCell(k + 1, i, used ? s.StringGrid_t.Cell(k, i) : std::string());
    }
    names.SetCell(1, 1, "Y");
    // An "X" marks a species that takes part in the fit. Column 1 is the absorbance, so species k
    // sits in column k+1. The marks are set anew for each wavelength because the elimination below
    // clears some.
    for (int k = 1; k <= n; ++k) names.SetCell(1, k + 1, varies[At(k)] ? "X" : "");

    int E = 0, rows = 0, df = 0;
    double r2 = 0, sdev = 0, a0 = 0, a0Se = 0, tss = 0, rss = 0;
    std::uint8_t error = 0;
    bool removed = false;
    // Backward elimination: fit, remove the term with the smallest |a/se| if it does not exceed
    // the two-sided 5 % Student limit, and fit again. It ends when a fit removes nothing, no term
    // is left or an error is reported.
    do {
      error = 0;
      trendo::Regrese(n, data, names, E, rows, r2, sdev, a0, a0Se, means, tRatios, a, se, inverse,
                      covariance, tss, rss, df, error);
      if (error != 0 || E <= 0) break;
      const double t = distrix::PyStudentCDFInv(0.975, df);
      double smallest = 1e30;
      int weakest = 0;
      for (int i = 1; i <= E; ++i) {
        const double ratio = std::fabs(a[At(i)] / se[At(i)]);
        if (ratio < smallest) {
          smallest = ratio;
          weakest = i;
        }
      }
      removed = false;
      // The index stays 0 when no ratio compares as smaller, for instance when all are not a
      // number; then there is no term to remove.
      if (!(smallest > t) && weakest > 0) {
        int seen = 0;
        // Regrese numbers only the terms still marked, so the weakest has to be mapped back by
        // counting marks. With marks on species 1 and 3, weakest = 2 clears species 3.
        for (int k = 1; k <= n; ++k)
          if (names.Cell(1, k + 1) == "X" && ++seen == weakest) {
            names.SetCell(1, k + 1, "");
            break;
          }
        removed = true;
      }
      if (E < 1) error = 10;
      if (rows - df - 2 < 0) error = 11;
    } while (error == 0 && E != 0 && removed);

    int N = 0;
    for (int i = 1; i <= objects; ++i) N += detail::IsFilled(s.XYmat.Cell(c, i));
    // Old figures are wiped before the validity test, so a wavelength whose fit fails keeps its
    // count and nothing else. The blank row 0 is what WriteRegressionReport takes as an invalid
    // model.
    for (int r = 0; r <= n + 6; ++r) s.StringGrid_p.SetCell(c, r, {});
    s.StringGrid_p.SetCell(c, n + 3, std::to_string(N));
    if (error != 0 || E < 1) continue;
    s.StringGrid_p.SetCell(c, 0, Exp4(a0));
    int next = 1;
    // Coefficients come packed for the remaining terms and are spread to their species rows. If
    // species 1 and 3 remain, a[1] goes to row 1, a[2] to row 3, and row 2 stays blank.
    for (int k = 1; k <= n; ++k)
      if (names.Cell(1, k + 1) == "X") s.StringGrid_p.SetCell(c, k, Exp4(a[At(next++)]));
    const double R2 = (tss - rss) / tss;
    s.StringGrid_p.SetCell(c, n + 4, Exp4(std::sqrt(rss / df)));
    s.StringGrid_p.SetCell(c, n + 5, FormatFixed(std::sqrt(R2), 4));
    s.StringGrid_p.SetCell(c, n + 6, FormatFixed(R2, 4));
  }
}

// Reads what RegressPerWavelength left in StringGrid_p and computes nothing itself, so n must be
// the same in both calls or the rows counted from n+3 would be the wrong ones.
void WriteRegressionReport(const TComplexState& s, int n, char r1, char r2, char letter,
                           TRunReport& out) {
  std::string& t = out.Text;
  Line(t, Stars());
  Line(t);
  Line(t, "Regression Nonstandardized Absorbance Matrix on Concentrations");
  Line(t);
  if (const char* model = ModelLine(s.ModelType)) Line(t, model);
  Line(t);
  Line(t);
  Line(t, "   j     Wavelengths           N        s       R(r)      h2");
  Line(t);
  const TDataMatrix& g = s.StringGrid_p;
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    if (!WaveRole(s, c, r1, r2)) continue;
    std::string row = Right(std::to_string(c), 4) + " " + s.XYmat.Cell(c, 0) + "  " +
                      Right(g.Cell(c, n + 3), 5) + "   ";
    if (detail::IsFilled(g.Cell(c, 0)))
      row += g.Cell(c, n + 4) + "   " + g.Cell(c, n + 5) + "   " + g.Cell(c, n + 6);
    else
      row += "Regression Model is not Valid";
    Line(t, row);
  }
  Line(t);
  Line(t);
  Line(t, "Regression coefficients");
  Line(t);
  std::string heading = std::string("   j       ") + letter + "0           ";
  for (int k = 1; k <= n; ++k) heading += letter + std::to_string(k) + std::string(10, ' ');
  Line(t, heading);
  Line(t);
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    if (!WaveRole(s, c, r1, r2)) continue;
    std::string row = Right(std::to_string(c), 4) + " ";
    const bool valid = detail::IsFilled(g.Cell(c, 0));
    // A dropped species still takes its 12 characters, which keeps the later coefficients under
    // their own headings.
    for (int r = 0; r <= n; ++r)
      row += Right(valid ? Exp4Cell(g.Cell(c, r)) : std::string(), 12);
    Line(t, row);
  }
  Line(t);
}

// Gives one line per object, blank for an unused one, so the names match the cells of the plot
// blocks line by line.
std::string ConcRowNameBlock(const TComplexState& s) {
  std::string out;
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    const bool named = detail::IsFilled(s.StringGrid_t.Cell(0, i)) && !s.XYmat.Cell(0, i).empty();
    Line(out, PadRight20(named ? s.XYmat.Cell(0, i).substr(0, 20) : std::string()) + "#");
  }
  return out;
}

// The result is true when both files were written. The regression runs even if its tables are not
// wanted, since StringGrid_p is filled for other readers of the state too.
bool WriteRunReport(TComplexState& s, TRunReport& out) {
  const int n = s.ComponentCount;
  WriteReportHeader(s, "Program Stability/Dissociation constants", out);
  Line(out.Text);
  WriteConcentrationTables(s, n, 'w', 0, n, out);
  RegressPerWavelength(s, n);
  if (s.CheckBox2) WriteRegressionReport(s, n, 'w', 0, 'a', out);
  const std::string temp = s.WorkFolder + "Temp.txt";
  std::error_code ec;
  if (std::filesystem::exists(temp, ec)) {
    for (const std::string& line : SplitTextLines(ReadWholeFile(temp))) Line(out.Text, line.substr(0, 80));
    // Temp.txt is removed once its lines are taken over, so that the next report does not repeat
    // them.
    std::filesystem::remove(temp, ec);
  }
  if (s.AnalysisOk) out.Conc += ConcRowNameBlock(s);
  // Both results are stored before they are combined; joined directly with &&, a failed report
  // would keep the plot file from being written.
  const bool report = WriteWholeFile(s.WorkFolder + "TempResult.txt", out.Text);
  const bool conc = WriteWholeFile(s.WorkFolder + "ComplConc.plt", out.Conc);
  return report && conc;
}

}  // namespace zx::equil
