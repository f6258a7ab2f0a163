#include "Zast1.h"

#include "application.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>

TZastForm* ZastForm = nullptr;

void paintSplashPicture(QPainter& p, QRect area) {
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 600);
  sky.setColorAt(0, QColor(18, 32, 74));
  sky.setColorAt(1, QColor(70, 30, 90));
  p.fillRect(area, sky);

  // A sheet of writing paper, slightly turned.
  p.save();
  p.translate(292, 320);
  p.rotate(-8);
  p.setPen(QPen(QColor(120, 100, 70), 3));
  p.setBrush(QColor(250, 244, 226));
  p.drawRect(QRectF(-170, -220, 340, 440));
  p.setPen(QPen(QColor(150, 170, 220), 2));
  for (int y = -160; y <= 190; y += 30)
    p.drawLine(QPointF(-140, y), QPointF(140, y));
  p.setPen(QPen(QColor(220, 120, 120), 2));
  p.drawLine(QPointF(-110, -220), QPointF(-110, 220));
  // Handwriting.
  p.setPen(QPen(QColor(20, 30, 110), 4, Qt::SolidLine, Qt::RoundCap));
  for (int line = 0; line < 6; ++line) {
    QPainterPath ink;
    const qreal y = -168 + line * 30;
    ink.moveTo(-95, y);
    for (int k = 0; k < 12; ++k)
      ink.quadTo(-90 + k * 20, y - 14 + (k % 3) * 5, -80 + k * 20, y);
    p.drawPath(ink);
  }
  p.restore();

  // The quill.
  QPainterPath feather;
  feather.moveTo(520, 40);
  feather.cubicTo(420, 80, 340, 220, 300, 420);
  feather.cubicTo(380, 280, 470, 180, 520, 40);
  QLinearGradient vane(300, 420, 520, 40);
  vane.setColorAt(0, QColor(255, 255, 255));
  vane.setColorAt(1, QColor(200, 210, 240));
  p.setPen(QPen(QColor(90, 90, 110), 2));
  p.setBrush(vane);
  p.drawPath(feather);
  p.setPen(QPen(QColor(60, 40, 20), 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(300, 420), QPointF(280, 470));

  QRadialGradient glow(280, 470, 40);
  glow.setColorAt(0, QColor(255, 230, 120, 200));
  glow.setColorAt(1, QColor(255, 230, 120, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QPointF(280, 470), 40, 40);
}

namespace {

// The picture is drawn scale times as large into a 32-bit image: the raster
// engine paints that format natively, about three times as fast as the
// 24-bit one the picture is kept in, and with the same pixels (8 bits a
// channel either way, nothing translucent).
QImage newDrawing(int scale) { return QImage(584 * scale, 600 * scale, QImage::Format_RGB32); }

void paintDrawing(QPainter& p, const QImage& image, int scale) {
  p.scale(scale, scale);
  paintSplashPicture(p, image.rect());
  p.end();
}

QImage drawSplashPicture(int scale) {
  QImage image = newDrawing(scale);
  QPainter p(&image);
  paintDrawing(p, image, scale);
  return image;
}

// The picture reduced from the 24-bit drawing to size pixels. Reduced from
// that format: the toolkit reduces some formats by other means than others
// at some ratios.
QImage reducedPicture(const QImage& drawing, QSize pixels) {
  return drawing.convertToFormat(QImage::Format_RGB888)
      .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The drawing at scale 1 (what every pixel ratio up to 1.7 takes) and, from
// it, the picture for the splash's frame at the usual ratio of 1, in the
// 32-bit format a pixmap keeps (the same pixels as the 24-bit one).
struct DrawnAhead {
  QImage drawing;
  QImage frameAtOne;
};

// The drawing, when started ahead and not taken yet.
std::future<DrawnAhead>& drawingAhead() {
  static std::future<DrawnAhead> drawing;
  return drawing;
}

}  // namespace

void drawSplashPictureAhead() {
  struct Drawing {
    QImage image = newDrawing(1);
    QPainter painter;
  };
  auto drawing = std::make_shared<Drawing>();
  // Begun on this thread, before the application object exists: a painter
  // takes the application's font as it begins, which must not be asked for
  // while the application is being made. Painting the picture asks for no
  // font.
  drawing->painter.begin(&drawing->image);
  drawingAhead() = std::async(std::launch::async, [drawing] {
    paintDrawing(drawing->painter, drawing->image, 1);
    return DrawnAhead{drawing->image,
                      reducedPicture(drawing->image, kSplashPictureFrame).convertToFormat(QImage::Format_RGB32)};
  });
}

QImage splashPicture(int scale) { return drawSplashPicture(scale).convertToFormat(QImage::Format_RGB888); }

QPixmap stretchedSplashPicture(QSize size, qreal ratio) {
  const QSize pixels = size * ratio;
  // The whole number of times the picture is drawn larger so that it only
  // ever shrinks into the frame: once at the usual ratio, twice at 2.
  const int scale =
      std::max({1, int(std::ceil(pixels.width() / 584.0)), int(std::ceil(pixels.height() / 600.0))});
  std::future<DrawnAhead>& ahead = drawingAhead();
  QImage picture;
  if (scale == 1 && ahead.valid()) {
    DrawnAhead drawn = ahead.get();
    picture = pixels == kSplashPictureFrame ? std::move(drawn.frameAtOne) : reducedPicture(drawn.drawing, pixels);
  } else {
    picture = reducedPicture(drawSplashPicture(scale), pixels);
  }
  QPixmap stretched = QPixmap::fromImage(std::move(picture));
  stretched.setDevicePixelRatio(ratio);
  return stretched;
}

TZastForm::TZastForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("ZastForm"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setGeometry(215, 120, 426, 416);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::WindowText));
  setPalette(pal);
  // The content pixmap covers the whole window, background included: no
  // fill before each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);

  // "ScriptC" is seldom installed; a serif face stands in for it.
  QFont::insertSubstitutions(QStringLiteral("ScriptC"), {QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif")});
  QFont nameFont(QStringLiteral("ScriptC"));
  nameFont.setPixelSize(16);
  nameFont.setBold(true);
  nameFont.setItalic(true);

  // Both labels are wider than the window and centre their text within
  // themselves, so the window clips them.
  Label2 = new QLabel(QStringLiteral("Команда разработчиков Quillmark"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(-8, 16, 439, 33);
  Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label2->setFont(nameFont);
  QPalette namePalette = Label2->palette();
  namePalette.setColor(QPalette::WindowText, palette().color(QPalette::Base));
  Label2->setPalette(namePalette);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(QRect(QPoint(40, 64), kSplashPictureFrame));
  // Stretched to the frame once, at the pixel ratio the window will most
  // likely be shown at; each pass only copies it.
  preparePicture(devicePixelRatioF());

  Label1 = new QLabel(QStringLiteral("ТЕКСТОВОЙ РЕДАКТОР"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(0, 367, 439, 25);
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label1->setFont(designFont(13));
  QPalette titlePalette = Label1->palette();
  titlePalette.setColor(QPalette::WindowText, Qt::red);
  Label1->setPalette(titlePalette);

  // The window paints the labels from its content pixmap; their own paint
  // events (one per label and pass, with a text layout each) are dropped.
  for (QLabel* label : {Label2, Image1, Label1})
    label->installEventFilter(this);
}

void TZastForm::preparePicture(qreal ratio) {
  const QPixmap current = Image1->pixmap();
  if (!current.isNull() && current.devicePixelRatio() == ratio && current.size() == Image1->size() * ratio)
    return;
  // Set while its paint events are dropped: the window paints it from the
  // content pixmap, which is rendered again whenever this changes.
  Image1->setPixmap(stretchedSplashPicture(Image1->size(), ratio));
}

void TZastForm::renderContent(qreal ratio) {
  // The picture magnified from fewer pixels would look blocky on a scaled
  // screen: it is stretched again for this ratio (once; passes never get
  // here while the ratio stays).
  preparePicture(ratio);
  QPixmap content(size() * ratio);
  content.setDevicePixelRatio(ratio);
  QPainter p(&content);
  p.fillRect(rect(), palette().brush(backgroundRole()));
  // Children in stacking order, each at its place; the pixmap's edges clip
  // them as the window's do.
  m_renderingContent = true;
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && !widget->isWindow() && !widget->isHidden())
      widget->render(&p, widget->pos(), QRegion(), QWidget::DrawChildren);
  }
  m_renderingContent = false;
  p.end();
  m_content = content;
}

void TZastForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!p.isActive())
    return;
  // Rendered at the first paint and again only if the window's size or the
  // pixel ratio of what it is painted on (the backing store) changes: a pass
  // is one copy of ready pixels.
  const qreal ratio = p.paintEngine()->paintDevice()->devicePixelRatio();
  if (m_content.deviceIndependentSize() != QSizeF(size()) || m_content.devicePixelRatio() != ratio)
    renderContent(ratio);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawPixmap(0, 0, m_content);
}

bool TZastForm::eventFilter(QObject* watched, QEvent* event) {
  // Installed on the labels only.
  if (event->type() == QEvent::Paint && !m_renderingContent)
    return true;
  return QWidget::eventFilter(watched, event);
}

void TZastForm::showPasses(int passes) {
  for (int i = 0; i < passes; ++i) {
    // show() on the visible window costs next to nothing; it is kept so that
    // each pass shows the window whatever happened to it before.
    show();
    // Brought to the front by the first pass and kept there by
    // Qt::WindowStaysOnTopHint, so it is at the front in every pass; raising
    // it again each pass would only send the window system a restacking
    // request per pass.
    if (i == 0)
      raise();
    // Painted and flushed to the window system before repaint() returns:
    // the content pixmap copied into the backing store, then the window's
    // rectangle (and nothing else) sent to the server.
    repaint();
    // Until the window system has mapped and exposed the window nothing of
    // it reaches the screen: let only the window system's own events run
    // (keys and clicks wait) until it has.
    if (!windowHandle() || !windowHandle()->isExposed())
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ++m_passes;
  }
}
