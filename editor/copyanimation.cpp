/*
 * Draws a clip's frames into images ahead of time and shows them one after another from a timer.
 * open must succeed before play has any effect; play sets the range and starts the timer, whose
 * ticks run advance to move m_current, and paintEvent shows that frame. Frame numbers are 1-based
 * for callers and 0-based in the fields.
 */
#include "copyanimation.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// When open, the front's upper edge shifts 8 units to the right while its lower corners stay, so
// the flap appears to lean.
void drawFolder(QPainter& p, QRectF r, bool open) {
  QPainterPath back;
  back.moveTo(r.left(), r.top() + 4);
  back.lineTo(r.left() + 10, r.top() + 4);
  back.lineTo(r.left() + 13, r.top());
  back.lineTo(r.left() + 24, r.top());
  back.lineTo(r.left() + 27, r.top() + 4);
  back.lineTo(r.right(), r.top() + 4);
  back.lineTo(r.bottomRight());
  back.lineTo(r.bottomLeft());
  back.closeSubpath();
  p.setPen(QPen(QColor(120, 90, 0), 1));
  p.setBrush(QColor(240, 200, 60));
  p.drawPath(back);
  QPolygonF front;
  const qreal lift = open ? 8 : 0;
  front << QPointF(r.left() + lift, r.top() + 12) << QPointF(r.right() + lift, r.top() + 12)
        << r.bottomRight() << r.bottomLeft();
  p.setBrush(QColor(252, 220, 100));
  p.drawPolygon(front);
}

void drawSheet(QPainter& p, QPointF centre, qreal angle) {
  p.save();
  p.translate(centre);
  p.rotate(angle);
  // Centred on the origin, so the rotation turns the sheet about its own middle.
  const QRectF sheet(-8, -10, 16, 20);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawRect(sheet);
  p.setPen(QPen(QColor(0, 0, 140), 1));
  for (int i = 0; i < 4; ++i)
    p.drawLine(QPointF(-5, -6 + i * 4), QPointF(5, -6 + i * 4));
  p.restore();
}

QImage drawFrame(int index, int count) {
  QImage image(CopyAnimation::kFrameSize, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull())
    return image;
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF from(14, 18, 52, 36);
  const QRectF to(206, 18, 52, 36);
  drawFolder(p, from, true);
  drawFolder(p, to, true);
  // The sheet rises out of the left folder, flies in an arc and drops into
  // the right one.
  const qreal t = qreal(index) / (count - 1);
  const qreal x = from.center().x() + (to.center().x() - from.center().x()) * t;
  const qreal y = 26 - 22 * std::sin(t * M_PI);
  drawSheet(p, QPointF(x, y), -25 + 50 * t);
  return image;
}

}  // namespace

CopyAnimation::CopyAnimation(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  m_timer.setInterval(kFrameInterval);
  connect(&m_timer, &QTimer::timeout, this, &CopyAnimation::advance);
}

// The old clip is dropped first, so after a failure isOpen is false and nothing is painted.
bool CopyAnimation::open(const QString& clip) {
  stop();
  m_frames.clear();
  if (clip != copyFilesClip())
    return false;
  for (int i = 0; i < kFrameCount; ++i) {
    QImage frame = drawFrame(i, kFrameCount);
    if (frame.isNull()) {
      m_frames.clear();
      return false;
    }
    m_frames.append(frame);
  }
  m_current = 0;
  update();
  return true;
}

void CopyAnimation::play(int from, int to, int repeat) {
  if (!isOpen())
    return;
  m_from = std::clamp(from, 1, int(m_frames.size())) - 1;
  m_to = std::clamp(to, from, int(m_frames.size())) - 1;
  m_repeatsLeft = repeat;
  m_current = m_from;
  update();
  m_timer.start();
}

void CopyAnimation::stop() { m_timer.stop(); }

void CopyAnimation::advance() {
  if (m_current < m_to) {
    ++m_current;
  } else if (m_repeatsLeft == 0 || --m_repeatsLeft > 0) {
    m_current = m_from;
  } else {
    m_timer.stop();
  }
  // A hidden widget keeps advancing but asks for no repaint.
  if (isVisible())
    update();
}

void CopyAnimation::paintEvent(QPaintEvent*) {
  if (!isOpen())
    return;
  QPainter p(this);
  const QImage& image = m_frames.at(m_current);
  // Frames are centred in the control.
  p.drawImage(QPoint((width() - image.width()) / 2, (height() - image.height()) / 2), image);
}
