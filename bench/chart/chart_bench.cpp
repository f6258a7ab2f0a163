#include "benchcharts.h"
#include "charthittest.h"
#include "chartpainter.h"
#include "pointlist.h"
#include "vectorkernels.h"
#include "vectorstate.h"

#include <QPainter>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

namespace {

void BM_InsertPointsOneByOne(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> x(0, 1e6);
  for (auto _ : state) {
    Chart chart;
    ChartSeries& s = chart.addSeries(SeriesKind::Bar);
    for (int i = 0; i < n; ++i) s.addPoint(x(rng), i);
    benchmark::DoNotOptimize(s.count());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_InsertPointsOneByOne)->Arg(100000)->Unit(benchmark::kMillisecond);

// One insert at a random place among a million points (and the delete that
// keeps the count, timed as well: the pair bounds either one).
void BM_InsertOneIntoMillion(benchmark::State& state) {
  Chart chart;
  ChartSeries& s = chart.addSeries(SeriesKind::Line);
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> x(0, 1e6);
  for (int i = 0; i < 1000000; ++i) s.addPoint(x(rng), i);
  const bool withDelete = state.range(0) != 0;
  for (auto _ : state) {
    const int index = s.addPoint(x(rng), 1);
    if (withDelete) s.deletePoint(index);
    benchmark::DoNotOptimize(index);
  }
  state.SetLabel(withDelete ? "insert+delete" : "insert");
}
BENCHMARK(BM_InsertOneIntoMillion)->Arg(0)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertOneIntoMillion)->Arg(1)->Unit(benchmark::kMicrosecond);

// The point list alone, at 10^3..10^7 points filled in three orders: the
// heap it holds per point, and the time of one insert or one delete where
// that order puts them (past the end, before the start, anywhere).

enum class FillOrder { Ascending, Descending, Random };

const char* orderName(FillOrder order) {
  switch (order) {
    case FillOrder::Ascending: return "ascending";
    case FillOrder::Descending: return "descending";
    case FillOrder::Random: return "random";
  }
  return "";
}

// The heap in use, as the allocator counts it (its own headers included).
size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

struct BuiltList {
  FillOrder order = FillOrder::Ascending;
  int size = 0;
  std::unique_ptr<PointList> list;
  double bytesPerPoint = 0;
  std::mt19937 rng;
  double low = 0, high = 0;  // beyond the X of every point
};

// Building ten million points takes seconds, so a list is built once for
// all the benchmarks of its order and size (registered one after another)
// and kept until the next order or size comes.
BuiltList& builtList(FillOrder order, int n) {
  static BuiltList built;
  if (built.list && built.order == order && built.size == n) return built;
  built.list.reset();
  built.order = order;
  built.size = n;
  built.rng.seed(5);
  std::mt19937 values(6);
  std::uniform_real_distribution<double> anyX(0, n);
  const size_t before = heapInUse();
  built.list = std::make_unique<PointList>();
  for (int i = 0; i < n; ++i) {
    const double x = order == FillOrder::Ascending ? i : order == FillOrder::Descending ? n - i : anyX(built.rng);
    built.list->insert(x, benchValue(i, values));
  }
  built.bytesPerPoint = double(heapInUse() - before) / n;
  built.low = 0;
  built.high = n;
  return built;
}

// The X of an insert in the list's order, and the index of a delete.
double nextX(BuiltList& b) {
  switch (b.order) {
    case FillOrder::Ascending: return ++b.high;
    case FillOrder::Descending: return --b.low;
    case FillOrder::Random: return std::uniform_real_distribution<double>(0, b.size)(b.rng);
  }
  return 0;
}

int nextDelete(BuiltList& b) {
  switch (b.order) {
    case FillOrder::Ascending: return b.list->size() - 1;
    case FillOrder::Descending: return 0;
    case FillOrder::Random: return std::uniform_int_distribution<int>(0, b.list->size() - 1)(b.rng);
  }
  return 0;
}

// Every batch of changes is undone with the timing paused, so that the list
// stays at its size: inserts are deleted again last first (each is still at
// the index its insert returned); for deletes as many new points go in, in
// the list's order.
void BM_PointListChange(benchmark::State& state) {
  const bool insert = state.range(0) == 0;
  const auto order = static_cast<FillOrder>(state.range(1));
  const int n = static_cast<int>(state.range(2));
  BuiltList& b = builtList(order, n);
  PointList& list = *b.list;
  const int batch = std::min(1024, n / 4);
  std::vector<int> inserted;
  inserted.reserve(batch);
  int deleted = 0;
  auto undo = [&] {
    for (auto i = inserted.rbegin(); i != inserted.rend(); ++i) list.remove(*i);
    inserted.clear();
    for (; deleted > 0; --deleted) list.insert(nextX(b), 1);
  };
  for (auto _ : state) {
    if (insert) {
      inserted.push_back(list.insert(nextX(b), 1));
    } else {
      list.remove(nextDelete(b));
      ++deleted;
    }
    if (static_cast<int>(inserted.size()) + deleted == batch) {
      state.PauseTiming();
      undo();
      state.ResumeTiming();
    }
  }
  undo();
  state.counters["bytes_per_point"] = b.bytesPerPoint;
  state.SetLabel(std::string(orderName(order)) + (insert ? " insert" : " delete"));
}
// The first argument varies fastest: the insert and the delete of one list
// run one after the other.
BENCHMARK(BM_PointListChange)
    ->ArgNames({"delete", "order", "points"})
    ->ArgsProduct({{0, 1},
                   {int(FillOrder::Ascending), int(FillOrder::Descending), int(FillOrder::Random)},
                   {1000, 10000, 100000, 1000000, 10000000}})
    ->Unit(benchmark::kMicrosecond);

// The floor a redraw of a million-point line is held against: the points
// cut into their pixel columns by binary search on X (as a redraw must find
// a column's ends), every point's Y folded into its column's least and
// greatest with the painter's own fold, and the picture filled once, all
// over two flat arrays. The span read is the same over the point list's
// spans. A redraw reports its time against the floor measured in the same
// run (floor_ratio); since a column of many points takes its range from the
// point list's cached block extremes, reading little more than the
// column's ends, the ratio may fall below 1.
constexpr int kFloorPoints = 1000000;
constexpr int kFloorColumns = 450;

// The list is the series' own, filled point by point as the redraw's is (a
// copy would lay its blocks out afresh).
struct FloorPoints {
  Chart chart;
  const PointList& list;
  std::vector<double> xs, ys;
  FloorPoints() : list(setUpChart(chart, SeriesKind::Line).points()) {
    fill(chart.series(0), kFloorPoints);
    list.forEachSpan(0, list.size(), [&](int, const double* x, const double* y, int count) {
      xs.insert(xs.end(), x, x + count);
      ys.insert(ys.end(), y, y + count);
    });
  }
};

const FloorPoints& floorPoints() {
  static const FloorPoints points;
  return points;
}

// Folds runs of points in X order into per-column extremes; sum() adds them
// up, so that nothing is left out.
class ColumnFold {
 public:
  void add(const double* xs, const double* ys, int count) {
    for (int k = 0; k < count;) {
      const int end = static_cast<int>(std::lower_bound(xs + k, xs + count, (m_column + 1) * m_width) - xs);
      foldExtremes(ys + k, end - k, m_lo, m_hi);
      k = end;
      if (end < count) nextColumn();
    }
  }
  double sum() const { return m_sum + m_hi - m_lo; }

