// The same charts drawn by our painter and by the two chart libraries at
// hand (Qt Charts, QCustomPlot): the same points on the same axis ranges,
// in one colour (areas with a black outline, as ours), with no title or
// legend and without antialiasing (ours and Qt Charts' way; QCustomPlot's
// is switched off), into a picture of the editors' chart size. Each
// peer's chart is laid out at that size first, as a window showing it would
// be (Qt Charts lays a chart out only once its view is shown; drawn before,
// it draws a chart squeezed into a few dozen pixels, in a time that says
// nothing of the real one).
//
// Cases: a line, an area, an area with a mark (the value) at every point,
// and bars, each at several sizes. Where a peer cannot draw a case, its
// benchmark reports so instead of a time.
//
// Every benchmark writes the picture it drew last as a PNG into the folder
// $CHART_BENCH_PICTURES (else the current directory), named
// <case>_<points>_<peer>.png and shown as the benchmark's label, so that a
// reader can see that the peers drew the same chart. The folder is printed
// when the program starts.

#include "benchcharts.h"
#include "chartpainter.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#ifdef HAVE_QTCHARTS
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#endif
#ifdef HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

namespace {

const QColor kSeriesColor(200, 30, 30);

enum class Case { Line, Area, AreaMarks, Bar };

struct PeerCase {
  Case which;
  const char* name;
  SeriesKind kind;
  bool marks;
  std::vector<int> sizes;
};

// Marks at every point are a label per point for Qt Charts: at a hundred
// thousand they already cover the plot and take it over a second a picture,
// so that case stops there. Qt Charts' million bars are a million scene
// items: about 4 GB while that case runs.
const PeerCase kCases[] = {
    {Case::Line, "line", SeriesKind::Line, false, {1000, 100000, 1000000}},
    {Case::Area, "area", SeriesKind::Area, false, {1000, 100000, 1000000}},
    {Case::AreaMarks, "area_marks", SeriesKind::Area, true, {1000, 100000}},
    {Case::Bar, "bar", SeriesKind::Bar, false, {1000, 100000, 1000000}},
};

// The offscreen platform says for every window shown that it cannot pass on
// size hints; that says nothing here and would break up the table.
[[maybe_unused]] const QtMessageHandler kPreviousHandler = qInstallMessageHandler(
    [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
      if (message.contains(QLatin1String("propagateSizeHints"))) return;
      if (kPreviousHandler)
        kPreviousHandler(type, context, message);
      else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    });

QString pictureFolder() {
  static const QString folder = [] {
    const QString dir = qEnvironmentVariableIsEmpty("CHART_BENCH_PICTURES") ? QDir::currentPath()
                                                                           : qEnvironmentVariable("CHART_BENCH_PICTURES");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
  }();
  return folder;
}

// Said before the figures, so that the reader knows where to look.
[[maybe_unused]] const bool kFolderPrinted = [] {
  std::printf("Pictures of every case and peer: %s\n", qPrintable(pictureFolder()));
  std::fflush(stdout);
  return true;
}();

void savePicture(benchmark::State& state, const QImage& image, const PeerCase& c, int n, const char* peer) {
  const QString file = QStringLiteral("%1_%2_%3.png").arg(QLatin1String(c.name)).arg(n).arg(QLatin1String(peer));
  image.save(QDir(pictureFolder()).filePath(file));
  state.SetLabel(file.toStdString());
}

// Our chart of the case: set up as the editors set up its kind, then made to
// look like the peers' (one colour, no title, no legend), and filled.
struct PlotvaneChart {
  Chart chart;
  PlotvaneChart(const PeerCase& c, int n) {
    ChartSeries& s = setUpChart(chart, c.kind);
    s.setColorEachPoint(false);
    s.setSeriesColor(kSeriesColor);
    s.setMarksVisible(c.marks);
    chart.setTitleLines({});
    chart.setLegendVisible(false);
    fill(s, n);
  }
  // The axis ranges our layout chooses; the peers are given the same.
  AxisRanges axes() {
    QImage image(kEditorChartSize, QImage::Format_RGB32);
    QPainter p(&image);
    return layoutFor(p, QRect(QPoint(0, 0), kEditorChartSize), chart).axes;
  }
};

// The points fill() gives our chart.
void signal(int n, QVector<double>& xs, QVector<double>& ys) {
  std::mt19937 rng(42);
  xs.resize(n);
  ys.resize(n);
  for (int i = 0; i < n; ++i) {
    xs[i] = i;
    ys[i] = std::fabs(benchValue(i, rng)) + 1;
  }
}

// Shows a peer's widget at the editors' chart size under the offscreen
// platform and lets the events through until laidOut() says the chart has
// taken that size.
void showLaidOut(QWidget& widget, const std::function<bool()>& laidOut) {
  widget.resize(kEditorChartSize);
  widget.show();
  QDeadlineTimer deadline(10000);
  do {
    QApplication::processEvents();
  } while (!laidOut() && !deadline.hasExpired());
}

void BM_Plotvane(benchmark::State& state, const PeerCase& c, int n) {
  PlotvaneChart ours(c, n);
  QImage image(kEditorChartSize, QImage::Format_RGB32);
  ChartRenderer renderer;  // as the chart view keeps one
  for (auto _ : state) {
    QPainter p(&image);
    renderer.paint(p, QRect(QPoint(0, 0), kEditorChartSize), ours.chart);
  }
  savePicture(state, image, c, n, "plotvane");
}

#ifdef HAVE_QTCHARTS
void BM_QtCharts(benchmark::State& state, const PeerCase& c, int n) {
  const AxisRanges axes = PlotvaneChart(c, n).axes();
  QVector<double> xs, ys;
  signal(n, xs, ys);
  auto* chart = new QChart;
  chart->legend()->hide();
  QAbstractSeries* series = nullptr;
  if (c.kind == SeriesKind::Bar) {
    // Bars stand at their index, which is their X here.
    auto* set = new QBarSet(QString());
    set->append(QList<qreal>(ys.begin(), ys.end()));
    set->setColor(kSeriesColor);
    set->setBorderColor(kSeriesColor);
    auto* bars = new QBarSeries;
    bars->append(set);
    bars->setBarWidth(1);
    series = bars;
  } else {
    QList<QPointF> points(n);
    for (int i = 0; i < n; ++i) points[i] = QPointF(xs[i], ys[i]);
    auto* line = new QLineSeries;
    line->replace(points);
    line->setPen(QPen(kSeriesColor, 1));
    series = line;
    if (c.kind == SeriesKind::Area) {
      auto* area = new QAreaSeries(line);
      line->setParent(area);
      area->setPen(QPen(Qt::black, 1));
      area->setBrush(kSeriesColor);
      if (c.marks) {
        area->setPointLabelsFormat(QStringLiteral("@yPoint"));
        area->setPointLabelsVisible(true);
        area->setPointLabelsClipping(true);
      }
      series = area;
    }
  }
  chart->addSeries(series);
  auto* axisX = new QValueAxis;
  auto* axisY = new QValueAxis;
  axisX->setRange(axes.xMin, axes.xMax);
  axisY->setRange(axes.yMin, axes.yMax);
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  series->attachAxis(axisX);
  series->attachAxis(axisY);
  QChartView view(chart);
  // Without a frame the view's inside is the whole picture, drawn 1:1.
  view.setFrameShape(QFrame::NoFrame);
  chart->setBackgroundRoundness(0);
  showLaidOut(view, [&] { return chart->plotArea().width() > kEditorChartSize.width() / 2; });
  if (chart->plotArea().width() <= kEditorChartSize.width() / 2) {
    state.SkipWithError("the chart was not laid out at the window's size");
    return;
  }
  QImage image(kEditorChartSize, QImage::Format_RGB32);
  const QRect whole(QPoint(0, 0), kEditorChartSize);
  for (auto _ : state) {
    // The view leaves what lies outside the chart's background to the
    // window, which is white here.
    image.fill(Qt::white);
    QPainter p(&image);
    view.render(&p, whole, whole);
  }
  savePicture(state, image, c, n, "qtcharts");
}
#endif

#ifdef HAVE_QCUSTOMPLOT
void BM_QCustomPlot(benchmark::State& state, const PeerCase& c, int n) {
  if (c.marks) {
    state.SkipWithError("QCustomPlot has no labels at points (only an item per label): not drawn");
    return;
  }
  const AxisRanges axes = PlotvaneChart(c, n).axes();
  QVector<double> xs, ys;
  signal(n, xs, ys);
  QCustomPlot plot;
  if (c.kind == SeriesKind::Bar) {
    auto* bars = new QCPBars(plot.xAxis, plot.yAxis);
    bars->setData(xs, ys, true);
    bars->setWidth(1);
    bars->setPen(QPen(kSeriesColor));
    bars->setBrush(kSeriesColor);
  } else {
    QCPGraph* graph = plot.addGraph();
    graph->setData(xs, ys, true);
    graph->setAdaptiveSampling(true);
    graph->setPen(QPen(kSeriesColor));
    // A graph with a brush fills down to the value 0: an area.
    if (c.kind == SeriesKind::Area) {
      graph->setPen(QPen(Qt::black));
      graph->setBrush(kSeriesColor);
    }
  }
  plot.setNotAntialiasedElements(QCP::aeAll);
  plot.xAxis->setRange(axes.xMin, axes.xMax);
  plot.yAxis->setRange(axes.yMin, axes.yMax);
  showLaidOut(plot, [&] { return plot.axisRect()->width() > kEditorChartSize.width() / 2; });
  QImage image(kEditorChartSize, QImage::Format_RGB32);
  for (auto _ : state) {
    QCPPainter p(&image);
    plot.toPainter(&p, kEditorChartSize.width(), kEditorChartSize.height());
  }
  savePicture(state, image, c, n, "qcustomplot");
}
#endif

// Each case and size runs on every peer one after the other, so that a run
// interleaves the peers and a noisy moment hits them alike.
[[maybe_unused]] const bool kRegistered = [] {
  for (const PeerCase& c : kCases) {
    for (int n : c.sizes) {
      const std::string name = std::string("BM_") + c.name + "/" + std::to_string(n) + "/";
      benchmark::RegisterBenchmark((name + "Plotvane").c_str(), BM_Plotvane, c, n)->Unit(benchmark::kMillisecond);
#ifdef HAVE_QTCHARTS
      benchmark::RegisterBenchmark((name + "QtCharts").c_str(), BM_QtCharts, c, n)->Unit(benchmark::kMillisecond);
#endif
#ifdef HAVE_QCUSTOMPLOT
      benchmark::RegisterBenchmark((name + "QCustomPlot").c_str(), BM_QCustomPlot, c, n)->Unit(benchmark::kMillisecond);
#endif
    }
  }
  return true;
}();

}  // namespace
