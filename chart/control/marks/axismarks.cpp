#include "axismarks.h"

#include "pixelcolumns.h"
#include "pixelrows.h"
#include "vectorstate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

AxisMarks::AxisMarks(QPainter& p, const Chart& chart, const ChartLayout& L, int si, MarkChoice choice,
                     MarkBuffers& cache)
    : m_L(L), m_series(chart.series(si)), m_points(m_series.points()),
      m_marks(p, chart, m_series, L.bounds, choice, cache),
      m_arrow(m_series.marksArrowLength()), m_bars(m_series.kind() == SeriesKind::Bar),
      m_barWidth(m_bars ? L.barPixelWidth(si) : 0), m_shift(m_bars ? m_barWidth / 2.0 : 0),
      m_areaTop(L.bounds.top()), m_rows(std::max(0, L.bounds.height())),
      m_cover(m_rows, m_areaTop, m_marks.boxHeight(), m_arrow, quickWidths(), false) {
  std::tie(m_first, m_last) = visibleIndexes(m_points, L, m_bars ? L.barWidth[si] : 0);
  std::tie(m_judgedFirst, m_judgedLast) = judgedIndexes(si);
  // The layer has no way to write text other than the glyph atlas, which
  // spells values below 9e12 only.
  const PointList::MinMax range = m_points.yRange(m_judgedFirst, m_judgedLast);
  if (!range.empty && std::max(std::fabs(range.min), std::fabs(range.max)) < 9e12) m_marks.paintAsJudged();
  m_byColumn = m_judgedLast - m_judgedFirst > 2 * L.plotRect.width() && m_rows > 0 && choice == MarkChoice::Visible;
  // Marks painted straight into the layer are painted a column at a time.
  m_cover.setInk(m_byColumn && m_marks.layered());
  const int codes = (m_rows + 2) * 2;
  m_fresh.assign(size_t(codes), 0);
  m_settled.assign(size_t(codes), 0);
  for (int code = 0; code < codes; ++code) {
    const int row = code / 2 - 1;
    if (row < 0 || row >= m_rows || !m_cover.fits(row, code & 1)) m_fresh[code] = kBeyond;
  }
}

// Marks are not held to the plot: a point beyond the plot's X range has its
// mark judged when the mark's box may reach into the chart's bounds. The
// widest box a value of the series can have bounds how far beyond the
// bounds' sides such a point's anchor may lie, so only the points within
// that reach are judged (labels have no such bound: then every point is).
std::pair<int, int> AxisMarks::judgedIndexes(int si) const {
  const int all = m_points.size();
  const double scale = m_L.xScale();
  const PointList::MinMax range = m_points.yRange(0, all);
  if (m_marks.hasLabels() || range.empty || !std::isfinite(scale) || !(scale > 0)) return {0, all};
  // The box is centred on its anchor, which lies within a pixel of the
  // point's mapped X (for a bar, within its half width of it).
  const int reach = m_marks.widest(std::max(std::fabs(range.min), std::fabs(range.max))) + 2 +
                    (m_bars ? m_L.barPixelWidth(si) : 0);
  const double lo = m_L.unmapX(m_L.bounds.left() - reach), hi = m_L.unmapX(m_L.bounds.right() + reach);
  if (!(lo <= hi)) return {0, all};
  return {std::min(m_first, m_points.lowerBound(lo)), std::max(m_last, m_points.upperBound(hi))};
}

std::pair<double, double> AxisMarks::column(int begin, int end, int column) {
  if (!m_fed) {
    // The points right of those the painter walks come before its columns,
    // last first.
    m_fed = true;
    judgeColumns(m_last, m_judgedLast);
  }
  return judgeColumn(begin, end, column);
}

void AxisMarks::judgeColumns(int begin, int end) {
  forEachColumnFromRight(m_points, m_L, begin, end, m_shift,
                         [&](int from, int to, int c) { judgeColumn(from, to, c); });
}

std::pair<double, double> AxisMarks::judgeColumn(int begin, int end, int column) {
  const int ax = column + m_barWidth / 2;
  m_cover.clear();
  std::copy(m_fresh.begin(), m_fresh.end(), m_settled.begin());
  const std::pair<double, double> extremes = m_bars ? judgeRun<true>(begin, end, ax) : judgeRun<false>(begin, end, ax);
  if (m_cover.inks()) m_marks.paintColumn(m_cover, ax);
  return extremes;
}

