#pragma once
// Distrix, the family's distribution library: the quantiles and the normal distribution that
// the stability-constant tool calls. Degrees of freedom are at least 1; a probability outside
// (0, 1) or a degree of freedom below 1 gives NaN.
namespace zx::distrix {

// The quantile of the F distribution with df1 and df2 degrees of freedom at probability p.
double PyFCDFInv(double p, int df1, int df2);
// The quantile of Student's t distribution with df degrees of freedom at probability p.
double PyStudentCDFInv(double p, int df);
// The normal distribution function at x.
double PyNormalCDF(double x, double mean, double sd);
// The normal quantile at probability p.
double PyNormalCDFInv(double p, double mean, double sd);

}  // namespace zx::distrix
