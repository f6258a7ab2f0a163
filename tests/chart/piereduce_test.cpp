// The pie's reduce stage as numbers: the slices' angles, the wedges that
// will be filled and outlined, the arrows of the marks and the marks that
// will be offered, each held to a plain model that works every slice out
// on its own (sizes summed in order, a cosine and a sine per rim point and
// per arrow). The pictures themselves are the reference renderer's to
// judge (chartreference_test.cpp).

#include "chartpainter.h"
#include "markplacer.h"
#include "piechart.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// Off the 1/64 grid's points, so that the rim's points near them are few.
const QPointF kCentre(264.3, 226.7);

// A series' values and looks, and where its pie lies.
struct PieCase {
  const char* name;
  std::function<void(ChartSeries&)> fill;
  // The radius, from the series' angles (some cases need a radius that
  // makes a slice's arc come out exactly).
  std::function<double(const std::vector<double>& angles)> radius;
  bool oneToOne = true;
  // How many wedges, and how many of them outlined, where the case is small
  // enough to count them by hand.
  int wedges = -1;
  int outlined = -1;
};

std::vector<double> valuesOf(const ChartSeries& s) {
  std::vector<double> v;
  for (int i = 0; i < s.count(); ++i) v.push_back(s.points().y(i));
  return v;
}

// The angles as summing the sizes one by one, in order, gives them.
std::vector<double> naiveAngles(const std::vector<double>& values) {
  double total = 0;
  for (double v : values) total += std::fabs(v);
  std::vector<double> angles = {0};
  double sum = 0;
  for (double v : values) {
    sum += std::fabs(v);
    angles.push_back(sum / total * 2 * std::numbers::pi);
  }
  return angles;
}

QPointF naiveRim(const PieFrame& f, double a) {
  return QPointF(f.centre.x() + f.radius * std::cos(a), f.centre.y() - f.radius * std::sin(a));
}

// A wide wedge's polygon: the centre, then the rim in equal steps of at most
// three pixels.
std::vector<QPointF> naiveWedge(const PieFrame& f, double from, double to) {
  const double arc = (to - from) * f.radius;
  const int steps = std::max(1, static_cast<int>(std::ceil(arc / 3)));
  std::vector<QPointF> points = {f.centre};
  for (int k = 0; k <= steps; ++k) points.push_back(naiveRim(f, from + (to - from) * k / steps));
  return points;
}

// Whether u and v round to one point of the 1/64 grid by every rounding
// the rasterizer may use: down, to nearest (halves either way).
bool sameOnGrid(double u, double v) {
  const double a = u * 64, b = v * 64;
  return std::floor(a) == std::floor(b) && std::floor(a + 0.5) == std::floor(b + 0.5) &&
         std::ceil(a - 0.5) == std::ceil(b - 0.5);
}

struct ExpectedWedge {
  int first, end;
  QRgb color;
  bool outlined;
  std::vector<QPointF> points;
};

// An ordinary pie: every slice on its own first (a wide wedge, a thin
// chord, or nothing), then neighbouring chords of one colour joined into a
// fan that does not repeat the rim point two chords share.
std::vector<ExpectedWedge> ordinaryModel(const ChartSeries& s, const std::vector<double>& angles, const PieFrame& f) {
  struct Chord {
    int slice;
    double from, endAngle;
    QPointF start, end;
  };
  std::vector<ExpectedWedge> model;
  std::vector<Chord> fan;
  auto closeFan = [&] {
    if (fan.empty()) return;
    ExpectedWedge w{fan.front().slice, fan.back().slice + 1, s.pointColor(fan.front().slice).rgba(), false,
                    {f.centre, fan.front().start}};
    for (size_t k = 0; k < fan.size(); ++k) {
      if (k > 0 && fan[k].from != fan[k - 1].endAngle) w.points.push_back(fan[k].start);
      w.points.push_back(fan[k].end);
    }
    model.push_back(w);
    fan.clear();
  };
  for (int i = 0; i + 1 < int(angles.size()); ++i) {
    const double from = angles[size_t(i)], to = angles[size_t(i) + 1], arc = (to - from) * f.radius;
    if (arc <= 0) continue;
    if (!(arc < 3)) {
      closeFan();
      model.push_back({i, i + 1, s.pointColor(i).rgba(), true, naiveWedge(f, from, to)});
      continue;
    }
    const Chord c{i, from, from + (to - from), naiveRim(f, from), naiveRim(f, from + (to - from))};
    if (f.oneToOne && arc < 0.1 && sameOnGrid(c.start.x(), c.end.x()) && sameOnGrid(c.start.y(), c.end.y())) continue;
    if (!fan.empty() && s.pointColor(fan.back().slice).rgba() != s.pointColor(i).rgba()) closeFan();
    fan.push_back(c);
  }
  closeFan();
  return model;
}

