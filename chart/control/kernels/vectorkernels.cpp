#include "vectorkernels.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define CHART_KERNELS_SSE2 1
#endif

namespace {

// The four lanes' sums added up, in the one order both forms use: the
// vector form's two registers hold values 4j, 4j + 1 and 4j + 2, 4j + 3.
double laneSum(const double s[4]) { return (s[0] + s[2]) + (s[1] + s[3]); }

// One loop for both folds: with kSum the |y| are summed too. Two pairs of
// lanes, so that neither the comparisons nor the sums wait on the one
// before. With a NaN in the first operand, min and max give the second:
// the value is passed over, as std::min(lo, NaN) passes it over.
template <bool kSum>
void fold(const double* ys, int n, double& lo, double& hi, double& sum) {
  int k = 0;
  double lanes[4] = {0, 0, 0, 0};
#ifdef CHART_KERNELS_SSE2
  if (n >= 4) {
    const __m128d sign = _mm_set1_pd(-0.0);
    __m128d lo0 = _mm_set1_pd(lo), lo1 = lo0, hi0 = _mm_set1_pd(hi), hi1 = hi0;
    __m128d sum0 = _mm_setzero_pd(), sum1 = sum0;
    for (; k + 4 <= n; k += 4) {
      const __m128d a = _mm_loadu_pd(ys + k), b = _mm_loadu_pd(ys + k + 2);
      lo0 = _mm_min_pd(a, lo0);
      hi0 = _mm_max_pd(a, hi0);
      lo1 = _mm_min_pd(b, lo1);
      hi1 = _mm_max_pd(b, hi1);
      if constexpr (kSum) {
        sum0 = _mm_add_pd(sum0, _mm_andnot_pd(sign, a));
        sum1 = _mm_add_pd(sum1, _mm_andnot_pd(sign, b));
      }
    }
    double l[2], h[2];
    _mm_storeu_pd(l, _mm_min_pd(lo0, lo1));
    _mm_storeu_pd(h, _mm_max_pd(hi0, hi1));
    lo = std::min(l[0], l[1]);
    hi = std::max(h[0], h[1]);
    if constexpr (kSum) {
      _mm_storeu_pd(lanes, sum0);
      _mm_storeu_pd(lanes + 2, sum1);
    }
  }
#endif
  // The tail after the lanes' sum, one value at a time.
  double total = laneSum(lanes);
  for (; k < n; ++k) {
    lo = std::min(lo, ys[k]);
    hi = std::max(hi, ys[k]);
    if constexpr (kSum) total += std::fabs(ys[k]);
  }
  if constexpr (kSum) sum += total;
}

}  // namespace

void foldExtremes(const double* ys, int n, double& lo, double& hi) {
  double unused = 0;
  fold<false>(ys, n, lo, hi, unused);
}

void foldExtremesAndAbsSum(const double* ys, int n, double& lo, double& hi, double& sum) {
  fold<true>(ys, n, lo, hi, sum);
}

// The twins fold in the vector form's lanes: values 4j and 4j + 2 in the
// first pair, 4j + 1 and 4j + 3 in the second, the tail after them.
void foldExtremesScalar(const double* ys, int n, double& lo, double& hi) {
  double unused = 0;
  foldExtremesAndAbsSumScalar(ys, n, lo, hi, unused);
}

void foldExtremesAndAbsSumScalar(const double* ys, int n, double& lo, double& hi, double& sum) {
  int k = 0;
  double lanes[4] = {0, 0, 0, 0};
  if (n >= 4) {
    // min(a, lane) gives lane when a is NaN, as _mm_min_pd does.
    auto min = [](double a, double lane) { return a < lane ? a : lane; };
    auto max = [](double a, double lane) { return a > lane ? a : lane; };
    double l[4] = {lo, lo, lo, lo}, h[4] = {hi, hi, hi, hi};
    for (; k + 4 <= n; k += 4)
      for (int j = 0; j < 4; ++j) {
        l[j] = min(ys[k + j], l[j]);
        h[j] = max(ys[k + j], h[j]);
        lanes[j] += std::fabs(ys[k + j]);
      }
    // Lanes 0, 1 of the first pair against 2, 3 of the second, as the
    // vector form's min of its two registers, then its two halves.
    const double l0 = min(l[0], l[2]), l1 = min(l[1], l[3]);
    const double h0 = max(h[0], h[2]), h1 = max(h[1], h[3]);
    lo = std::min(l0, l1);
    hi = std::max(h0, h1);
  }
  double total = laneSum(lanes);
  for (; k < n; ++k) {
    lo = std::min(lo, ys[k]);
    hi = std::max(hi, ys[k]);
    total += std::fabs(ys[k]);
  }
  sum += total;
}

quint64 rowsNarrowerThan(const int* rows, int count, int width) {
#ifdef CHART_KERNELS_SSE2
  quint64 bits = 0;
  const __m128i w = _mm_set1_epi32(width);
  for (int i = 0; i < count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + i));
    bits |= quint64(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(v, w)))) << i;
  }
  return bits & (~quint64{0} >> (64 - count));
#else
  return rowsNarrowerThanScalar(rows, count, width);
#endif
}

quint64 rowsNarrowerThanScalar(const int* rows, int count, int width) {
  quint64 bits = 0;
  for (int i = 0; i < count; ++i) bits |= quint64(rows[i] < width) << i;
  return bits;
}

void divideAndScale(double* values, int n, double divisor, double factor) {
#ifdef CHART_KERNELS_SSE2
  // Two registers a time: the divisions, not the loads, set the pace.
  int k = 0;
  const __m128d d = _mm_set1_pd(divisor), f = _mm_set1_pd(factor);
  for (; k + 4 <= n; k += 4) {
    const __m128d a = _mm_loadu_pd(values + k), b = _mm_loadu_pd(values + k + 2);
    _mm_storeu_pd(values + k, _mm_mul_pd(_mm_div_pd(a, d), f));
    _mm_storeu_pd(values + k + 2, _mm_mul_pd(_mm_div_pd(b, d), f));
  }
  divideAndScaleScalar(values + k, n - k, divisor, factor);
#else
  divideAndScaleScalar(values, n, divisor, factor);
#endif
}

void divideAndScaleScalar(double* values, int n, double divisor, double factor) {
  for (int k = 0; k < n; ++k) values[k] = values[k] / divisor * factor;
}
