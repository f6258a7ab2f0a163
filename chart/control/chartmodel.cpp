/*
 * Holds a chart's series and settings and works out from them what a drawing needs: colours, value
 * texts, legend rows, the margin rectangle and data spans. A change to a series goes through its
 * touch() to the chart that owns it, which emits changed(), so listeners need to watch only the
 * chart. The setters emit even when the new value equals the old one. Data spans are built per
 * series by seriesDataRange() and merged by axisDataRange(), while widenDegenerate() and
 * makeDrawable() turn a pair of limits into a range that can be scaled.
 */
#include "chartmodel.h"

#include "numbertext.h"

#include <algorithm>
#include <cmath>
#include <limits>

const std::array<QRgb, 16> kChartPalette = {
    qRgb(255, 0, 0),     qRgb(0, 128, 0),   qRgb(255, 255, 0), qRgb(0, 0, 255),
    qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(255, 0, 255), qRgb(0, 128, 128),
    qRgb(0, 0, 128),     qRgb(128, 0, 0),   qRgb(0, 255, 0),   qRgb(128, 128, 0),
    qRgb(128, 0, 128),   qRgb(192, 192, 192), qRgb(0, 255, 255), qRgb(0, 0, 0),
};

// The index wraps around the table, so point 16 gets the colour of point 0 again.
QColor paletteColor(int index) {
  return QColor(kChartPalette[static_cast<size_t>(index) % kChartPalette.size()]);
}

QString valueText(double value, const QLocale& locale) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  // More than 18 digits before the separator: the pattern gives way to the
  // number text's general form ("1E300").
  if (std::fabs(value) >= 1e18) return NumberToText(value, locale.decimalPoint().at(0));
  // Fixed notation with three decimals does the rounding; the grouping and
  // the dropping of zeros are done on its digits.
  const QString fixed = QString::number(std::fabs(value), 'f', 3);
  // QString::number() writes a '.' whatever the locale, so the split is safe here and the locale's
  // own separator goes in later.
  const qsizetype point = fixed.indexOf(u'.');
  const QString whole = fixed.left(point);
  QString fraction = fixed.mid(point + 1);
  while (fraction.endsWith(u'0')) fraction.chop(1);

  const QString group = locale.groupSeparator();
  QString text;
  text.reserve(whole.size() + whole.size() / 3 + fraction.size() + 4);
  // The sign is judged on the rounded digits: -0.0004 becomes "0.000", has no fraction left and
  // shows as "0", not "-0".
  const bool negative = value < 0 && (whole != u"0" || !fraction.isEmpty());
  if (negative) text += u'-';
  for (qsizetype i = 0; i < whole.size(); ++i) {
    // A separator goes in wherever the digits still to come are a multiple of three: "1234567"
    // gets one before index 1 (six left) and one before index 4 (three left).
    if (i > 0 && (whole.size() - i) % 3 == 0) text += group;
    text += whole[i];
  }
  if (!fraction.isEmpty()) {
    text += locale.decimalPoint();
    text += fraction;
  }
  return text;
}

ChartSeries::ChartSeries(Chart* chart, SeriesKind kind) : m_chart(chart), m_kind(kind) {}

void ChartSeries::touch() { m_chart->touch(); }

// As in the other setters, the value is stored before touch(), because a directly connected slot
// runs inside the emit and must read the new state.
void ChartSeries::setActive(bool on) {
  m_active = on;
  touch();
}

void ChartSeries::setColorEachPoint(bool on) {
  m_colorEachPoint = on;
  touch();
}

void ChartSeries::setSeriesColor(const QColor& color) {
  m_seriesColor = color;
  touch();
}

void ChartSeries::setTitle(const QString& title) {
  m_title = title;
  touch();
}

void ChartSeries::setMarksVisible(bool on) {
  m_marksVisible = on;
  touch();
}

void ChartSeries::setMarksArrowLength(int pixels) {
  m_arrowLength = pixels;
  touch();
}

void ChartSeries::setPointerVisible(bool on) {
  m_pointerVisible = on;
  touch();
}

