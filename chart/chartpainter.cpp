#include "chartpainter.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

constexpr int kLinesPerCall = 128;  // hairlines go to the painter in short runs
const QColor kMarkFill(255, 255, 225);
const QColor kGridColor(160, 160, 160);

// Which pixels of the chart's rectangle some mark box already covers.
class MarkCoverage {
 public:
  explicit MarkCoverage(const QRect& area)
      : m_area(area), m_words((std::max(0, area.width()) + 63) / 64), m_bits(size_t(m_words) * std::max(0, area.height())) {}

  // The bounding rectangle of the part of box that no mark covers yet
  // (empty when none).
  QRect uncovered(const QRect& box) const {
    const QRect r(QPoint(std::max(box.left(), m_area.left()), std::max(box.top(), m_area.top())),
                  QPoint(std::min(box.right(), m_area.right()), std::min(box.bottom(), m_area.bottom())));
    if (r.isEmpty()) return {};
    const int from = r.left() - m_area.left();
    const int to = r.right() - m_area.left();
    const int w0 = from / 64;
    const int words = to / 64 - w0 + 1;
    quint64 masks[kMaxWords];
    if (words > kMaxWords) return r;  // wider than any mark: draw it whole
    forWords(from, to, [&](int w, quint64 mask) {
      masks[w - w0] = mask;
      return true;
    });
    // Most boxes offered are wholly covered: find that out first, cheaply.
    const quint64* rows = m_bits.data() + size_t(r.top() - m_area.top()) * m_words + w0;
    bool open = false;
    for (int y = 0; y < r.height() && !open; ++y)
      for (int i = 0; i < words; ++i) open |= (~rows[size_t(y) * m_words + i] & masks[i]) != 0;
    if (!open) return {};
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const quint64* row = m_bits.data() + size_t(y - m_area.top()) * m_words + w0;
      bool any = false;
      for (int i = 0; i < words; ++i) {
        const quint64 open = ~row[i] & masks[i];
        if (!open) continue;
        any = true;
        left = std::min(left, (w0 + i) * 64 + std::countr_zero(open));
        right = std::max(right, (w0 + i) * 64 + 63 - std::countl_zero(open));
      }
      if (any) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (top == INT_MAX) return {};
    return QRect(QPoint(left + m_area.left(), top), QPoint(right + m_area.left(), bottom));
  }

  void add(const QRect& box) {
    const QRect r = box & m_area;
    if (r.isEmpty()) return;
    const int from = r.left() - m_area.left();
    const int to = r.right() - m_area.left();
    const int w0 = from / 64;
    const int words = to / 64 - w0 + 1;
    std::vector<quint64> masks(words);
    forWords(from, to, [&](int w, quint64 mask) {
      masks[w - w0] = mask;
      return true;
    });
    for (int y = r.top(); y <= r.bottom(); ++y) {
      quint64* row = m_bits.data() + size_t(y - m_area.top()) * m_words + w0;
      for (int i = 0; i < words; ++i) row[i] |= masks[i];
    }
  }

 private:
  template <typename F>
  static bool forWords(int from, int to, F f) {
    for (int w = from / 64; w <= to / 64; ++w) {
      const int lo = std::max(from, w * 64) - w * 64;
      const int hi = std::min(to, w * 64 + 63) - w * 64;
      const quint64 mask = (hi == 63 ? ~quint64{0} : ((quint64{1} << (hi + 1)) - 1)) & ~((quint64{1} << lo) - 1);
      if (!f(w, mask)) return false;
    }
    return true;
  }

  static constexpr int kMaxWords = 8;
  QRect m_area;
  int m_words;
  std::vector<quint64> m_bits;
};

// Mark boxes are sized from the value's digits, without formatting it, so
// that a covered mark costs no text work at all.
class MarkSizer {
 public:
  MarkSizer(const QFontMetrics& fm, const QLocale& locale) : m_fm(fm) {
    for (char c = '0'; c <= '9'; ++c) m_digit = std::max(m_digit, fm.horizontalAdvance(QLatin1Char(c)));
    m_group = fm.horizontalAdvance(locale.groupSeparator());
    m_decimal = fm.horizontalAdvance(locale.decimalPoint());
    m_minus = fm.horizontalAdvance(QLatin1Char('-'));
    m_height = fm.height() + 2;
    for (int digits = 1; digits <= 9; ++digits)
      m_upper[digits - 1] = (digits + 3) * m_digit + (digits - 1) / 3 * m_group + m_decimal + 6;
  }

  QSize box(double value, const QString& label) const {
    return {textWidth(value, label) + 6, m_height};
  }

  // A box width the value's own text does not exceed, without its digit
  // arithmetic: all three decimals counted.
  int upper(double value) const {
    static constexpr double kTens[] = {9.9995, 99.9995, 999.9995, 9999.9995, 99999.9995, 999999.9995,
                                       9999999.9995, 99999999.9995, 999999999.9995};
    const double most = std::fabs(value);
    int digits = 1;
    while (digits <= 9 && most >= kTens[digits - 1]) ++digits;
    if (digits > 9) return INT_MAX;
    return m_upper[digits - 1] + (value < 0 ? m_minus : 0);
  }

