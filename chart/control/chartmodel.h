#pragma once

// The chart: series of points and the chart-wide settings (title lines,
// legend, margins, look, axis state). It knows nothing of windows; the
// painter draws it into any QPainter, the hit test maps a press to a point,
// and ChartView puts both on screen. Every change emits changed(), on which
// the view repaints.

#include "pointlist.h"

#include <QColor>
#include <QLocale>
#include <QObject>
#include <QRect>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

enum class SeriesKind { Bar, Line, Area, Pie };

// The 16 colours that points with the automatic colour take by index.
extern const std::array<QRgb, 16> kChartPalette;
QColor paletteColor(int index);

// A value as the marks, legend rows and axis labels show it: the pattern
// "#,##0.###" with the locale's group and decimal separators (thousands
// grouped, at most three decimals, trailing zeros dropped).
QString valueText(double value, const QLocale& locale);

class Chart;

class ChartSeries {
 public:
  SeriesKind kind() const { return m_kind; }

  // An inactive series is not drawn, not hit, not counted by the legend.
  bool isActive() const { return m_active; }
  void setActive(bool on);
  // On: automatic colours come from the palette by point index; off: the
  // series colour.
  bool colorEachPoint() const { return m_colorEachPoint; }
  void setColorEachPoint(bool on);
  QColor seriesColor() const { return m_seriesColor; }
  void setSeriesColor(const QColor& color);
  QString title() const { return m_title; }
  void setTitle(const QString& title);
  bool marksVisible() const { return m_marksVisible; }
  void setMarksVisible(bool on);
  int marksArrowLength() const { return m_arrowLength; }
  void setMarksArrowLength(int pixels);
  // Point markers of line and area series (a small square at each point).
  bool pointerVisible() const { return m_pointerVisible; }
  void setPointerVisible(bool on);

  const PointList& points() const { return m_points; }
  int count() const { return m_points.size(); }
  // Inserts in X order (after the last point whose X <= x); returns the index.
  int addPoint(double x, double y, const QString& label = {}, const QColor& color = {});
  // Deletes a point; the points after it move up one index. An index out of
  // range does nothing.
  void deletePoint(int index);
  void clear();

  // The colour a point is drawn in: its own, else the palette entry of its
  // index (colour each point) or the series colour.
  QColor pointColor(int index) const;
  // The text of a point's mark and legend row: its label, else its value.
  QString pointText(int index) const;

 private:
  friend class Chart;
  ChartSeries(Chart* chart, SeriesKind kind);
  void touch();

  Chart* m_chart;
  SeriesKind m_kind;
  bool m_active = true;
  bool m_colorEachPoint = false;
  QColor m_seriesColor = Qt::red;
  QString m_title;
  bool m_marksVisible = false;
  int m_arrowLength = 8;
  bool m_pointerVisible = false;
  PointList m_points;
};

enum class MarginSide { Left = 0, Top = 1, Right = 2, Bottom = 3 };

struct AxisRanges {
  double xMin = 0;
  double xMax = 1;
  double yMin = 0;
  double yMax = 1;
  bool operator==(const AxisRanges&) const = default;
};

// What a series spans in data units. Bars stand on 0, so their Y span
// always holds 0; a pie has no extent on the axes.
struct DataRange {
  double xMin = 0;
  double xMax = 0;
  double yMin = 0;
  double yMax = 0;
  bool empty = true;
  void include(const DataRange& other);
};
DataRange seriesDataRange(const ChartSeries& series);

// A span that has no width cannot be scaled: widen min == max around the
// value (by a tenth of it, or by 1 around 0).
void widenDegenerate(double& min, double& max);
// An axis range that can be drawn: within the doubles, not degenerate, and
// not so narrow that its pixels per unit overflow.
void makeDrawable(double& min, double& max);

struct LegendRow {
  QColor color;
  QString text;
};

class Chart : public QObject {
  Q_OBJECT
 public:
  explicit Chart(QObject* parent = nullptr);
  ~Chart() override;

  ChartSeries& addSeries(SeriesKind kind);
  int seriesCount() const { return static_cast<int>(m_series.size()); }
  ChartSeries& series(int index) { return *m_series[index]; }
  const ChartSeries& series(int index) const { return *m_series[index]; }
  int indexOf(const ChartSeries* series) const;
  int activeSeriesCount() const;

  QStringList titleLines() const { return m_title; }
  void setTitleLines(const QStringList& lines);

  bool legendVisible() const { return m_legendVisible; }
  void setLegendVisible(bool on);
  // With fewer than two active series: one row per point of the active
  // series (its colour and text); with two or more: one row per active
  // series (its colour and title).
  int legendRowCount() const;
  LegendRow legendRow(int row) const;

  int margin(MarginSide side) const { return m_margins[static_cast<int>(side)]; }
  void setMargin(MarginSide side, int percent);
  // The bounds less each side's margin: percent of the width (left, right)
  // or height (top, bottom), cut to a whole pixel.
  QRect marginRect(const QRect& bounds) const;

  // The locale whose separators the value texts use.
  QLocale locale() const { return m_locale; }
  void setLocale(const QLocale& locale);

  // Look. The defaults are those of the bar, line and area charts; a pie
  // chart turns off axes, zoom, panning, the plot area's fill and border,
  // the frame and clipping.
  bool axesVisible() const { return m_axesVisible; }
  void setAxesVisible(bool on);
  bool allowZoom() const { return m_allowZoom; }
  void setAllowZoom(bool on);
  bool allowPanning() const { return m_allowPanning; }
  void setAllowPanning(bool on);
  bool backWallFilled() const { return m_backWallFilled; }  // the plot area filled white
  void setBackWallFilled(bool on);
  bool backWallBorder() const { return m_backWallBorder; }
  void setBackWallBorder(bool on);
  bool frameVisible() const { return m_frameVisible; }
  void setFrameVisible(bool on);
  bool clipPoints() const { return m_clipPoints; }
  void setClipPoints(bool on);
  // The panel colour; invalid means the system's button face.
  QColor panelColor() const { return m_panelColor; }
  void setPanelColor(const QColor& color);

  // Axis ranges: automatic (from the data) unless zoomed or scrolled.
  bool axesAutomatic() const { return !m_manualAxes.has_value(); }
  std::optional<AxisRanges> manualAxes() const { return m_manualAxes; }
  void setAxisRanges(const AxisRanges& ranges);
  void restoreAutomaticAxes();

  // The span of the active series that use the axes (bars, lines, areas).
  DataRange axisDataRange() const;

 signals:
  void changed();

 private:
  friend class ChartSeries;
  void touch() { emit changed(); }

  std::vector<std::unique_ptr<ChartSeries>> m_series;
  QStringList m_title{QStringLiteral("TChart")};
  bool m_legendVisible = true;
  std::array<int, 4> m_margins{3, 4, 3, 4};
  QLocale m_locale;
  bool m_axesVisible = true;
  bool m_allowZoom = true;
  bool m_allowPanning = true;
  bool m_backWallFilled = true;
  bool m_backWallBorder = true;
  bool m_frameVisible = true;
  bool m_clipPoints = true;
  QColor m_panelColor;
  std::optional<AxisRanges> m_manualAxes;
};
