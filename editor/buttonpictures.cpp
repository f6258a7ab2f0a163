/*
 * Draws small pictures with QPainter in fixed 16 x 16 coordinates and wraps them in icons that
 * draw on demand. buttonPicture binds a picture to a function, drawnIcon gives that function to a
 * DrawnIconEngine, and the engine's pixmap, scaledPixmap and paint all end in drawn(), which calls
 * the function and keeps the result by ratio and mode. The helpers leave their pen, brush and font
 * set on the shared painter, so each picture sets its own before drawing, and later shapes cover
 * earlier ones.
 */
#include "buttonpictures.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// The top right corner is cut off by 3 units. Callers pass edges at half units, so that at ratio 1
// the one-unit outline falls on whole pixels instead of straddling two.
void drawSheet(QPainter& p, QRectF r, QColor fill) {
  QPainterPath path;
  path.moveTo(r.topLeft());
  path.lineTo(r.right() - 3, r.top());
  path.lineTo(r.right(), r.top() + 3);
  path.lineTo(r.bottomRight());
  path.lineTo(r.bottomLeft());
  path.closeSubpath();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(fill);
  p.drawPath(path);
}

// Every second line is two thirds as long, which makes the alignment visible. From 1 to 14 the
// full width is 13 and the short one 13 * 2 / 3 = 8, so a short line starts at 1 when left
// aligned, at 1 + 5 / 2 = 3 when centred and at 14 - 8 = 6 when right aligned.
void drawLines(QPainter& p, int left, int right, int top, int count, int step, Qt::Alignment align) {
  p.setPen(QPen(QColor(0, 0, 128), 1));
  for (int i = 0; i < count; ++i) {
    const int width = (i % 2) ? (right - left) * 2 / 3 : right - left;
    int x = left;
    if (align & Qt::AlignHCenter)
      x = left + (right - left - width) / 2;
    else if (align & Qt::AlignRight)
      x = right - width;
    p.drawLine(x, top + i * step, x + width, top + i * step);
  }
}

void drawLetter(QPainter& p, const QString& letter, QColor color, bool bold, bool italic, bool underline) {
  QFont f(QStringLiteral("DejaVu Serif"));
  // A size in pixels is in the painter's 16 x 16 units, so the letter keeps its proportion to the
  // picture; a point size would also depend on the screen's DPI.
  f.setPixelSize(14);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  p.setFont(f);
  p.setPen(color);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
}

}  // namespace