  int digitWidth() const { return m_digit; }
  int groupWidth() const { return m_group; }
  int decimalWidth() const { return m_decimal; }
  int minusWidth() const { return m_minus; }

 private:
  int textWidth(double value, const QString& label) const {
    if (!label.isEmpty()) return m_fm.horizontalAdvance(label);
    const double scaled = std::fabs(value) * 1000;
    if (!(scaled < 9e15)) return m_fm.horizontalAdvance(valueText(value, QLocale::c())) + 8 * m_digit;
    const double thousandths = static_cast<double>(static_cast<long long>(scaled + 0.5));
    const auto whole = static_cast<long long>(thousandths) / 1000;
    int fraction = static_cast<int>(static_cast<long long>(thousandths) % 1000);
    int digits = 1;
    for (long long w = whole; w >= 10; w /= 10) ++digits;
    int decimals = 0;
    if (fraction != 0) {
      decimals = 3;
      while (fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
      }
    }
    const bool negative = value < 0 && thousandths != 0;
    return (digits + decimals) * m_digit + (digits - 1) / 3 * m_group + (decimals ? m_decimal : 0) +
           (negative ? m_minus : 0);
  }

  const QFontMetrics& m_fm;
  int m_digit = 0;
  int m_group = 0;
  int m_decimal = 0;
  int m_minus = 0;
  int m_height = 0;
  std::array<int, 9> m_upper{};
};

// A point's colour without a lookup per point while no point has a colour
// of its own (the editors never give one).
class PointColors {
 public:
  explicit PointColors(const ChartSeries& s)
      : m_series(s), m_own(s.points().hasColors()), m_each(s.colorEachPoint()), m_color(s.seriesColor()) {
    for (int i = 0; i < 16; ++i) m_palette[i] = paletteColor(i);
  }
  QColor operator()(int index) const {
    if (m_own) return m_series.pointColor(index);
    return m_each ? m_palette[index % 16] : m_color;
  }

 private:
  const ChartSeries& m_series;
  bool m_own;
  bool m_each;
  QColor m_color;
  std::array<QColor, 16> m_palette;
};

// The characters of value texts, drawn once on the mark's ground and then
// copied: laying out text costs microseconds per mark, a copy a fraction.
class GlyphAtlas {
 public:
  enum : int { kMinus = 10, kGroup = 11, kDecimal = 12, kCount = 13 };

  GlyphAtlas(const QFont& font, const QFontMetrics& fm, const QLocale& locale, const MarkSizer& sizer) {
    const QString chars[kCount] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                   QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                   QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("-"),
                                   locale.groupSeparator(), locale.decimalPoint()};
    for (int c = 0; c < kCount; ++c) {
      const int w = c < 10 ? sizer.digitWidth() : c == kMinus ? sizer.minusWidth() : c == kGroup ? sizer.groupWidth() : sizer.decimalWidth();
      QImage image(std::max(1, w), fm.height(), QImage::Format_ARGB32_Premultiplied);
      image.fill(kMarkFill);
      QPainter p(&image);
      p.setFont(font);
      p.setPen(Qt::black);
      p.drawText(QRect(0, 0, w, fm.height()), Qt::AlignCenter, chars[c]);
      m_glyphs[c] = image;
    }
  }

  // The characters of valueText(value) as glyph numbers; false when the
  // value is beyond what the digit arithmetic covers.
  static bool spell(double value, std::array<quint8, 40>& out, int& n) {
    const double thousandths = std::round(std::fabs(value) * 1000);
    if (!(thousandths < 9e15)) return false;
    const auto t = static_cast<long long>(thousandths);
    long long whole = t / 1000;
    int fraction = static_cast<int>(t % 1000);
    n = 0;
    if (value < 0 && t != 0) out[n++] = kMinus;
    char digits[20];
    int d = 0;
    do {
      digits[d++] = static_cast<char>(whole % 10);
      whole /= 10;
    } while (whole);
    for (int i = d - 1; i >= 0; --i) {
      out[n++] = static_cast<quint8>(digits[i]);
      if (i > 0 && i % 3 == 0) out[n++] = kGroup;
    }
    if (fraction) {
      out[n++] = kDecimal;
      int decimals = 3;
      while (fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
      }
      for (int i = decimals - 1; i >= 0; --i) {
        int div = 1;
        for (int k = 0; k < i; ++k) div *= 10;
        out[n++] = static_cast<quint8>(fraction / div % 10);
      }
    }
    return true;
  }

  const QImage& glyph(int c) const { return m_glyphs[c]; }

 private:
  QImage m_glyphs[kCount];
};

