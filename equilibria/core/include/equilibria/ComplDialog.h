#pragma once
// The fitting dialog without its window: the observations and the parameter list built at
// activation, the lists and edits as plain state (the window shows them), parameter entry,
// the initial values, the archive, the three optimisers and the closing with its statistics.
// Vectors are indexed from 1 (element 0 unused); the Hessian is (m + 2) x (m + 2).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "equilibria/ComplexState.h"
#include "equilibria/FitDialog.h"
#include "equilibria/Objective.h"

namespace zx::equil {

using TSquareMatrix = std::vector<std::vector<double>>;

// The Cholesky factor L L' of a mostly-zero symmetric matrix (a fit's Hessian: an
// absorptivity meets only its own wavelength and the constants), formed over the nonzero
// elements only; its storage is kept for the next matrix of the same order.
class TCholeskyFactor {
 public:
  // Factorise rows and columns 1..m of a (its upper triangle is read); false when a is not
  // positive definite.
  bool Factor(const TSquareMatrix& a, int m);
  // x [1..m] := the inverse of the factorised matrix times b [1..m]; x may be b.
  void Solve(const std::vector<double>& b, std::vector<double>& x) const;

 private:
  double& L(std::size_t i, std::size_t j) { return l_[i * (n_ + 1) + j]; }
  double L(std::size_t i, std::size_t j) const { return l_[i * (n_ + 1) + j]; }
  std::size_t n_ = 0;
  std::vector<double> l_;  // (n + 1) x (n + 1) by rows; only the listed elements are not 0
  std::vector<std::vector<std::size_t>> rowNz_;  // the columns k < i of row i that are not 0
  std::vector<std::vector<std::size_t>> colNz_;  // the rows i > k of column k that are not 0
  std::vector<std::size_t> rows_;                // scratch: the rows a column may reach
  std::vector<char> seen_;
};

// Replace rows and columns 1..m of a by their inverse; failed is set (and a left as it was
// handed in) when the matrix is not positive definite, or has no pivot above 1e-8.
void InvertCholesky(TSquareMatrix& a, int m, bool& failed);
void InvertGaussJordan(TSquareMatrix& a, int m, bool& failed);

// The message of a parameter line (from 1) that is no number.
std::string ParameterLineText(int line, const std::string& text);

// The number text of the lists and edits: 7 significant digits, at least 2 exponent digits.
std::string ValueText(double value);
// A change in %: fixed, 8 decimals.
std::string ChangeText(double value);
// A real of the tool's text files in w characters: a sign place, one digit, a point, w - 9
// digits, "E", the exponent's sign and four digits.
std::string RealText(double value, int width);

// The u(k) column of the residual plot: the normal quantile of each residual's plotting
// position (3r - 1)/(3n + 1), r its rank from below with ties at the lowest rank ([1..n]).
std::vector<double> NormalScores(const std::vector<double>& residuals);

class TComplDialog : public IFitDialog {
 public:
  // What the user does between activation and closing; the dialog closes when it returns
  // (or earlier, when a run closes it).
  std::function<void(TComplDialog&)> Script;
  // Monte Carlo seeds: when set, pass p of a run uses Seed + p; otherwise the clock.
  std::optional<std::uint64_t> Seed;
  // Gauge1: (position, maximum) during a run.
  std::function<void(int, int)> Gauge1;

  void Fit(TComplexState& state) override;

  // Handlers.
  void FormActivate(TComplexState& state);
  void Edit8DblClick();
  void EnterParameter();  // Enter in Edit8
  void ListBox1Click(int line);
  void Button4Click();  // "ArchiveParam"
  void CheckBox1Click(bool checked);
  void Button1Click();  // Monte Carlo
  void Button2Click();  // simplex
  void Button3Click();  // Levenberg-Marquardt
  void FormClose();

  // Steps.
  void ShowFitQuality();
  void SmoothEpsBlocks();
  void TakeBestParameters();
  void ShowRunResult();
  void NumericHessian(std::vector<double>& x, TSquareMatrix& hessian,
                      std::vector<double>& gradient, bool& valid);
  void WriteParameterStatistics(std::string& out);
  void WriteResidualAnalysis(std::string& out);
  void WriteEpsPlotFile();
  // Evaluate a parameter vector: the sum and the predictions.
  double Evaluate(std::vector<double>& params, std::vector<double>& predicted);

  // The archive text of Params and WorkConc, and its reader (false: nothing loaded).
  std::string ArchiveText() const;
  bool ReadArchive(const std::string& text);
  std::string ArchiveFile() const { return WorkFolder + "ZalPar.par"; }

  // State.
  TComplexState* S = nullptr;
  std::string WorkFolder, Caption;
  std::vector<double> Params, Observed, Predicted, PredictedUp, PredictedDown, Gradient;
  std::vector<int> ObsNumber;
  std::vector<std::string> ParamNames;
  TSquareMatrix Hessian;
  int ParamCount = 0, EpsParamCount = 0, ObsCount = 0, KeptWaveCount = 0, UsedObjectCount = 0;
  int ComponentCount = 0, BlockCount = 0;
  double LastSum = 0, BestSum = 0, SearchScale = 0;
  int IterationCount = 0;
  bool Optimised = false, EvalValid = true, Closed = false;

  // Controls.
  std::string Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11;
  std::vector<std::string> ListBox1, ListBox2, ListBox3;
  int Selected = 0;  // the selected line of the three lists
  std::vector<bool> Marked;  // lines of ListBox1 and ListBox3 selected after a run
  bool ButtonsEnabled = false;
  bool Weighted = false;  // CheckBox1 "Weight S      Value"
  std::string Label13;

 private:
  TCholeskyFactor StepFactor;  // the damped Hessian of a LevMar iteration
  TObjectiveSettings Settings() const;
  void SaveBestConc();
  void RestoreBestConc();
  void SetWaitingLists(int lines);
  bool EnoughObservations();
  void WriteArchive();
  double SdOf(double sum) const;
  void SimplexRun();
  void ForEachKeptColumn(const std::function<void(int column, int k)>& f) const;
};

}  // namespace zx::equil
