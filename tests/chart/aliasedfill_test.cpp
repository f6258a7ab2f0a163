// The direct fill must choose exactly the pixels QPainter::drawPolygon
// chooses, and must leave the work to the painter wherever writing the
// pixels itself could differ from it.

#include "aliasedfill.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <random>
#include <vector>

namespace {

using Polygon = std::vector<QPointF>;

// Families of polygons, each drawn at random from a seed.
struct Family {
  const char* name;
  std::function<Polygon(std::mt19937&)> make;
};

double uniform(std::mt19937& rng, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// A slice of a pie: the centre, then its rim in chords of at most three
// pixels, as the painter draws one.
Polygon slice(QPointF c, double r, double from, double to) {
  Polygon p{c};
  // The arc length (to - from) * r is split into pieces of three pixels or less, and a chord is
  // never longer than its arc. An angle of 0.03 at radius 55 is 1.65 pixels of arc, so one chord
  // and a plain triangle; an angle of 4 is 220 pixels, so 74 chords. The max keeps a rim edge
  // however narrow the slice.
  const int steps = std::max(1, static_cast<int>(std::ceil((to - from) * r / 3)));
  for (int k = 0; k <= steps; ++k) {
    const double a = from + (to - from) * k / steps;
    // Image y grows downwards, so the sine is subtracted to turn growing angles counter-clockwise.
    p.push_back(QPointF(c.x() + r * std::cos(a), c.y() - r * std::sin(a)));
  }
  return p;
}

const Family kFamilies[] = {
    {"ThinSlices",
     [](std::mt19937& rng) {
       const double from = uniform(rng, 0, 2 * std::numbers::pi);
       return slice(QPointF(uniform(rng, 60, 70), uniform(rng, 60, 70)), uniform(rng, 10, 55), from,
                    from + uniform(rng, 1e-6, 0.03));
     }},
    {"WideSlices",
     [](std::mt19937& rng) {
       const double from = uniform(rng, 0, 2 * std::numbers::pi);
       return slice(QPointF(uniform(rng, 60, 70), uniform(rng, 60, 70)), uniform(rng, 10, 55), from,
                    from + uniform(rng, 0.03, 4));
     }},
    {"CornersOnHalfPixels",
     [](std::mt19937& rng) {
       Polygon p;
       // The bound is drawn anew at each test of the loop, so three corners are certain and six
       // are the most. Rounding twice the value and halving it, as 17.3 to 17.5, puts corners
       // right on pixel centres and pixel borders, where the choice of a pixel hangs on how ties
       // are broken.
       for (int i = 0; i < 3 + static_cast<int>(rng() % 4); ++i)
         p.push_back(QPointF(std::round(uniform(rng, 5, 120) * 2) / 2, std::round(uniform(rng, 5, 120) * 2) / 2));
       return p;
     }},
    {"SelfCrossing",
     [](std::mt19937& rng) {
       Polygon p;
       // Corners in random order let edges cross. drawPolygon fills by the odd-even rule unless
       // told otherwise, so areas enclosed twice must stay empty.
       for (int i = 0; i < 4 + static_cast<int>(rng() % 6); ++i)
         p.push_back(QPointF(uniform(rng, 5, 120), uniform(rng, 5, 120)));
       return p;
     }},
    {"Tiny",
     [](std::mt19937& rng) {
       const QPointF c(uniform(rng, 20, 100), uniform(rng, 20, 100));
       Polygon p;
       // All corners lie within a square of three pixels, so a polygon may take very few pixels or
       // none.
       for (int i = 0; i < 3 + static_cast<int>(rng() % 3); ++i)
         p.push_back(c + QPointF(uniform(rng, -1.5, 1.5), uniform(rng, -1.5, 1.5)));
       return p;
     }},
    {"FlatAndUpright",
     [](std::mt19937& rng) {
       const double x = uniform(rng, 10, 60), y = uniform(rng, 10, 60);
       const double w = uniform(rng, 0, 40), h = uniform(rng, 0, 40);
       // The top edge is level and both sides are upright; only the bottom may slope. A width or
       // height near zero leaves hardly more than a line.
       return Polygon{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h * uniform(rng, 0, 1)}};
     }},
};

struct Placing {
  const char* name;
  QImage::Format format;
  QPointF translation;
};

const Placing kPlacings[] = {
    {"Rgb32", QImage::Format_RGB32, {0, 0}},
    {"Argb32Premultiplied", QImage::Format_ARGB32_Premultiplied, {3, 4}},
    {"Argb32", QImage::Format_ARGB32, {-2, 1}},
    {"FractionalTranslation", QImage::Format_RGB32, {2.5, 0.28125}},
};

// GoogleTest finds these overloads through the argument's type, so they must stay in the same
// namespace as the structs.
void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }
void PrintTo(const Placing& p, std::ostream* os) { *os << p.name; }