int ChartSeries::addPoint(double x, double y, const QString& label, const QColor& color) {
  const int index = m_points.insert(x, y, label, color);
  touch();
  return index;
}

void ChartSeries::deletePoint(int index) {
  // Returns before touch(), so a delete that removes nothing causes no repaint.
  if (index < 0 || index >= m_points.size()) return;
  m_points.remove(index);
  touch();
}

void ChartSeries::clear() {
  m_points.clear();
  touch();
}

// Palette colours follow the index and are not stored, so inserting or deleting a point recolours
// the automatic points after it.
QColor ChartSeries::pointColor(int index) const {
  const QColor own = m_points.color(index);
  if (own.isValid()) return own;
  return m_colorEachPoint ? paletteColor(index) : m_seriesColor;
}

QString ChartSeries::pointText(int index) const {
  const QString label = m_points.label(index);
  return label.isEmpty() ? valueText(m_points.y(index), m_chart->locale()) : label;
}

// An empty range holds zeros that are not data. Skipping or replacing it keeps them out: merging
// 5..9 into a fresh range gives 5..9, not 0..9.
void DataRange::include(const DataRange& other) {
  if (other.empty) return;
  if (empty) {
    *this = other;
    return;
  }
  xMin = std::min(xMin, other.xMin);
  xMax = std::max(xMax, other.xMax);
  yMin = std::min(yMin, other.yMin);
  yMax = std::max(yMax, other.yMax);
}

DataRange seriesDataRange(const ChartSeries& series) {
  const PointList& points = series.points();
  if (series.kind() == SeriesKind::Pie || points.isEmpty()) return {};
  const PointList::MinMax xs = points.xRange();
  const PointList::MinMax ys = points.yRange(0, points.size());
  DataRange r{xs.min, xs.max, ys.min, ys.max, false};
  // Bars from 3 to 7 span 0..7, and bars from -4 to -2 span -4..0.
  if (series.kind() == SeriesKind::Bar) {
    r.yMin = std::min(r.yMin, 0.0);
    r.yMax = std::max(r.yMax, 0.0);
  }
  return r;
}

// Equal limits of 50 become 45..55, and 0 becomes -1..1. Reversed limits are also replaced, by a
// span around min; max is then ignored.
void widenDegenerate(double& min, double& max) {
  if (max > min) return;
  const double half = min == 0 ? 1.0 : std::fabs(min) / 10;
  const double centre = min;
  // Near the largest doubles a tenth more would overflow; near the
  // smallest a tenth is no step at all.
  min = std::max(centre - half, -std::numeric_limits<double>::max());
  max = std::min(centre + half, std::numeric_limits<double>::max());
  // For the least positive double a tenth rounds to 0 and both limits stay equal, so the
  // neighbouring doubles are taken instead.
  if (!(max > min)) {
    min = std::nextafter(centre, -std::numeric_limits<double>::infinity());
    max = std::nextafter(centre, std::numeric_limits<double>::infinity());
  }
}

void makeDrawable(double& min, double& max) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  // NaN becomes the far end of its side and infinities are clamped. This must come before the
  // widening, whose arithmetic needs finite limits.
  min = std::clamp(std::isnan(min) ? -kLargest : min, -kLargest, kLargest);
  max = std::clamp(std::isnan(max) ? kLargest : max, -kLargest, kLargest);
  widenDegenerate(min, max);
  // A span this narrow would give more pixels per unit than a double holds;
  // values closer together than that share a pixel anyway.
  constexpr double kNarrowest = 1e-290;
  // A span too wide for a double comes out infinite here, fails the test and is left as it is.
  if (max - min < kNarrowest) {
    const double centre = min / 2 + max / 2;
    min = centre - kNarrowest / 2;
    max = centre + kNarrowest / 2;
  }
}

Chart::Chart(QObject* parent) : QObject(parent) {}
Chart::~Chart() = default;