void expectPoints(const std::vector<QPointF>& expected, const PieBuffers& b, const PieWedge& w) {
  ASSERT_EQ(w.pointsEnd - w.pointsBegin, int(expected.size()));
  for (size_t k = 0; k < expected.size(); ++k) {
    // Exactly: QPointF's own comparison is fuzzy.
    EXPECT_EQ(b.points[size_t(w.pointsBegin) + k].x(), expected[k].x()) << "point " << k;
    EXPECT_EQ(b.points[size_t(w.pointsBegin) + k].y(), expected[k].y()) << "point " << k;
  }
}

// The reduce stage of a series of one pie, as paintPie runs it.
struct Reduced {
  Chart chart;
  ChartSeries& s = chart.addSeries(SeriesKind::Pie);
  std::vector<double> angles;
  PieFrame frame;
  PieBuffers b;
  bool drawn = false;

  explicit Reduced(const PieCase& c) {
    chart.setLocale(QLocale::c());
    c.fill(s);
    angles = naiveAngles(valuesOf(s));
    frame = {kCentre, c.radius(angles), c.oneToOne};
    drawn = reducePie(s, frame, nullptr, MarkChoice::Visible, b);
  }
  bool dense() const { return s.count() > kDenseSlicesPerRimPixel * 2 * std::numbers::pi * frame.radius; }
};

double fixedRadius(const std::vector<double>&) {
  return 150;
}

// The radius at which slice 0's arc comes out at exactly three pixels (the
// case's sizes are chosen so that there is one, a few steps of the last bit
// from 3 / arc).
double threePixelsForFirst(const std::vector<double>& angles) {
  const double d = angles[1] - angles[0];
  double r = 3 / d;
  for (int k = 0; k < 4; ++k) r = std::nextafter(r, 0.0);
  for (int k = 0; k < 8 && d * r != 3; ++k) r = std::nextafter(r, 1e9);
  return r;
}

// The largest radius below that.
double justUnderThreePixelsForFirst(const std::vector<double>& angles) {
  double r = threePixelsForFirst(angles);
  while ((angles[1] - angles[0]) * r >= 3) r = std::nextafter(r, 0.0);
  return r;
}

void values(ChartSeries& s, std::initializer_list<double> vs) {
  for (double v : vs) s.addPoint(0, v);
}

std::function<void(ChartSeries&)> equal(int n, bool colourEach) {
  return [=](ChartSeries& s) {
    s.setColorEachPoint(colourEach);
    for (int i = 0; i < n; ++i) s.addPoint(0, 1);
  };
}

std::function<void(ChartSeries&)> randomSizes(int n, unsigned seed, double wideEvery) {
  return [=](ChartSeries& s) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> size(0, 1);
    for (int i = 0; i < n; ++i) {
      double v = size(rng);
      if (i % 11 == 3) v = 0;
      if (i % 13 == 5) v = -v;
      if (wideEvery > 0 && size(rng) < 1 / wideEvery) v *= 5000;
      s.addPoint(0, v);
    }
  };
}

