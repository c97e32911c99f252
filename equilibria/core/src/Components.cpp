/*
 * Estimates how many components the measured matrix holds, from eigenvalues of its cross product.
 * RunComponentAnalysis writes the eigenvalues of a growing set of objects to DerEfaProfil, judges
 * models of 1 to 15 factors by their residual SD, and then turns the eigenvalue columns in place
 * into smoothed derivative profiles. The steps share those columns, so their order matters. Model
 * type 52 takes a separate path and fills a score table instead. LargestPairs picks the eigenvalue
 * solver for the other steps, and AxisFactoring calls it repeatedly when factor analysis is
 * chosen.
 */
#include "equilibria/Components.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <Spectra/SymEigsSolver.h>

#include "Cells.h"
#include "equilibria/FactorAnalysis.h"
#include "platform/Messages.h"
#include "presentation/NumberForms.h"
#include "presentation/Splines.h"
#include "viewerkit/JacobiEigen.h"

namespace zx::equil {

namespace {

using detail::IsFilled;
using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// Solutions of 1 to 5 factors need 1 + 2 + 3 + 4 + 5 = 15 columns, which are 7 to 21. The second
// eigenvalue of the 3-factor solution is in 7 + 3 + 1 = 11.
constexpr int kLatVarFirst = 7, kLatVarLast = 21;
constexpr int kMetalColumn = 3;
constexpr int kFactorModels = 15;
constexpr int kMaxAxisSolves = 100;

std::size_t At(int i) { return static_cast<std::size_t>(i); }
std::size_t At(Index i) { return static_cast<std::size_t>(i); }

std::string Exp4(double value) { return FormatExponent(value, 4, 2); }
std::string General(double value) { return FormatGeneralForm(value, 15, 0); }

// Keeps a blank or unreadable cell apart from a true 0, which CellValue does not.
std::optional<double> Number(std::string_view text) {
  if (!IsFilled(text)) return std::nullopt;
  return detail::CellNumber(text);
}

// The column of eigenvalue u of the f-factor solution.
int LatVarColumn(int f, int u) { return kLatVarFirst + f * (f - 1) / 2 + (u - 1); }

// y = X'(Xx) + d x, without forming X'X.
class TCrossProductOp {
 public:
  using Scalar = double;
  // Holds references, so X and d must outlive the operator. The scratch vector is changed inside
  // the const perform_op, so one operator must not be used by two threads at once.
  TCrossProductOp(const MatrixXd& X, const VectorXd& d) : X_(X), d_(d), t_(X.rows()) {}
  Index rows() const { return X_.cols(); }
  Index cols() const { return X_.cols(); }
  void perform_op(const double* in, double* out) const {
    const Eigen::Map<const VectorXd> x(in, X_.cols());
    Eigen::Map<VectorXd> y(out, X_.cols());
    t_.noalias() = X_ * x;
    y.noalias() = X_.transpose() * t_;
    y.array() += d_.array() * x.array();
  }