class AliasedFillMatchesPainter : public ::testing::TestWithParam<std::tuple<Family, Placing>> {};

TEST_P(AliasedFillMatchesPainter, OverManyPolygons) {
  const auto& [family, placing] = GetParam();
  // The fixed seed makes a run repeatable, so the trial number in a failure message leads back to
  // the same polygon.
  std::mt19937 rng(2024);
  const QColor color(0x33, 0x66, 0x99);
  for (int trial = 0; trial < 400; ++trial) {
    const Polygon polygon = family.make(rng);
    // The families keep within 5 to 125 on both axes and the placings shift by -2 to 4, so nothing
    // leaves the 140 pixels. A family reaching further would fail the check of direct() below.
    QImage expected(140, 140, placing.format), actual(140, 140, placing.format);
    expected.fill(Qt::white);
    actual.fill(Qt::white);
    {
      QPainter p(&expected);
      p.translate(placing.translation);
      // The fill draws no outline, so the painter's default pen must be off for the two to be
      // comparable.
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawPolygon(polygon.data(), static_cast<int>(polygon.size()));
    }
    {
      QPainter p(&actual);
      p.translate(placing.translation);
      // The translation is set before the fill is built, and the reach is given in the polygon's
      // own coordinates, without the translation.
      AliasedFill fill(p, QPolygonF(QList<QPointF>(polygon.begin(), polygon.end())).boundingRect());
      // Without this check a fill that left the work to the painter would compare the painter with
      // itself and pass.
      ASSERT_TRUE(fill.direct());
      fill.fill(polygon.data(), static_cast<int>(polygon.size()), color);
    }
    ASSERT_EQ(actual, expected) << "trial " << trial;
  }
}

