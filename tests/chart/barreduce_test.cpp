// The bars' reduce stage as numbers: what it leaves to draw, against a
// model that paints every bar in full, first to last, into a grid of point
// indexes. Thin bars (many to a pixel column) must leave exactly the pixels
// the model's last bar takes, each in that bar's point; wide bars, every
// bar in view whole.

#include "barchart.h"
#include "chartpainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>

namespace {

const QRect kBounds(0, 0, 528, 453);

struct BarCase {
  const char* name;
  int points;
  std::function<double(int, std::mt19937&)> value;
  std::function<double(int, std::mt19937&)> x;  // ascending order is the list's own
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

const BarCase kCases[] = {
    {"FewWide", 12, [](int i, std::mt19937&) { return 10.0 + i; }, [](int i, std::mt19937&) { return i; }},
    {"MixedSignsWide", 40, [](int i, std::mt19937&) { return (i % 3 == 0 ? -1 : 1) * (5.0 + i % 7); },
     [](int i, std::mt19937&) { return i; }},
    {"ThinPositive", 20000, [](int, std::mt19937& r) { return std::uniform_real_distribution<double>(0, 100)(r); },
     [](int i, std::mt19937&) { return i; }},
    {"ThinBothSides", 20000, [](int, std::mt19937& r) { return std::uniform_real_distribution<double>(-50, 100)(r); },
     [](int i, std::mt19937&) { return i; }},
    // Bunched X: some columns hold hundreds of bars, others none; equal X
    // values keep their order of insertion.
    {"ThinBunched", 30000, [](int i, std::mt19937& r) { return std::sin(i * 0.01) * 80 + std::uniform_real_distribution<double>(-9, 9)(r); },
     [](int i, std::mt19937&) { return std::floor(std::pow(i / 30000.0, 3) * 400); }},
    // Rising then falling: each later bar outgrows the earlier ones, then
    // none does.
    {"ThinRisingThenFalling", 9000, [](int i, std::mt19937&) { return i < 4500 ? i * 0.01 : (9000 - i) * 0.01 - 20; },
     [](int i, std::mt19937&) { return i * 0.1; }},
};

class BarReduce : public testing::TestWithParam<BarCase> {};

TEST_P(BarReduce, LeavesWhatPaintingEveryBarFirstToLastShows) {
  const BarCase& c = GetParam();
  std::mt19937 rng(7);
  Chart chart;
  ChartSeries& s = chart.addSeries(SeriesKind::Bar);
  for (int i = 0; i < c.points; ++i) s.addPoint(c.x(i, rng), c.value(i, rng));
  QImage image(kBounds.size(), QImage::Format_RGB32);
  QPainter p(&image);
  const ChartLayout L = layoutFor(p, kBounds, chart);
  BarBuffers b;
  reduceBars(chart, L, 0, nullptr, b);

  if (L.barPixelWidth(0) > 1) {
    // Whole bars: every bar that reaches into the plot, as the layout puts it.
    ASSERT_TRUE(b.pieces.empty());
    std::map<int, QRect> shown;
    for (const BarBuffers::Bar& bar : b.bars) shown[bar.index] = bar.rect;
    for (int i = 0; i < s.count(); ++i) {
      const QRect r = L.barRect(0, s.points().x(i), s.points().y(i));
      if (!r.intersects(L.plotRect)) continue;
      ASSERT_TRUE(shown.count(i)) << "bar " << i << " left out";
      EXPECT_EQ(shown[i], r);
    }
    EXPECT_EQ(b.framed, L.barPixelWidth(0) >= 4);
    return;
  }

  // The model: every bar painted whole, first to last, within the plot.
  ASSERT_TRUE(b.bars.empty());
  std::map<std::pair<int, int>, int> model;
  for (int i = 0; i < s.count(); ++i) {
    const QRect r = L.barRect(0, s.points().x(i), s.points().y(i)) & L.plotRect;
    for (int x = r.left(); x <= r.right(); ++x)
      for (int y = r.top(); y <= r.bottom(); ++y) model[{x, y}] = i;
  }
  // The pieces never overlap, and each pixel shows the model's bar.
  std::map<std::pair<int, int>, int> reduced;
  for (const BarBuffers::Piece& piece : b.pieces) {
    ASSERT_LE(piece.from, piece.to);
    for (int y = piece.from; y <= piece.to; ++y) {
      ASSERT_TRUE(reduced.emplace(std::make_pair(piece.column, y), piece.index).second)
          << "two pieces at " << piece.column << "," << y;
    }
  }
  for (const auto& [at, index] : model) {
    auto it = reduced.find(at);
    ASSERT_NE(it, reduced.end()) << "nothing at " << at.first << "," << at.second;
    ASSERT_EQ(it->second, index) << "at " << at.first << "," << at.second;
  }
  for (const auto& [at, index] : reduced) {
    if (at.second < L.plotRect.top() || at.second > L.plotRect.bottom()) continue;
    ASSERT_TRUE(model.count(at)) << "a piece where no bar is, at " << at.first << "," << at.second;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BarReduce, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

// A second reduce into the same buffers leaves only the second chart's
// bars: the buffers are kept from paint to paint, their contents are not.
TEST(BarReduceBuffers, ASecondReduceStartsAfresh) {
  Chart chart;
  ChartSeries& s = chart.addSeries(SeriesKind::Bar);
  for (int i = 0; i < 20000; ++i) s.addPoint(i, i % 50);
  QImage image(kBounds.size(), QImage::Format_RGB32);
  QPainter p(&image);
  BarBuffers b;
  reduceBars(chart, layoutFor(p, kBounds, chart), 0, nullptr, b);
  ASSERT_FALSE(b.pieces.empty());
  s.clear();
  for (int i = 0; i < 5; ++i) s.addPoint(i, 1);
  reduceBars(chart, layoutFor(p, kBounds, chart), 0, nullptr, b);
  EXPECT_TRUE(b.pieces.empty());
  EXPECT_EQ(b.bars.size(), 5u);
}

}  // namespace