// Decides which marks are drawn and draws them. Marks are offered last
// first: what later marks cover of a mark cannot show, so each mark needs
// drawing only within the bounds of its still uncovered part, and a mark
// covered wholly is left out. The kept marks are then drawn first to last,
// each within those bounds, which gives the picture of drawing every mark
// in full. A box already judged is covered for good, since coverage only
// grows; a small cache of judged boxes spares the scan for the many points
// that share a pixel column and height.
class MarkPlacer {
 public:
  // Marks are judged within the chart's bounds; what lies beyond is not
  // part of the picture.
  MarkPlacer(QPainter& p, const Chart& chart, const ChartSeries& series, const QRect& bounds)
      : m_p(p), m_locale(chart.locale()), m_fm(p.fontMetrics()), m_sizer(m_fm, m_locale), m_coverage(bounds),
        m_seen(kCache, ~quint64{0}), m_points(series.points()), m_labels(series.points().hasLabels()) {}

  QSize size(double value, const QString& label) const { return m_sizer.box(value, label); }
  int upper(double value) const { return m_sizer.upper(value); }
  bool hasLabels() const { return m_labels; }
  QString label(int index) const { return m_labels ? m_points.label(index) : QString(); }

  void offer(const QRect& box, QPoint anchor, QPoint end, int index, double value) {
    const quint64 key = (quint64(quint32(box.left()) & 0xFFFFF) << 40) | (quint64(quint32(box.top()) & 0xFFFFF) << 20) |
                        quint64(box.width() & 0xFFFFF);
    quint64& slot = m_seen[(key * 0x9E3779B97F4A7C15ull) >> (64 - kCacheBits)];
    if (slot == key) return;
    slot = key;
    const QRect open = m_coverage.uncovered(box);
    if (open.isEmpty()) return;
    // The arrow too may lie wholly under later boxes.
    const bool arrow = !m_coverage.uncovered(QRect(anchor, end).normalized()).isEmpty();
    m_coverage.add(box);
    m_kept.push_back({box, open, anchor, end, index, value, arrow});
  }

  void draw() {
    if (m_kept.empty()) return;
    const GlyphAtlas atlas(m_p.font(), m_fm, m_locale, m_sizer);
    std::array<quint8, 40> chars;
    for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
      const Kept& m = *it;
      if (!m.arrow) {
      } else if (m.anchor.x() == m.end.x()) {
        m_p.fillRect(QRect(QPoint(m.anchor.x(), std::min(m.anchor.y(), m.end.y())), QSize(1, std::abs(m.end.y() - m.anchor.y()) + 1)),
                     Qt::black);
      } else {
        m_p.setPen(Qt::black);
        m_p.drawLine(m.anchor, m.end);
      }
      // Most kept marks show a sliver only: often a piece of the frame
      // alone, or of the inside alone.
      const QRect inside = m.open & m.box.adjusted(1, 1, -1, -1);
      if (inside != m.open) m_p.fillRect(m.open, Qt::black);
      if (inside.isEmpty()) continue;
      m_p.fillRect(inside, kMarkFill);
      const QString label = this->label(m.index);
      int n = 0;
      if (label.isEmpty() && GlyphAtlas::spell(m.value, chars, n)) {
        int x = m.box.left() + 3;
        const int y = m.box.top() + 1;
        for (int i = 0; i < n; ++i) {
          const QImage& g = atlas.glyph(chars[i]);
          const QRect target = QRect(x, y, g.width(), g.height()) & m.open & m.box.adjusted(1, 1, -1, -1);
          if (!target.isEmpty()) m_p.drawImage(target, g, target.translated(-x, -y));
          x += g.width();
        }
      } else {
        m_p.save();
        m_p.setClipRect(m.open, Qt::IntersectClip);
        m_p.setPen(Qt::black);
        m_p.drawText(QPoint(m.box.left() + 3, m.box.top() + 1 + m_fm.ascent()),
                     label.isEmpty() ? valueText(m.value, m_locale) : label);
        m_p.restore();
      }
    }
  }

 private:
  struct Kept {
    QRect box;
    QRect open;
    QPoint anchor;
    QPoint end;
    int index;
    double value;
    bool arrow;
  };
  static constexpr int kCacheBits = 14;
  static constexpr size_t kCache = size_t{1} << kCacheBits;
  QPainter& m_p;
  QLocale m_locale;
  QFontMetrics m_fm;
  MarkSizer m_sizer;
  MarkCoverage m_coverage;
  std::vector<quint64> m_seen;
  const PointList& m_points;
  bool m_labels;
  std::vector<Kept> m_kept;
};

struct ColorBuckets {
  std::vector<std::pair<QRgb, std::vector<QRect>>> buckets;
  std::vector<QRect>& of(QRgb c) {
    for (auto& [key, rects] : buckets)
      if (key == c) return rects;
    buckets.emplace_back(c, std::vector<QRect>{});
    return buckets.back().second;
  }
  void fill(QPainter& p) {
    for (auto& [c, rects] : buckets) {
      const QColor color = QColor::fromRgba(c);
      for (const QRect& r : rects) p.fillRect(r, color);
    }
  }
};