ChartSeries& Chart::addSeries(SeriesKind kind) {
  // The constructor is private to ChartSeries and its friend Chart, so std::make_unique could not
  // call it. Holding each series by pointer keeps the returned reference valid when the vector
  // grows.
  m_series.push_back(std::unique_ptr<ChartSeries>(new ChartSeries(this, kind)));
  ChartSeries& s = *m_series.back();
  // Set directly, not through the setter, so that adding a pie emits changed() once.
  if (kind == SeriesKind::Pie) s.m_colorEachPoint = true;
  touch();
  return s;
}

int Chart::indexOf(const ChartSeries* series) const {
  for (size_t i = 0; i < m_series.size(); ++i)
    if (m_series[i].get() == series) return static_cast<int>(i);
  return -1;
}

int Chart::activeSeriesCount() const {
  return static_cast<int>(std::count_if(m_series.begin(), m_series.end(),
                                        [](const auto& s) { return s->isActive(); }));
}

void Chart::setTitleLines(const QStringList& lines) {
  m_title = lines;
  touch();
}

void Chart::setLegendVisible(bool on) {
  m_legendVisible = on;
  touch();
}

// Switches between points and series at two active series, just as legendRow() does; the two must
// change together.
int Chart::legendRowCount() const {
  const int active = activeSeriesCount();
  if (active >= 2) return active;
  for (const auto& s : m_series)
    if (s->isActive()) return s->count();
  return 0;
}

// The row must be below legendRowCount(). Inactive series take no row: with the second of three
// series inactive, row 1 is the third series.
LegendRow Chart::legendRow(int row) const {
  const bool perSeries = activeSeriesCount() >= 2;
  int seen = 0;
  for (const auto& s : m_series) {
    if (!s->isActive()) continue;
    if (!perSeries) return {s->pointColor(row), s->pointText(row)};
    if (seen++ == row) return {s->seriesColor(), s->title()};
  }
  return {};
}

void Chart::setMargin(MarginSide side, int percent) {
  m_margins[static_cast<int>(side)] = percent;
  touch();
}

QRect Chart::marginRect(const QRect& bounds) const {
  const int w = bounds.width();
  const int h = bounds.height();
  // Whole pixels cut towards zero, as integer division does.
  const int left = bounds.left() + w * margin(MarginSide::Left) / 100;
  // The margin is cut to whole pixels, not what remains: 3 percent of 250 is 7, so right lies 243
  // past the left bound. It is one past the last column, hence the width is right - left, and
  // margins that overlap give 0.
  const int right = bounds.left() + w - w * margin(MarginSide::Right) / 100;
  const int top = bounds.top() + h * margin(MarginSide::Top) / 100;
  const int bottom = bounds.top() + h - h * margin(MarginSide::Bottom) / 100;
  return QRect(QPoint(left, top), QSize(std::max(0, right - left), std::max(0, bottom - top)));
}

void Chart::setLocale(const QLocale& locale) {
  m_locale = locale;
  touch();
}

void Chart::setAxesVisible(bool on) {
  m_axesVisible = on;
  touch();
}

void Chart::setAllowZoom(bool on) {
  m_allowZoom = on;
  touch();
}

void Chart::setAllowPanning(bool on) {
  m_allowPanning = on;
  touch();
}

void Chart::setBackWallFilled(bool on) {
  m_backWallFilled = on;
  touch();
}

void Chart::setBackWallBorder(bool on) {
  m_backWallBorder = on;
  touch();
}

void Chart::setFrameVisible(bool on) {
  m_frameVisible = on;
  touch();
}

void Chart::setClipPoints(bool on) {
  m_clipPoints = on;
  touch();
}

void Chart::setPanelColor(const QColor& color) {
  m_panelColor = color;
  touch();
}

// The ranges are kept as given, and holding them is what makes axesAutomatic() false until
// restoreAutomaticAxes() drops them.
void Chart::setAxisRanges(const AxisRanges& ranges) {
  m_manualAxes = ranges;
  touch();
}

void Chart::restoreAutomaticAxes() {
  m_manualAxes.reset();
  touch();
}

// Pies and series without points add nothing, so the result can still be marked empty, and its
// zeros are then no real span.
DataRange Chart::axisDataRange() const {
  DataRange r;
  for (const auto& s : m_series)
    if (s->isActive()) r.include(seriesDataRange(*s));
  return r;
}