QPixmap buttonPixmap(ButtonPicture picture, qreal ratio) {
  // Drawn in the 16 x 16 coordinates whatever the ratio: the painter scales
  // them to the pixmap's device pixels, so letters and curves are laid out
  // for the real size instead of being magnified afterwards.
  QPixmap pm(QSize(16, 16) * ratio);
  // Must come before the painter is opened, which takes its scale from the pixmap. At ratio 1.5
  // the pixmap is 24 x 24 device pixels and still 16 x 16 to the drawing code.
  pm.setDevicePixelRatio(ratio);
  // A new pixmap's contents are undefined until it is filled.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  switch (picture) {
    case ButtonPicture::NewPage:
    case ButtonPicture::DocumentIcon:
      drawSheet(p, QRectF(2.5, 0.5, 11, 15), Qt::white);
      drawLines(p, 4, 11, 4, 5, 2, Qt::AlignLeft);
      break;
    case ButtonPicture::OpenSheet:
      drawSheet(p, QRectF(2.5, 0.5, 11, 15), QColor(255, 230, 90));
      p.setPen(QPen(QColor(0, 0, 160), 1.5));
      p.drawLine(QPointF(4, 12), QPointF(11, 5));
      break;
    case ButtonPicture::Floppy:
      p.setPen(Qt::black);
      p.setBrush(QColor(40, 60, 140));
      p.drawRect(1, 1, 13, 13);
      p.setBrush(QColor(220, 220, 220));
      p.drawRect(4, 1, 7, 5);
      p.setBrush(Qt::white);
      p.drawRect(3, 9, 9, 5);
      break;
    case ButtonPicture::Windows:
      for (int i = 0; i < 3; ++i) {
        const QRect r(1 + i * 3, 1 + i * 3, 9, 8);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(r);
        // The title bar, kept inside the outline. For the first window r is (1, 1, 9, 8) and the
        // bottom moves by -8 + 3 = -5, which leaves (2, 2, 8, 2): two rows high, between the side
        // borders.
        p.fillRect(r.adjusted(1, 1, 0, -r.height() + 3), QColor(0, 0, 128));
      }
      break;
    case ButtonPicture::Scissors:
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(Qt::black, 1.2));
      p.drawLine(QPointF(4, 1), QPointF(10, 11));
      p.drawLine(QPointF(12, 1), QPointF(6, 11));
      p.setPen(QPen(QColor(160, 0, 0), 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(4.5, 12.5), 2.5, 2.5);
      p.drawEllipse(QPointF(11.5, 12.5), 2.5, 2.5);
      break;
    case ButtonPicture::Clipboard:
      p.setPen(Qt::black);
      p.setBrush(QColor(170, 110, 50));
      p.drawRect(1, 2, 11, 13);
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(4, 0, 5, 3);
      drawSheet(p, QRectF(6.5, 6.5, 8, 9), Qt::white);
      break;
    case ButtonPicture::TwoSheets:
      drawSheet(p, QRectF(1.5, 0.5, 8, 10), Qt::white);
      drawLines(p, 3, 7, 3, 3, 2, Qt::AlignLeft);
      drawSheet(p, QRectF(6.5, 5.5, 8, 10), Qt::white);
      drawLines(p, 8, 12, 8, 3, 2, Qt::AlignLeft);
      break;
    case ButtonPicture::Question:
      drawLetter(p, QStringLiteral("?"), QColor(0, 0, 160), true, false, false);
      break;
    case ButtonPicture::Magnifier:
      drawLetter(p, QStringLiteral("A"), Qt::black, false, false, false);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(QColor(90, 90, 90), 1.5));
      // The partly transparent fill lets the letter drawn before it show through the lens.
      p.setBrush(QColor(180, 220, 255, 120));
      p.drawEllipse(QPointF(7, 7), 4.5, 4.5);
      p.setPen(QPen(QColor(120, 60, 0), 2.5));
      p.drawLine(QPointF(10.5, 10.5), QPointF(15, 15));
      break;
    // The braces give the font its own scope; without them the later case labels would jump past
    // its initialisation, which does not compile.
    case ButtonPicture::ReplaceArrows: {
      QFont f(QStringLiteral("DejaVu Sans"));
      f.setPixelSize(8);
      f.setBold(true);
      p.setFont(f);
      p.setPen(Qt::black);
      p.drawText(QRect(0, 0, 8, 8), Qt::AlignCenter, QStringLiteral("a"));
      p.drawText(QRect(8, 8, 8, 8), Qt::AlignCenter, QStringLiteral("b"));
      p.setPen(QPen(QColor(0, 128, 0), 1));
      p.drawLine(9, 3, 14, 3);
      p.drawLine(14, 3, 12, 1);
      p.drawLine(14, 3, 12, 5);
      p.drawLine(7, 12, 2, 12);
      p.drawLine(2, 12, 4, 10);
      p.drawLine(2, 12, 4, 14);
      break;
    }
    case ButtonPicture::RedF:
      drawLetter(p, QStringLiteral("F"), QColor(220, 0, 0), true, false, false);
      break;
    case ButtonPicture::BoldZhe:
      drawLetter(p, QStringLiteral("Ж"), QColor(0, 0, 200), true, false, false);
      break;
    case ButtonPicture::ItalicKa:
      drawLetter(p, QStringLiteral("К"), QColor(0, 0, 200), false, true, false);
      break;
    case ButtonPicture::UnderlineChe:
      drawLetter(p, QStringLiteral("Ч"), QColor(0, 0, 200), false, false, true);
      break;
    case ButtonPicture::AlignLeft:
      drawLines(p, 1, 14, 2, 6, 2, Qt::AlignLeft);
      break;
    case ButtonPicture::AlignCenter:
      drawLines(p, 1, 14, 2, 6, 2, Qt::AlignHCenter);
      break;
    case ButtonPicture::AlignRight:
      drawLines(p, 1, 14, 2, 6, 2, Qt::AlignRight);
      break;
  }
  return pm;
}

