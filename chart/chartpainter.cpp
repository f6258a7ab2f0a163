#include "chartpainter.h"

#include "vectorstate.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <numbers>
#include <optional>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

constexpr int kLinesPerCall = 128;  // hairlines go to the painter in short runs
constexpr QRgb kMarkGround = kChartMarkGround;
const QColor kMarkFill(kMarkGround);
const QColor kGridColor(kChartGridColor);

// Which pixels of the chart's rectangle some mark box already covers. The
// bits are kept by strips of 64 pixel columns, each strip's rows one after
// another: marks are taller than wide in words, and a column of marks walks
// down the rows of one strip.
class MarkCoverage {
 public:
  explicit MarkCoverage(const QRect& area)
      : m_area(area), m_rows(std::max(0, area.height())), m_words((std::max(0, area.width()) + 63) / 64 + 1),
        m_bits(size_t(m_words) * m_rows) {}

  // The bounding rectangle of the part of box that no mark covers yet
  // (empty when none).
  QRect uncovered(const QRect& box) const {
    const QRect r(QPoint(std::max(box.left(), m_area.left()), std::max(box.top(), m_area.top())),
                  QPoint(std::min(box.right(), m_area.right()), std::min(box.bottom(), m_area.bottom())));
    if (r.isEmpty()) return {};
    const int from = r.left() - m_area.left();
    const int to = r.right() - m_area.left();
    // The open bits of all rows together give the left and right ends, the
    // first and last row with any open bit the top and bottom.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    forWords(from, to, [&](int w, quint64 mask) {
      const quint64* bits = strip(w) + (r.top() - m_area.top());
      quint64 columns = 0;
      for (int y = 0; y < r.height(); ++y) {
        const quint64 open = ~bits[y] & mask;
        columns |= open;
        if (open) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
      if (columns) {
        left = std::min(left, w * 64 + std::countr_zero(columns));
        right = std::max(right, w * 64 + 63 - std::countl_zero(columns));
      }
    });
    if (left > right) return {};
    return QRect(QPoint(left + m_area.left(), r.top() + top), QPoint(right + m_area.left(), r.top() + bottom));
  }

  // Calls f(y, x0, open) for every row of box with pixels that no mark
  // covers yet (bit i of open is the pixel at x0 + i), then counts the box
  // covered. The bits are taken first, in a loop of its own, and handed
  // over after: most rows of a box are covered already.
  template <typename F>
  void takeOpen(const QRect& box, F f) {
    const int left = std::max(box.left(), m_area.left()), right = std::min(box.right(), m_area.right());
    const int top = std::max(box.top(), m_area.top()), bottom = std::min(box.bottom(), m_area.bottom());
    if (left > right || top > bottom) return;
    forWords(left - m_area.left(), right - m_area.left(), [&](int w, quint64 mask) {
      quint64* bits = strip(w) + (top - m_area.top());
      const int x0 = m_area.left() + w * 64;
      for (int y0 = top; y0 <= bottom; y0 += kChunk) {
        const int n = std::min(kChunk, bottom - y0 + 1);
        quint64 open[kChunk];
        quint64 any = 0;
        for (int i = 0; i < n; ++i, ++bits) {
          const quint64 o = ~*bits & mask;
          open[i] = o;
          any |= o;
          *bits |= mask;
        }
        if (!any) continue;
        for (int i = 0; i < n; ++i)
          if (open[i]) f(y0 + i, x0, open[i]);
      }
    });
  }

  void add(const QRect& box) {
    takeOpen(box, [](int, int, quint64) {});
  }

  // The open bits of the pixels left..right of row y (at most 64 of them,
  // row within the area), counted covered after: bit i of lo is the pixel
  // x0 + i, of hi the pixel x0 + 64 + i.
  struct Open {
    quint64 lo, hi;
    int x0;
  };
  Open takeShort(int y, int left, int right) {
    left = std::max(left, m_area.left());
    right = std::min(right, m_area.right());
    if (left > right) return {0, 0, 0};
    const unsigned from = unsigned(left - m_area.left()), row = unsigned(y - m_area.top());
    // The second strip is the spare one when the first is the last.
    const int w = int(from / 64), b = int(from % 64);
    const quint64 run = ~quint64{0} >> (63 - (right - left));
    const quint64 lo = run << b, hi = (run >> 1) >> (63 - b);
    quint64& bits0 = strip(w)[row];
    quint64& bits1 = strip(w + 1)[row];
    const Open open{~bits0 & lo, ~bits1 & hi, m_area.left() + w * 64};
    bits0 |= lo;
    bits1 |= hi;
    return open;
  }

 private:
  quint64* strip(int w) { return m_bits.data() + size_t(w) * m_rows; }
  const quint64* strip(int w) const { return m_bits.data() + size_t(w) * m_rows; }

  // Calls f(word, mask) for the words of a row that columns from..to touch.
  template <typename F>
  static void forWords(int from, int to, F f) {
    for (int w = from / 64; w <= to / 64; ++w) {
      const int lo = std::max(from, w * 64) - w * 64;
      const int hi = std::min(to, w * 64 + 63) - w * 64;
      f(w, (hi == 63 ? ~quint64{0} : ((quint64{1} << (hi + 1)) - 1)) & ~((quint64{1} << lo) - 1));
    }
  }

  static constexpr int kChunk = 32;
  QRect m_area;
  int m_rows;
  int m_words;  // strips: one more than the pixels need (see takeShort)
  std::vector<quint64> m_bits;
};

// |value| in thousandths, rounded as "#,##0.###" shows it; false beyond
// what the digit arithmetic of mark texts covers.
bool thousandthsOf(double value, long long& thousandths) {
  const double scaled = std::fabs(value) * 1000;
  if (!(scaled < 9e15)) return false;
  thousandths = static_cast<long long>(scaled + 0.5);
  return true;
}