// Ordinary pies (fewer than kDenseSlicesPerRimPixel slices to a pixel of
// rim): every slice its own wedge or chord.
const PieCase kOrdinary[] = {
    // Three outlined wedges, their rims in chords of at most three pixels.
    {"ThreeWide", [](ChartSeries& s) { values(s, {1, 2, 3}); }, fixedRadius, true, 3, 3},
    // |y| is the size; a zero slice has no wedge.
    {"ZeroAndNegative", [](ChartSeries& s) { values(s, {2, 0, -3, 0, 0, 1, -0.5}); }, fixedRadius, true, 4, 4},
    // Five hundred thin slices of one colour: one fan through all their
    // rim points, the points two slices share taken once.
    {"ThinOneColour", equal(500, false), fixedRadius, true, 1, 0},
    // Neighbours of different colours: each thin slice a fan of its own.
    {"ThinColourEach", equal(500, true), fixedRadius, true, 500, 0},
    // A colour of its own now and then breaks the run of one colour.
    {"ThinOwnColours",
     [](ChartSeries& s) {
       s.setColorEachPoint(false);
       for (int i = 0; i < 400; ++i)
         s.addPoint(0, 1 + i % 3 * 0.1, {}, i % 37 == 9 ? QColor(Qt::darkGreen) : QColor());
     },
     fixedRadius, true, 23, 0},
    // A slice of exactly three pixels of rim is outlined; its neighbours'
    // chords still join.
    {"ExactlyThreePixels", [](ChartSeries& s) { values(s, {1, 30, 0.5, 0.5, 0.5, 0.5}); }, threePixelsForFirst, true,
     6, 2},
    {"JustUnderThreePixels", [](ChartSeries& s) { values(s, {1, 30, 0.5, 0.5, 0.5, 0.5}); },
     justUnderThreePixelsForFirst, true, 6, 1},
    // Slices whose rim points fall on one grid point: left out on a one to
    // one painter, drawn on any other.
    {"OnOneGridPointOneToOne", [](ChartSeries& s) { values(s, {1, 1e-12, 1e-12, 1e-12, 1}); }, fixedRadius, true, 2, 2},
    {"OnOneGridPointScaled", [](ChartSeries& s) { values(s, {1, 1e-12, 1e-12, 1e-12, 1}); }, fixedRadius, false, 5,
     2},
    {"ThinAmongWide", randomSizes(1500, 7, 40), fixedRadius, true},
    {"ThinAmongWideScaled", randomSizes(1500, 8, 40), fixedRadius, false},
    {"TinyValuesOfOneColour",
     [](ChartSeries& s) {
       s.setColorEachPoint(false);
       values(s, {1e6, 1e-9, 2e-9, 1e-9, 1e-3, 1e-3, 1e6});
     },
     fixedRadius, true},
};

class PieReduceOrdinary : public testing::TestWithParam<PieCase> {};

TEST_P(PieReduceOrdinary, WedgesAreEverySliceOnItsOwnWithChordsJoined) {
  const Reduced r(GetParam());
  ASSERT_FALSE(r.dense());
  ASSERT_TRUE(r.drawn);
  ASSERT_EQ(r.b.angles.size(), r.angles.size());
  for (size_t i = 0; i < r.angles.size(); ++i) EXPECT_EQ(r.b.angles[i], r.angles[i]) << "angle " << i;

  const std::vector<ExpectedWedge> model = ordinaryModel(r.s, r.angles, r.frame);
  if (GetParam().wedges >= 0) {
    EXPECT_EQ(int(model.size()), GetParam().wedges) << "the model";
  }
  if (GetParam().outlined >= 0) {
    EXPECT_EQ(std::count_if(model.begin(), model.end(), [](const ExpectedWedge& w) { return w.outlined; }),
              GetParam().outlined)
        << "the model";
  }
  ASSERT_EQ(r.b.wedges.size(), model.size());
  for (size_t k = 0; k < model.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "wedge " << k);
    const PieWedge& w = r.b.wedges[k];
    EXPECT_EQ(w.first, model[k].first);
    EXPECT_EQ(w.end, model[k].end);
    EXPECT_EQ(w.color.rgba(), model[k].color);
    EXPECT_EQ(w.outlined, model[k].outlined);
    expectPoints(model[k].points, r.b, w);
  }
}

