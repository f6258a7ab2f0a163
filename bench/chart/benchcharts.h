#pragma once

// Charts set up as the editors set them up, filled with n points, for the
// benchmarks.

#include "chartmodel.h"

#include <QImage>
#include <QSize>

#include <cmath>
#include <random>

inline const QSize kEditorChartSize(528, 453);

// A wavy signal with noise, so that every pixel column has a real spread.
inline double benchValue(int i, std::mt19937& rng) {
  return 100 * std::sin(i * 0.0007) + std::uniform_real_distribution<double>(-20, 20)(rng);
}

inline ChartSeries& setUpChart(Chart& chart, SeriesKind kind) {
  ChartSeries& s = chart.addSeries(kind);
  switch (kind) {
    case SeriesKind::Bar:
    case SeriesKind::Area:
      s.setColorEachPoint(true);
      s.setMarksVisible(true);
      break;
    case SeriesKind::Line:
      s.setSeriesColor(Qt::red);
      break;
    case SeriesKind::Pie:
      chart.setAxesVisible(false);
      chart.setAllowZoom(false);
      chart.setAllowPanning(false);
      chart.setBackWallFilled(false);
      chart.setBackWallBorder(false);
      chart.setFrameVisible(false);
      chart.setClipPoints(false);
      s.setMarksVisible(true);
      break;
  }
  return s;
}

// Points in X order (appended), as a long editing session ends up.
inline void fill(ChartSeries& s, int n) {
  std::mt19937 rng(42);
  for (int i = 0; i < n; ++i) s.addPoint(s.kind() == SeriesKind::Pie ? 0 : i, std::fabs(benchValue(i, rng)) + 1);
}

inline const char* kindName(SeriesKind k) {
  switch (k) {
    case SeriesKind::Bar: return "bar";
    case SeriesKind::Line: return "line";
    case SeriesKind::Area: return "area";
    case SeriesKind::Pie: return "pie";
  }
  return "";
}
