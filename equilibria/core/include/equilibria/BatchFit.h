#pragma once
// A fit as a user makes it, without windows: the source matrix and the drive vector loaded,
// the model picked, Run with the fitting dialog's initial values, the listed runs and the
// closing, then the report and ComplConc.plt (or, for a number-of-components variant, its
// tables, plot file and the latent data file). For tests and benchmarks.
#include <string>
#include <vector>

namespace zx {

// A Run button with its two edits: 'M' Monte Carlo, 'S' simplex, 'L' Levenberg-Marquardt.
struct TBatchRun {
  char Method = 'L';
  double Scale = 1000;
  int Iterations = 1;
};

struct TBatchFit {
  std::string DataRoot, SourceFile, DriveFile, Mode = "Compl";
  int ModelType = 5;  // 1..14, or 50..52 for the number-of-components variants
  bool EpsM = false, Diagnostics = true, Residuals = false;
  bool EfaFa = false;    // CheckBox4 "EFA-FA"
  int SmoothPasses = 5;  // SpinEdit3
  std::vector<TBatchRun> Runs;
};

struct TBatchFitResult {
  std::vector<std::string> Messages;  // every box in order
  std::vector<std::string> Names;     // the parameter labels
  std::vector<double> Values;         // Params after the closing, constants as logarithms
  double BestSd = 0;                  // the lower of "New StDev" and "Best StDev" after the last run
  int ObsCount = 0;
};

TBatchFitResult RunBatchFit(const TBatchFit& fit);

}  // namespace zx