INSTANTIATE_TEST_SUITE_P(, AliasedFillMatchesPainter, ::testing::Combine(::testing::ValuesIn(kFamilies),
                                                                          ::testing::ValuesIn(kPlacings)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// Slices that share their edges, as a pie's do, fill every pixel of the
// disc once: drawn directly one after another they give the painter's pie.
TEST(AliasedFill, APieOfSlicesSharingEdges) {
  std::mt19937 rng(7);
  std::vector<double> angle{0};
  while (angle.back() < 2 * std::numbers::pi) angle.push_back(angle.back() + uniform(rng, 1e-4, 0.05));
  // The loop stops at the first angle at or past the full turn; pulling it back there keeps the
  // last slice from overlapping the first.
  angle.back() = 2 * std::numbers::pi;
  QImage expected(260, 260, QImage::Format_RGB32), actual(260, 260, QImage::Format_RGB32);
  expected.fill(Qt::white);
  actual.fill(Qt::white);
  QPainter pe(&expected), pa(&actual);
  pe.setPen(Qt::NoPen);
  // One fill serves all the slices, so its reach has to hold the whole disc: about 10 to 250 on
  // each axis, inside 5 to 255.
  AliasedFill fill(pa, QRectF(0, 0, 260, 260).adjusted(5, 5, -5, -5));
  ASSERT_TRUE(fill.direct());
  for (size_t i = 0; i + 1 < angle.size(); ++i) {
    const Polygon p = slice(QPointF(130.3, 129.6), 120, angle[i], angle[i + 1]);
    // Neighbouring slices lie 37 degrees of hue apart, so a border pixel given to the wrong slice
    // shows as a difference.
    const QColor color = QColor::fromHsv(static_cast<int>(i * 37 % 360), 200, 220);
    pe.setBrush(color);
    pe.drawPolygon(p.data(), static_cast<int>(p.size()));
    fill.fill(p.data(), static_cast<int>(p.size()), color);
  }
  // Both painters are ended before their images are compared.
  pe.end();
  pa.end();
  EXPECT_EQ(actual, expected);
}

// Where the painter would change the pixels (blend, clip, scale, or a
// device that is no image), the fill hands the polygon to the painter and
// the picture is the painter's.
struct Refusal {
  const char* name;
  QColor color;
  std::function<void(QPainter&)> setUp;
  QRectF reach;
};

// The reach of 10 to 90 fits the image except in ReachBeyondTheImage, where 10 + 95 passes 100.
// SystemClipOfTwoRectangles covers its whole reach, yet its halves differ in width and cannot
// merge into one rectangle: there the clip's shape alone is the ground for refusal.
const Refusal kRefusals[] = {
    {"Antialiased", Qt::red, [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing); }, {10, 10, 80, 80}},
    {"Translucent", QColor(255, 0, 0, 128), [](QPainter&) {}, {10, 10, 80, 80}},
    {"Opacity", Qt::red, [](QPainter& p) { p.setOpacity(0.5); }, {10, 10, 80, 80}},
    {"Xor", Qt::red, [](QPainter& p) { p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); },
     {10, 10, 80, 80}},
    {"Scaled", Qt::red, [](QPainter& p) { p.scale(1.5, 1.5); }, {10, 10, 80, 80}},
    {"ClipCutsTheReach", Qt::red, [](QPainter& p) { p.setClipRect(QRect(20, 20, 30, 30)); }, {10, 10, 80, 80}},
    {"ClipOfTwoRectangles", Qt::red,
     [](QPainter& p) { p.setClipRegion(QRegion(0, 0, 100, 40) + QRegion(0, 60, 100, 40)); }, {10, 10, 80, 80}},
    {"ReachBeyondTheImage", Qt::red, [](QPainter&) {}, {10, 10, 95, 80}},
    {"SystemClipCutsTheReach", Qt::red,
     [](QPainter& p) { p.paintEngine()->setSystemClip(QRegion(20, 20, 30, 30)); }, {10, 10, 80, 80}},
    {"SystemClipOfTwoRectangles", Qt::red,
     [](QPainter& p) { p.paintEngine()->setSystemClip(QRegion(0, 0, 100, 50) + QRegion(0, 50, 95, 50)); },
     {10, 10, 80, 80}},
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class AliasedFillRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(AliasedFillRefuses, AndThePainterDraws) {
  const Refusal& c = GetParam();
  const Polygon polygon{{12, 11}, {88.5, 30}, {60, 89.25}, {15, 70}};
  QImage expected(100, 100, QImage::Format_RGB32), actual(100, 100, QImage::Format_RGB32);
  expected.fill(Qt::white);
  actual.fill(Qt::white);
  {
    QPainter p(&expected);
    c.setUp(p);
    p.setPen(Qt::NoPen);
    p.setBrush(c.color);
    p.drawPolygon(polygon.data(), static_cast<int>(polygon.size()));
  }
  {
    QPainter p(&actual);
    // The painter's state must be complete before the fill is built, since direct() is asked right
    // afterwards.
    c.setUp(p);
    AliasedFill fill(p, c.reach);
    // The constructor is not given the colour, only fill() is. For the translucent case direct()
    // therefore proves nothing, and the comparison of the pictures is the whole test.
    if (c.color.alpha() == 255) {
      EXPECT_FALSE(fill.direct());
    }
    fill.fill(polygon.data(), static_cast<int>(polygon.size()), c.color);
  }
  EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(, AliasedFillRefuses, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A pixmap is painted through whatever it keeps its pixels in; either way
// the fill gives the painter's picture.
TEST(AliasedFill, OnAPixmap) {
  const Polygon polygon{{12, 11}, {38.5, 20}, {30, 45.25}};
  QPixmap expected(50, 50), actual(50, 50);
  expected.fill(Qt::white);
  actual.fill(Qt::white);
  {
    QPainter p(&expected);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::blue);
    p.drawPolygon(polygon.data(), static_cast<int>(polygon.size()));
  }
  {
    QPainter p(&actual);
    // Whether the fill is direct is left unchecked here, as it depends on how the platform stores
    // a pixmap.
    AliasedFill(p, QRectF(10, 10, 30, 37)).fill(polygon.data(), static_cast<int>(polygon.size()), Qt::blue);
  }
  EXPECT_EQ(actual.toImage(), expected.toImage());
}

// A clip that holds the whole reach changes nothing, so the fill may go
// around the painter; so may a system clip that does (a widget's paint has
// the region being repainted).
TEST(AliasedFill, AClipHoldingTheReachIsNoObstacle) {
  QImage image(100, 100, QImage::Format_RGB32);
  QPainter p(&image);
  p.translate(5, 5);
  // The clip is set after the translation, so it covers 5 to 95 on the device, and the reach of 10
  // to 80 lands on 15 to 85 within it.
  p.setClipRect(QRect(0, 0, 90, 90));
  EXPECT_TRUE(AliasedFill(p, QRectF(10, 10, 70, 70)).direct());
  // A system clip is in device pixels, untouched by the translation: 10 to 95 still holds 15 to
  // 85. A new fill is built to take account of it.
  p.paintEngine()->setSystemClip(QRegion(10, 10, 85, 85));
  EXPECT_TRUE(AliasedFill(p, QRectF(10, 10, 70, 70)).direct());
}

}  // namespace
