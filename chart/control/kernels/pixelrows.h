#pragma once

// The pixel row a value maps to, clamped to a band of rows, one value at a
// time and two at a time (SSE2).
//
// The rule is toPixel(mapY(y)) of chartlayout.h, clamped to the rows
// first..last: the mapped coordinate is clamped first and then rounded
// with the same bias (kPixelBias), so that every row within the band is
// the one toPixel gives, and a NaN goes to the first row, as toPixel sends
// it to the far top. The rows are counted from first. The marks judge the
// points of a pixel column with the vector form; both forms must give the
// same row for every value (tests/chart/pixelrows_test.cpp compares them).

#include "chartlayout.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define CHART_PIXEL_ROWS_SSE2 1
#endif

struct ClampedRows {
  // plotTop, yMax and yScale as the layout's mapY takes them; first and
  // last at most kPixelBias either way.
  ClampedRows(double plotTop, double yMax, double yScale, int first, int last)
      : top(plotTop), most(yMax), scale(yScale), lowest(first), highest(last), offset(kPixelBias + first) {}

  int row(double y) const {
    double v = top + (most - y) * scale;
    v = v > lowest ? v : lowest;
    v = v < highest ? v : highest;
    return static_cast<int>(v + kPixelBiasAndHalf) - offset;
  }

  double top, most, scale, lowest, highest;
  int offset;
};

#ifdef CHART_PIXEL_ROWS_SSE2
// The same for two values at once; the constants are set up once, outside
// the loop that uses them.
struct ClampedRowsSse2 {
  explicit ClampedRowsSse2(const ClampedRows& r)
      : top(_mm_set1_pd(r.top)), most(_mm_set1_pd(r.most)), scale(_mm_set1_pd(r.scale)),
        low(_mm_set1_pd(r.lowest)), high(_mm_set1_pd(r.highest)), half(_mm_set1_pd(kPixelBiasAndHalf)),
        shift(_mm_set1_epi32(r.offset)) {}

  // The rows of the two values of y, in the two low lanes. max and min give
  // their second operand for a NaN, as row()'s compares do.
  __m128i rows(__m128d y) const {
    __m128d v = _mm_add_pd(top, _mm_mul_pd(_mm_sub_pd(most, y), scale));
    v = _mm_min_pd(_mm_max_pd(v, low), high);
    return _mm_sub_epi32(_mm_cvttpd_epi32(_mm_add_pd(v, half)), shift);
  }

  __m128d top, most, scale, low, high, half;
  __m128i shift;
};
#endif
