/*
 * Evaluates quantiles of the F, Student's t and normal distributions, and the normal distribution
 * function, through Boost.Math. Each function checks its arguments first and returns NaN for those
 * it refuses; the rest go to a Boost distribution built with the Quiet policy, so the error kinds
 * listed there come back as values.
 */
#include "distrix/Distrix.h"

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/policies/policy.hpp>
#include <cmath>
#include <limits>

namespace zx::distrix {

namespace {

// Domain errors and overflows as values, never as exceptions.
using Quiet = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Both comparisons are false for a NaN p, so NaN is refused along with 0, 1 and everything beyond
// them.
bool OpenProbability(double p) { return p > 0 && p < 1; }

}  // namespace

double PyFCDFInv(double p, int df1, int df2) {
  if (!OpenProbability(p) || df1 < 1 || df2 < 1) return kNaN;
  return quantile(boost::math::fisher_f_distribution<double, Quiet>(df1, df2), p);
}

double PyStudentCDFInv(double p, int df) {
  if (!OpenProbability(p) || df < 1) return kNaN;
  return quantile(boost::math::students_t_distribution<double, Quiet>(df), p);
}

double PyNormalCDF(double x, double mean, double sd) {
  // Written as !(sd > 0) rather than sd <= 0 so that a NaN sd is refused too.
  if (!(sd > 0) || std::isnan(x)) return kNaN;
  return cdf(boost::math::normal_distribution<double, Quiet>(mean, sd), x);
}

double PyNormalCDFInv(double p, double mean, double sd) {
  if (!OpenProbability(p) || !(sd > 0)) return kNaN;
  return quantile(boost::math::normal_distribution<double, Quiet>(mean, sd), p);
}

}  // namespace zx::distrix
