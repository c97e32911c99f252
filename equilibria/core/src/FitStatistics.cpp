/*
 * Reports on a finished fit when the dialog closes. FormClose reloads the archived parameters,
 * rebuilds the inverse Hessian if statistics are wanted, and lets the writers append to one report
 * text and produce two plot files. The writers share the dialog's Params, Predicted, BestSum and
 * Hessian, so the inverse must be in Hessian before WriteParameterStatistics runs. At the end the
 * working concentrations go back to the shared state.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "distrix/Distrix.h"
#include "equilibria/ComplDialog.h"
#include "equilibria/Models.h"
#include "equilibria/Run.h"
#include "platform/Messages.h"
#include "presentation/NumberForms.h"

namespace zx::equil {

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }
constexpr const char* kCrLf = "\r\n";
const std::string kStars(77, '*');

std::string Exp4(double v) { return FormatExponent(v, 4, 2); }
std::string Fixed42(double v) {
  std::string t = FormatFixed(v, 2);
  if (t.size() < 4) t.insert(0, 4 - t.size(), ' ');
  return t;
}
// A real of a text where a zero denominator reads "NAN".
std::string RealOrNan(double v, int width) {
  // Infinities read NAN as well as NaNs. The width must be at least 3, since the unsigned
  // subtraction below would wrap.
  if (!std::isfinite(v)) {
    std::string t = "NAN";
    t.insert(0, At(width) - t.size(), ' ');
    return t;
  }
  return RealText(v, width);
}
// Headings and row labels in the plot files are exactly 20 characters, cut or filled with blanks.
std::string Pad20(std::string t) {
  if (t.size() > 20) t.resize(20);
  t.resize(20, ' ');
  return t;
}
std::string ValueLine(const std::string& t) { return PadLeftCut10(t) + "#" + kCrLf; }

std::string Now() {
  const std::time_t t = std::time(nullptr);
  char buf[64];
  std::strftime(buf, sizeof buf, " %d.%m.%Y %H:%M:%S", std::localtime(&t));
  return buf;
}

}  // namespace

// Gives each residual the normal quantile expected for its rank r, at probability (3r - 1) / (3n +
// 1): with n = 10 the lowest gets 2/31 and the highest 29/31. Slot 0 of the input is unused and
// stays 0 in the result.
std::vector<double> NormalScores(const std::vector<double>& e) {
  const int n = static_cast<int>(e.size()) - 1;
  std::vector<double> u(e.size(), 0.0);
  // The rank of e[k] is 1 + the count of residuals that are not at least e[k]: the lower ones
  // and the NaNs; a NaN itself ranks n + 1 (its position is above 1 and has no quantile).
  std::vector<double> sorted;
  sorted.reserve(e.size());
  // NaNs stay out of the sorted list because they break the ordering that std::sort and
  // std::lower_bound rely on.
  for (int j = 1; j <= n; ++j)
    if (!std::isnan(e[At(j)])) sorted.push_back(e[At(j)]);
  std::sort(sorted.begin(), sorted.end());
  const auto nans = static_cast<std::ptrdiff_t>(At(n) - sorted.size());
  for (int k = 1; k <= n; ++k) {
    const double x = e[At(k)];
    // lower_bound finds the first equal value, so ties share the lowest rank: residuals 1, 2, 2, 5
    // rank 1, 2, 2, 4.
    const std::ptrdiff_t below = std::lower_bound(sorted.begin(), sorted.end(), x) - sorted.begin();
    const int r = std::isnan(x) ? n + 1 : static_cast<int>(below + nans) + 1;
    u[At(k)] = distrix::PyNormalCDFInv((3.0 * r - 1) / (3.0 * n + 1), 0.0, 1.0);
  }
  return u;
}

void TComplDialog::WriteParameterStatistics(std::string& out) {
  if (!S->ParamsArchived) return;
  const int m = ParamCount, n = ObsCount;
  // Without at least one degree of freedom the variance below would divide by zero or turn
  // negative.
  if (n <= m) {
    out += std::string(" Not enough observations for the statistics of ") + std::to_string(m) +
           " parameters" + kCrLf;
    return;
  }
  // Refreshes Predicted along with the sum; the residual moments further down read both.
  BestSum = Evaluate(Params, Predicted);
  const int df = n - m;
  const double s2 = BestSum / df;
  std::vector<double> sd(At(m + 1));
  for (int j = 1; j <= m; ++j) {
    // Hessian holds the inverse by now. A negative diagonal element would make the square root
    // NaN, so it becomes 1e-8, and the interval limits below use the replaced value too.
    if (Hessian[At(j)][At(j)] < 0) Hessian[At(j)][At(j)] = 1e-8;
    sd[At(j)] = std::sqrt(s2 * Hessian[At(j)][At(j)]);
  }
  const double F = distrix::PyFCDFInv(0.95, m, df);
  // Joint interval for all m parameters: the half-width is sqrt(F * m) standard deviations, so m =
  // 3 and F = 3 would give three of them.
  const double h = std::sqrt(F * m * s2);
  out += std::string(kCrLf) + "  Param         Values     StDev  Variance,%  95% Interval of Reliability" +
         kCrLf + kCrLf;
  int counter = 0;
  for (int j = 1; j <= m; ++j) {
    const std::string& name = ParamNames[At(j)];
    // Constants are kept in Params as 1000 times the logarithm, as ReadModelParameters expects, so
    // 4750 is reported as 4.75. Absorptivities are reported unscaled. The parameter's name decides
    // which case applies.
    const bool constant = name.find("Beta") != std::string::npos || name.find("pKa") != std::string::npos;
    const double scale = constant ? 1000 : 1;
    const double p = Params[At(j)] / scale, sdj = sd[At(j)] / scale;
    double lower = p - h * std::sqrt(Hessian[At(j)][At(j)]) / scale;
    double upper = p + h * std::sqrt(Hessian[At(j)][At(j)]) / scale;
    // The scale cancels in this ratio, so the unscaled values serve; a zero parameter has no
    // relative deviation and reads NAN.
    const double rel = Params[At(j)] == 0 ? std::numeric_limits<double>::quiet_NaN()
                                          : std::abs(100 * sd[At(j)] / Params[At(j)]);
    if (constant) out += kCrLf;
    std::string valueText = Exp4(p);
    if (p > 0) valueText = " " + valueText;
    std::string sdText = Exp4(sdj);
    const bool missing = sdText.find("NAN") != std::string::npos || sdText.find("Nan") != std::string::npos;
    if (missing)
      sdText.clear();
    else if (sdj > 0)
      sdText = "  " + sdText;
    // Closing the interval makes the width test below fail, so an absorptivity of 1 or less is
    // listed with its name and value only.
    if (!constant && !missing && p <= 1) upper = lower;
    std::string line = "  " + name;
    if (line.size() > 22) line.resize(22);
    line += valueText;
    if (upper - lower > 1e-4) {
      if (!missing)
        line += " " + sdText + " " + (std::isfinite(rel) ? Fixed42(rel) : std::string("NAN")) + " ";
      else
        line += std::string(39, ' ') + "NotSignificant";
      // An interval with zero strictly inside it is marked NotSignificant.
      if (!missing) {
        line += (lower > 0 ? "  " : "") + Exp4(lower) + " ";
        line += (upper > 0 ? " " : "") + Exp4(upper) + " ";
        line += lower < 0 && upper > 0 ? "NotSignificant" : "Significant";
      }
    } else if (constant) {
      line += "     <1e-6                                Significant";
    }
    out += line + kCrLf;
    if (++counter == KeptWaveCount) {
      out += kCrLf;
      counter = 0;
    }
  }
  out += std::string(kCrLf) + " Residual sum of squares     = " + RealText(BestSum, 12) + "   df = " +
         std::to_string(df) + kCrLf;
  out += " Residual standard deviation = " + RealText(std::sqrt(BestSum / df), 12) + kCrLf;
  // T(a,b) sums e^a * y^b with y the prediction; values far from zero in the first row point to
  // residuals that drift with the predicted value.
  double t11 = 0, t12 = 0, t21 = 0, t22 = 0, mean = 0, sst = 0;
  for (int k = 1; k <= n; ++k) {
    const double e = Observed[At(k)] - Predicted[At(k)], y = Predicted[At(k)];
    t11 += e * y;
    t12 += e * y * y;
    t21 += e * e * y;
    t22 += e * e * y * y;
    mean += Observed[At(k)];
  }
  mean /= n;
  for (int k = 1; k <= n; ++k) sst += (Observed[At(k)] - mean) * (Observed[At(k)] - mean);
  out += kCrLf;
  out += "        T(1,1)= " + RealText(t11, 10) + "    T(1,2)= " + RealText(t12, 10) + kCrLf;
  out += "        T(2,1)= " + RealText(t21, 10) + "    T(2,2)= " + RealText(t22, 10) + kCrLf;
  out += kCrLf;
  // The logarithm needs a positive sum, and the ratio below needs observations that are not all
  // equal; otherwise RealOrNan prints NAN.
  const double akaike = BestSum > 0 ? n * std::log(BestSum / df) + 2 * m : std::numeric_limits<double>::quiet_NaN();
  const double rabat = sst > 0 ? 100 * (1 - BestSum / sst) : std::numeric_limits<double>::quiet_NaN();
  out += " Akaic criterion  = " + RealOrNan(akaike, 12) + kCrLf;
  out += " Regression rabat = " + RealOrNan(rabat, 12) + kCrLf + kCrLf;
}

void TComplDialog::WriteResidualAnalysis(std::string& out) {
  const int m = ParamCount, n = ObsCount;
  // The residuals of the parameters reported, not of the last trial.
    BestSum = Evaluate(Params, Predicted);
  // Without degrees of freedom the limit is infinite, so no finite residual gets the "s" mark in
  // the table.
  const double s = n > m ? std::sqrt(BestSum / (n - m)) : std::numeric_limits<double>::infinity();
  std::vector<double> e(At(n + 1));
  for (int k = 1; k <= n; ++k) e[At(k)] = Observed[At(k)] - Predicted[At(k)];
  // CheckBox2 governs the printed table only; the plot file below is written either way.
  if (S->CheckBox2) {
    out += kStars + kCrLf + kCrLf + " Predicted values of independent variable a residuals" + kCrLf + kCrLf +
           "   k       Yexp(k)       Ypred(k)           e(k)" + kCrLf + kCrLf;
    for (int k = 1; k <= n; ++k) {
      std::string num = std::to_string(ObsNumber[At(k)]);
      if (num.size() < 4) num.insert(0, 4 - num.size(), ' ');
      out += num + "   " + RealText(Observed[At(k)], 12) + "   " + RealText(Predicted[At(k)], 12) + "    " +
             RealText(e[At(k)], 12) + (std::abs(e[At(k)]) > s ? "s" : " ") + kCrLf;
    }
    out += kCrLf;
  }
  double mn = 1e30, mx = -1e30;
  for (int k = 1; k <= n; ++k) {
    mn = std::min(mn, Predicted[At(k)]);
    mx = std::max(mx, Predicted[At(k)]);
  }
  const std::vector<double> u = NormalScores(e);
  // The 5 is the number of data columns that follow: Yexp, Ypred, e, Abs(e) and u. It has to
  // change with them.
  std::string plot = Now() + kCrLf + "5" + kCrLf + std::to_string(n) + kCrLf;
  auto column = [&](const std::string& name, auto value) {
    plot += Pad20(name) + kCrLf;
    for (int k = 1; k <= n; ++k) plot += ValueLine(Exp4(value(k)));
  };
  column("Yexp(k)", [&](int k) { return Observed[At(k)]; });
  column("Ypred(k)", [&](int k) { return Predicted[At(k)]; });
  // Written without the column helper because this heading carries an extra 0.0 after the name.
  plot += Pad20("e(k)") + "0.0" + kCrLf;
  for (int k = 1; k <= n; ++k) plot += ValueLine(Exp4(e[At(k)]));
  column("Abs(e(k))", [&](int k) { return std::abs(e[At(k)]); });
  column("u(k)", [&](int k) { return u[At(k)]; });
  // One label per observation, built from its row and column headings, in the same order as the
  // values above.
  for (int k = 1; k <= n; ++k) {
    const int i = S->ResidualRow[At(k)], c = S->ResidualCol[At(k)];
    plot += Pad20("A[" + StripBlanks(S->XYmat.Cell(0, i)) + "," + StripBlanks(S->XYmat.Cell(c, 0)) + "]") + "#" +
            kCrLf;
  }
  plot += std::string("LINE") + kCrLf;
  // The count is the number of lines after it: kind, three settings and the values, with each
  // NewLine counted as a value. Two values make 6.
  auto group = [&](int count, const char* kind, int colour, const std::vector<std::string>& values) {
    plot += ValueLine(std::to_string(count)) + ValueLine(kind) + ValueLine("2") +
            ValueLine(colour == 2 ? "1" : "3") + ValueLine(std::to_string(colour));
    // NewLine is padded on the right to ten characters, unlike the numbers, which are padded on
    // the left.
    for (const std::string& v : values) plot += v == "NewLine" ? std::string("NewLine   #") + kCrLf : ValueLine(v);
  };
  // The zero line comes first, then a vertical stroke from 0 to e(k) at each prediction. Each
  // stroke adds three entries, hence 3n + 6: 36 lines for 10 observations.
  std::vector<std::string> g3 = {Exp4(mn), Exp4(mx)}, g4 = {"0", "0"};
  for (int k = 1; k <= n; ++k) {
    g3.insert(g3.end(), {"NewLine", Exp4(Predicted[At(k)]), Exp4(Predicted[At(k)])});
    g4.insert(g4.end(), {"NewLine", "0", Exp4(e[At(k)])});
  }
  // Equal abscissas and ordinates draw the diagonal on which observed and predicted values agree.
  group(6, "X", 2, {Exp4(mn), Exp4(mx)});
  group(6, "Y", 2, {Exp4(mn), Exp4(mx)});
  group(3 * n + 6, "X", 1, g3);
  group(3 * n + 6, "Y", 1, g4);
  // Two level lines at plus and minus the residual standard deviation; four fixed lines and five
  // entries make 9.
  group(9, "X", 4, {Exp4(mn), Exp4(mx), "NewLine", Exp4(mn), Exp4(mx)});
  group(9, "Y", 4, {Exp4(s), Exp4(s), "NewLine", Exp4(-s), Exp4(-s)});
  WriteWholeFile(WorkFolder + "ComplResid.plt", plot);
}

void TComplDialog::WriteEpsPlotFile() {
  const TEquilibriumModel* model = EquilibriumModel(S->ModelType);
  if (!model) return;
  // p walks Params in the order ReadModelParameters uses: with 20 wavelengths, model 6 takes 1 to
  // 20 for row 2 and 21 to 40 for row 3. Rows outside the blocks keep the values already in
  // WorkEps.
  int p = 0;
  for (int b = 0; b < model->BlockCount; ++b)
    for (int k = 1; k <= KeptWaveCount; ++k) S->Fit.WorkEps[At(model->BlockRows[b])][At(k)] = Params[At(++p)];
  const std::string file = S->WorkFolder + "ComplEpsL.plt";
  // The extra column is Lambda, written ahead of the species.
  std::string plot = file + "$&#" + kCrLf + std::to_string(S->SpeciesCount + 1) + kCrLf +
                     std::to_string(KeptWaveCount) + kCrLf;
  plot += Pad20("Lambda") + kCrLf;
  ForEachKeptColumn([&](int c, int) { plot += ValueLine(S->XYmat.Cell(c, 0)); });
  for (int J = 1; J <= S->SpeciesCount; ++J) {
    std::string species = model->Species[J - 1];
    if (S->ModelType == 14 && species == "M3L2") species = "M2L3";
    plot += Pad20("Eps*L(" + species + ")") + kCrLf;
    for (int k = 1; k <= KeptWaveCount; ++k) {
      std::string t = FormatFixed(S->Fit.WorkEps[At(J)][At(k)], 3);
      if (const auto comma = t.find(','); comma != std::string::npos) t[comma] = '.';
      plot += ValueLine(t);
    }
  }
  // The wavelengths appear a second time, now as the row labels that close the file.
  ForEachKeptColumn([&](int c, int) { plot += Pad20(S->XYmat.Cell(c, 0)) + "#" + kCrLf; });
  WriteWholeFile(file, plot);
}

void TComplDialog::FormClose() {
  // A second close must not write the report again or hand back twice.
  if (Closed) return;
  Closed = true;
  auto handBack = [&] {
    for (int i = 1; i <= S->ObjectCount(); ++i)
      for (int s = 1; s <= ComponentCount; ++s) S->SpeciesConc[At(s)][At(i)] = S->Fit.WorkConc[At(s)][At(i)];
  };
  if (!S->ParamsArchived) {
    handBack();
    return;
  }
  if (!ReadArchive(ReadWholeFile(ArchiveFile()))) {
    ShowError("Missing data of storaged parameters");
    handBack();
    return;
  }
  // The statistics need the inverse at the reported parameters, whatever set them.
  if (S->CheckBox1) {
    bool valid = true, failed = true;
    // With too few observations the inversion is skipped and counted as done;
    // WriteParameterStatistics then prints its own notice instead of numbers.
    if (ObsCount > ParamCount) {
      // The work is done on a copy, so Params stays as read from the archive for the report.
      std::vector<double> x = Params;
      NumericHessian(x, Hessian, Gradient, valid);
      InvertCholesky(Hessian, ParamCount, failed);
      // Cholesky needs a positive definite matrix; Gauss-Jordan is the second attempt when it
      // fails.
      if (failed) InvertGaussJordan(Hessian, ParamCount, failed);
    } else {
      failed = false;
    }
    if (failed) {
      ShowError("Error in calculation of inversion matrix");
      return;
    }
  }
  std::string out;
  if (S->CheckBox1 || S->CheckBox2)
    out += std::string(kCrLf) + kStars + kCrLf + std::string(30, ' ') + "Optimization Part" + kCrLf + kStars +
           kCrLf + kCrLf;
  if (S->CheckBox1) WriteParameterStatistics(out);
  // Runs with both boxes clear as well, since it also produces the residual plot.
  WriteResidualAnalysis(out);
  WriteEpsPlotFile();
  out += kStars + kCrLf + kStars + kCrLf;
  WriteWholeFile(WorkFolder + "Temp.txt", out);
  WriteArchive();
  handBack();
}

}  // namespace zx::equil
