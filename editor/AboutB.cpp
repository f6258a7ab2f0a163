#include "AboutB.h"

#include "application.h"
#include "buttonpictures.h"
#include "copyanimation.h"
#include "errors.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

TAbout* About = nullptr;

namespace {

QIcon checkGlyph() {
  return drawnIcon([](qreal ratio) {
    QPixmap pm(QSize(16, 16) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 150, 0), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)});
    return pm;
  });
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->move(left, top);
  label->adjustSize();
  return label;
}

}  // namespace

QPixmap quillmarkLogo(qreal ratio) {
  // Drawn in its 26 x 25 coordinates at any ratio: the painter takes them to
  // device pixels, so a larger screen gets a finer drawing, not a magnified
  // one.
  QImage image(QSize(26, 25) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(2.5, 4.5, 15, 19));
  p.setPen(QPen(QColor(0, 0, 140), 1));
  for (int i = 0; i < 4; ++i)
    p.drawLine(QPointF(5, 9 + i * 3.5), QPointF(14, 9 + i * 3.5));
  QPainterPath quill;
  quill.moveTo(24, 1);
  quill.cubicTo(16, 3, 12, 10, 10, 19);
  quill.cubicTo(15, 13, 21, 9, 24, 1);
  p.setPen(QPen(QColor(90, 40, 0), 1));
  p.setBrush(QColor(200, 40, 40));
  p.drawPath(quill);
  p.end();
  // 256 colours, as the logo was drawn for.
  QImage shown = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)
                     .convertToFormat(QImage::Format_ARGB32);
  shown.setDevicePixelRatio(ratio);
  return QPixmap::fromImage(shown);
}

TAbout::TAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("About"));
  setWindowTitle(QStringLiteral("About"));
  setFont(designFont(11));
  setGeometry(212, 170, 310, 243);  // an outer size of 318 x 270 with a usual frame

  auto* bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("Bevel5"));
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  bevel->setGeometry(8, 8, 297, 225);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(16, 24, 25, 25);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  updateLogo();

  Label1 = makeLabel(this, "Label1", QStringLiteral("Product Name: Quillmarkor"), 64, 24);
  Label2 = makeLabel(this, "Label2", QStringLiteral("Version: 2.0.0.0"), 72, 48);
  Label3 = makeLabel(this, "Label3", QStringLiteral("Права на копирование и распространение"), 16, 96);
  Label4 = makeLabel(this, "Label4", QStringLiteral("принадлежат автору: команде Quillmark"), 16,
                     112);

  Animate1 = new CopyAnimation(this);
  Animate1->setObjectName(QStringLiteral("Animate1"));
  Animate1->setGeometry(QRect(QPoint(16, 136), CopyAnimation::kFrameSize));

  BitBtn1 = new QPushButton(checkGlyph(), QStringLiteral("OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(96, 208, 75, 25);
  BitBtn1->setDefault(true);
  BitBtn1->setFocus();
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  runHandler([this] { FormCreate(this); });
}

void TAbout::updateLogo() {
  const qreal ratio = devicePixelRatioF();
  if (Image1->pixmap().isNull() || Image1->pixmap().devicePixelRatio() != ratio)
    Image1->setPixmap(quillmarkLogo(ratio));
}

void TAbout::showEvent(QShowEvent* event) {
  // Created before the window had a screen of its own; shown, it may stand on
  // one with another pixel ratio.
  updateLogo();
  QDialog::showEvent(event);
}

void TAbout::FormCreate(QObject*) {
  // Started once, while the window is still hidden; showing the window later
  // neither starts nor restarts it.
  if (!Animate1->open(CopyAnimation::copyFilesClip()))
    throw AppError(QStringLiteral("Cannot open AVI"));
  Animate1->play(1, 31, 0);
}