 private:
  const MatrixXd& X_;
  const VectorXd& d_;
  mutable VectorXd t_;
};

// Eigen sorts eigenvalues in ascending order, so the largest k are read from the back. k must not
// exceed the size of C, which the callers ensure.
TEigenPairs FromDense(const MatrixXd& C, int k, bool vectors) {
  Eigen::SelfAdjointEigenSolver<MatrixXd> es(C, vectors ? Eigen::ComputeEigenvectors : Eigen::EigenvaluesOnly);
  const Index n = C.rows();
  TEigenPairs out;
  if (vectors) out.Vectors.resize(n, k);
  for (int j = 0; j < k; ++j) {
    out.Values.push_back(es.eigenvalues()(n - 1 - j));
    if (vectors) out.Vectors.col(j) = es.eigenvectors().col(n - 1 - j);
  }
  return out;
}

// The upper triangle is packed column by column: (0,0), (0,1), (1,1), (0,2) and so on. The first k
// results are taken as they come, which relies on JacobiEigen putting the largest first, with each
// vector stored as n consecutive numbers.
TEigenPairs FromJacobi(const MatrixXd& C, int k, bool vectors) {
  const int n = static_cast<int>(C.rows());
  std::vector<double> packed(At(n) * At(n + 1) / 2), vecs(At(n) * At(n)), vals(At(n));
  std::size_t next = 0;
  for (int q = 0; q < n; ++q)
    for (int p = 0; p <= q; ++p) packed[next++] = C(p, q);
  kit::JacobiEigen<double>(n, packed.data(), vecs.data(), vals.data());
  TEigenPairs out;
  if (vectors) out.Vectors.resize(n, k);
  for (int j = 0; j < k; ++j) {
    out.Values.push_back(vals[At(j)]);
    if (vectors)
      for (int i = 0; i < n; ++i) out.Vectors(i, j) = vecs[At(j) * At(n) + At(i)];
  }
  return out;
}

// The largest pairs of X'X through the Gram matrix XX': v = X'w / sqrt(lambda).
TEigenPairs FromGram(const MatrixXd& X, int k, bool vectors) {
  const Index r = X.rows(), n = X.cols();
  // The smaller of the two products is solved: 20 objects by 300 columns need a 20 by 20 matrix
  // instead of 300 by 300.
  if (r >= n) return FromDense(X.transpose() * X, k, vectors);
  const MatrixXd G = X * X.transpose();
  Eigen::SelfAdjointEigenSolver<MatrixXd> es(G, vectors ? Eigen::ComputeEigenvectors : Eigen::EigenvaluesOnly);
  TEigenPairs out;
  // X'X has at most r nonzero eigenvalues. Pairs past r get the value 0, and where no vector can
  // be derived the column stays zero, which also avoids dividing by sqrt(0).
  if (vectors) out.Vectors = MatrixXd::Zero(n, k);
  for (int j = 0; j < k; ++j) {
    const double value = j < r ? es.eigenvalues()(r - 1 - j) : 0.0;
    out.Values.push_back(value);
    if (vectors && j < r && value > 0)
      out.Vectors.col(j) = X.transpose() * es.eigenvectors().col(r - 1 - j) / std::sqrt(value);
  }
  return out;
}

TEigenPairs FromLanczos(const MatrixXd& X, const VectorXd& d, int k, bool vectors) {
  const Index n = X.cols();
  // Small problems are solved densely. The limit also guarantees what Spectra demands, a subspace
  // larger than k and no larger than n: for k = 15 the subspace is 31 and n is at least 41 here.
  if (n <= std::max<Index>(2 * k + 2, 40)) {
    MatrixXd C = X.transpose() * X;
    C.diagonal() += d;
    return FromDense(C, k, vectors);
  }
  TCrossProductOp op(X, d);
  Spectra::SymEigsSolver<TCrossProductOp> eigs(op, k, std::min<Index>(n, std::max(2 * k + 1, 20)));
  eigs.init();
  eigs.compute(Spectra::SortRule::LargestAlge, 1000, 1e-13, Spectra::SortRule::LargestAlge);
  // Without convergence the dense solver gives the pairs, so the caller gets a full result either
  // way.
  if (eigs.info() != Spectra::CompInfo::Successful) {
    MatrixXd C = X.transpose() * X;
    C.diagonal() += d;
    return FromDense(C, k, vectors);
  }
  TEigenPairs out;
  const VectorXd values = eigs.eigenvalues();
  for (int j = 0; j < k; ++j) out.Values.push_back(values(j));
  if (vectors) out.Vectors = eigs.eigenvectors();
  return out;
}

}  // namespace

// Returns the k largest eigenvalues of X'X + diag(d) in descending order, with vectors on request.
// k is cut to the number of columns, so the result can hold fewer pairs than asked. An empty or
// zero d means no shift. A shift changes the diagonal of X'X and has no counterpart in XX', so the
// Gram route serves unshifted calls alone.
TEigenPairs LargestPairs(const MatrixXd& X, const VectorXd& d, int k, bool vectors, TEigenPath path) {
  k = std::min<int>(k, static_cast<int>(X.cols()));
  if (k <= 0) return {};
  const bool shifted = d.size() == X.cols() && (d.array() != 0).any();
  if (path == TEigenPath::Jacobi) {
    MatrixXd C = X.transpose() * X;
    if (shifted) C.diagonal() += d;
    return FromJacobi(C, k, vectors);
  }
  return shifted ? FromLanczos(X, d, k, vectors) : FromGram(X, k, vectors);
}

// Iterated factoring: the diagonal of X'X is replaced by what f factors reproduce of it, and the
// pairs are solved again until the diagonal settles. It stops after kMaxAxisSolves passes even
// without convergence and returns the last pairs. The solves counter is raised once per pass.
TEigenPairs AxisFactoring(const MatrixXd& X, int f, bool vectors, TEigenPath path, long long& solves) {
  const Index n = X.cols();
  const VectorXd c = X.colwise().squaredNorm().transpose();
  VectorXd diag = c, d = VectorXd::Zero(n);
  TEigenPairs pairs;
  for (int pass = 0; pass < kMaxAxisSolves; ++pass) {
    // Vectors are needed in every pass for the reproduced diagonal, even when the caller wants
    // eigenvalues alone; they are dropped at the end.
    pairs = LargestPairs(X, d, f, true, path);
    ++solves;
    bool converged = true;
    for (Index p = 0; p < n; ++p) {
      double h = 0;
      for (std::size_t u = 0; u < pairs.Values.size(); ++u)
        h += pairs.Vectors(p, static_cast<Index>(u)) * pairs.Vectors(p, static_cast<Index>(u)) * pairs.Values[u];
      // Compared before diag(p) is overwritten, with a relative tolerance. A column of zeros
      // compares 0 with 0 and counts as settled.
      if (std::fabs(diag(p) - h) > 1e-10 * std::max(std::fabs(diag(p)), std::fabs(h))) converged = false;
      diag(p) = h;
    }
    // Stored as a shift, so X'X itself stays as it is: a column with square sum 10 of which 9.2 is
    // reproduced gets -0.8.
    d = diag - c;
    if (converged) break;
  }
  if (!vectors) pairs.Vectors.resize(0, 0);
  return pairs;
}

// Rows follow the given object list and columns the kept grid columns. A blank cell is 0 in X, and
// Filled tells it from a measured 0.
TObjectMatrix ObjectMatrix(const TComplexState& s, const std::vector<int>& objects) {
  TObjectMatrix m;
  m.Objects = objects;
  for (int c = 1; c <= s.DataColumnCount(); ++c)
    if (s.XYrid.Cell(1, c) == "w") m.Columns.push_back(c);
  const auto rows = static_cast<Index>(objects.size()), cols = static_cast<Index>(m.Columns.size());
  m.X = MatrixXd::Zero(rows, cols);
  m.Filled.setConstant(rows, cols, false);
  for (Index i = 0; i < rows; ++i)
    for (Index j = 0; j < cols; ++j) {
      const std::string& cell = s.XYmat.Cell(m.Columns[At(j)], objects[At(i)]);
      if (!IsFilled(cell)) continue;
      m.X(i, j) = detail::CellValue(cell);
      m.Filled(i, j) = true;
    }
  return m;
}

// Both limits are exclusive. A ligand total of 0 makes the ratio infinite or NaN, and either fails
// the test.
bool IsAcceptedObject(const TComplexState& s, int object) {
  if (!s.ObjectUsed[At(object)]) return false;
  const double ratio = s.TotalMetal[At(object)] / s.TotalLigand[At(object)];
  return ratio > 0.15 && ratio < 5;
}

// Replaces column u by the derivative of a spline through its values over column 3. Rows lacking
// either number are left out of the spline and emptied at the end. If the spline setup fails, the
// column keeps its values.
void DerivativeProfile(TComplexState& s, int u) {
  TDataMatrix& t = s.DerEfaProfil;
  struct TPoint {
    double x, y;
  };
  std::vector<int> rows;
  std::vector<TPoint> points;
  for (int r = 1; r < t.RowCount(); ++r) {
    const auto x = Number(t.Cell(kMetalColumn, r)), y = Number(t.Cell(u, r));
    if (x && y) {
      rows.push_back(r);
      points.push_back({*x, *y});
    }
  }
  if (points.empty()) return;  // an empty column (more factors than kept columns)
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j)
      if (points[i].x > points[j].x) std::swap(points[i], points[j]);
  std::vector<double> x(1), y(1);  // 1-based
  if (!points.empty()) {
    double sx = points[0].x, sy = points[0].y;
    int count = 1;
    // Points with nearly equal x are merged into one knot at their mean, because a spline needs
    // increasing x. For x = 1, 1, 2 with y = 4, 6, 9 the first knot is (1, 5), stored when x = 2
    // opens the next group. The distance is taken to the preceding point, not to the start of the
    // group.
    for (std::size_t j = 1; j < points.size(); ++j) {
      if (points[j].x - points[j - 1].x <= 1e-5 * points[j].x) {
        sx += points[j].x;
        sy += points[j].y;
        ++count;
      } else {
        x.push_back(sx / count);
        y.push_back(sy / count);
        sx = points[j].x;
        sy = points[j].y;
        count = 1;
      }
    }
    const TPoint& last = points.back();
    if (x.size() == 1 || !(last.x - x.back() <= 1e-5 * last.x)) {
      x.push_back(last.x);
      y.push_back(last.y);
    }
  }
  const int n = static_cast<int>(x.size()) - 1;
  std::vector<double> coef(At(n + 1));
  std::uint8_t error = 0;
  SplineSetup(n, x.data(), y.data(), 1, 0, 1, 0, coef.data(), error);
  if (error != 0) {
    ShowError("Error in calculation of Splines No " + std::to_string(error));
    return;
  }
  std::size_t next = 0;
  for (int r = 1; r < t.RowCount(); ++r) {
    if (next < rows.size() && rows[next] == r) {
      // The points were sorted and merged, so they no longer match the rows; x is therefore read
      // from the table again. rows is in ascending order and holds numeric cells, so a single
      // running index is enough and the dereference has a value.
      const double at = *Number(t.Cell(kMetalColumn, r));
      t.SetCell(u, r, General(SplineDerivative(n, x.data(), y.data(), coef.data(), at, error)));
      ++next;
    } else {
      t.SetCell(u, r, {});
    }
  }
}

