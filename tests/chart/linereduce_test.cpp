// The reduce stage of lines and areas, as numbers, against a plain model
// that reads every point one by one: which points are in view, their pixels
// and colours with few points to a column; with many, the run of each pixel
// column found by grouping the points by their own column, the pieces a
// line coloured point by point leaves (painted segment by segment into a row
// map), an area's band at each column's centre (its segment found by a
// linear search); and the markers that show, judged over a plain map of
// covered pixels. The pictures themselves are the reference renderer's
// business (chartreference_test.cpp).

#include "linechart.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Case {
  const char* name;
  SeriesKind kind;
  int count;
  // The point i (its X must not fall as i grows).
  std::function<double(int)> x;
  std::function<double(int)> y;
  AxisRanges axes;
  bool colorEachPoint = false;
  bool ownColours = false;  // every third point has a colour of its own
  bool pointers = false;
  bool clip = true;
};

double wave(int i) { return 50 + 40 * std::sin(i * 0.37) + (i % 7) * 3; }
double index(int i) { return i; }

// Wide enough for marks to show beside the plot when the points are not
// clipped to it.
const QRect kBounds(0, 0, 528, 453);
const QRect kPlot(60, 30, 400, 360);

const Case kCases[] = {
    {"FewPointsLine", SeriesKind::Line, 50, index, wave, {0, 49, 0, 110}},
    {"FewPointsColouredEachPoint", SeriesKind::Line, 300, index, wave, {0, 299, 0, 110}, true},
    {"FewPointsArea", SeriesKind::Area, 120, index, wave, {0, 119, 0, 110}, true},
    {"FewPointsOwnColours", SeriesKind::Line, 80, index, wave, {0, 79, 0, 110}, true, true},
    // Exactly two points to a column (polyline) and one more (columns).
    {"TwicePlotWidth", SeriesKind::Line, 800, index, wave, {0, 799, 0, 110}},
    {"TwicePlotWidthAndOne", SeriesKind::Line, 801, index, wave, {0, 800, 0, 110}},
    {"ManyPointsLine", SeriesKind::Line, 20000, index, wave, {0, 19999, 0, 110}},
    {"ManyPointsBeyondBothSides", SeriesKind::Line, 20000, index, wave, {5000.3, 7000.6, 0, 110}},
    {"ManyPointsBeyondTopAndBottom", SeriesKind::Line, 9000, index, wave, {0, 8999, 45, 60}},
    {"ManyPointsColouredEachPoint", SeriesKind::Line, 20000, index, wave, {0, 19999, 0, 110}, true},
    {"ManyPointsOwnColoursZoomed", SeriesKind::Line, 30000, index, wave, {1000, 4000, 0, 110}, true, true},
    {"ManyPointsArea", SeriesKind::Area, 20000, index, wave, {0, 19999, 0, 110}, true},
    {"ManyPointsAreaBeyondSides", SeriesKind::Area, 20000, index, wave, {2000.5, 5000.25, 20, 110}, true},
    // Steps: runs of points on one X (vertical runs of their own).
    {"ManyPointsOnFewXs", SeriesKind::Line, 9000, [](int i) { return double(i / 30); }, wave, {0, 299, 0, 110}, true},
    // Values far beyond the rows that the bias keeps in range.
    {"HugeValues", SeriesKind::Line, 5000, index, [](int i) { return i % 3 == 0 ? 1e300 : -1e300 * (i % 2); },
     {0, 4999, 0, 110}, true},
    {"HugeValuesOneColour", SeriesKind::Line, 5000, index, [](int i) { return i % 3 == 0 ? 1e300 : -1e300 * (i % 2); },
     {0, 4999, 0, 110}},
    {"Pointers", SeriesKind::Line, 60, index, wave, {0, 59, 0, 110}, false, true, true},
    // Markers piled onto a few pixels: most lie under later ones.
    {"PointersHiddenUnderLater", SeriesKind::Line, 5000, [](int i) { return i / 100 + (i % 3) * 0.001; }, wave,
     {0, 49, 0, 110}, true, false, true},
    {"PointersUnclippedBeyondSides", SeriesKind::Area, 3000, index, wave, {1000.5, 1100.5, 40, 80}, true, true, true,
     false},
    {"PointersManyPointsClipped", SeriesKind::Area, 20000, index, wave, {3000, 9000, 0, 110}, false, false, true},
};

