/*
 * Drives a nonlinear regression over a shared TComplexState. FormActivate gathers the filled cells
 * of kept columns and used objects into 1-based observation arrays, lays out the parameter vector
 * and ends in Edit8DblClick, which searches for starting values. Typed values, the weighting
 * switch and a stored archive change the fit later and lead to ShowFitQuality, which evaluates the
 * model and shows the SD. Params holds the Eps blocks first and the constants after them, the
 * constants at 1000 times the number shown in the lists. FormActivate sets the state pointer, so
 * it has to run before the methods that work on the state.
 */
#include "equilibria/ComplDialog.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <filesystem>
#include <limits>

#include "Cells.h"
#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "equilibria/Models.h"
#include "platform/Messages.h"
#include "presentation/NumberForms.h"

namespace zx::equil {

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }
constexpr const char* kCrLf = "\r\n";


// A list or edit text as a number; NaN when it is none.
double Number(const std::string& text) {
  return detail::CellNumber(text).value_or(std::numeric_limits<double>::quiet_NaN());
}

std::string GeneralText(double value) { return FormatGeneralForm(value, 15, 0); }

// Gives a name 13 to 20 characters: "Eps M    450" has 12 and gets one blank, a name of 25 loses
// its last five.
std::string Label(std::string text) {
  if (text.size() < 13) text.resize(13, ' ');
  if (text.size() > 20) text.resize(20);
  return text;
}

}  // namespace

std::string ParameterLineText(int line, const std::string& text) {
  return "Line " + std::to_string(line) + ": '" + text + "' is not a valid floating point value";
}

std::string ValueText(double value) { return FormatExponent(value, 7, 2); }
std::string ChangeText(double value) { return FormatFixed(value, 8); }

// A value without a minus sign gets a blank in its place, then the text is padded on the left up
// to width. A text already longer than width is not cut.
std::string RealText(double value, int width) {
  std::string t = FormatExponent(value, width - 8, 4);
  if (!t.empty() && t[0] != '-') t.insert(t.begin(), ' ');
  if (static_cast<int>(t.size()) < width) t.insert(0, At(width) - t.size(), ' ');
  return t;
}

TObjectiveSettings TComplDialog::Settings() const {
  return TObjectiveSettings{KeptWaveCount, Weighted};
}

double TComplDialog::Evaluate(std::vector<double>& params, std::vector<double>& predicted) {
  double sum = 0;
  // The observations only, not the whole allocated size.
  const std::size_t count = std::min({Observed.size(), predicted.size(), At(ObsCount + 1)});
  // Slot 0 of both arrays is unused, so ObsCount + 1 slots reach observation ObsCount. The minimum
  // keeps the spans inside whichever vector is shorter.
  const std::span<const double> observed(Observed.data(), count);
  const std::span<double> out(predicted.data(), count);
  if (S->EpsM)
    EvaluateModelM(*S, Settings(), observed, params, sum, out);
  else
    EvaluateModel(*S, Settings(), observed, params, sum, out);
  return sum;
}

// Divides by the degrees of freedom: a sum of 0.0048 from 60 observations and 12 parameters gives
// sqrt(0.0048 / 48) = 0.01. With no degree of freedom left the result is infinite, which SdText
// turns into "99999".
double TComplDialog::SdOf(double sum) const {
  if (ObsCount <= ParamCount) return std::numeric_limits<double>::infinity();
  return std::sqrt(sum / (ObsCount - ParamCount));
}

namespace {
// An SD as the edits show it: a value that is no finite number reads "99999".
std::string SdText(double sd) {
  const std::string t = ValueText(sd);
  return std::isfinite(sd) && t != "NAN" ? t : "99999";
}
}  // namespace

// Calls f with the grid column and its running number among the kept ones. With "w" in columns 2
// and 5 the calls are (2, 1) and (5, 2). Grids are indexed by the first number, WorkEps by the
// second, so the two must not be mixed.
void TComplDialog::ForEachKeptColumn(const std::function<void(int, int)>& f) const {
  int k = 0;
  for (int c = 1; c <= S->DataColumnCount(); ++c)
    if (S->XYrid.Cell(1, c) == "w") f(c, ++k);
}