// Fits a least-squares line through rows a to a + 2 and returns the mean of the line and the value
// at row m. For (1, 0), (2, 3), (3, 0) the line is flat at 1, so row 2 gives (3 + 1) / 2 = 2.
// Three equal x values give slope 0, and the line becomes the mean of y.
double LocalLineValue(const TComplexState& s, int a, int m) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int r = a; r <= a + 2; ++r) {
    const double x = detail::CellValue(s.LambdaProfil.Cell(0, r));
    const double y = detail::CellValue(s.LambdaProfil.Cell(1, r));
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double den = 3 * sxx - sx * sx;
  const double b = den != 0 ? (3 * sxy - sx * sy) / den : 0;
  const double c = sy / 3 - b * sx / 3;
  const double xm = detail::CellValue(s.LambdaProfil.Cell(0, m));
  const double ym = detail::CellValue(s.LambdaProfil.Cell(1, m));
  return (ym + b * xm + c) / 2;
}

// Averages the residual SDs of the models with 5 to 15 factors. Blank cells, left by FactorModels
// where no SD exists, are skipped; with none filled the result is NaN.
double MeanNoiseLevel(const TDataMatrix& t) {
  double sum = 0;
  int count = 0;
  for (int f = 5; f <= kFactorModels; ++f)
    if (const auto sd = Number(t.Cell(2, f))) {
      sum += *sd;
      ++count;
    }
  return count ? sum / count : std::numeric_limits<double>::quiet_NaN();
}

