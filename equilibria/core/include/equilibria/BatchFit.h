#pragma once
// A fit as a user makes it, without windows: the source matrix and the drive vector loaded,
// the model picked, Run up to the fitting dialog, the initial values, the listed runs and the
// closing. For tests and benchmarks.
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
  int ModelType = 5;
  bool EpsM = false, Diagnostics = true, Residuals = false;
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