ChartLayout layoutOf(const Case& c) {
  ChartLayout L;
  L.bounds = kBounds;
  L.inner = kBounds;
  L.plotRect = kPlot;
  L.axes = c.axes;
  L.updateScales();
  return L;
}

// The points that can show, with a point more on each side: those of the
// count points whose X (x(i)) lies within a pixel and extra of the axis'
// ends.
template <typename X>
std::pair<int, int> pointsInView(int count, X x, const ChartLayout& L, double extra = 0) {
  const double slack = extra + 1 / L.xScale();
  int first = 0, last = 0;
  while (first < count && x(first) < L.axes.xMin - slack) ++first;
  while (last < count && x(last) <= L.axes.xMax + slack) ++last;
  return {std::max(0, first - 1), std::min(count, last + 1)};
}

struct Built {
  Chart chart;
  ChartLayout L;
  explicit Built(const Case& c) : L(layoutOf(c)) {
    ChartSeries& s = chart.addSeries(c.kind);
    s.setColorEachPoint(c.colorEachPoint);
    s.setSeriesColor(QColor(10, 120, 200));
    s.setPointerVisible(c.pointers);
    chart.setClipPoints(c.clip);
    for (int i = 0; i < c.count; ++i)
      s.addPoint(c.x(i), c.y(i), {}, c.ownColours && i % 3 == 0 ? QColor(i % 256, 40, 90) : QColor());
  }
  const ChartSeries& series() const { return chart.series(0); }
  double x(int i) const { return series().points().x(i); }
  double y(int i) const { return series().points().y(i); }
  QRgb color(int i) const { return series().pointColor(i).rgba(); }
  int column(int i) const { return toPixel(L.mapX(x(i))); }
  int row(int i) const { return toPixel(L.mapY(y(i))); }

  std::pair<int, int> inView(double extra = 0) const {
    return pointsInView(series().count(), [this](int i) { return x(i); }, L, extra);
  }
};

// The row of kCases of that name (a test fails to build its chart without
// one).
const Case& caseNamed(const std::string& name) {
  const Case* row =
      std::find_if(std::begin(kCases), std::end(kCases), [&](const Case& k) { return k.name == name; });
  if (row == std::end(kCases)) throw std::invalid_argument("no case named " + name);
  return *row;
}

class LineReduce : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    built = std::make_unique<Built>(GetParam());
    reduceLineOrArea(built->chart, built->L, 0, nullptr, buffers);
  }
  std::unique_ptr<Built> built;
  LineBuffers buffers;
  const LineReduction& r() const { return buffers.reduced; }
  bool area() const { return GetParam().kind == SeriesKind::Area; }
  bool eachSegment() const { return GetParam().colorEachPoint && !area(); }
};

// The cases of each form (worked out from the points in view, as the
// reduce stage decides), and those with pieces or bands: each check runs on
// the cases it applies to. Sorted as the tests are registered, in every
// test process: from the case's own X, without making its chart.
bool manyToAColumn(const Case& c) {
  const auto [first, last] = pointsInView(c.count, c.x, layoutOf(c));
  return last - first > 2 * kPlot.width();
}
bool fewToAColumn(const Case& c) { return !manyToAColumn(c); }
bool hasPieces(const Case& c) { return manyToAColumn(c) && c.colorEachPoint && c.kind != SeriesKind::Area; }
bool hasBands(const Case& c) { return manyToAColumn(c) && c.kind == SeriesKind::Area; }

std::vector<Case> casesWhere(bool (*keep)(const Case&)) {
  std::vector<Case> cases;
  for (const Case& c : kCases)
    if (keep(c)) cases.push_back(c);
  return cases;
}

class FewToAColumn : public LineReduce {};
class ManyToAColumn : public LineReduce {};
class WithPieces : public LineReduce {};
class WithBands : public LineReduce {};