// Judges the points of the run whose codes are not settled, last first.
template <bool kBars>
std::pair<double, double> AxisMarks::judgeRun(int begin, int end, int ax) {
  // A point's code comes from its anchor row, worked out with toPixel's sum
  // as anchorY() does, but clamped first to the bounds with a row of slack
  // each way: the slack rows, and anything beyond them, are marked kBeyond
  // and judged point by point. The codes are worked out four at a time,
  // last first, and the four looked up together, since most points of a
  // column lie on settled rows.
  const ClampedRows rows(m_L.plotRect.top(), m_L.axes.yMax, m_L.yScale(), m_areaTop - 1, m_areaTop + m_rows);
  const quint8* settled = m_settled.data();
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  auto code = [=](double y) { return rows.row(y) * 2 + (kBars && y < 0 ? 1 : 0); };
  m_points.forEachSpanReverse(begin, end, [&](int index, const double*, const double* ys, int count) {
    int k = count;
#ifdef CHART_PIXEL_ROWS_SSE2
    // The same codes as code(), two at a time.
    const ClampedRowsSse2 vectorRows(rows);
    const __m128d zero = _mm_setzero_pd();
    // With a NaN in the first operand min and max give the second.
    __m128d least = _mm_set1_pd(lo), most2 = _mm_set1_pd(hi);
    auto twoCodes = [&](const double* at) {
      const __m128d y = _mm_loadu_pd(at);
      least = _mm_min_pd(y, least);
      most2 = _mm_max_pd(y, most2);
      __m128i r = vectorRows.rows(y);
      r = _mm_add_epi32(r, r);
      // A bar below the base hangs down: subtracting the compare's all-ones
      // adds one.
      if constexpr (kBars) r = _mm_sub_epi32(r, _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(y, zero)), _MM_SHUFFLE(3, 3, 2, 0)));
      return r;
    };
    alignas(16) int codes[4];
    while (k >= 4) {
      k -= 4;
      _mm_store_si128(reinterpret_cast<__m128i*>(codes), _mm_unpacklo_epi64(twoCodes(ys + k), twoCodes(ys + k + 2)));
      if ((settled[codes[0]] == kCovered) & (settled[codes[1]] == kCovered) & (settled[codes[2]] == kCovered) &
          (settled[codes[3]] == kCovered))
        continue;
      for (int j = 3; j >= 0; --j)
        if (settled[codes[j]] != kCovered) judge(index + k + j, ys[k + j], codes[j], ax);
    }
    double l[2], h[2];
    _mm_storeu_pd(l, least);
    _mm_storeu_pd(h, most2);
    lo = std::min({lo, l[0], l[1]});
    hi = std::max({hi, h[0], h[1]});
#endif
    while (k > 0) {
      --k;
      lo = std::min(lo, ys[k]);
      hi = std::max(hi, ys[k]);
      const int c = code(ys[k]);
      if (settled[c] != kCovered) judge(index + k, ys[k], c, ax);
    }
  });
  return {lo, hi};
}

void AxisMarks::finish() {
  clearVectorUpperState();  // the series was drawn just before: Qt's raster code ran
  if (m_fed)
    judgeColumns(m_judgedFirst, m_first);  // the points left of those handed over
  else if (m_byColumn)
    judgeColumns(m_judgedFirst, m_judgedLast);
  else
    offerAll(m_judgedFirst, m_judgedLast);
}

void AxisMarks::draw() { m_marks.draw(); }

// Judges a mark of the current column not yet known to be covered. Kept out
// of line, so that the scan over the column's points stays small enough to
// keep its values in registers.
void AxisMarks::judge(int index, double y, int code, int ax) {
  if (m_settled[code] == kBeyond) {
    const QPoint anchor(ax, anchorY(y));
    const int w = width(index, y);
    if (m_cover.inks())
      m_cover.add(boxAt(anchor, y, w), anchor.y(), arrowEnd(anchor, y).y(), y);
    else
      offer(index, anchor, y, w);
    return;
  }
  const int row = code / 2 - 1;
  const bool down = code & 1;
  const int quick = m_quickOfRow[row];
  if (quick >= 0 && m_cover.quickHolds(row, down, quick)) {
    // Covered rows come in runs, and most rows of a run hold points:
    // settling the neighbouring rows now spares a call for each of them.
    m_settled[code] = kCovered;
    settleFrom(row - 1, -1, down, quick);
    settleFrom(row + 1, 1, down, quick);
    return;
  }
  const int w = width(index, y);
  const ColumnCover::Open open = m_cover.open(row, down, w);
  if (!open.any()) return;
  const QPoint anchor(ax, row + m_areaTop);
  const QRect box = boxAt(anchor, y, w);
  if (!m_cover.inks()) offer(index, anchor, y, w, !open.arrow);
  m_cover.keep(row, down, box, y, open);
}

// Settles the rows from row on, one step at a time, for as long as they
// are covered. held: the quick width number the row before was found
// covered with.
void AxisMarks::settleFrom(int row, int step, bool down, int held) {
  for (; row >= 0 && row < m_rows; row += step) {
    quint8& known = m_settled[size_t(row + 1) * 2 + down];
    const int quick = m_quickOfRow[row];
    if (known != kUnknown || quick < 0) return;
    if (quick == held ? !m_cover.stepHolds(row, step, down, quick) : !m_cover.quickHolds(row, down, quick)) return;
    held = quick;
    known = kCovered;
  }
}

void AxisMarks::offerAll(int begin, int end) {
  m_points.forEachSpanReverse(begin, end, [&](int index, const double* xs, const double* ys, int count) {
    for (int k = count - 1; k >= 0; --k)
      offer(index + k, QPoint(anchorX(xs[k]), anchorY(ys[k])), ys[k], width(index + k, ys[k]));
  });
}

// Per anchor row, the widest box that a value anchored there can have
// (with a pixel of slack each way, for rounding), as a number into the
// ascending list of such widths, which it returns. A row gets -1 when there
// is no bound: for labels, and for values too large for MarkSizer::upper.
std::vector<int> AxisMarks::quickWidths() {
  std::vector<int> widths;
  m_quickOfRow.assign(size_t(m_rows), -1);
  if (m_marks.hasLabels() || !std::isfinite(m_L.yScale()) || !(m_L.yScale() > 0)) return widths;
  std::vector<int> widthOfRow(size_t(m_rows), INT_MAX);
  for (int r = 0; r < m_rows; ++r) {
    const int y = r + m_areaTop;
    const int w = std::max(m_marks.upper(m_L.unmapY(y - 1.5)), m_marks.upper(m_L.unmapY(y + 1.5)));
    widthOfRow[r] = w;
    if (w != INT_MAX) widths.push_back(w);
  }
  std::sort(widths.begin(), widths.end());
  widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
  for (int r = 0; r < m_rows; ++r)
    if (widthOfRow[r] != INT_MAX)
      m_quickOfRow[r] = int(std::lower_bound(widths.begin(), widths.end(), widthOfRow[r]) - widths.begin());
  return widths;
}