namespace {

// Std Smooth's autoscaling of the kept columns over the used objects with a filled cell. A
// column with fewer than two values or no spread is only centred.
void AutoscaleKeptColumns(TComplexState& s) {
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    if (s.XYrid.Cell(1, c) != "w") continue;
    std::vector<int> objects;
    double sum = 0;
    for (int i = 1; i <= s.ObjectCount(); ++i)
      if (s.ObjectUsed[At(i)] && IsFilled(s.XYmat.Cell(c, i))) {
        objects.push_back(i);
        sum += detail::CellValue(s.XYmat.Cell(c, i));
      }
    if (objects.empty()) continue;
    const double mean = sum / static_cast<double>(objects.size());
    double ss = 0;
    // Mean and SD must be complete before the loop below overwrites the cells they are taken from.
    // Values 2, 4, 6 have mean 4 and SD 2 and become -1, 0, 1.
    for (int i : objects) ss += std::pow(detail::CellValue(s.XYmat.Cell(c, i)) - mean, 2);
    const double sd = objects.size() > 1 ? std::sqrt(ss / static_cast<double>(objects.size() - 1)) : 0;
    for (int i : objects) {
      const double centred = detail::CellValue(s.XYmat.Cell(c, i)) - mean;
      s.XYmat.SetCell(c, i, General(sd > 0 ? centred / sd : centred));
    }
  }
}