void drawLines(QPainter& p, const std::vector<QLine>& lines) {
  for (size_t i = 0; i < lines.size(); i += kLinesPerCall)
    p.drawLines(lines.data() + i, static_cast<int>(std::min<size_t>(kLinesPerCall, lines.size() - i)));
}

// The indexes that can show inside the plot's X span, with one more at
// each side for the segments that cross its edges.
std::pair<int, int> visibleIndexes(const PointList& points, const ChartLayout& L, double extraX = 0) {
  const int first = std::max(0, points.lowerBound(L.axes.xMin - extraX) - 1);
  const int last = std::min(points.size(), points.upperBound(L.axes.xMax + extraX) + 1);
  return {first, last};
}

// The rows covered by the mark boxes of one pixel column, by box width
// (boxes of a column share their middle, so a wider one holds a narrower).
class ColumnRows {
 public:
  explicit ColumnRows(int height) : m_words(height / 64 + 2) {}

  // Whether rows from..from+count-1 (count <= 64) are covered by boxes at
  // least width wide.
  bool holds(int from, int count, int width) const {
    quint64 window = 0;
    const int w = from / 64, b = from % 64;
    for (const auto& [boxWidth, bits] : m_classes)
      if (boxWidth >= width) window |= (bits[w] >> b) | (b ? bits[w + 1] << (64 - b) : 0);
    const quint64 mask = count == 64 ? ~quint64{0} : (quint64{1} << count) - 1;
    return (window & mask) == mask;
  }

  void add(int from, int count, int width) {
    auto it = std::find_if(m_classes.begin(), m_classes.end(), [&](const auto& c) { return c.first == width; });
    if (it == m_classes.end()) {
      m_classes.emplace_back(width, std::vector<quint64>(m_words, 0));
      it = m_classes.end() - 1;
    }
    for (int i = from; i < from + count; ++i) it->second[i / 64] |= quint64{1} << (i % 64);
  }

  void clear() { m_classes.clear(); }

 private:
  int m_words;
  std::vector<std::pair<int, std::vector<quint64>>> m_classes;
};