TEST_P(PieReduceOrdinary, ASecondReduceReusesTheBuffers) {
  Reduced r(GetParam());
  const PieBuffers first = r.b;
  const double* angles = r.b.angles.data();
  const QPointF* points = r.b.points.data();
  const PieWedge* wedges = r.b.wedges.data();
  ASSERT_TRUE(reducePie(r.s, r.frame, nullptr, MarkChoice::Visible, r.b));
  EXPECT_EQ(r.b.angles.data(), angles);
  EXPECT_EQ(r.b.points.data(), points);
  EXPECT_EQ(r.b.wedges.data(), wedges);
  EXPECT_EQ(r.b.points.size(), first.points.size());
  EXPECT_EQ(r.b.wedges.size(), first.wedges.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, PieReduceOrdinary, testing::ValuesIn(kOrdinary),
                         [](const testing::TestParamInfo<PieCase>& info) { return std::string(info.param.name); });

TEST(PieReduce, NothingToDrawWithoutSizesOrRadius) {
  const PieCase cases[] = {
      {"NoSlices", [](ChartSeries&) {}, fixedRadius},
      {"AllZero", [](ChartSeries& s) { values(s, {0, 0, -0.0}); }, fixedRadius},
      {"NoRadius", [](ChartSeries& s) { values(s, {1, 2}); }, [](const std::vector<double>&) { return 0.0; }},
  };
  for (const PieCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Reduced r(c);
    EXPECT_FALSE(r.drawn);
    EXPECT_TRUE(r.b.wedges.empty());
  }
}

// Dense pies: the held properties of the runs rather than a second copy of
// the walk. Each wedge is a slice of a pixel of rim or more on its own, or
// a run of thinner slices that reaches a pixel of rim (or ends at a wide
// slice or at the last) and no sooner, in the colour of its widest slice.
const PieCase kDense[] = {
    {"EqualColourEach", equal(20000, true), fixedRadius},
    {"RandomWithZerosAndNegatives", randomSizes(20000, 3, 0), fixedRadius},
    {"RandomWithWideSlices", randomSizes(30000, 4, 300), fixedRadius},
    {"SmallRadius", randomSizes(5000, 5, 50), [](const std::vector<double>&) { return 20.0; }},
    {"ScaledPainter", randomSizes(20000, 6, 200), fixedRadius, false},
};

class PieReduceDense : public testing::TestWithParam<PieCase> {};

// The slices' arcs in pixels.
std::vector<double> arcs(const std::vector<double>& angles, double r) {
  std::vector<double> a;
  for (size_t i = 0; i + 1 < angles.size(); ++i) a.push_back((angles[i + 1] - angles[i]) * r);
  return a;
}

TEST_P(PieReduceDense, RunsReachAPixelInTheWidestSlicesColour) {
  const Reduced r(GetParam());
  ASSERT_TRUE(r.dense());
  ASSERT_TRUE(r.drawn);
  const double radius = r.frame.radius;
  const std::vector<double> arc = arcs(r.angles, radius);
  const int n = r.s.count();
  int next = 0;  // the first slice no wedge has covered
  for (size_t k = 0; k < r.b.wedges.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "wedge " << k);
    const PieWedge& w = r.b.wedges[k];
    // Only slices of no size lie between the wedges.
    ASSERT_GE(w.first, next);
    for (int i = next; i < w.first; ++i) EXPECT_FALSE(arc[size_t(i)] > 0) << "slice " << i;
    next = w.end;
    ASSERT_LT(w.first, w.end);
    EXPECT_GT(arc[size_t(w.first)], 0);
    const double from = r.angles[size_t(w.first)], to = r.angles[size_t(w.end)];
    EXPECT_EQ(w.outlined, (to - from) * radius >= 3);
    expectPoints(naiveWedge(r.frame, from, to), r.b, w);
    if (arc[size_t(w.first)] >= 1) {
      EXPECT_EQ(w.end, w.first + 1);
      EXPECT_EQ(w.color.rgba(), r.s.pointColor(w.first).rgba());
      continue;
    }
    int widest = w.first;
    for (int i = w.first; i < w.end; ++i) {
      EXPECT_LT(arc[size_t(i)], 1) << "slice " << i;
      if (arc[size_t(i)] > arc[size_t(widest)]) widest = i;
      // No thin slice before the last closes the run.
      if (i + 1 < w.end && arc[size_t(i)] > 0) {
        EXPECT_LT((r.angles[size_t(i) + 1] - from) * radius, 1) << "slice " << i;
      }
    }
    EXPECT_EQ(w.color.rgba(), r.s.pointColor(widest).rgba());
    const bool cutShort = w.end == n || arc[size_t(w.end)] >= 1;
    if (!cutShort) {
      EXPECT_GE((to - from) * radius, 1);
    }
  }
  for (int i = next; i < n; ++i) EXPECT_FALSE(arc[size_t(i)] > 0) << "slice " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, PieReduceDense, testing::ValuesIn(kDense),
                         [](const testing::TestParamInfo<PieCase>& info) { return std::string(info.param.name); });

