#include "benchcharts.h"
#include "charthittest.h"
#include "chartpainter.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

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

void BM_Redraw(benchmark::State& state) {
  const auto kind = static_cast<SeriesKind>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  Chart chart;
  fill(setUpChart(chart, kind), n);
  QImage image(kEditorChartSize, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&image);
    paintChart(p, QRect(QPoint(0, 0), kEditorChartSize), chart);
  }
  state.SetLabel(kindName(kind));
}
BENCHMARK(BM_Redraw)
    ->ArgsProduct({{int(SeriesKind::Bar), int(SeriesKind::Line), int(SeriesKind::Area), int(SeriesKind::Pie)},
                   {1000, 100000, 1000000}})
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
  std::mt19937 rng(4);
  for (auto _ : state) {
    state.PauseTiming();
    const ChartLayout before = layoutFor(p, bounds, chart);
    const int i = std::uniform_int_distribution<int>(0, s.count() - 2)(rng);
    const QPoint press = before.pixel(s.points().x(i), s.points().y(i));
    state.ResumeTiming();

    const ChartLayout L = layoutFor(p, bounds, chart);
    const ChartHit hit = hitTest(chart, L, press);
    if (hit) s.deletePoint(hit.index);
    paintChart(p, bounds, chart);

    state.PauseTiming();
    s.addPoint(s.count(), 1);  // keep a million
    state.ResumeTiming();
  }
  state.SetLabel(kindName(kind));
}
BENCHMARK(BM_ClickDeleteMillion)->Arg(int(SeriesKind::Line))->Arg(int(SeriesKind::Area))
    ->Unit(benchmark::kMillisecond);

}  // namespace