// Marks of bars, lines and areas: above the point (below a negative bar).
//
// Marks are taken first to last, and a mark that would fall wholly on an
// earlier drawn one is left out: one at the same anchor, hanging the same
// way, and no wider (boxes are centred on their arrow, so the narrower box
// lies within the wider and the arrows coincide). Many points share a pixel
// column and an anchor row, so this drops most marks of a long series at
// the cost of one table look-up each. The marks kept are then drawn as if
// each were drawn in full, in order (MarkPlacer leaves out what later ones
// hide).
void paintAxisMarks(QPainter& p, const Chart& chart, const ChartLayout& L, int si) {
  const ChartSeries& s = chart.series(si);
  const PointList& points = s.points();
  MarkPlacer marks(p, chart, s, L.bounds);
  const int arrow = s.marksArrowLength();
  const bool bars = s.kind() == SeriesKind::Bar;
  const int barWidth = bars ? L.barPixelWidth(si) : 0;
  const auto [first, last] = visibleIndexes(points, L, bars ? L.barWidth[si] : 0);
  const bool labels = marks.hasLabels();

  // The anchor is the point's pixel, for a bar the middle of its top (of
  // its bottom when negative, where the mark hangs below).
  auto box = [&](QPoint anchor, bool down, QSize size) {
    const QPoint end(anchor.x(), anchor.y() + (down ? arrow : -arrow));
    return QRect(QPoint(end.x() - size.width() / 2, down ? end.y() : end.y() - size.height() + 1), size);
  };

  // The widest mark kept so far at each anchor row of the current anchor
  // column, hanging up (even slots) or down (odd slots); rows outside the
  // chart's bounds are not tracked.
  const QRect& area = L.bounds;
  std::vector<int> widest(size_t(std::max(0, area.height())) * 2, 0);
  std::vector<int> touched;
  struct Kept {
    int index;
    QPoint anchor;
    bool down;
    double y;
    QSize size;
  };
  std::vector<Kept> kept;
  ColumnRows columnRows(area.height());
  const double shift = bars ? barWidth / 2.0 : 0;

  // The layout's mapping held in locals, the same sums as mapX and mapY, so
  // that the compiler keeps them in registers across the stores below.
  const double plotLeft = L.plotRect.left(), xMin = L.axes.xMin, xScale = L.xScale();
  const double plotTop = L.plotRect.top(), yMax = L.axes.yMax, yScale = L.yScale();
  const int areaTop = area.top(), areaHeight = area.height();
  auto chooseIn = [&](int begin, int end) {
    int column = INT_MIN;
    points.forEachSpan(begin, end, [&](int index, const double* xs, const double* ys, int count) {
      for (int k = 0; k < count; ++k) {
        const double y = ys[k];
        const double mx = plotLeft + (xs[k] - xMin) * xScale;
        const int ax = bars ? toPixel(mx - shift) + barWidth / 2 : toPixel(mx);
        if (ax != column) {
          for (int slot : touched) widest[slot] = 0;
          touched.clear();
          column = ax;
        }
        const int ay = toPixel(plotTop + (yMax - y) * yScale);
        const bool down = bars && y < 0;
        const int row = ay - areaTop;
        if (row < 0 || row >= areaHeight) {
          kept.push_back({index + k, QPoint(ax, ay), down, y, marks.size(y, marks.label(index + k))});
          continue;
        }
        const int slot = row * 2 + (down ? 1 : 0);
        int& seen = widest[slot];
        if (!labels && seen >= marks.upper(y)) continue;
        const QSize size = marks.size(y, marks.label(index + k));
        if (size.width() <= seen) continue;
        if (seen == 0) touched.push_back(slot);
        seen = size.width();
        kept.push_back({index + k, QPoint(ax, ay), down, y, size});
      }
    });
    for (int slot : touched) widest[slot] = 0;
    touched.clear();
    // Later marks of the same anchor column share the middle: a box within
    // the rows that later boxes at least as wide hold lies under them, and
    // its arrow, down the middle, within rows that any later box holds.
    int held = INT_MIN;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
      const QPoint end(it->anchor.x(), it->anchor.y() + (it->down ? arrow : -arrow));
      const QRect b = box(it->anchor, it->down, it->size);
      if (it->anchor.x() != held) {
        columnRows.clear();
        held = it->anchor.x();
      }
      const int top = b.top() - area.top();
      const bool inside = b.height() <= 64 && top >= 0 && top + b.height() <= area.height();
      const int arrowTop = std::min(it->anchor.y(), end.y()) - area.top();
      const bool arrowInside = arrow < 64 && arrowTop >= 0 && arrowTop + arrow + 1 <= area.height();
      if (inside && arrowInside && columnRows.holds(top, b.height(), b.width()) &&
          columnRows.holds(arrowTop, arrow + 1, 1))
        continue;
      marks.offer(b, it->anchor, end, it->index, it->y);
      if (inside) columnRows.add(top, b.height(), b.width());
    }
    columnRows.clear();
    kept.clear();
  };

  // Points come in X order, so the pixel columns come one after the other.
  // Many points to a column are taken column by column from the right, each
  // column's marks chosen first to last and then offered last first, as
  // MarkPlacer needs.
  if (last - first <= 2 * L.plotRect.width()) {
    chooseIn(first, last);
  } else {
    int end = last;
    for (int c = L.plotRect.right() + 1; c >= L.plotRect.left() - 1 && end > first; --c) {
      const int begin = c == L.plotRect.left() - 1 ? first : std::max(first, points.lowerBound(L.unmapX(c - 0.5 + shift)));
      if (begin >= end) continue;
      chooseIn(begin, end);
      end = begin;
    }
  }
  marks.draw();
}

void paintBars(QPainter& p, const Chart& chart, const ChartLayout& L, int si) {
  const ChartSeries& s = chart.series(si);
  const PointList& points = s.points();
  const auto [first, last] = visibleIndexes(points, L, L.barWidth[si]);
  const int width = L.barPixelWidth(si);
  const QRect& plot = L.plotRect;
  const PointColors color(s);

  if (width > 1 || last - first <= plot.width()) {
    p.setPen(Qt::black);
    points.forEachSpan(first, last, [&](int index, const double* xs, const double* ys, int count) {
      for (int k = 0; k < count; ++k) {
        const QRect r = L.barRect(si, xs[k], ys[k]);
        p.fillRect(r, color(index + k));
        if (width >= 4) p.drawRect(r.adjusted(0, 0, -1, 0));
      }
    });
    return;
  }

  // One-pixel bars, many to a column: in each column a later bar hides the
  // earlier ones on its side of the base that it outgrows, so only a rising
  // stack per side is drawn, in index order. Points come in X order, so
  // the columns come one after the other; the scan compares X with the
  // column's right edge and Y with the stack, both in data units.
  struct Bar {
    int index;
    double y;
  };
  std::vector<Bar> up, down;
  constexpr int kNone = std::numeric_limits<int>::min();
  int column = kNone;
  double edge = -std::numeric_limits<double>::infinity();
  const int base = L.basePixel;
  // Each bar of a stack shows only beyond the next (later, shorter) one.
  auto drawColumn = [&] {
    if (column < plot.left() || column > plot.right()) {
      up.clear();
      down.clear();
      return;
    }
    int from = base;  // the row next to the part already drawn, from the base
    for (auto it = up.rbegin(); it != up.rend(); ++it) {
      const int top = toPixel(L.mapY(it->y));
      if (it != up.rbegin() && top >= from) continue;
      p.fillRect(QRect(QPoint(column, top), QPoint(column, it == up.rbegin() ? base : from - 1)), color(it->index));
      from = top;
    }
    from = base;
    for (auto it = down.rbegin(); it != down.rend(); ++it) {
      const int bottom = toPixel(L.mapY(it->y));
      if (it != down.rbegin() && bottom <= from) continue;
      p.fillRect(QRect(QPoint(column, it == down.rbegin() ? base : from + 1), QPoint(column, bottom)), color(it->index));
      from = bottom;
    }
    up.clear();
    down.clear();
  };
  const double half = width / 2.0;
  points.forEachSpan(first, last, [&](int index, const double* xs, const double* ys, int count) {
    for (int k = 0; k < count; ++k) {
      if (xs[k] >= edge) {
        drawColumn();
        column = toPixel(L.mapX(xs[k]) - half);
        edge = L.unmapX(column + 0.5 + half);
      }
      const double y = ys[k];
      if (y >= 0) {
        while (!up.empty() && up.back().y <= y) up.pop_back();
        up.push_back({index + k, y});
      } else {
        while (!down.empty() && down.back().y >= y) down.pop_back();
        down.push_back({index + k, y});
      }
    }
  });
  drawColumn();
}

