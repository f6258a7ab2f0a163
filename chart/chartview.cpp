#include "chartview.h"

#include "charthittest.h"
#include "chartpainter.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstdlib>

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&m_chart, &Chart::changed, this, qOverload<>(&QWidget::update));
}

ChartLayout ChartView::currentLayout() const {
  return layoutChart(m_chart, rect(), QFontMetrics(font(), const_cast<ChartView*>(this)));
}

void ChartView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  m_renderer.paint(p, m_chart, currentLayout());
  if (m_drag == Drag::Zoom) {
    p.setPen(QPen(Qt::black, 0, Qt::DashLine));
    p.drawRect(spanning(m_dragStart, m_dragNow));  // the corners as pressed, whichever way the drag goes
  }
}

void ChartView::mousePressEvent(QMouseEvent* event) {
  // On a scaled screen the position is a device pixel's divided by the
  // ratio; that device pixel is painted as belonging to the logical pixel the
  // position lies in, not of the nearest one.
  const QPoint pos(static_cast<int>(std::floor(event->position().x())),
                   static_cast<int>(std::floor(event->position().y())));
  const ChartLayout layout = currentLayout();
  if (const ChartHit hit = hitTest(m_chart, layout, pos)) {
    m_drag = Drag::None;
    emit pointPressed(&m_chart.series(hit.series), hit.index, event->button(), event->modifiers(), pos);
    return;
  }
  if (m_drag != Drag::None || !layout.hasPlot()) return;
  if (event->button() == Qt::LeftButton && m_chart.allowZoom()) m_drag = Drag::Zoom;
  else if (event->button() == Qt::RightButton && m_chart.allowPanning()) m_drag = Drag::Scroll;
  else return;
  m_dragStart = m_dragNow = pos;
  m_dragLayout = layout;
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
  if (m_drag == Drag::None) return;
  m_dragNow = event->position().toPoint();
  if (m_drag == Drag::Zoom) {
    update();
    return;
  }
  // Scrolling moves the axes under the mouse by the dragged distance.
  const ChartLayout& L = m_dragLayout;
  const double dx = (m_dragNow.x() - m_dragStart.x()) / L.xScale();
  const double dy = (m_dragNow.y() - m_dragStart.y()) / L.yScale();
  m_chart.setAxisRanges({L.axes.xMin - dx, L.axes.xMax - dx, L.axes.yMin + dy, L.axes.yMax + dy});
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (m_drag == Drag::None) return;
  const Drag drag = m_drag;
  m_drag = Drag::None;
  m_dragNow = event->position().toPoint();
  if (drag != Drag::Zoom) return;
  update();
  const int dx = m_dragNow.x() - m_dragStart.x();
  const int dy = m_dragNow.y() - m_dragStart.y();
  if (std::abs(dx) <= kZoomThreshold || std::abs(dy) <= kZoomThreshold) return;
  if (dx < 0 || dy < 0) {
    m_chart.restoreAutomaticAxes();
    return;
  }
  const ChartLayout& L = m_dragLayout;
  m_chart.setAxisRanges({L.unmapX(m_dragStart.x()), L.unmapX(m_dragNow.x()), L.unmapY(m_dragNow.y()),
                         L.unmapY(m_dragStart.y())});
}