void TComplDialog::SaveBestConc() {
  for (int i = 1; i <= S->ObjectCount(); ++i)
    if (S->ObjectUsed[At(i)])
      for (int s = 1; s <= ComponentCount; ++s) S->Fit.BestConc[At(s)][At(i)] = S->Fit.WorkConc[At(s)][At(i)];
}

// The reverse copy over the same objects and components. It gives back what SaveBestConc stored as
// long as ObjectUsed and ComponentCount have not changed in between.
void TComplDialog::RestoreBestConc() {
  for (int i = 1; i <= S->ObjectCount(); ++i)
    if (S->ObjectUsed[At(i)])
      for (int s = 1; s <= ComponentCount; ++s) S->Fit.WorkConc[At(s)][At(i)] = S->Fit.BestConc[At(s)][At(i)];
}

// The lists count from 0 while Params counts from 1, so line p - 1 belongs to parameter p.
void TComplDialog::SetWaitingLists(int lines) {
  ListBox1.assign(At(lines), "");
  ListBox2.assign(At(lines), "");
  ListBox3.assign(At(lines), "");
  Marked.assign(At(lines), false);
  Selected = 0;
}

// The optional Script acts on the activated dialog and may close it itself, so Closed is tested
// again before FormClose.
void TComplDialog::Fit(TComplexState& state) {
  FormActivate(state);
  if (Script && !Closed) Script(*this);
  if (!Closed) FormClose();
}

void TComplDialog::FormActivate(TComplexState& s) {
  S = &s;
  Closed = false;
  s.ParamsArchived = false;
  WorkFolder = s.WorkFolder;
  Caption = "NonLinear Regression - Complexes, File: " + s.SourceFileName;
  // An upper bound for the observations plus the unused slot 0. A grid of 21 rows and 11 columns
  // gives 233 slots for at most 20 * 10 = 200 observations.
  const std::size_t size = At(s.XYmat.RowCount() * s.XYmat.ColCount() + 2);
  Observed.assign(size, 0.0);
  Predicted.assign(size, 0.0);
  PredictedUp.assign(size, 0.0);
  PredictedDown.assign(size, 0.0);
  ObsNumber.assign(size, 0);
  s.ResidualRow.assign(size, 0);
  s.ResidualWave.assign(size, 0);
  s.ResidualCol.assign(size, 0);
  ComponentCount = s.ComponentCount;
  ObsCount = 0;
  ForEachKeptColumn([&](int c, int k) {
    s.Fit.WorkEps[1][At(k)] = s.EpsLigand[At(c)];
    if (s.ModelType > 4) s.Fit.WorkEps[At(s.SpeciesCount)][At(k)] = s.EpsMetal[At(c)];
  });
  UsedObjectCount = 0;
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    if (!s.ObjectUsed[At(i)]) continue;
    ++UsedObjectCount;
    for (int sp = 1; sp <= ComponentCount; ++sp) s.Fit.WorkConc[At(sp)][At(i)] = s.SpeciesConc[At(sp)][At(i)];
    ForEachKeptColumn([&](int c, int k) {
      const std::string& cell = s.StringGrid_E.Cell(c, i);
      // Blank cells take no number, so observations run without gaps, object by object. If object
      // 1 has one of its two kept cells blank, object 2 starts at observation 2. ResidualRow,
      // ResidualWave and ResidualCol lead from an observation back to its object and column.
      if (!detail::IsFilled(cell)) return;
      const std::size_t n = At(++ObsCount);
      Observed[n] = detail::CellValue(cell);
      ObsNumber[n] = ObsCount;
      s.ResidualRow[n] = i;
      s.ResidualWave[n] = k;
      s.ResidualCol[n] = c;
    });
  }
  KeptWaveCount = 0;
  ForEachKeptColumn([&](int, int) { ++KeptWaveCount; });
  const TEquilibriumModel* model = EquilibriumModel(s.ModelType);
  BlockCount = model ? model->BlockCount : 0;
  // The metal gets a block of its own, after the model's blocks, when EpsM is set and the model
  // has a metal.
  const int blocks = BlockCount + (s.EpsM && model && model->MetalIndex ? 1 : 0);
  EpsParamCount = KeptWaveCount * blocks;
  // Ten kept columns, two blocks and two constants make 22 parameters: 1 to 20 are Eps values, 21
  // and 22 constants. Without a model the count is 0.
  ParamCount = EpsParamCount + (model ? model->ConstantCount : 0);
  s.Fit.EpsParamCount = EpsParamCount;
  Params.assign(At(ParamCount + 2), 0.0);
  Gradient.assign(At(ParamCount + 2), 0.0);
  Hessian.assign(At(ParamCount + 2), std::vector<double>(At(ParamCount + 2), 0.0));
  ParamNames.assign(At(ParamCount + 2), "");
  int p = 0;
  // Names are given in the order of Params, block by block and kept column by column, with the
  // constants following below. Edit8DblClick fills the values in this same order, so a change here
  // needs the same change there.
  for (int b = 0; b < blocks && model; ++b) {
    static const char* const kAcidLabels[] = {"", "B", "A-", "LH+", "L-"};
    std::string species = b >= BlockCount         ? "M"
                          : model->AcidConstant() ? kAcidLabels[s.ModelType]
                                                  : model->Species[model->BlockRows[b] - 1];
    species.resize(4, ' ');
    ForEachKeptColumn([&](int c, int) {
      ParamNames[At(++p)] = Label("Eps " + species + " " + StripBlanks(s.XYmat.Cell(c, 0)));
    });
  }
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    if (!s.ObjectUsed[At(i)]) continue;
    // Types 1 and 2 take the third component from the pH: pH 3 gives 0.001.
    if (s.ModelType == 1 || s.ModelType == 2) s.Fit.WorkConc[3][At(i)] = std::pow(10.0, -s.ObjectPH[At(i)]);
    if (s.ModelType == 14) {
      s.Fit.WorkConc[1][At(i)] = s.TotalLigand[At(i)];
      s.Fit.WorkConc[4][At(i)] = s.TotalMetal[At(i)];
    }
  }
  for (int j = 0; model && j < model->ConstantCount; ++j) ParamNames[At(++p)] = Label(model->ConstantNames[j]);
  EstimateMetalEps(s);
  SetWaitingLists(ParamCount);
  Edit1 = "0.001";
  Edit2 = "1000";
  Edit3 = "0.001";
  Edit4 = "100000";
  Edit5 = "1000";
  Edit6 = "1";
  Edit7 = "1";
  Edit8.clear();
  Edit9.clear();
  Edit10.clear();
  Edit11.clear();
  ButtonsEnabled = false;
  Label13 = " Set estimation of parameters ";
  Optimised = false;
  EvalValid = true;
  // Comes last because it needs the counts, the sized vectors and the lists from above. With a
  // known model it also replaces the label and enables the buttons; without one it returns at once
  // and the settings above stay.
  Edit8DblClick();
}