void paintLineOrArea(QPainter& p, const Chart& chart, const ChartLayout& L, int si) {
  const ChartSeries& s = chart.series(si);
  const PointList& points = s.points();
  const bool area = s.kind() == SeriesKind::Area;
  const auto [first, last] = visibleIndexes(points, L);
  if (last - first < 1) return;
  const QRect& plot = L.plotRect;
  const int bottom = plot.bottom() + 1;
  const QColor lineColor = area ? QColor(Qt::black) : s.seriesColor();
  const PointColors color(s);

  if (last - first <= 2 * plot.width()) {
    std::vector<QPoint> px;
    px.reserve(last - first);
    points.forEachSpan(first, last, [&](int, const double* xs, const double* ys, int count) {
      for (int k = 0; k < count; ++k) px.emplace_back(toPixel(L.mapX(xs[k])), toPixel(L.mapY(ys[k])));
    });
    if (area) {
      p.setPen(Qt::NoPen);
      for (size_t k = 1; k < px.size(); ++k) {
        const QPoint band[4] = {px[k - 1], px[k], QPoint(px[k].x(), bottom), QPoint(px[k - 1].x(), bottom)};
        p.setBrush(color(first + static_cast<int>(k)));
        p.drawConvexPolygon(band, 4);
      }
      p.setBrush(Qt::NoBrush);
    }
    if (!area && s.colorEachPoint()) {
      for (size_t k = 1; k < px.size(); ++k) {
        p.setPen(color(first + static_cast<int>(k)));
        p.drawLine(px[k - 1], px[k]);
      }
    } else {
      p.setPen(QPen(lineColor, 0));
      for (size_t k = 0; k + 1 < px.size(); k += kLinesPerCall)
        p.drawPolyline(px.data() + k, static_cast<int>(std::min<size_t>(kLinesPerCall + 1, px.size() - k)));
    }
    if (s.pointerVisible()) {
      p.setPen(Qt::black);
      for (size_t k = 0; k < px.size(); ++k) {
        p.setBrush(color(first + static_cast<int>(k)));
        p.drawRect(QRect(px[k] - QPoint(2, 2), QSize(4, 4)));
      }
      p.setBrush(Qt::NoBrush);
    }
    return;
  }

  if (area) {
    // Each column shows the band under its centre, in the colour of that
    // band's right point, as a filled polygon would.
    ColorBuckets buckets;
    const int n = points.size();
    for (int c = plot.left(); c <= plot.right(); ++c) {
      const double x = L.unmapX(c + 0.5);
      const int k = points.upperBound(x);
      if (k == 0 || k >= n) continue;
      const double x0 = points.x(k - 1), x1 = points.x(k);
      const double y0 = points.y(k - 1), y1 = points.y(k);
      const double y = x1 > x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y1;
      const int top = toPixel(L.mapY(y));
      if (top < bottom) buckets.of(color(k).rgba()).push_back(QRect(c, top, 1, bottom - top));
    }
    buckets.fill(p);
  }

  // Per pixel column: the vertical run from the lowest to the highest point
  // in it, and the join from the previous column's last point to its first.
  // The scan compares X with the column's right edge in data units and
  // keeps Y in data units; pixels are made once per column.
  std::vector<QLine> lines;
  lines.reserve(plot.width() * 2 + 4);
  constexpr int kNone = std::numeric_limits<int>::min();
  int column = kNone;
  double edge = -std::numeric_limits<double>::infinity();
  double firstY = 0, lastY = 0, minY = 0, maxY = 0;
  int prevColumn = kNone, prevY = 0;
  int lastIndex = first;
  std::vector<std::pair<int, QRgb>> columnColors;  // for colour each point
  const bool each = s.colorEachPoint() && !area;
  auto flush = [&] {
    if (column == kNone) return;
    const int top = toPixel(L.mapY(maxY));
    const int low = toPixel(L.mapY(minY));
    const int entry = toPixel(L.mapY(firstY));
    if (prevColumn != kNone) lines.emplace_back(prevColumn, prevY, column, entry);
    lines.emplace_back(column, top, column, low);
    if (each) columnColors.emplace_back(static_cast<int>(lines.size()), color(lastIndex).rgba());
    prevColumn = column;
    prevY = toPixel(L.mapY(lastY));
  };
  points.forEachSpan(first, last, [&](int index, const double* xs, const double* ys, int count) {
    for (int k = 0; k < count; ++k) {
      const double y = ys[k];
      if (xs[k] >= edge) {
        flush();
        column = toPixel(L.mapX(xs[k]));
        edge = L.unmapX(column + 0.5);
        firstY = minY = maxY = y;
      } else {
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
      lastY = y;
    }
    lastIndex = index + count - 1;
  });
  flush();
  if (columnColors.empty()) {
    p.setPen(QPen(lineColor, 0));
    drawLines(p, lines);
  } else {
    int from = 0;
    for (const auto& [to, rgb] : columnColors) {
      p.setPen(QPen(QColor::fromRgba(rgb), 0));
      p.drawLines(lines.data() + from, to - from);
      from = to;
    }
  }
}

struct SliceGroup {
  int first;
  int last;  // exclusive
  double start;  // radians, counter-clockwise from three o'clock
  double end;
};

std::vector<SliceGroup> pieGroups(const PointList& points, double total, double radius) {
  std::vector<SliceGroup> groups;
  if (!(total > 0)) return groups;
  // A slice narrower than a pixel at the rim joins its neighbours.
  const double minAngle = radius > 0 ? 1.0 / radius : 2 * std::numbers::pi;
  double angle = 0;
  double sum = 0;
  SliceGroup current{0, 0, 0, 0};
  points.forEachSpan(0, points.size(), [&](int index, const double*, const double* ys, int count) {
    for (int k = 0; k < count; ++k) {
      sum += std::fabs(ys[k]);
      angle = sum / total * 2 * std::numbers::pi;
      current.last = index + k + 1;
      current.end = angle;
      if (current.end - current.start >= minAngle) {
        groups.push_back(current);
        current = {current.last, current.last, angle, angle};
      }
    }
  });
  if (current.last > current.first) groups.push_back(current);
  return groups;
}

void paintPie(QPainter& p, const Chart& chart, const ChartLayout& L, int si) {
  const ChartSeries& s = chart.series(si);
  const PointList& points = s.points();
  const double r = L.pieRadius;
  const double total = points.absSum();
  if (r <= 0 || !(total > 0)) return;
  const QPointF c = L.pieCentre;
  const std::vector<SliceGroup> groups = pieGroups(points, total, r);
  auto rim = [&](double a, double radius) { return QPointF(c.x() + radius * std::cos(a), c.y() - radius * std::sin(a)); };

  std::vector<QPointF> poly;
  const PointColors color(s);
  for (const SliceGroup& g : groups) {
    // A group of several thin slices takes the colour of its widest one.
    int pick = g.first;
    if (g.last - g.first > 1) {
      double widest = -1;
      points.forEachSpan(g.first, g.last, [&](int index, const double*, const double* ys, int count) {
        for (int k = 0; k < count; ++k)
          if (std::fabs(ys[k]) > widest) {
            widest = std::fabs(ys[k]);
            pick = index + k;
          }
      });
    }
    const double arc = (g.end - g.start) * r;
    if (arc <= 0) continue;
    poly.clear();
    poly.push_back(c);
    const int steps = std::max(1, static_cast<int>(std::ceil(arc / 3)));
    for (int k = 0; k <= steps; ++k) poly.push_back(rim(g.start + (g.end - g.start) * k / steps, r));
    p.setBrush(color(pick));
    p.setPen(arc >= 3 ? QPen(Qt::black, 0) : QPen(Qt::NoPen));
    p.drawPolygon(poly.data(), static_cast<int>(poly.size()));
  }
  p.setBrush(Qt::NoBrush);

  if (!s.marksVisible()) return;
  MarkPlacer marks(p, chart, s, L.bounds);
  const int arrow = s.marksArrowLength();
  for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
    // Thin slices of one group share the group's middle, less than a pixel
    // away from their own.
    const double mid = (g->start + g->end) / 2;
    const QPoint anchor = rim(mid, r).toPoint();
    const QPoint end = rim(mid, r + arrow).toPoint();
    const bool right = std::cos(mid) >= 0;
    points.forEachSpanReverse(g->first, g->last, [&](int index, const double*, const double* ys, int count) {
      for (int k = count - 1; k >= 0; --k) {
        const QSize size = marks.size(ys[k], marks.label(index + k));
        const QRect box(QPoint(right ? end.x() : end.x() - size.width() + 1, end.y() - size.height() / 2), size);
        marks.offer(box, anchor, end, index + k, ys[k]);
      }
    });
  }
  marks.draw();
}