// The marks: the reduce stage run with a placer, as paintPie runs it.
struct ReducedWithMarks : Reduced {
  QImage image{QSize(528, 453), QImage::Format_RGB32};
  QPainter p{&image};
  MarkBuffers cache;

  ReducedWithMarks(const PieCase& c, MarkChoice choice) : Reduced(c) {
    s.setMarksVisible(true);
    MarkPlacer marks(p, chart, s, image.rect(), choice, cache);
    drawn = reducePie(s, frame, &marks, choice, b);
    for (int i = s.count() - 1; i >= 0; --i) {
      const Arrow a = naiveArrow(i);
      const QSize size = marks.size(s.points().y(i), marks.label(i));
      const QRect box(QPoint(a.right ? a.end.x() : a.end.x() - size.width() + 1, a.end.y() - size.height() / 2),
                      size);
      every.push_back({box, a.anchor, a.end, i, s.points().y(i)});
    }
  }

  struct Arrow {
    QPoint anchor, end;
    bool right;
  };
  // Slice i's arrow, from the middle of its arc out by the arrow's length.
  Arrow naiveArrow(int i) const {
    const double mid = (angles[size_t(i)] + angles[size_t(i) + 1]) / 2, r = frame.radius;
    const double out = r + s.marksArrowLength();
    return {QPointF(frame.centre.x() + r * std::cos(mid), frame.centre.y() - r * std::sin(mid)).toPoint(),
            QPointF(frame.centre.x() + out * std::cos(mid), frame.centre.y() - out * std::sin(mid)).toPoint(),
            std::cos(mid) >= 0};
  }

  std::vector<PieMark> every;  // every slice's mark, the last first
};

bool sameMark(const PieMark& a, const PieMark& b) {
  return a.box == b.box && a.anchor == b.anchor && a.end == b.end && a.index == b.index &&
         (a.value == b.value || (std::isnan(a.value) && std::isnan(b.value)));
}