void TComplDialog::ShowFitQuality() {
  EvalValid = true;
  LastSum = Evaluate(Params, Predicted);
  Edit9 = SdText(SdOf(LastSum));
  Edit10 = Edit9;
}

// Builds a complete set of starting values: Eps values come from the state, constants from trying
// a coarse grid and keeping the combination with the smallest sum. Both lists and Params are
// overwritten, so values typed before are lost.
void TComplDialog::Edit8DblClick() {
  if (!S) return;
  const TEquilibriumModel* model = EquilibriumModel(S->ModelType);
  if (!model) return;
  SetWaitingLists(ParamCount);
  int p = 0;
  // Appends the next parameter to Params and to both lists. A constant of 8000 is listed as 8, an
  // Eps value is listed unchanged.
  auto put = [&](double value) {
    ++p;
    Params[At(p)] = value;
    ListBox1[At(p - 1)] = ListBox2[At(p - 1)] = GeneralText(p > EpsParamCount ? value * 0.001 : value);
    Selected = std::min(p, ParamCount - 1);
  };
  // Rounds by formatting and reading back, so Params holds the rounded number rather than the full
  // one.
  auto five = [](double v) { return Number(FormatExponent(v, 5, 2)); };
  // Block b reads row b + 1 of EpsL, by grid column. The metal block below reads WorkEps, which is
  // indexed by the number of the kept column.
  for (int b = 1; b <= BlockCount; ++b)
    ForEachKeptColumn([&](int c, int) { put(five(S->EpsL[At(b + 1)][At(c)])); });
  if (S->EpsM && model->MetalIndex)
    for (int k = 1; k <= KeptWaveCount; ++k) put(five(S->Fit.WorkEps[At(S->SpeciesCount)][At(k)]));
  // The grid of whole logarithms per model: first, last and fallback of each constant.
  struct Range {
    int from, to, fallback;
  };
  // The number of ranges has to equal the model's ConstantCount, because each range yields one
  // put() into vectors sized by ParamCount. The cost is the product of the ranges: type 8 takes 13
  // * 13 * 13 = 2197 evaluations, type 6 takes 200.
  std::vector<Range> grid;
  switch (S->ModelType) {
    case 12: grid = {{1, 20, 1}}; break;
    case 6:
    case 7: grid = {{1, 20, 8}, {1, 10, 4}}; break;
    case 8: grid = {{3, 15, 15}, {3, 15, 10}, {3, 15, 15}}; break;
    case 13: grid = {{1, 20, 8}, {1, 10, 8}}; break;
    case 14: grid = {{1, 10, 8}, {1, 10, 8}}; break;
    default: grid = {{1, 10, 1}}; break;
  }
  const int first = EpsParamCount + 1;
  std::vector<int> value(grid.size()), best(grid.size());
  for (std::size_t j = 0; j < grid.size(); ++j) {
    value[j] = grid[j].from;
    best[j] = grid[j].fallback;
  }
  double bestSum = 1e30;
  // Counts like an odometer with the last constant fastest: type 6 runs (1, 1) to (1, 10), then
  // (2, 1). The loop ends when the first constant passes its limit too. A NaN sum fails the
  // comparison, so the fallbacks stand if no combination gives a sum below 1e30.
  for (bool more = !grid.empty(); more;) {
    for (std::size_t j = 0; j < grid.size(); ++j) Params[At(first) + j] = 1000.0 * value[j];
    const double sum = Evaluate(Params, Predicted);
    if (sum < bestSum) {
      bestSum = sum;
      best = value;
    }
    more = false;
    for (std::size_t j = grid.size(); j-- > 0;) {
      if (++value[j] <= grid[j].to) {
        more = true;
        break;
      }
      value[j] = grid[j].from;
    }
  }
  // The search leaves its last combination in Params, so the best one is written over it.
  for (std::size_t j = 0; j < grid.size(); ++j) put(1000.0 * best[j]);
  Selected = ParamCount > 0 ? ParamCount - 1 : 0;
  Edit7 = std::to_string(ParamCount);
  // Predicted still belongs to the last combination tried, so the model is evaluated again before
  // the concentrations are saved.
  ShowFitQuality();
  SaveBestConc();
  ButtonsEnabled = true;
  Label13 = " Select method and set its parameters ";
  Edit8.clear();
  Edit11.clear();
  ListBox3.assign(At(ParamCount), "");
}