// The decimals "#,##0.###" shows for a fraction of n thousandths.
constexpr std::array<quint8, 1000> kDecimals = [] {
  std::array<quint8, 1000> d{};
  for (int n = 1; n < 1000; ++n) d[size_t(n)] = n % 100 == 0 ? 1 : n % 10 == 0 ? 2 : 3;
  return d;
}();

// Mark boxes are sized from the value's digits, without formatting it, so
// that a covered mark costs no text work at all.
class MarkSizer {
 public:
  MarkSizer(const QFontMetrics& fm, const QLocale& locale) : m_fm(fm) {
    for (char c = '0'; c <= '9'; ++c) m_digit = std::max(m_digit, fm.horizontalAdvance(QLatin1Char(c)));
    m_group = fm.horizontalAdvance(locale.groupSeparator());
    m_decimal = fm.horizontalAdvance(locale.decimalPoint());
    m_minus = fm.horizontalAdvance(QLatin1Char('-'));
    m_height = markBoxHeight(fm);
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

  int height() const { return m_height; }
  int digitWidth() const { return m_digit; }
  int groupWidth() const { return m_group; }
  int decimalWidth() const { return m_decimal; }
  int minusWidth() const { return m_minus; }

 private:
  int textWidth(double value, const QString& label) const {
    if (!label.isEmpty()) return m_fm.horizontalAdvance(label);
    return valueWidth(value);
  }

  // The width of valueText(value), from its digits.
  int valueWidth(double value) const {
    long long thousandths = 0;
    if (!thousandthsOf(value, thousandths)) return m_fm.horizontalAdvance(valueText(value, QLocale::c())) + 8 * m_digit;
    const int decimals = kDecimals[thousandths % 1000];
    int digits = 1;
    for (long long w = thousandths / 1000; w >= 10; w /= 10) ++digits;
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
      m_widths[c] = image.width();
      m_pixels[c] = reinterpret_cast<const QRgb*>(m_glyphs[c].constBits());
      m_strides[c] = m_glyphs[c].bytesPerLine() / int(sizeof(QRgb));
    }
  }

  // The characters of valueText(value) as glyph numbers; false when the
  // value is beyond what the digit arithmetic covers.
  static bool spell(double value, std::array<quint8, 40>& out, int& n) {
    long long t = 0;
    if (!thousandthsOf(value, t)) return false;
    long long whole = t / 1000;
    const int fraction = static_cast<int>(t % 1000);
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
    if (const int decimals = kDecimals[fraction]) {
      static constexpr int kPlace[] = {100, 10, 1};
      out[n++] = kDecimal;
      for (int i = 0; i < decimals; ++i) out[n++] = static_cast<quint8>(fraction / kPlace[i] % 10);
    }
    return true;
  }

  const QImage& glyph(int c) const { return m_glyphs[c]; }
  int width(int c) const { return m_widths[c]; }
  QRgb pixel(int c, int x, int y) const { return m_pixels[c][y * m_strides[c] + x]; }

 private:
  QImage m_glyphs[kCount];
  int m_widths[kCount];
  const QRgb* m_pixels[kCount];
  int m_strides[kCount];
};

// The pixels of one mark's box as drawing it in full gives them: the frame
// black, the inside the mark's ground with the value's glyphs from the
// box's left plus 3. The value is spelt when first asked for an inside
// pixel (most marks show a piece of their frame only).
class MarkInk {
 public:
  MarkInk(const QRect& box, double value) : m_box(box), m_value(value) {}

  QRgb at(int x, int y, const GlyphAtlas& atlas) {
    if (x <= m_box.left() || x >= m_box.right() || y <= m_box.top() || y >= m_box.bottom()) return kBlack;
    if (m_count < 0 && !GlyphAtlas::spell(m_value, m_chars, m_count)) m_count = 0;
    for (int i = 0, left = m_box.left() + 3; i < m_count && x >= left; ++i) {
      const int w = atlas.width(m_chars[i]);
      if (x < left + w) return atlas.pixel(m_chars[i], x - left, y - m_box.top() - 1);
      left += w;
    }
    return kMarkGround;
  }

  static constexpr QRgb kBlack = 0xff000000;

 private:
  QRect m_box;
  double m_value;
  int m_count = -1;
  std::array<quint8, 40> m_chars;
};

// What the kept marks of one anchor column cover of that column, row by
// row. Boxes of a column share their middle, so within a row the widest box
// holds every narrower one: a row is described by the widest box over it
// (an arrow counts as a box one pixel wide). Rows count from the top of the
// chart's bounds.
//
// With ink, the cover also keeps the marks and, per row, the ones that
// reach it front to back, each wider than the ones before it (a narrower
// one behind shows nowhere in that row), so that the column's marks are
// painted together at its end: each row of the chart's coverage is then
// touched once instead of once per mark.
class ColumnCover {
 public:
  // One mark's part of a row; the reaches of a row form a chain from the
  // widest back to the narrowest.
  struct Reach {
    int mark;  // -1: an arrow
    int width;
    int narrower;  // the reach before it in the row, -1 when none
  };

  // quickWidths: ascending box widths, for the check that needs no mark's
  // own width.
  ColumnCover(int height, int rowOffset, int boxHeight, int arrow, std::vector<int> quickWidths, bool ink)
      : m_height(std::max(0, height)), m_rowOffset(rowOffset), m_boxHeight(boxHeight), m_arrow(arrow),
        m_quick(std::move(quickWidths)), m_ink(ink), m_widest(size_t(m_height) + 3, 0), m_head(size_t(m_height), -1) {}

  bool inks() const { return m_ink; }
  void setInk(bool ink) { m_ink = ink; }

  // Whether a mark anchored at row, hanging down or up, lies with its arrow
  // within the column's rows (the checks below need that).
  bool fits(int row, bool down) const {
    const int top = down ? row : row - m_arrow - m_boxHeight + 1;
    const int bottom = down ? row + m_arrow + m_boxHeight - 1 : row;
    return top >= 0 && bottom < m_height && m_boxHeight <= 64 && m_arrow < 64;
  }