TEST_P(FewToAColumn, GiveEveryPointsPixelAndColour) {
  const Built& b = *built;
  const auto [first, last] = b.inView();
  ASSERT_EQ(r().form, LineReduction::Form::Polyline);
  ASSERT_EQ(r().polyline.size(), size_t(last - first));
  ASSERT_EQ(r().pointColors.size(), area() || eachSegment() ? size_t(last - first) : 0);
  for (int i = first; i < last; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r().polyline[size_t(i - first)], QPoint(b.column(i), b.row(i)));
    if (!r().pointColors.empty()) {
      EXPECT_EQ(r().pointColors[size_t(i - first)], b.color(i));
    }
  }
  EXPECT_EQ(r().lineColor, area() ? QColor(Qt::black) : QColor(10, 120, 200));
}

// The points in view grouped by their own column, right to left.
struct ModelColumn {
  int x, first, end;
};

std::vector<ModelColumn> modelColumns(const Built& b, int first, int last) {
  std::vector<ModelColumn> columns;
  for (int i = last - 1; i >= first; --i) {
    if (!columns.empty() && columns.back().x == b.column(i))
      columns.back().first = i;
    else
      columns.push_back({b.column(i), i, i + 1});
  }
  return columns;
}

TEST_P(ManyToAColumn, GiveEachColumnsRunAndEnds) {
  const Built& b = *built;
  const auto [first, last] = b.inView();
  ASSERT_EQ(r().form, LineReduction::Form::Columns);
  const std::vector<ModelColumn> model = modelColumns(b, first, last);
  ASSERT_EQ(r().columns.size(), model.size());
  for (size_t c = 0; c < model.size(); ++c) {
    const ModelColumn& m = model[c];
    const LineColumn& got = r().columns[c];
    SCOPED_TRACE(testing::Message() << "column " << m.x);
    int top = INT_MAX, low = INT_MIN;
    for (int i = m.first; i < m.end; ++i) {
      top = std::min(top, b.row(i));
      low = std::max(low, b.row(i));
    }
    EXPECT_EQ(got.x, m.x);
    EXPECT_EQ(got.first, m.first);
    EXPECT_EQ(got.top, top);
    EXPECT_EQ(got.low, low);
    EXPECT_EQ(got.entry, b.row(m.first));
    EXPECT_EQ(got.exit, b.row(m.end - 1));
    if (eachSegment()) {
      EXPECT_EQ(got.entryColor, b.color(m.first));
    }
  }
}

// Coloured point by point, the segments of a column painted one after the
// other into a map of its rows: the pieces must cover each row once, in the
// colour of the last segment through it. Rows are counted in stretches
// between the segments' ends, since values beyond the plot reach millions
// of rows.
TEST_P(WithPieces, ShowTheLastSegmentThroughEachRow) {
  ASSERT_EQ(r().form, LineReduction::Form::Columns);
  ASSERT_TRUE(eachSegment());
  const Built& b = *built;
  const int last = b.inView().second;
  int piecesBegin = 0;
  for (const LineColumn& column : r().columns) {
    SCOPED_TRACE(testing::Message() << "column " << column.x);
    struct Run {
      int from, to;
      QRgb color;
    };
    std::vector<Run> segments;
    for (int i = column.first + 1; i < last && b.column(i) == column.x; ++i)
      segments.push_back({std::min(b.row(i - 1), b.row(i)), std::max(b.row(i - 1), b.row(i)), b.color(i)});
    std::set<int> ends;
    for (const Run& s : segments) {
      ends.insert(s.from);
      ends.insert(s.to + 1);
    }
    // The stretches of ends that a run covers, by their first row.
    auto stretches = [&](const Run& run, std::map<int, QRgb>& into, bool once) {
      for (auto e = ends.lower_bound(run.from); e != ends.end() && *e <= run.to; ++e) {
        if (once) {
          EXPECT_TRUE(into.emplace(*e, run.color).second) << *e;
        }
        into[*e] = run.color;
      }
    };
    std::map<int, QRgb> painted, pieces;
    for (const Run& s : segments) stretches(s, painted, false);
    for (int p = piecesBegin; p < column.piecesEnd; ++p) {
      const LinePiece& piece = r().pieces[size_t(p)];
      EXPECT_TRUE(ends.count(piece.from) && ends.count(piece.to + 1)) << piece.from << ".." << piece.to;
      stretches({piece.from, piece.to, piece.color}, pieces, true);
    }
    EXPECT_EQ(pieces, painted);
    piecesBegin = column.piecesEnd;
  }
}