void TComplDialog::ListBox1Click(int line) {
  if (line < 0 || line >= ParamCount) return;
  Selected = line;
  Edit7 = std::to_string(line + 1);
  Edit8 = ListBox1[At(line)];
}

// Stores the typed text in the selected line and moves on, staying on the last line at the end.
// Params changes only when no line is empty and each one reads as a number, so after a bad entry
// the fit keeps its former values while ListBox1 shows the new text.
void TComplDialog::EnterParameter() {
  if (Selected >= ParamCount) {
    ShowError("Violation of maximal number of parameters ");
    return;
  }
  Edit7 = std::to_string(Selected + 1);
  ListBox1[At(Selected)] = Edit8;
  Edit8.clear();
  if (Selected + 1 < ParamCount) ++Selected;
  Edit7 = std::to_string(Selected + 1);
  for (const std::string& line : ListBox1)
    if (line.empty()) return;
  // Every line is checked before any parameter takes its new value.
  for (int p = 1; p <= ParamCount; ++p) {
    if (std::isnan(Number(ListBox1[At(p - 1)]))) {
      ShowError(ParameterLineText(p, ListBox1[At(p - 1)]));
      return;
    }
  }
  for (int p = 1; p <= ParamCount; ++p) {
    const double v = Number(ListBox1[At(p - 1)]);
    // Constants are typed on the list scale: 8.5 becomes 8500.
    Params[At(p)] = p > EpsParamCount ? 1000 * v : v;
    ListBox2[At(p - 1)] = ListBox1[At(p - 1)];
    Edit7.clear();
  }
  ShowFitQuality();
  SaveBestConc();
  ButtonsEnabled = true;
  Label13 = " Select method and set its parameters ";
}

