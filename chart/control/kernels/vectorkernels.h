#pragma once

// The chart control's loops over plain arrays of values, each in a vector
// form (SSE2, always there on x86-64) and a scalar twin that gives the same
// result for every input, NaN and the infinities included. The vector form
// is what the control runs where SSE2 is there; the twin runs elsewhere and
// is what the tests hold the vector form to. (The mapping of values to pixel
// rows, which the marks run two at a time inside their own loop, is in
// pixelrows.h; the processor's vector state between Qt's raster code and
// these loops is in vectorstate.h.)

#include <QtGlobal>

// The least and the greatest of n values, folded into lo and hi as
// lo = std::min(lo, y) and hi = std::max(hi, y) fold them, one after the
// other: a NaN value is passed over (a NaN lo or hi to start with stays).
void foldExtremes(const double* ys, int n, double& lo, double& hi);
void foldExtremesScalar(const double* ys, int n, double& lo, double& hi);

// The same, and the sum of |y| added to sum (in an order of its own: the
// vector form adds in four lanes, so the last bits may differ from a plain
// sum; the twin adds in the same four lanes).
void foldExtremesAndAbsSum(const double* ys, int n, double& lo, double& hi, double& sum);
void foldExtremesAndAbsSumScalar(const double* ys, int n, double& lo, double& hi, double& sum);

// Bit i set where rows[i] < width, for i below count (1 to 64). Reads whole
// groups of four: up to three values past count must be readable.
quint64 rowsNarrowerThan(const int* rows, int count, int width);
quint64 rowsNarrowerThanScalar(const int* rows, int count, int width);

// values[k] = values[k] / divisor * factor for k below n. Each division and
// multiplication is rounded as the scalar one rounds it, lane by lane, so
// the vector form gives the plain loop's results to the bit.
void divideAndScale(double* values, int n, double divisor, double factor);
void divideAndScaleScalar(double* values, int n, double divisor, double factor);