// Maps the column to the range 0 to 1: -2, 0, 2 become 0, 0.5, 1. A column of equal values becomes
// 0, which avoids a division by zero. Blank cells stay blank.
void NormaliseColumn(TDataMatrix& t, int u) {
  double lo = 1e30, hi = -1e30;
  for (int r = 1; r < t.RowCount(); ++r)
    if (const auto v = Number(t.Cell(u, r))) {
      lo = std::min(lo, *v);
      hi = std::max(hi, *v);
    }
  for (int r = 1; r < t.RowCount(); ++r)
    if (const auto v = Number(t.Cell(u, r))) t.SetCell(u, r, General(hi > lo ? (*v - lo) / (hi - lo) : 0.0));
}

void SmoothColumn(TComplexState& s, int u) {
  TDataMatrix& t = s.DerEfaProfil;
  std::vector<int> rows;
  for (int r = 1; r < t.RowCount(); ++r)
    if (IsFilled(t.Cell(kMetalColumn, r)) && IsFilled(t.Cell(u, r))) rows.push_back(r);
  const int N = static_cast<int>(rows.size());
  for (int j = 1; j <= N; ++j) {
    // The column is copied to LambdaProfil first, so each window reads values from before this
    // pass and not ones already smoothed.
    s.LambdaProfil.SetCell(0, j, t.Cell(kMetalColumn, rows[At(j - 1)]));
    s.LambdaProfil.SetCell(1, j, t.Cell(u, rows[At(j - 1)]));
  }
  // The first point and the last two keep their values. With six points, 2, 3 and 4 change, each
  // from the window of itself and its two neighbours.
  for (int j = 2; j <= N - 2; ++j) t.SetCell(u, rows[At(j - 1)], General(LocalLineValue(s, j - 1, j)));
}

std::vector<int> ObjectsWhere(const TComplexState& s, bool (*keep)(const TComplexState&, int)) {
  std::vector<int> out;
  for (int i = 1; i <= s.ObjectCount(); ++i)
    if (keep(s, i)) out.push_back(i);
  return out;
}
bool Used(const TComplexState& s, int i) { return s.ObjectUsed[At(i)] != 0; }

