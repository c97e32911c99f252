#pragma once
// The number-of-components variants "Neat", "Std  Smooth" and "Score" (ModelType 50..52): the
// second half of RunAnalysis for them. Evolving factor analysis over the accepted objects into
// the lambda-profile table DerEfaProfil, the factor models of the whole set with their residual
// SD and the noise level, the spline derivatives of the eigenvalue curves, their
// normalisation and smoothing, and the score table of "Score".
//
// The eigenvalues of the sum of outer products C = X'X of r objects (rows of X, empty cells
// 0) are those of the r x r Gram matrix XX'; with "EFA-FA" the principal-axis iteration
// changes C's diagonal and the largest pairs come from a Lanczos solver on the product
// X'(Xv) + dv, without forming C. The Jacobi path forms C and solves it whole, as a reference.
#include <cstdint>
#include <vector>

#include <Eigen/Dense>

#include "equilibria/ComplexState.h"

namespace zx::equil {

enum class TEigenPath {
  Fast,    // Gram matrix, Lanczos for the principal-axis iteration
  Jacobi,  // C formed and solved whole by JacobiEigen
};

// The largest k eigenpairs of C = X'X + diag(d) (d empty: none), values falling, vectors as
// columns (n x k); pairs past the order n are not given.
struct TEigenPairs {
  std::vector<double> Values;
  Eigen::MatrixXd Vectors;
};
TEigenPairs LargestPairs(const Eigen::MatrixXd& X, const Eigen::VectorXd& d, int k, bool vectors,
                         TEigenPath path);

// The principal-axis factoring of f factors: from C's own diagonal, at most 100 solves, each
// diagonal element replaced by its communality until every one changes by at most 1e-10 of
// the larger magnitude. solves counts the eigen-solves.
TEigenPairs AxisFactoring(const Eigen::MatrixXd& X, int f, bool vectors, TEigenPath path,
                          long long& solves);

// The objects' absorbances over the kept ("w") columns from the cells of XYmat, empty cells 0;
// filled marks the cells that hold a value.
struct TObjectMatrix {
  Eigen::MatrixXd X;
  Eigen::Matrix<bool, Eigen::Dynamic, Eigen::Dynamic> Filled;
  std::vector<int> Objects;  // the object of each row
  std::vector<int> Columns;  // the data column of each column of X
};
TObjectMatrix ObjectMatrix(const TComplexState& state, const std::vector<int>& objects);

// An accepted object: used, with 0.15 < TotalMetal / TotalLigand < 5.
bool IsAcceptedObject(const TComplexState& state, int object);

// Step 10: the LatVar column u of DerEfaProfil replaced by the derivative, with respect to
// "cMetal", of the tension spline through its rows (equal x merged). A spline error shows its
// code and leaves the column.
void DerivativeProfile(TComplexState& state, int u);
// Over rows a..a+2 of LambdaProfil (x in column 0, y in 1): (y(m) + the least-squares line at
// x(m)) / 2. Three equal x give the mean of the three y as the line.
double LocalLineValue(const TComplexState& state, int a, int m);
// The mean of the SDs in rows 5..15 of "SD Short Curcuit" that are filled; NaN with none.
double MeanNoiseLevel(const TDataMatrix& table);

// Statistics of the last component analysis.
struct TComponentStats {
  long long EigenSolves = 0;
};

// Steps 1 to 17 for state.ModelType 50, 51 or 52 (CheckBox4 "EFA-FA", SpinEdit3 the passes of
// smoothing), with the profile plot file.
TComponentStats RunComponentAnalysis(TComplexState& state, TEigenPath path = TEigenPath::Fast);

}  // namespace zx::equil