void paintAxes(QPainter& p, const Chart& chart, const ChartLayout& L) {
  const QRect& plot = L.plotRect;
  const QFontMetrics fm = p.fontMetrics();
  const QLocale locale = chart.locale();
  QPen grid(kGridColor, 0, Qt::DotLine);
  auto ticks = [](double min, double max, double step, auto f) {
    const double first = std::ceil(min / step) * step;
    for (int n = 0; n < 200; ++n) {
      double v = first + step * n;
      if (v > max + step * 1e-9) break;
      if (std::fabs(v) < step * 1e-9) v = 0;
      f(v);
    }
  };
  ticks(L.axes.yMin, L.axes.yMax, L.yStep, [&](double v) {
    const int y = toPixel(L.mapY(v));
    p.setPen(grid);
    p.drawLine(plot.left(), y, plot.right(), y);
    p.setPen(Qt::black);
    p.drawLine(plot.left() - 4, y, plot.left() - 1, y);
    const QString text = valueText(v, locale);
    p.drawText(QRect(L.inner.left(), y - fm.height() / 2, plot.left() - 6 - L.inner.left(), fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, text);
  });
  ticks(L.axes.xMin, L.axes.xMax, L.xStep, [&](double v) {
    const int x = toPixel(L.mapX(v));
    p.setPen(grid);
    p.drawLine(x, plot.top(), x, plot.bottom());
    p.setPen(Qt::black);
    p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 4);
    const QString text = valueText(v, locale);
    const int w = fm.horizontalAdvance(text);
    p.drawText(QRect(x - w / 2 - 1, plot.bottom() + 5, w + 2, fm.height()), Qt::AlignCenter, text);
  });
}