// Steps 3 to 5: the eigenvalues of the growing set of accepted objects.
void EvolvingEigenvalues(TComplexState& s, bool fa, TEigenPath path, TComponentStats& stats) {
  TDataMatrix& t = s.DerEfaProfil;
  const std::vector<int> accepted = ObjectsWhere(s, IsAcceptedObject);
  const TObjectMatrix A = ObjectMatrix(s, accepted);
  const int n = static_cast<int>(A.X.cols());
  const int R = static_cast<int>(accepted.size());
  for (int r = 1; r <= R; ++r) {
    const MatrixXd Xr = A.X.topRows(r);
    std::vector<std::vector<double>> values(6);
    // Without factor analysis one solve serves the five models, since their eigenvalues are the
    // same. Axis factoring depends on f and needs a run for each.
    if (!fa) {
      const TEigenPairs p = LargestPairs(Xr, VectorXd(), 5, false, path);
      ++stats.EigenSolves;
      for (int f = 1; f <= 5; ++f) values[At(f)] = p.Values;
    } else {
      for (int f = 1; f <= std::min(5, n); ++f)
        values[At(f)] = AxisFactoring(Xr, f, false, path, stats.EigenSolves).Values;
    }
    for (int f = 1; f <= 5; ++f)
      for (int u = 1; u <= f; ++u)
        t.SetCell(LatVarColumn(f, u), r, f <= n ? Exp4(values[At(f)][At(u - 1)]) : std::string());
    // Moves columns 3 to 6 of the accepted objects up to rows 1 to R. Accepted numbers ascend, so
    // the source row is at or below the target and has not been overwritten yet: for objects 2, 4,
    // 5 the rows 1, 2, 3 are filled from 2, 4, 5. The table can be cut to R + 1 rows only after
    // this.
    for (int c = 3; c <= 6; ++c) t.SetCell(c, r, t.Cell(c, accepted[At(r - 1)]));
  }
  t.SetRowCount(R + 1);
  s.LambdaProfil.SetRowCount(R + 1);
}

// Step 6: the f-factor models of all used objects and their residual SD.
void FactorModels(TComplexState& s, bool fa, TEigenPath path, TComponentStats& stats) {
  TDataMatrix& t = s.DerEfaProfil;
  const TObjectMatrix U = ObjectMatrix(s, ObjectsWhere(s, Used));
  const int n = static_cast<int>(U.X.cols()), m = static_cast<int>(U.X.rows());
  // Autoscaling has taken a mean and an SD from each of the n columns, so type 51 loses 2n degrees
  // of freedom.
  const double D = s.ModelType == 51 ? 2.0 * n : 0.0;
  const double N = static_cast<double>(U.Filled.count());
  TEigenPairs pca;
  if (!fa) {
    pca = LargestPairs(U.X, VectorXd(), kFactorModels, true, path);
    ++stats.EigenSolves;
  }
  for (int f = 1; f <= kFactorModels; ++f) {
    t.SetCell(1, f, {});
    t.SetCell(2, f, {});
    if (f > n) continue;
    const TEigenPairs pairs = fa ? AxisFactoring(U.X, f, true, path, stats.EigenSolves) : pca;
    const MatrixXd V = pairs.Vectors.leftCols(f);
    // Projects the data on the first f vectors. Blank cells entered X as 0, so the residual sum
    // below leaves them out.
    const MatrixXd R = (U.X * V) * V.transpose();
    double rss = 0;
    for (Index i = 0; i < U.X.rows(); ++i)
      for (Index p = 0; p < U.X.cols(); ++p)
        if (U.Filled(i, p)) rss += std::pow(U.X(i, p) - R(i, p), 2);
    // For 20 objects, 30 columns, no blanks and f = 3 this is 1800 - 150 = 1650, so the SD is
    // sqrt(3 * rss / 1650) = sqrt(rss / 550). When nothing is left to divide by, the SD cell stays
    // blank and MeanNoiseLevel passes over it.
    const double den = f * N - f * (n + m) - D;
    t.SetCell(1, f, std::to_string(f));
    if (den > 0) t.SetCell(2, f, Exp4(std::sqrt(f * rss / den)));
  }
}

