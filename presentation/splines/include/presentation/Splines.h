#pragma once
// The tension spline: a rational cubic spline whose tension per interval follows the steepness
// of the data (0 for flat, 10 for the steepest interval). Arrays are 1-based and hold n + 1
// elements; element 0 is not used. Error codes: 0 success, 1 too few (or too many) points,
// 2 bad end kind, 3 abscissas not strictly increasing.
#include <cstdint>
#include <vector>

namespace zx {

// The largest number of points SplineValue evaluates.
inline constexpr int kSplineMaxPoints = 10920;

// End kind 1: the first derivative at that end is given; kind 2: the end coefficient is given
// (0 gives a natural end). Fills c[1..n]; on an error c is left untouched.
void SplineSetup(int n, const double* x, const double* y, std::uint8_t leftKind, double leftValue,
                 std::uint8_t rightKind, double rightValue, double* c, std::uint8_t& error);

// The spline's value at t; t outside [x[1], x[n]] extends the end interval. Checks the points
// and finds the interval anew on every call (linear in n); 0.0 with an error code.
double SplineValue(int n, const double* x, const double* y, const double* c, double t,
                   std::uint8_t& error);

// The exact first derivative of SplineValue's curve at t, with the same interval choice and
// the same error codes (0.0 with an error code).
double SplineDerivative(int n, const double* x, const double* y, const double* c, double t,
                        std::uint8_t& error);

// The same curve for drawing: the points are checked and the tensions computed once, and each
// value finds its interval by bisection (after trying the previous value's interval). Values
// equal SplineValue's. Not for use from several threads at once.
class SplineEvaluator {
 public:
  // The arrays must outlive the evaluator.
  SplineEvaluator(int n, const double* x, const double* y, const double* c);
  std::uint8_t Error() const { return error_; }
  // 0.0 when Error() is not 0.
  double Value(double t) const;

 private:
  int n_;
  const double* x_;
  const double* y_;
  const double* c_;
  std::uint8_t error_ = 0;
  std::vector<double> tension_;  // tension_[k] for the interval from x[k] to x[k + 1]
  std::vector<double> q_;        // 2p^2 + 6p + 6 of that tension
  mutable int last_ = 2;         // the interval of the last value
};

}  // namespace zx
