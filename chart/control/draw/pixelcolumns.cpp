#include "pixelcolumns.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

void drawLines(QPainter& p, const std::vector<QLine>& lines) {
  for (size_t i = 0; i < lines.size(); i += kLinesPerCall)
    p.drawLines(lines.data() + i, static_cast<int>(std::min<size_t>(kLinesPerCall, lines.size() - i)));
}

void foldExtremes(const double* ys, int n, double& lo, double& hi) {
  int k = 0;
#if defined(__SSE2__) || defined(_M_X64)
  if (n >= 4) {
    __m128d lo0 = _mm_set1_pd(lo), lo1 = lo0, hi0 = _mm_set1_pd(hi), hi1 = hi0;
    for (; k + 4 <= n; k += 4) {
      const __m128d a = _mm_loadu_pd(ys + k), b = _mm_loadu_pd(ys + k + 2);
      // With a NaN in the first operand these give the second.
      lo0 = _mm_min_pd(a, lo0);
      hi0 = _mm_max_pd(a, hi0);
      lo1 = _mm_min_pd(b, lo1);
      hi1 = _mm_max_pd(b, hi1);
    }
    double l[2], h[2];
    _mm_storeu_pd(l, _mm_min_pd(lo0, lo1));
    _mm_storeu_pd(h, _mm_max_pd(hi0, hi1));
    lo = std::min(l[0], l[1]);
    hi = std::max(h[0], h[1]);
  }
#endif
  for (; k < n; ++k) {
    lo = std::min(lo, ys[k]);
    hi = std::max(hi, ys[k]);
  }
}

std::pair<int, int> visibleIndexes(const PointList& points, const ChartLayout& L, double extraX) {
  extraX += 1 / L.xScale();
  const int first = std::max(0, points.lowerBound(L.axes.xMin - extraX) - 1);
  const int last = std::min(points.size(), points.upperBound(L.axes.xMax + extraX) + 1);
  return {first, last};
}