const PieCase kMarked[] = {
    {"Few", [](ChartSeries& s) { values(s, {3, 1, -2, 0, 5}); }, fixedRadius},
    {"LongArrows",
     [](ChartSeries& s) {
       s.setMarksArrowLength(30);
       for (int i = 1; i <= 40; ++i) s.addPoint(0, i);
     },
     fixedRadius},
    {"ThousandRandom", randomSizes(1000, 9, 30), fixedRadius},
    {"DenseRandom", randomSizes(20000, 10, 0), fixedRadius},
    {"DenseWithWideSlices", randomSizes(20000, 11, 500), [](const std::vector<double>&) { return 90.0; }},
    {"DenseLabelled",
     [](ChartSeries& s) {
       std::mt19937 rng(12);
       std::uniform_real_distribution<double> size(0, 100);
       for (int i = 0; i < 8000; ++i) s.addPoint(0, size(rng), i % 5 == 0 ? QString("L%1").arg(i % 300) : QString());
     },
     fixedRadius},
};

class PieReduceMarks : public testing::TestWithParam<PieCase> {};

// Every slice lies in exactly one run of arrows, the runs last first, and
// its run's arrow is the one its own cosine and sine give; neighbouring
// runs differ.
TEST_P(PieReduceMarks, ArrowsAreEachSlicesOwn) {
  const ReducedWithMarks r(GetParam(), MarkChoice::Visible);
  ASSERT_TRUE(r.drawn);
  int last = r.s.count() - 1;
  for (size_t k = 0; k < r.b.arrows.size(); ++k) {
    const PieArrowRun& run = r.b.arrows[k];
    SCOPED_TRACE(testing::Message() << "run " << k << " from " << run.first << " to " << run.last);
    ASSERT_EQ(run.last, last);
    ASSERT_LE(run.first, run.last);
    if (k > 0) {
      EXPECT_FALSE(run.arrow == r.b.arrows[k - 1].arrow);
    }
    for (int i = run.first; i <= run.last; ++i) {
      const ReducedWithMarks::Arrow a = r.naiveArrow(i);
      ASSERT_EQ(run.arrow.anchor, a.anchor) << "slice " << i;
      ASSERT_EQ(run.arrow.end, a.end) << "slice " << i;
      ASSERT_EQ(run.arrow.right, a.right) << "slice " << i;
    }
    last = run.first - 1;
  }
  EXPECT_EQ(last, -1);
}

// Drawing every mark offers every slice's, last first.
TEST_P(PieReduceMarks, EveryMarkIsOfferedWhenAllAreDrawn) {
  const ReducedWithMarks r(GetParam(), MarkChoice::Every);
  ASSERT_EQ(r.b.marks.size(), r.every.size());
  for (size_t k = 0; k < r.every.size(); ++k) ASSERT_TRUE(sameMark(r.b.marks[k], r.every[k])) << "mark " << k;
}

// Of the visible marks, those offered are every slice's mark in the same
// order with some left out, and a mark left out lies inside one offered
// for a later slice on the same arrow.
TEST_P(PieReduceMarks, MarksLeftOutLieInsideALaterOneOnTheSameArrow) {
  const ReducedWithMarks r(GetParam(), MarkChoice::Visible);
  size_t offered = 0;
  for (const PieMark& m : r.every) {
    if (offered < r.b.marks.size() && sameMark(r.b.marks[offered], m)) {
      ++offered;
      continue;
    }
    SCOPED_TRACE(testing::Message() << "mark of slice " << m.index);
    const auto hider = std::find_if(r.b.marks.begin(), r.b.marks.begin() + offered, [&](const PieMark& later) {
      return later.anchor == m.anchor && later.end == m.end && later.box.contains(m.box);
    });
    EXPECT_NE(hider, r.b.marks.begin() + offered);
  }
  EXPECT_EQ(offered, r.b.marks.size()) << "offered marks that are no slice's";
}

INSTANTIATE_TEST_SUITE_P(Cases, PieReduceMarks, testing::ValuesIn(kMarked),
                         [](const testing::TestParamInfo<PieCase>& info) { return std::string(info.param.name); });

}  // namespace