TEST_P(WithBands, StandUnderEachColumnsCentre) {
  ASSERT_EQ(r().form, LineReduction::Form::Columns);
  ASSERT_TRUE(area());
  const Built& b = *built;
  const int n = b.series().count();
  std::vector<AreaBand> model;
  for (int c = kPlot.left(); c <= kPlot.right(); ++c) {
    const double x = b.L.unmapX(c + 0.5);
    int k = 0;
    while (k < n && b.x(k) < x) ++k;
    if (k == 0 || k == n) continue;
    const double x0 = b.x(k - 1), x1 = b.x(k), y0 = b.y(k - 1), y1 = b.y(k);
    const int top = toPixel(b.L.mapY(x1 > x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y1));
    if (top <= kPlot.bottom()) model.push_back({c, top, b.color(k)});
  }
  EXPECT_EQ(r().bottom, kPlot.bottom() + 1);
  ASSERT_EQ(r().bands.size(), model.size());
  for (size_t i = 0; i < model.size(); ++i) {
    SCOPED_TRACE(model[i].x);
    EXPECT_EQ(r().bands[i].x, model[i].x);
    EXPECT_EQ(r().bands[i].top, model[i].top);
    EXPECT_EQ(r().bands[i].color, model[i].color);
  }
}

// From the last point back, a marker shows where its square has a pixel
// that no later square covered, or (not clipped) when part of it lies
// beyond the chart, where it cannot be judged.
TEST_P(LineReduce, MarkersShowUnlessWhollyUnderLaterOnes) {
  const Built& b = *built;
  if (!GetParam().pointers) {
    EXPECT_TRUE(r().markers.empty());
    return;
  }
  const QRect area = GetParam().clip ? kPlot : kBounds;
  std::vector<std::vector<bool>> covered(size_t(area.height()), std::vector<bool>(size_t(area.width())));
  std::vector<LineMarker> model;
  const auto [first, last] = b.inView(3 / b.L.xScale());
  for (int i = last - 1; i >= first; --i) {
    const QPoint at(b.column(i), b.row(i));
    bool open = false;
    for (int y = at.y() - 2; y <= at.y() + 2; ++y)
      for (int x = at.x() - 2; x <= at.x() + 2; ++x) {
        if (!area.contains(x, y)) {
          open = open || !GetParam().clip;
          continue;
        }
        std::vector<bool>& row = covered[size_t(y - area.top())];
        open = open || !row[size_t(x - area.left())];
        row[size_t(x - area.left())] = true;
      }
    if (open) model.push_back({at, b.color(i)});
  }
  std::reverse(model.begin(), model.end());
  ASSERT_EQ(r().markers.size(), model.size());
  for (size_t i = 0; i < model.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r().markers[i].at, model[i].at);
    EXPECT_EQ(r().markers[i].color, model[i].color);
  }
}

std::string caseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Cases, LineReduce, testing::ValuesIn(kCases), caseName);
INSTANTIATE_TEST_SUITE_P(Cases, FewToAColumn, testing::ValuesIn(casesWhere(fewToAColumn)), caseName);
INSTANTIATE_TEST_SUITE_P(Cases, ManyToAColumn, testing::ValuesIn(casesWhere(manyToAColumn)), caseName);
INSTANTIATE_TEST_SUITE_P(Cases, WithPieces, testing::ValuesIn(casesWhere(hasPieces)), caseName);
INSTANTIATE_TEST_SUITE_P(Cases, WithBands, testing::ValuesIn(casesWhere(hasBands)), caseName);

// The draw stage writes the runs of one opaque colour straight into a plain
// image; under a clip of two rectangles it leaves them to the painter. Both
// must give the same picture, clipped to the plot or not, with the painter
// moved by whole pixels, with values beyond the picture's rows, and within
// a system clip (what a widget's paint has: the region being repainted).
struct DrawCase {
  const char* name;
  const char* reduced;  // the name of the row of kCases
  bool clip;
  QPoint shift;
  QRect system = {};  // in the image's pixels; none when empty
};

class LineDraw : public testing::TestWithParam<DrawCase> {};

