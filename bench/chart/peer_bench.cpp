// The same million-point line drawn by our painter and by the two chart
// libraries at hand, into an image of the editors' chart size, in one run.

#include "benchcharts.h"
#include "chartpainter.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#ifdef HAVE_QTCHARTS
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#endif
#ifdef HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

namespace {

constexpr int kPoints = 1000000;

QList<QPointF> signal() {
  std::mt19937 rng(42);
  QList<QPointF> points;
  points.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) points.append(QPointF(i, std::fabs(benchValue(i, rng)) + 1));
  return points;
}

void BM_LineMillion_Plotvane(benchmark::State& state) {
  Chart chart;
  ChartSeries& s = setUpChart(chart, SeriesKind::Line);
  fill(s, kPoints);
  QImage image(kEditorChartSize, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&image);
    paintChart(p, QRect(QPoint(0, 0), kEditorChartSize), chart);
  }
}
BENCHMARK(BM_LineMillion_Plotvane)->Unit(benchmark::kMillisecond);

#ifdef HAVE_QTCHARTS
void BM_LineMillion_QtCharts(benchmark::State& state) {
  auto* series = new QLineSeries;
  series->replace(signal());
  auto* chart = new QChart;
  chart->addSeries(series);
  chart->createDefaultAxes();
  QChartView view(chart);
  view.resize(kEditorChartSize);
  QImage image(kEditorChartSize, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&image);
    view.render(&p);
  }
}
BENCHMARK(BM_LineMillion_QtCharts)->Unit(benchmark::kMillisecond)->MinTime(2);
#endif

#ifdef HAVE_QCUSTOMPLOT
void BM_LineMillion_QCustomPlot(benchmark::State& state) {
  QCustomPlot plot;
  plot.resize(kEditorChartSize);
  const QList<QPointF> points = signal();
  QVector<double> xs(kPoints), ys(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    xs[i] = points[i].x();
    ys[i] = points[i].y();
  }
  QCPGraph* graph = plot.addGraph();
  graph->setData(xs, ys, true);
  graph->setAdaptiveSampling(true);
  plot.rescaleAxes();
  QImage image(kEditorChartSize, QImage::Format_RGB32);
  for (auto _ : state) {
    QCPPainter p(&image);
    plot.toPainter(&p, kEditorChartSize.width(), kEditorChartSize.height());
  }
}
BENCHMARK(BM_LineMillion_QCustomPlot)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