 private:
  void nextColumn() {
    if (m_lo <= m_hi) m_sum += m_hi - m_lo;
    ++m_column;
    m_lo = std::numeric_limits<double>::infinity();
    m_hi = -m_lo;
  }
  double m_width = double(kFloorPoints) / kFloorColumns;  // a column's width in X
  int m_column = 0;
  double m_lo = std::numeric_limits<double>::infinity(), m_hi = -m_lo, m_sum = 0;
};

// The picture filled, then the points that feed gives folded into their
// columns. The fill leaves the vector state as the painter's raster code
// does; the fold starts as a redraw's reduce stage starts (see
// vectorstate.h).
template <typename Feed>
void foldPass(QImage& image, Feed&& feed) {
  image.fill(Qt::white);
  clearVectorUpperState();
  ColumnFold fold;
  feed(fold);
  benchmark::DoNotOptimize(fold.sum());
}

void floorPass(const FloorPoints& points, QImage& image) {
  foldPass(image, [&](ColumnFold& fold) {
    fold.add(points.xs.data(), points.ys.data(), static_cast<int>(points.xs.size()));
  });
}

// The processor time this thread has taken, in seconds: on a machine shared
// with others the wall time also counts the waits for a processor.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The floor's time in seconds, measured once per run as the median of a few
// rounds of passes, for the ratios.
double floorSeconds() {
  static const double seconds = [] {
    QImage image(kEditorChartSize, QImage::Format_RGB32);
    std::vector<double> rounds;
    for (int round = 0; round < 15; ++round) {
      const double start = threadSeconds();
      for (int pass = 0; pass < 20; ++pass) floorPass(floorPoints(), image);
      rounds.push_back((threadSeconds() - start) / 20);
    }
    std::nth_element(rounds.begin(), rounds.begin() + rounds.size() / 2, rounds.end());
    return rounds[rounds.size() / 2];
  }();
  return seconds;
}

// The processor time per iteration of the benchmark's loop, over the
// floor's.
template <typename F>
void timedAgainstFloor(benchmark::State& state, F&& body) {
  const double floor = floorSeconds();
  const double start = threadSeconds();
  for (auto _ : state) body();
  state.counters["floor_ratio"] = (threadSeconds() - start) / double(state.iterations()) / floor;
}

void BM_LineFloor(benchmark::State& state) {
  const FloorPoints& points = floorPoints();
  QImage image(kEditorChartSize, QImage::Format_RGB32);
  for (auto _ : state) floorPass(points, image);
}
BENCHMARK(BM_LineFloor)->Unit(benchmark::kMillisecond);

void BM_LineSpanRead(benchmark::State& state) {
  const FloorPoints& points = floorPoints();
  QImage image(kEditorChartSize, QImage::Format_RGB32);
  timedAgainstFloor(state, [&] {
    foldPass(image, [&](ColumnFold& fold) {
      points.list.forEachSpan(0, points.list.size(),
                              [&](int, const double* xs, const double* ys, int count) { fold.add(xs, ys, count); });
    });
  });
}
BENCHMARK(BM_LineSpanRead)->Unit(benchmark::kMillisecond);

void BM_Redraw(benchmark::State& state) {
  const auto kind = static_cast<SeriesKind>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  Chart chart;
  fill(setUpChart(chart, kind), n);
  QImage image(kEditorChartSize, QImage::Format_RGB32);
  ChartRenderer renderer;  // as the chart view keeps one
  auto redraw = [&] {
    QPainter p(&image);
    renderer.paint(p, QRect(QPoint(0, 0), kEditorChartSize), chart);
  };
  if (kind == SeriesKind::Line && n == kFloorPoints) {
    timedAgainstFloor(state, redraw);
  } else {
    for (auto _ : state) redraw();
  }
  state.SetLabel(kindName(kind));
}
BENCHMARK(BM_Redraw)
    ->ArgsProduct({{int(SeriesKind::Bar), int(SeriesKind::Line), int(SeriesKind::Area), int(SeriesKind::Pie)},
                   {1000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond);

// The same with marks off, to tell the drawing of the series from that of
// the marks (the editors' bar and area series show marks).
void BM_RedrawWithoutMarks(benchmark::State& state) {
  const auto kind = static_cast<SeriesKind>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  Chart chart;
  ChartSeries& s = setUpChart(chart, kind);
  s.setMarksVisible(false);
  fill(s, n);
  QImage image(kEditorChartSize, QImage::Format_RGB32);
  ChartRenderer renderer;  // as the chart view keeps one
  for (auto _ : state) {
    QPainter p(&image);
    renderer.paint(p, QRect(QPoint(0, 0), kEditorChartSize), chart);
  }
  state.SetLabel(kindName(kind));
}
BENCHMARK(BM_RedrawWithoutMarks)
    ->ArgsProduct({{int(SeriesKind::Bar), int(SeriesKind::Area), int(SeriesKind::Pie)}, {100000, 1000000}})
    ->Unit(benchmark::kMillisecond);

// A press on a million-point line: the layout as the view makes it, then
// the hit test.
void BM_HitTestMillion(benchmark::State& state) {
  const auto kind = static_cast<SeriesKind>(state.range(0));
  Chart chart;
  ChartSeries& s = setUpChart(chart, kind);
  fill(s, 1000000);
  QImage image(kEditorChartSize, QImage::Format_RGB32);
  QPainter p(&image);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> pick(0, s.count() - 2);
  int hits = 0;
  for (auto _ : state) {
    const ChartLayout L = layoutFor(p, QRect(QPoint(0, 0), kEditorChartSize), chart);
    const int i = pick(rng);
    const QPoint press = kind == SeriesKind::Bar ? L.barRect(0, s.points().x(i), s.points().y(i)).center()
                                                 : L.pixel(s.points().x(i), s.points().y(i));
    hits += hitTest(chart, L, press) ? 1 : 0;
  }
  state.SetLabel(kindName(kind));
  state.counters["hit_share"] = double(hits) / state.iterations();
}
BENCHMARK(BM_HitTestMillion)->Arg(int(SeriesKind::Line))->Arg(int(SeriesKind::Area))->Arg(int(SeriesKind::Bar))
    ->Unit(benchmark::kMicrosecond);

// What a click in delete mode costs the user: the hit test, the delete and
// the repaint of the whole chart.
void BM_ClickDeleteMillion(benchmark::State& state) {
  const auto kind = static_cast<SeriesKind>(state.range(0));
  Chart chart;
  ChartSeries& s = setUpChart(chart, kind);
  fill(s, 1000000);
  QImage image(kEditorChartSize, QImage::Format_RGB32);
  QPainter p(&image);
  const QRect bounds(QPoint(0, 0), kEditorChartSize);
  ChartRenderer renderer;
  std::mt19937 rng(4);
  for (auto _ : state) {
    state.PauseTiming();
    const ChartLayout before = layoutFor(p, bounds, chart);
    const int i = std::uniform_int_distribution<int>(0, s.count() - 2)(rng);
    const QPoint press = kind == SeriesKind::Bar ? before.barRect(0, s.points().x(i), s.points().y(i)).center()
                                                 : before.pixel(s.points().x(i), s.points().y(i));
    state.ResumeTiming();

    const ChartLayout L = layoutFor(p, bounds, chart);
    const ChartHit hit = hitTest(chart, L, press);
    if (hit) s.deletePoint(hit.index);
    renderer.paint(p, bounds, chart);

    state.PauseTiming();
    s.addPoint(s.count(), 1);  // keep a million
    state.ResumeTiming();
  }
  state.SetLabel(kindName(kind));
}
BENCHMARK(BM_ClickDeleteMillion)->Arg(int(SeriesKind::Line))->Arg(int(SeriesKind::Area))->Arg(int(SeriesKind::Bar))
    ->Unit(benchmark::kMillisecond);

}  // namespace