QImage drawn(const Built& b, const LineReduction& r, const DrawCase& c, bool split) {
  QImage image(kBounds.size() + QSize(20, 20), QImage::Format_RGB32);
  image.fill(Qt::white);
  // Set before the painter begins, as a widget's paint sets it.
  if (!c.system.isEmpty())
    image.paintEngine()->setSystemClip(QRegion(c.system));
  QPainter p(&image);
  p.translate(c.shift);
  const QRect window = c.clip ? b.L.plotRect : QRect(-c.shift, image.size());
  if (split) {
    const QRect left(window.topLeft(), QSize(window.width() / 2, window.height()));
    p.setClipRegion(QRegion(left) + QRegion(window.adjusted(left.width(), 0, 0, 0)));
  } else if (c.clip) {
    p.setClipRect(window);
  }
  std::vector<QLine> lines;
  drawLineOrArea(p, r, lines);
  return image;
}

TEST_P(LineDraw, RunsWrittenStraightMatchThePainters) {
  const DrawCase& c = GetParam();
  const Built b(caseNamed(c.reduced));
  LineBuffers buffers;
  reduceLineOrArea(b.chart, b.L, 0, nullptr, buffers);
  ASSERT_EQ(buffers.reduced.form, LineReduction::Form::Columns);
  EXPECT_TRUE(drawn(b, buffers.reduced, c, false) == drawn(b, buffers.reduced, c, true));
}

const DrawCase kDrawCases[] = {
    {"LineClipped", "ManyPointsLine", true, {0, 0}},
    {"LineUnclippedShifted", "ManyPointsLine", false, {7, 5}},
    {"LineBeyondSidesUnclipped", "ManyPointsBeyondBothSides", false, {0, 0}},
    {"LineBeyondTopAndBottomUnclipped", "ManyPointsBeyondTopAndBottom", false, {0, 0}},
    {"LineBeyondTopAndBottomClippedShifted", "ManyPointsBeyondTopAndBottom", true, {-3, 9}},
    {"HugeValuesUnclippedShifted", "HugeValuesOneColour", false, {5, 5}},
    {"HugeValuesClipped", "HugeValuesOneColour", true, {0, 0}},
    {"AreaClipped", "ManyPointsArea", true, {0, 0}},
    {"AreaBeyondSidesUnclippedShifted", "ManyPointsAreaBeyondSides", false, {11, -4}},
    {"LineInASystemClip", "ManyPointsLine", false, {0, 0}, {40, 30, 200, 150}},
    {"AreaClippedShiftedInASystemClip", "ManyPointsArea", true, {3, 2}, {100, 0, 300, 400}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LineDraw, testing::ValuesIn(kDrawCases),
                         [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

// A second paint into the same buffers gives the same numbers, and other
// kinds or no points in view reduce to nothing.
TEST(LineReduceBuffers, ReusedBuffersStartAfresh) {
  const Built many(caseNamed("ManyPointsLine"));
  const Built few(caseNamed("FewPointsLine"));
  LineBuffers buffers;
  reduceLineOrArea(many.chart, many.L, 0, nullptr, buffers);
  const size_t columns = buffers.reduced.columns.size();
  reduceLineOrArea(few.chart, few.L, 0, nullptr, buffers);
  EXPECT_EQ(buffers.reduced.form, LineReduction::Form::Polyline);
  EXPECT_TRUE(buffers.reduced.columns.empty());
  reduceLineOrArea(many.chart, many.L, 0, nullptr, buffers);
  EXPECT_TRUE(buffers.reduced.polyline.empty());
  EXPECT_EQ(buffers.reduced.columns.size(), columns);

  Chart bars;
  bars.addSeries(SeriesKind::Bar).addPoint(1, 2);
  reduceLineOrArea(bars, many.L, 0, nullptr, buffers);
  EXPECT_EQ(buffers.reduced.form, LineReduction::Form::Nothing);
  EXPECT_TRUE(buffers.reduced.columns.empty());

  Chart empty;
  empty.addSeries(SeriesKind::Line);
  reduceLineOrArea(empty, many.L, 0, nullptr, buffers);
  EXPECT_EQ(buffers.reduced.form, LineReduction::Form::Nothing);
}

}  // namespace
