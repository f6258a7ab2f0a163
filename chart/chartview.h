#pragma once

// The chart on screen: paints its Chart, reports presses on points, and
// zooms and scrolls by mouse.
//
// A press first goes to the hit test; a press on a point emits
// pointPressed() and starts neither a zoom nor a scroll. Otherwise a left
// drag of more than 16 pixels both ways towards the lower right zooms to the
// dragged rectangle, such a drag in any other direction restores the
// automatic axes, and a right drag scrolls the axes.

#include "chartlayout.h"
#include "chartmodel.h"
#include "chartpainter.h"

#include <QWidget>

class ChartSeries;

class ChartView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kZoomThreshold = 16;

  explicit ChartView(QWidget* parent = nullptr);

  Chart& chart() { return m_chart; }
  const Chart& chart() const { return m_chart; }

  // The layout of the chart as this widget draws it now.
  ChartLayout currentLayout() const;

 signals:
  void pointPressed(ChartSeries* series, int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                    QPoint position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum class Drag { None, Zoom, Scroll };

  Chart m_chart;
  Drag m_drag = Drag::None;
  QPoint m_dragStart;
  QPoint m_dragNow;
  ChartLayout m_dragLayout;
  ChartRenderer m_renderer;  // keeps its buffers from one paint to the next
};