  // Whether the box (of quick width number quick or narrower) and the
  // arrow of a fitting mark are covered.
  bool quickHolds(int row, bool down, int quick) const { return !open(row, down, m_quick[size_t(quick)]).any(); }

  // The same for a row next to one (at row - step) that quickHolds with
  // the same quick width: its windows differ from that row's by the row
  // that enters each.
  bool stepHolds(int row, int step, bool down, int quick) const {
    const int box = step < 0 ? boxTop(row, down) : boxTop(row, down) + m_boxHeight - 1;
    const int arrow = step < 0 ? arrowTop(row, down) : arrowTop(row, down) + m_arrow;
    return m_widest[size_t(box)] >= m_quick[size_t(quick)] && m_widest[size_t(arrow)] >= 1;
  }

  // What of a fitting mark's box (of the given width) and arrow is not
  // covered: bit i for the box's row i, and for the arrow's.
  struct Open {
    quint64 box;
    quint64 arrow;
    bool any() const { return box | arrow; }
  };
  Open open(int row, bool down, int width) const {
    return {narrowerRows(m_widest.data() + boxTop(row, down), m_boxHeight, width),
            narrowerRows(m_widest.data() + arrowTop(row, down), m_arrow + 1, 1)};
  }

  // Counts a fitting mark covered, its open rows as open() found them; with
  // ink, keeps the mark for painting.
  void keep(int row, bool down, const QRect& box, double value, Open open) {
    const int mark = keepInk(box, value);
    const int top = boxTop(row, down), arrow = arrowTop(row, down);
    // The row the box and the arrow share is the box's now.
    open.arrow &= ~(quint64{1} << (down ? m_arrow : 0));
    m_top = std::min(m_top, std::min(top, arrow));
    m_bottom = std::max(m_bottom, std::max(top + m_boxHeight - 1, arrow + m_arrow));
    widen(top, open.box, box.width(), mark);
    widen(arrow, open.arrow, 1, -1);
  }

  // Counts a mark's box and the arrow from anchorY to endY covered, as far
  // as they lie within the rows; with ink, keeps the mark for painting.
  void add(const QRect& box, int anchorY, int endY, double value) {
    const int mark = keepInk(box, value);
    const int top = std::max(0, box.top() - m_rowOffset), bottom = std::min(m_height - 1, box.bottom() - m_rowOffset);
    if (top <= bottom) addRows(top, bottom, box.width(), mark);
    const int from = std::max(0, std::min(anchorY, endY) - m_rowOffset);
    const int to = std::min(m_height - 1, std::max(anchorY, endY) - m_rowOffset);
    if (from <= to) addRows(from, to, 1, -1);
  }

  // Calls f(y, reaches, widest reach, its width) for every row that kept
  // marks reach, then forgets the marks.
  template <typename F>
  void take(F f) {
    for (int r = m_top; r <= m_bottom; ++r) {
      const int head = m_head[r];
      if (head < 0) continue;
      f(r + m_rowOffset, m_reaches.data(), head, m_widest[r]);
      m_head[r] = -1;
    }
    m_marks.clear();
    m_count = 0;
  }

  MarkInk& mark(int i) { return m_marks[size_t(i)]; }

  // Starts the next column (after take() when inking).
  void clear() {
    if (m_top > m_bottom) return;
    std::fill(m_widest.begin() + m_top, m_widest.begin() + m_bottom + 1, 0);
    m_top = INT_MAX;
    m_bottom = INT_MIN;
  }

 private:
  int boxTop(int row, bool down) const { return down ? row + m_arrow : row - m_arrow - m_boxHeight + 1; }
  int arrowTop(int row, bool down) const { return down ? row : row - m_arrow; }

  // The widest box over rows top..bottom becomes at least width wide; with
  // ink, a wider one joins the row's reaches. The rows it widens are found
  // four at a time: most rows of a kept mark are covered already.
  void addRows(int top, int bottom, int width, int mark) {
    m_top = std::min(m_top, top);
    m_bottom = std::max(m_bottom, bottom);
    for (int from = top; from <= bottom; from += 64)
      widen(from, narrowerRows(m_widest.data() + from, std::min(64, bottom - from + 1), width), width, mark);
  }

  // Rows from + the bits of rows get the given widest width (and, with
  // ink, a reach of the mark).
  void widen(int from, quint64 rows, int width, int mark) {
    int* widest = m_widest.data();
    if (!m_ink) {
      for (; rows; rows &= rows - 1) widest[from + std::countr_zero(rows)] = width;
      return;
    }
    if (m_count + 64 > m_reaches.size()) m_reaches.resize(std::max<size_t>(1024, 2 * (m_count + 64)));
    for (; rows; rows &= rows - 1) {
      const int r = from + std::countr_zero(rows);
      m_reaches[m_count] = {mark, width, m_head[r]};
      m_head[r] = int(m_count++);
      widest[r] = width;
    }
  }

  // The mark's number among those kept for painting (-1 without ink).
  int keepInk(const QRect& box, double value) {
    if (!m_ink) return -1;
    m_marks.emplace_back(box, value);
    return static_cast<int>(m_marks.size()) - 1;
  }

  // Bit i set when rows[i] < width, for i below count (at most 64; the
  // rows may be read up to three past count).
  static quint64 narrowerRows(const int* rows, int count, int width) {
    quint64 bits = 0;
    int i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i w = _mm_set1_epi32(width);
    for (; i < count; i += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + i));
      bits |= quint64(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(v, w)))) << i;
    }
