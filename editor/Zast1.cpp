#include "Zast1.h"

#include "application.h"
#include "builtsplashpicture.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QWindow>

#include <utility>

TZastForm* ZastForm = nullptr;

QPixmap stretchedSplashPicture(QSize size, qreal ratio) {
  const QSize pixels = size * ratio;
  // The frame as the build drew it, at the usual ratios; drawn now at any
  // other.
  QImage picture = builtFramePicture(pixels);
  if (picture.isNull())
    picture = drawnFramePicture(pixels);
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
    if (m_passes == 0)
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