namespace {

// Draws a picture when it is asked for, at the ratio asked: a screen at any
// ratio gets it drawn for its own pixels, and nothing is drawn at start-up
// for ratios no screen has. Each ratio is drawn once.
class DrawnIconEngine : public QIconEngine {
 public:
  explicit DrawnIconEngine(std::function<QPixmap(qreal)> draw) : m_draw(std::move(draw)) {}

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    // Never more than 16 x 16, but less where the space is smaller: 32 x 32 gives 16 x 16, and 12
    // x 20 gives 12 x 16.
    return QSize(16, 16).boundedTo(size);
  }

  // Asked for without a ratio (a screen at ratio 1): the 16 x 16 picture,
  // however large the space offered, as a plain pixmap icon would give.
  QPixmap pixmap(const QSize&, QIcon::Mode mode, QIcon::State) override { return drawn(1.0, mode); }

  // `size` is in device pixels, `scale` the screen's ratio.
  QPixmap scaledPixmap(const QSize&, QIcon::Mode mode, QIcon::State, qreal scale) override {
    // Ratios below 1 are raised to 1, so the picture is never drawn with fewer than 16 x 16
    // pixels.
    return drawn(std::max(1.0, scale), mode);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture = drawn(std::max(1.0, ratio), mode);
    // This changes only the local copy; the pixmap kept in m_drawn is unaffected. drawPixmap then
    // fits the picture to the whole rect, so a 16 x 16 rect at ratio 2 takes its 32 x 32 pixels
    // one to one.
    picture.setDevicePixelRatio(std::max(1.0, ratio));
    painter->drawPixmap(rect, picture);
  }

  // The copy takes the drawing function and the pictures drawn so far, then keeps its own from
  // there on.
  QIconEngine* clone() const override { return new DrawnIconEngine(*this); }

 private:
  QPixmap drawn(qreal ratio, QIcon::Mode mode) {
    // The icon's on or off state is not part of the key because both look the same here.
    const auto key = std::make_pair(ratio, int(mode));
    auto found = m_drawn.constFind(key);
    if (found != m_drawn.cend())
      return *found;
    QPixmap picture = m_draw(ratio);
    if (mode != QIcon::Normal) {
      // Greyed (or highlighted) the way the style does it for any icon.
      QStyleOption option;
      // A fresh style option does not carry the application's palette, which the style may need
      // for its colours.
      option.palette = QGuiApplication::palette();
      picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }
    m_drawn.insert(key, picture);
    return picture;
  }

  std::function<QPixmap(qreal)> m_draw;
  // Grows by one entry for each pair of ratio and mode asked for, and nothing is removed while the
  // engine lives.
  QHash<std::pair<qreal, int>, QPixmap> m_drawn;
};

}  // namespace

// The QIcon takes ownership of the engine and deletes it.
QIcon drawnIcon(std::function<QPixmap(qreal ratio)> draw) { return QIcon(new DrawnIconEngine(std::move(draw))); }

QIcon buttonPicture(ButtonPicture picture) {
  // The picture is captured by value because the function runs long after this call has returned.
  return drawnIcon([picture](qreal ratio) { return buttonPixmap(picture, ratio); });
}