#endif
    for (; i < count; ++i) bits |= quint64(rows[i] < width) << i;
    return bits & (~quint64{0} >> (64 - count));
  }

  int m_height;
  int m_rowOffset;
  int m_boxHeight;
  int m_arrow;
  std::vector<int> m_quick;
  bool m_ink;
  std::vector<int> m_widest;    // per row (and three spare), 0 when nothing covers it
  int m_top = INT_MAX, m_bottom = INT_MIN;  // the rows touched
  // With ink: per row the widest reach, and the reaches and marks.
  std::vector<int> m_head;
  std::vector<Reach> m_reaches;  // the first m_count in use
  size_t m_count = 0;
  std::vector<MarkInk> m_marks;
};

// Decides which marks are drawn and draws them. Marks are offered last
// first: what later marks cover of a mark cannot show, so each mark needs
// drawing only within the bounds of its still uncovered part, and a mark
// covered wholly is left out. The kept marks are then drawn first to last,
// each within those bounds, which gives the picture of drawing every mark
// in full. A mark already judged is covered for good, since coverage only
// grows; a small cache of judged marks spares the scan for the many points
// that share a box and an arrow.
class MarkPlacer {
 public:
  // Marks are judged within the chart's bounds; what lies beyond is not
  // part of the picture.
  MarkPlacer(QPainter& p, const Chart& chart, const ChartSeries& series, const QRect& bounds, MarkChoice choice)
      : m_p(p), m_locale(chart.locale()), m_fm(p.fontMetrics()), m_sizer(m_fm, m_locale), m_coverage(bounds),
        m_points(series.points()), m_labels(series.points().hasLabels()), m_every(choice == MarkChoice::Every),
        m_bounds(bounds) {
    // A long series keeps tens of thousands of marks: memory taken fresh
    // for every paint costs more in page faults than judging them.
    m_kept.swap(spareKept());
    m_kept.clear();
    m_seen.swap(spareSeen());
    m_seen.assign(kCache, Seen{});
  }
  ~MarkPlacer() {
    m_kept.swap(spareKept());
    m_seen.swap(spareSeen());
    if (!m_layer.isNull()) m_layer.swap(spareLayer());
  }
  MarkPlacer(const MarkPlacer&) = delete;
  MarkPlacer& operator=(const MarkPlacer&) = delete;