// Steps 14 to 16: the scores of the used objects on the eigenvectors of their covariance.
void ScoreTable(TComplexState& s, TComponentStats& stats) {
  const std::vector<int> used = ObjectsWhere(s, Used);
  const TObjectMatrix U = ObjectMatrix(s, used);
  const int n = static_cast<int>(U.X.cols());
  // The plain cross product, neither centred nor divided by the number of objects.
  const MatrixXd C = U.X.transpose() * U.X;
  const double trace = C.trace();
  const int F = std::min(11, n);
  const TEigenPairs pairs = n > 0 ? FromJacobi(C, F, true) : TEigenPairs{};
  ++stats.EigenSolves;
  TDataMatrix& e = s.EfaProfil;
  e.SetSize(F + 3, static_cast<int>(used.size()) + 1);
  e.SetCell(1, 0, "cM/cL");
  e.SetCell(2, 0, "cL/cM");
  for (int u = 1; u <= F; ++u) {
    std::string name = "t";
    name += std::to_string(u);  // appended: "t" + text trips a false -Wrestrict of GCC 12
    e.SetCell(u + 2, 0, std::move(name));
  }
  for (std::size_t r = 0; r < used.size(); ++r) {
    const int row = static_cast<int>(r) + 1, i = used[r];
    for (int u = 1; u <= F; ++u) {
      const double value = pairs.Values[At(u - 1)];
      // Scales a score by the root of the eigenvalue's share of the trace: 9 out of 16 gives 0.75.
      // A value that rounding has made negative gets weight 0 instead of a NaN.
      const double weight = trace > 0 && value > 0 ? std::sqrt(value / trace) : 0.0;
      const double score = U.X.row(static_cast<Index>(r)).dot(pairs.Vectors.col(u - 1)) * weight;
      e.SetCell(u + 2, row, Exp4(score));
    }
    const double ratio = s.TotalMetal[At(i)] / s.TotalLigand[At(i)];
    e.SetCell(1, row, Exp4(ratio));
    e.SetCell(2, row, Exp4(1 / ratio));
  }
}

}  // namespace

TComponentStats RunComponentAnalysis(TComplexState& s, TEigenPath path) {
  TComponentStats stats;
  TDataMatrix& t = s.DerEfaProfil;
  // Rows up to 15 are cleared even in a shorter table, because FactorModels writes one row per
  // factor count there.
  for (int r = 1; r < std::max(t.RowCount(), kFactorModels + 1); ++r)
    for (int c : {1, 2})
      t.SetCell(c, r, {});
  for (int r = 1; r < t.RowCount(); ++r)
    for (int c = kLatVarFirst; c <= kLatVarLast; ++c) t.SetCell(c, r, {});
  if (s.ModelType == 52) {
    ScoreTable(s, stats);
    WriteProfilePlot(s);
    return stats;
  }
  const bool fa = s.CheckBox4;
  // Autoscaling overwrites XYmat, so the data are copied first and put back before the plot is
  // written.
  const TDataMatrix original = s.XYmat;
  if (s.ModelType == 51) AutoscaleKeptColumns(s);
  EvolvingEigenvalues(s, fa, path, stats);
  FactorModels(s, fa, path, stats);
  s.NoiseLevel = MeanNoiseLevel(t);
  t.SetCell(1, 1, {});
  // Each stage finishes for the 15 columns before the next one starts: the derivative needs the
  // raw eigenvalues, and smoothing works on the normalised profiles. SpinEdit3 sets the number of
  // smoothing passes, and 0 leaves the profiles unsmoothed.
  for (int u = kLatVarFirst; u <= kLatVarLast; ++u) DerivativeProfile(s, u);
  for (int u = kLatVarFirst; u <= kLatVarLast; ++u) NormaliseColumn(t, u);
  for (int pass = 0; pass < s.SpinEdit3; ++pass)
    for (int u = kLatVarFirst; u <= kLatVarLast; ++u) SmoothColumn(s, u);
  if (s.ModelType == 51) s.XYmat = original;
  WriteProfilePlot(s);
  return stats;
}

}  // namespace zx::equil