// Weighted reaches the model through Settings(), so the sum and SD shown before no longer apply
// and are computed again.
void TComplDialog::CheckBox1Click(bool checked) {
  Weighted = checked;
  ShowFitQuality();
  ButtonsEnabled = true;
  Label13 = " Select method and set its parameters ";
}

// The first line holds the count of numbers that follow, which ReadArchive checks. With 22
// parameters, 15 used objects and 3 components it is 67. Parameters come first in their internal
// scale, then the concentrations object by object.
std::string TComplDialog::ArchiveText() const {
  std::string out = std::to_string(ParamCount + UsedObjectCount * ComponentCount) + kCrLf;
  for (int p = 1; p <= ParamCount; ++p) out += RealText(Params[At(p)], 23) + kCrLf;
  for (int i = 1; i <= S->ObjectCount(); ++i)
    if (S->ObjectUsed[At(i)])
      for (int s = 1; s <= ComponentCount; ++s) out += RealText(S->Fit.WorkConc[At(s)][At(i)], 23) + kCrLf;
  return out;
}

void TComplDialog::WriteArchive() { WriteWholeFile(ArchiveFile(), ArchiveText()); }

// Collects and checks the numbers before storing them, so a false return leaves Params and
// WorkConc untouched. The leading count must match the present setup, hence an archive from a fit
// with another number of parameters or used objects is refused.
bool TComplDialog::ReadArchive(const std::string& text) {
  // The numbers one a line, blank lines skipped, the rest of a line ignored.
  std::vector<double> values;
  const int expected = ParamCount + UsedObjectCount * ComponentCount;
  std::size_t pos = 0;
  bool first = true;
  while (pos < text.size() && static_cast<int>(values.size()) < expected + 1) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) continue;
    std::size_t stop = line.find_first_of(" \t\r", start);
    const std::string word = line.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    const std::optional<double> v = TryTextToFloat(word);
    if (!v || !std::isfinite(*v)) return false;
    if (first && (*v != expected)) return false;
    first = false;
    values.push_back(*v);
  }
  if (static_cast<int>(values.size()) != expected + 1) return false;
  // Element 0 is the count, so the data start at 1, in the order ArchiveText wrote them.
  std::size_t next = 1;
  for (int p = 1; p <= ParamCount; ++p) Params[At(p)] = values[next++];
  for (int i = 1; i <= S->ObjectCount(); ++i)
    if (S->ObjectUsed[At(i)])
      for (int s = 1; s <= ComponentCount; ++s) S->Fit.WorkConc[At(s)][At(i)] = values[next++];
  return true;
}

void TComplDialog::Button4Click() {
  EvalValid = true;
  Edit11.clear();
  if (!ReadArchive(ReadWholeFile(ArchiveFile()))) {
    EvalValid = false;
    ShowError("Missing data of storaged parameters");
    return;
  }
  S->ParamsArchived = true;
  Edit7.clear();
  for (int p = 1; p <= ParamCount; ++p) {
    ListBox1[At(p - 1)] = ListBox2[At(p - 1)] =
        ValueText(p > EpsParamCount ? Params[At(p)] * 0.001 : Params[At(p)]);
    ListBox3[At(p - 1)].clear();
  }
  // Params is read back from the list texts, so the fit uses the rounded numbers the user sees and
  // not the longer ones of the archive.
  for (int p = 1; p <= ParamCount; ++p) {
    const double v = Number(ListBox2[At(p - 1)]);
    Params[At(p)] = p > EpsParamCount ? 1000 * v : v;
  }
  // Done before the evaluation below, so BestConc receives the concentrations as archived.
  SaveBestConc();
  for (int t = 0; t < ParamCount; ++t) {
    LastSum = 0;
    ShowFitQuality();
    ButtonsEnabled = true;
    Label13 = " Select method and set parameters ";
  }
}

}  // namespace zx::equil