  // Paints the marks straight into a layer of the chart's size as they are
  // judged (offer() one by one, paintColumn() a column at a time), front to
  // back: each pixel takes the colour of the first mark that reaches it.
  // draw() lays the layer over the chart. Only for upright arrows, values
  // spelt by the glyph atlas (no labels, no values beyond its digits) and a
  // painter that maps pixels one to one.
  void paintAsJudged() {
    if (m_every || m_labels || m_bounds.isEmpty()) return;
    const QTransform t = m_p.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy())) return;
    QImage& layer = spareLayer();
    if (layer.size() != m_bounds.size()) layer = QImage(m_bounds.size(), QImage::Format_ARGB32_Premultiplied);
    m_layer.swap(layer);
    m_layer.fill(Qt::transparent);
    m_layerBits = reinterpret_cast<QRgb*>(m_layer.bits());
    m_layerStride = m_layer.bytesPerLine() / qsizetype(sizeof(QRgb));
  }

  bool layered() const { return !m_layer.isNull(); }

  // Paints the marks of ink (all centred on column) into the layer, as
  // offering them one by one front to back would.
  void paintColumn(ColumnCover& ink, int column) {
    const GlyphAtlas& glyphs = atlas();
    int top = INT_MAX, bottom = INT_MIN, widestShown = 0;
    ink.take([&](int y, const ColumnCover::Reach* reaches, int head, int widest) {
      const int left = column - widest / 2;
      QRgb* const pixels = m_layerBits + (y - m_bounds.top()) * m_layerStride - m_bounds.left();
      // 64 pixels at a time (marks are seldom wider).
      for (int from = left; from < left + widest; from += 64) {
        const MarkCoverage::Open open = m_coverage.takeShort(y, from, std::min(from + 63, left + widest - 1));
        if (!(open.lo | open.hi)) continue;
        for (quint64 bits = open.lo; bits; bits &= bits - 1) {
          const int x = open.x0 + std::countr_zero(bits);
          pixels[x] = inkAt(ink, reaches, head, column, x, y, glyphs);
        }
        for (quint64 bits = open.hi; bits; bits &= bits - 1) {
          const int x = open.x0 + 64 + std::countr_zero(bits);
          pixels[x] = inkAt(ink, reaches, head, column, x, y, glyphs);
        }
      }
      // What the row shows lies within its widest span (a little more of
      // the layer laid over the chart costs nothing to the picture).
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      widestShown = std::max(widestShown, widest);
    });
    if (top <= bottom) {
      m_paintedLeft = std::min(m_paintedLeft, std::max(m_bounds.left(), column - widestShown / 2));
      m_paintedRight = std::max(m_paintedRight, std::min(m_bounds.right(), column - widestShown / 2 + widestShown - 1));
      m_paintedTop = std::min(m_paintedTop, top);
      m_paintedBottom = std::max(m_paintedBottom, bottom);
    }
  }

  // The pixel x, y of a column's ink: the narrowest reach over x is the
  // front one there. The spans nest, so it is found from the widest back
  // while the narrower one holds x.
  Q_ALWAYS_INLINE static QRgb inkAt(ColumnCover& ink, const ColumnCover::Reach* reaches, int head, int column, int x, int y,
                                    const GlyphAtlas& glyphs) {
    const int d = x - column;
    int k = head;
    for (int n = reaches[k].narrower;
         n >= 0 && d >= -(reaches[n].width / 2) && d <= reaches[n].width - 1 - reaches[n].width / 2;
         n = reaches[n].narrower)
      k = n;
    return reaches[k].mark < 0 ? MarkInk::kBlack : ink.mark(reaches[k].mark).at(x, y, glyphs);
  }

  const GlyphAtlas& atlas() {
    if (!m_atlas) m_atlas.emplace(m_p.font(), m_fm, m_locale, m_sizer);
    return *m_atlas;
  }

  QSize size(double value, const QString& label) const { return m_sizer.box(value, label); }
  int upper(double value) const { return m_sizer.upper(value); }
  int boxHeight() const { return m_sizer.height(); }
  bool hasLabels() const { return m_labels; }
  QString label(int index) const { return m_labels ? m_points.label(index) : QString(); }

  // A mark whose box and arrow both lie wholly under later ones is left
  // out. Arrows along a row or a column count as covering what they cross
  // (they are drawn one pixel wide, opaque); a slanted one covers nothing.
  // arrowHidden: the caller knows the arrow lies under later marks.
  void offer(const QRect& box, QPoint anchor, QPoint end, int index, double value, bool arrowHidden = false) {
    if (m_every) {
      m_kept.push_back({box, box, anchor, end, index, value, true});
      return;
    }
    const QRect line = spanning(anchor, end);
    if (!m_layer.isNull() && anchor.x() == end.x()) {
      // A mark seen before finds nothing open: no cache needed.
      paintOpen(box, line, value, arrowHidden);
      return;
    }
    const Seen key{(quint64(quint32(box.left())) << 32) | quint32(box.top()),
                   (quint64(quint32(box.width())) << 32) | quint32(box.height()),
                   (quint64(quint32(anchor.x())) << 32) | quint32(anchor.y()),
                   (quint64(quint32(end.x())) << 32) | quint32(end.y())};
    Seen& slot = m_seen[((key.box * 0x9E3779B97F4A7C15ull) ^ (key.size * 0xC2B2AE3D27D4EB4Full) ^
                         (key.anchor * 0x165667B19E3779F9ull) ^ (key.end * 0x27D4EB2F165667C5ull)) >>
                        (64 - kCacheBits)];
    if (slot == key) return;
    slot = key;
    const QRect open = m_coverage.uncovered(box);
    const bool arrow = !arrowHidden && !m_coverage.uncovered(line).isEmpty();
    if (open.isEmpty() && !arrow) return;
    m_coverage.add(box);
    if (!arrowHidden && (anchor.x() == end.x() || anchor.y() == end.y())) m_coverage.add(line);
    m_kept.push_back({box, open, anchor, end, index, value, arrow});
  }

  void draw() {
    if (m_paintedLeft <= m_paintedRight) {
      const QRect painted(QPoint(m_paintedLeft, m_paintedTop), QPoint(m_paintedRight, m_paintedBottom));
      m_p.drawImage(painted.topLeft(), m_layer, painted.translated(-m_bounds.topLeft()));
    }
    if (m_kept.empty()) return;
    std::array<quint8, 40> chars;
    for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
      clearVectorUpperState();
      const Kept& m = *it;
      if (!m.arrow) {
      } else if (m.anchor.x() == m.end.x()) {
        m_p.fillRect(spanning(m.anchor, m.end), Qt::black);
      } else {
        m_p.setPen(Qt::black);
        m_p.drawLine(m.anchor, m.end);
      }
      if (m.open.isEmpty()) continue;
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
          const QImage& g = atlas().glyph(chars[i]);
          const QRect target = QRect(x, y, g.width(), g.height()) & inside;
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
  // The open pixels of a mark's box and arrow, in the colours drawing the
  // mark in full would give them: the frame and the arrow black, the inside
  // the mark's ground with the value's glyphs from the box's left plus 3.
  void paintOpen(const QRect& box, const QRect& line, double value, bool arrowHidden) {
    MarkInk ink(box, value);
    m_coverage.takeOpen(box, [&](int y, int x0, quint64 open) {
      QRgb* const pixels = layerRow(y, x0, open);
      for (; open; open &= open - 1) {
        const int x = x0 + std::countr_zero(open);
        pixels[x] = ink.at(x, y, atlas());
      }
    });
    if (!arrowHidden)
      m_coverage.takeOpen(line, [&](int y, int x0, quint64 open) {
        QRgb* const pixels = layerRow(y, x0, open);
        for (; open; open &= open - 1) pixels[x0 + std::countr_zero(open)] = MarkInk::kBlack;
      });
  }

  // The layer's row y (indexed by x), the pixels x0 + the bits of open
  // counted as painted.
  QRgb* layerRow(int y, int x0, quint64 open) {
    m_paintedLeft = std::min(m_paintedLeft, x0 + std::countr_zero(open));
    m_paintedRight = std::max(m_paintedRight, x0 + 63 - std::countl_zero(open));
    m_paintedTop = std::min(m_paintedTop, y);
    m_paintedBottom = std::max(m_paintedBottom, y);
    return m_layerBits + (y - m_bounds.top()) * m_layerStride - m_bounds.left();
  }

  struct Kept {
    QRect box;
    QRect open;
    QPoint anchor;
    QPoint end;
    int index;
    double value;
    bool arrow;
  };
  // A mark's box and arrow.
  struct Seen {
    quint64 box = ~quint64{0};
    quint64 size = ~quint64{0};
    quint64 anchor = ~quint64{0};
    quint64 end = ~quint64{0};
    bool operator==(const Seen&) const = default;
  };
  static constexpr int kCacheBits = 11;
  static constexpr size_t kCache = size_t{1} << kCacheBits;
  QPainter& m_p;
  QLocale m_locale;
  QFontMetrics m_fm;
  MarkSizer m_sizer;
  MarkCoverage m_coverage;
  std::vector<Seen> m_seen;
  const PointList& m_points;
  bool m_labels;
  bool m_every;
  QRect m_bounds;
  std::optional<GlyphAtlas> m_atlas;
  QImage m_layer;
  QRgb* m_layerBits = nullptr;
  qsizetype m_layerStride = 0;
  // What the layer holds (empty while left > right).
  int m_paintedLeft = INT_MAX, m_paintedTop = INT_MAX, m_paintedRight = INT_MIN, m_paintedBottom = INT_MIN;
  std::vector<Kept> m_kept;

  static std::vector<Kept>& spareKept() {
    thread_local std::vector<Kept> spare;
    return spare;
  }
  static QImage& spareLayer() {
    thread_local QImage spare;
    return spare;
  }
  static std::vector<Seen>& spareSeen() {
    thread_local std::vector<Seen> spare;
    return spare;
  }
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

// The least and the greatest of n values, folded into lo and hi; NaN is
// passed over. Two at a time where SSE2 is there (always on x86-64).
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

// The indexes that can show inside the plot's X span, with one more at
// each side for the segments that cross its edges.
std::pair<int, int> visibleIndexes(const PointList& points, const ChartLayout& L, double extraX = 0) {
  const int first = std::max(0, points.lowerBound(L.axes.xMin - extraX) - 1);
  const int last = std::min(points.size(), points.upperBound(L.axes.xMax + extraX) + 1);
  return {first, last};
}

// The runs of points that share a pixel column, from the rightmost column
// to the leftmost: f(begin, end, column), where a point's column is
// toPixel(mapX(x) - shift). Runs are found by binary search on X, so X is
// read only near their ends; the points beyond the plot's sides, and any
// that rounding puts into a neighbouring run, are split off by their own
// column. Each column comes once.
template <typename F>
void forEachColumnFromRight(const PointList& points, const ChartLayout& L, int first, int last, double shift, F&& f) {
  auto pixel = [&](int i) { return toPixel(L.mapX(points.x(i)) - shift); };
  int pendingFrom = 0, pendingTo = 0, pendingColumn = 0;
  auto push = [&](int from, int to, int column) {
    if (pendingTo > pendingFrom && pendingColumn == column && pendingFrom == to) {
      pendingFrom = from;
      return;
    }
    if (pendingTo > pendingFrom) {
      clearVectorUpperState();
      f(pendingFrom, pendingTo, pendingColumn);
    }
    pendingFrom = from;
    pendingTo = to;
    pendingColumn = column;
  };
  int end = last;
  int width = 0;  // points in the column before: the next one likely holds as many
  for (int c = L.plotRect.right() + 1; c >= L.plotRect.left() - 1 && end > first; --c) {
    const int begin = c == L.plotRect.left() - 1
                          ? first
                          : std::clamp(points.lowerBoundNear(L.unmapX(c - 0.5 + shift), std::max(first, end - width)), first, end);
    width = end - begin;
    points.prefetchX(begin - width);  // where the next column likely starts
    for (int to = end; to > begin;) {
      const int column = pixel(to - 1);
      int from = begin;
      if (pixel(begin) != column) {
        int hi = to - 1;
        while (from < hi) {
          const int mid = from + (hi - from) / 2;
          if (pixel(mid) < column)
            from = mid + 1;
          else
            hi = mid;
        }
      }
      push(from, to, column);
      to = from;
    }
    end = begin;
  }
  if (pendingTo > pendingFrom) {
    clearVectorUpperState();
    f(pendingFrom, pendingTo, pendingColumn);
  }
}

// Marks of bars, lines and areas: above the point (below a negative bar).
//
// Marks are offered to MarkPlacer last first, which keeps what shows of
// them. With many points to a pixel column most marks lie under later marks
// of their own column, so they are taken column by column from the right
// (the series painter hands over its columns while their points are fresh
// in the cache), each column's points last first, and a mark under later
// boxes of its column is dropped before any work on its text: every anchor
// row has a box width that no value mapping to that row exceeds, and the
// widest box over each row of the column tells whether a box that wide is
// covered, whatever its value.
class AxisMarks {
 public:
  AxisMarks(QPainter& p, const Chart& chart, const ChartLayout& L, int si, MarkChoice choice)
      : m_L(L), m_series(chart.series(si)), m_points(m_series.points()), m_marks(p, chart, m_series, L.bounds, choice),
        m_arrow(m_series.marksArrowLength()), m_bars(m_series.kind() == SeriesKind::Bar),
        m_barWidth(m_bars ? L.barPixelWidth(si) : 0), m_shift(m_bars ? m_barWidth / 2.0 : 0),
        m_areaTop(L.bounds.top()), m_rows(std::max(0, L.bounds.height())),
        m_cover(m_rows, m_areaTop, m_marks.boxHeight(), m_arrow, quickWidths(), false) {
    std::tie(m_first, m_last) = visibleIndexes(m_points, L, m_bars ? L.barWidth[si] : 0);
    // The glyph atlas spells values below 9e12 (the layer has no other way
    // to write text).
    const PointList::MinMax range = m_points.yRange(m_first, m_last);
    if (!range.empty && std::max(std::fabs(range.min), std::fabs(range.max)) < 9e12) m_marks.paintAsJudged();
    m_byColumn = m_last - m_first > 2 * L.plotRect.width() && m_rows > 0 && choice == MarkChoice::Visible;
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

  // Whether a series painter walking the columns of points first..last-1
  // should hand them over.
  bool takesColumnsOf(int first, int last) const { return m_byColumn && first == m_first && last == m_last; }

  // The run [begin, end) of points whose pixel column is column (before
  // a bar's half width is added); runs come from the right. Gives the least
  // and the greatest Y of the run (NaN passed over), read on the way.
  std::pair<double, double> column(int begin, int end, int column) {
    clearVectorUpperState();
    m_fed = true;
    const int ax = column + m_barWidth / 2;
    m_cover.clear();
    std::copy(m_fresh.begin(), m_fresh.end(), m_settled.begin());
    const std::pair<double, double> extremes = m_bars ? judgeRun<true>(begin, end, ax) : judgeRun<false>(begin, end, ax);
    if (m_cover.inks()) m_marks.paintColumn(m_cover, ax);
    return extremes;
  }

  // Judges the points of the run whose rows are not settled, last first.
  template <bool kBars>
  std::pair<double, double> judgeRun(int begin, int end, int ax) {
    // The anchor row is toPixel's sum as anchorY takes it, clamped first
    // to the bounds with a row of slack each way (the slack rows, and
    // anything beyond, are judged point by point). The codes are worked
    // out four at a time, last first, and the four looked up together:
    // most points of a column lie on settled rows.
    const double plotTop = m_L.plotRect.top(), yMax = m_L.axes.yMax, yScale = m_L.yScale();
    const double lowest = m_areaTop - 1, highest = m_areaTop + m_rows;
    const int offset = kPixelBias + m_areaTop - 1;
    const quint8* settled = m_settled.data();
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    auto code = [=](double y) {
      double v = plotTop + (yMax - y) * yScale;
      v = v > lowest ? v : lowest;
      v = v < highest ? v : highest;
      return (static_cast<int>(v + kPixelBiasAndHalf) - offset) * 2 + (kBars && y < 0 ? 1 : 0);
    };
    m_points.forEachSpanReverse(begin, end, [&](int index, const double*, const double* ys, int count) {
      int k = count;
#if defined(__SSE2__) || defined(_M_X64)
      // The same sums (max and min give the second operand for a NaN, as
      // the compares in code() do).
      const __m128d top = _mm_set1_pd(plotTop), most = _mm_set1_pd(yMax), scale = _mm_set1_pd(yScale);
      const __m128d low = _mm_set1_pd(lowest), high = _mm_set1_pd(highest), half = _mm_set1_pd(kPixelBiasAndHalf);
      const __m128d zero = _mm_setzero_pd();
      const __m128i shift = _mm_set1_epi32(offset);
      // With a NaN in the first operand min and max give the second.
      __m128d least = _mm_set1_pd(lo), most2 = _mm_set1_pd(hi);
      auto twoCodes = [&](const double* at) {
        const __m128d y = _mm_loadu_pd(at);
        least = _mm_min_pd(y, least);
        most2 = _mm_max_pd(y, most2);
        __m128d v = _mm_add_pd(top, _mm_mul_pd(_mm_sub_pd(most, y), scale));
        v = _mm_min_pd(_mm_max_pd(v, low), high);
        __m128i r = _mm_sub_epi32(_mm_cvttpd_epi32(_mm_add_pd(v, half)), shift);
        r = _mm_add_epi32(r, r);
        // A bar under the base: minus the compare's all-ones adds one.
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

  void draw() {
    if (!m_fed) {
      if (m_byColumn)
        forEachColumnFromRight(m_points, m_L, m_first, m_last, m_shift,
                               [&](int begin, int end, int c) { column(begin, end, c); });
      else
        offerAll(m_first, m_last);
    }
    m_marks.draw();
  }

 private:
  enum : quint8 { kUnknown = 0, kCovered = 1, kBeyond = 2 };

  // A mark of the current column not yet known to be covered. Kept out of
  // line: the scan over the column's points stays small enough for the
  // registers.
  Q_NEVER_INLINE void judge(int index, double y, int code, int ax) {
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
      // settling the neighbours now spares a call for each of them.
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

  // Settles the rows from row on, one step at a time, while they are
  // covered; held: the quick width number the row before was covered with.
  void settleFrom(int row, int step, bool down, int held) {
    for (; row >= 0 && row < m_rows; row += step) {
      quint8& known = m_settled[size_t(row + 1) * 2 + down];
      const int quick = m_quickOfRow[row];
      if (known != kUnknown || quick < 0) return;
      if (quick == held ? !m_cover.stepHolds(row, step, down, quick) : !m_cover.quickHolds(row, down, quick)) return;
      held = quick;
      known = kCovered;
    }
  }

  int anchorX(double x) const {
    return m_bars ? toPixel(m_L.mapX(x) - m_shift) + m_barWidth / 2 : toPixel(m_L.mapX(x));
  }
  int anchorY(double y) const { return toPixel(m_L.mapY(y)); }
  int width(int index, double y) const { return m_marks.size(y, m_marks.label(index)).width(); }

  // The anchor is the point's pixel, for a bar the middle of its top (of
  // its bottom when negative, where the mark hangs below).
  QPoint arrowEnd(QPoint anchor, double y) const {
    return {anchor.x(), anchor.y() + (m_bars && y < 0 ? m_arrow : -m_arrow)};
  }
  QRect boxAt(QPoint anchor, double y, int width) const {
    const QPoint end = arrowEnd(anchor, y);
    const int h = m_marks.boxHeight();
    return {QPoint(end.x() - width / 2, m_bars && y < 0 ? end.y() : end.y() - h + 1), QSize(width, h)};
  }

  void offer(int index, QPoint anchor, double y, int width, bool arrowHidden = false) {
    m_marks.offer(boxAt(anchor, y, width), anchor, arrowEnd(anchor, y), index, y, arrowHidden);
  }

  void offerAll(int begin, int end) {
    m_points.forEachSpanReverse(begin, end, [&](int index, const double* xs, const double* ys, int count) {
      for (int k = count - 1; k >= 0; --k)
        offer(index + k, QPoint(anchorX(xs[k]), anchorY(ys[k])), ys[k], width(index + k, ys[k]));
    });
  }

  // Per anchor row, the widest box a value there can have (a pixel of slack
  // each way), as a number into the ascending list of such widths; -1 when
  // there is no bound (labels, huge values).
  std::vector<int> quickWidths() {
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

  const ChartLayout& m_L;
  const ChartSeries& m_series;
  const PointList& m_points;
  MarkPlacer m_marks;
  int m_arrow;
  bool m_bars;
  int m_barWidth;
  double m_shift;
  int m_areaTop;
  int m_rows;
  std::vector<int> m_quickOfRow;  // filled by quickWidths(), before m_cover
  ColumnCover m_cover;
  int m_first = 0, m_last = 0;
  bool m_byColumn = false;
  bool m_fed = false;
  // Per anchor row (with a row of slack above and below the bounds) and way
  // of hanging: what is known of a mark there in the current column.
  std::vector<quint8> m_fresh, m_settled;
};

void paintBars(QPainter& p, const Chart& chart, const ChartLayout& L, int si, AxisMarks* marks) {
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
  // earlier ones on its side of the base that it does not outgrow, so from
  // the last bar back only a bar taller than every later one on its side
  // shows, and only beyond the part already drawn.
  const int base = L.basePixel;
  const bool handOver = marks && marks->takesColumnsOf(first, last);
  forEachColumnFromRight(points, L, first, last, width / 2.0, [&](int begin, int end, int column) {
    if (handOver) marks->column(begin, end, column);
    if (column < plot.left() || column > plot.right()) return;
    double highest = -std::numeric_limits<double>::infinity(), lowest = 0;
    int fromUp = base, fromDown = base;
    bool firstUp = true, firstDown = true;
    points.forEachSpanReverse(begin, end, [&](int index, const double*, const double* ys, int count) {
      for (int k = count - 1; k >= 0; --k) {
        const double y = ys[k];
        if (y >= 0) {
          if (!(y > highest)) continue;
          highest = y;
          const int top = toPixel(L.mapY(y));
          if (!firstUp && top >= fromUp) continue;
          p.fillRect(QRect(QPoint(column, top), QPoint(column, firstUp ? base : fromUp - 1)), color(index + k));
          fromUp = top;
          firstUp = false;
        } else {
          if (!(y < lowest)) continue;
          lowest = y;
          const int bottom = toPixel(L.mapY(y));
          if (!firstDown && bottom <= fromDown) continue;
          p.fillRect(QRect(QPoint(column, firstDown ? base : fromDown + 1), QPoint(column, bottom)), color(index + k));
          fromDown = bottom;
          firstDown = false;
        }
      }
    });
  });
}

void paintLineOrArea(QPainter& p, const Chart& chart, const ChartLayout& L, int si, AxisMarks* marks) {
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
    int k = first;
    for (int c = plot.left(); c <= plot.right(); ++c) {
      const double x = L.unmapX(c + 0.5);
      k = points.upperBoundNear(x, k);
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
  struct Column {
    int x, top, low, entry, exit, last;
  };
  std::vector<Column> columns;
  columns.reserve(plot.width() + 4);
  const bool handOver = marks && marks->takesColumnsOf(first, last);
  forEachColumnFromRight(points, L, first, last, 0, [&](int begin, int end, int column) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    if (handOver)
      std::tie(lo, hi) = marks->column(begin, end, column);
    else
      points.forEachSpan(begin, end, [&](int, const double*, const double* ys, int count) { foldExtremes(ys, count, lo, hi); });
    columns.push_back({column, toPixel(L.mapY(hi)), toPixel(L.mapY(lo)),
                       toPixel(L.mapY(points.y(begin))), toPixel(L.mapY(points.y(end - 1))), end - 1});
  });

  std::vector<QLine> lines;
  lines.reserve(columns.size() * 2);
  std::vector<std::pair<int, QRgb>> columnColors;  // for colour each point
  const bool each = s.colorEachPoint() && !area;
  for (auto c = columns.rbegin(); c != columns.rend(); ++c) {
    if (c != columns.rbegin()) lines.emplace_back((c - 1)->x, (c - 1)->exit, c->x, c->entry);
    lines.emplace_back(c->x, c->top, c->x, c->low);
    if (each) columnColors.emplace_back(static_cast<int>(lines.size()), color(c->last).rgba());
  }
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
  clearVectorUpperState();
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

void paintPie(QPainter& p, const Chart& chart, const ChartLayout& L, int si, MarkChoice choice) {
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
  MarkPlacer marks(p, chart, s, L.bounds, choice);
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
  // As with the other kinds, the marks may reach beyond the plot.
  p.setClipRect(L.bounds);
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

void paintChart(QPainter& p, const Chart& chart, const ChartLayout& L, MarkChoice choice) {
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
      // Marks go on top of their own series; those of bars, lines and
      // areas are chosen while the series is drawn.
      std::optional<AxisMarks> marks;
      if (s.marksVisible() && s.kind() != SeriesKind::Pie && L.axesVisible) marks.emplace(p, chart, L, si, choice);
      switch (s.kind()) {
        case SeriesKind::Bar:
          if (L.axesVisible) paintBars(p, chart, L, si, marks ? &*marks : nullptr);
          break;
        case SeriesKind::Line:
        case SeriesKind::Area:
          if (L.axesVisible) paintLineOrArea(p, chart, L, si, marks ? &*marks : nullptr);
          break;
        case SeriesKind::Pie:
          paintPie(p, chart, L, si, choice);
          break;
      }
      // Marks are not held to the plot: they may stand over the axes and
      // the margins, within the chart's own bounds.
      if (marks) {
        p.setClipRect(L.bounds);
        marks->draw();
      }
      p.restore();
    }
  }

  const QStringList title = chart.titleLines();
  if (!title.isEmpty()) {
    p.setPen(Qt::black);
    const int h = QFontMetrics(p.font(), p.device()).height();
    const int left = L.hasPlot() ? L.plotRect.left() : L.inner.left();
    const int width = L.hasPlot() ? L.plotRect.width() : L.inner.width();
    // Centred over the plot; a line wider than the plot runs on over the
    // axes and margins and is cut only at the chart's edge.
    p.save();
    p.setClipRect(L.bounds);
    for (qsizetype i = 0; i < title.size(); ++i)
      p.drawText(QRect(left, L.titleRect.top() + static_cast<int>(i) * h, width, h),
                 Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, title[i]);
    p.restore();
  }
  paintLegend(p, chart, L);
  p.restore();
}