void paintLegend(QPainter& p, const Chart& chart, const ChartLayout& L) {
  if (L.legendRect.isEmpty()) return;
  const QRect& box = L.legendRect;
  p.fillRect(box, Qt::white);
  p.setPen(Qt::black);
  p.drawRect(box.adjusted(0, 0, -1, -1));
  const int h = L.legendRowHeight;
  for (int i = 0; i < L.legendRows; ++i) {
    const LegendRow row = chart.legendRow(i);
    const int top = box.top() + 4 + i * h;
    const QRect swatch(box.left() + 4, top + (h - 10) / 2, 12, 10);
    p.fillRect(swatch, row.color);
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
    p.drawText(QRect(swatch.right() + 5, top, box.right() - swatch.right() - 8, h), Qt::AlignLeft | Qt::AlignVCenter,
               row.text);
  }
}

}  // namespace

ChartLayout layoutFor(QPainter& painter, const QRect& bounds, const Chart& chart) {
  return layoutChart(chart, bounds, QFontMetrics(painter.font(), painter.device()));
}

void paintChart(QPainter& painter, const QRect& bounds, const Chart& chart) {
  paintChart(painter, chart, layoutFor(painter, bounds, chart));
}

void paintChart(QPainter& p, const Chart& chart, const ChartLayout& L) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor panel = chart.panelColor().isValid() ? chart.panelColor() : QGuiApplication::palette().color(QPalette::Button);
  p.fillRect(L.bounds, panel);

  if (L.hasPlot()) {
    if (chart.backWallFilled()) p.fillRect(L.plotRect, Qt::white);
    if (L.axesVisible) paintAxes(p, chart, L);
    if (chart.backWallBorder() || chart.frameVisible()) {
      p.setPen(QPen(Qt::black, 0));
      p.drawRect(L.plotRect.adjusted(-1, -1, 0, 0));
    }

    for (int si = 0; si < chart.seriesCount(); ++si) {
      const ChartSeries& s = chart.series(si);
      if (!s.isActive() || s.count() == 0) continue;
      p.save();
      if (chart.clipPoints()) p.setClipRect(L.plotRect);
      switch (s.kind()) {
        case SeriesKind::Bar:
          if (L.axesVisible) paintBars(p, chart, L, si);
          break;
        case SeriesKind::Line:
        case SeriesKind::Area:
          if (L.axesVisible) paintLineOrArea(p, chart, L, si);
          break;
        case SeriesKind::Pie:
          paintPie(p, chart, L, si);
          break;
      }
      if (s.marksVisible() && s.kind() != SeriesKind::Pie && L.axesVisible) paintAxisMarks(p, chart, L, si);
      p.restore();
    }
  }

  const QStringList title = chart.titleLines();
  if (!title.isEmpty()) {
    p.setPen(Qt::black);
    const int h = QFontMetrics(p.font(), p.device()).height();
    const int left = L.hasPlot() ? L.plotRect.left() : L.inner.left();
    const int width = L.hasPlot() ? L.plotRect.width() : L.inner.width();
    for (qsizetype i = 0; i < title.size(); ++i)
      p.drawText(QRect(left, L.titleRect.top() + static_cast<int>(i) * h, width, h), Qt::AlignHCenter | Qt::AlignVCenter,
                 title[i]);
  }
  paintLegend(p, chart, L);
  p.restore();
}
