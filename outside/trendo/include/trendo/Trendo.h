#pragma once
// Trendo, the family's regression library: the entries the stability-constant tool calls.
#include <cstdint>
#include <vector>

#include "datafiles/DataMatrix.h"

namespace zx::trendo {

// A square matrix as the callers hold it: rows and columns 1..n of an array of at least n + 1
// rows of at least n + 1 values (row and column 0 are not used).
using TMatrix = std::vector<std::vector<double>>;

// Inverts rows and columns 1..n of m in place. A singular (or not finite) matrix gives its
// Moore-Penrose pseudo-inverse (zeros for a matrix that is not finite) with error set to 1;
// otherwise error is 0. Returns normally in every case.
void Inver1(int n, TMatrix& m, std::uint8_t& error);

// Error codes of Regrese.
enum RegreseError : std::uint8_t {
  kRegreseOk = 0,
  kRegreseBadGrids = 1,     // n < 1, or a grid too small for n
  kRegreseNotNumber = 2,    // a cell of a row that enters the fit is no finite number
  kRegreseTooFewRows = 3,   // fewer rows than regressors + 2 (no residual degree of freedom)
  kRegreseRankDeficient = 4,  // the regressors and the intercept are (nearly) collinear
  kRegreseConstantY = 5,    // the Y values do not vary: no R squared, no t ratios
};

// Multiple linear regression with an intercept, by a column-pivoting QR of the columns scaled
// to unit length. data: column 1 the Y values, columns 2..n + 1 the candidate regressors, one
// row per object from row 1 (row and column 0 are not read); a row with an empty Y cell does
// not enter. names: column 1, row 1 "Y", rows 2..n + 1 "X" for a regressor that takes part
// (anything else leaves it out). Results:
//   regressors   E, the number of regressors that took part;
//   rowsUsed     the number of rows that entered the fit;
//   rSquared, s  R squared and the residual standard deviation;
//   a0, a0Se     the intercept and its standard error;
//   a, se        a[1..E], se[1..E]: the coefficients and standard errors in names-grid order
//                (resized to n + 2 when shorter);
//   tss, rss     total (about the mean) and residual sums of squares; df = rowsUsed - E - 1.
// means, tRatios (n + 2 each): the regressors' means and a[i] / se[i] at 1..E. inverse is not
// read; covariance receives the covariance of (a0, a[1..E]) at 1..E + 1 (resized when short).
// Every result but error is written only when error is 0; a pivot below 1e-10 of the largest
// counts as collinear.
void Regrese(int n, const TDataMatrix& data, const TDataMatrix& names, int& regressors,
             int& rowsUsed, double& rSquared, double& s, double& a0, double& a0Se,
             std::vector<double>& means, std::vector<double>& tRatios, std::vector<double>& a,
             std::vector<double>& se, const TMatrix& inverse, TMatrix& covariance, double& tss,
             double& rss, int& df, std::uint8_t& error);

}  // namespace zx::trendo
