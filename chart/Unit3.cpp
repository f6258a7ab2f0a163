#include "Unit3.h"

#include "application.h"
#include "bmpfile.h"
#include "errors.h"
#include "safefile.h"
#include "taborder.h"
#include "widgets.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

TForm3* Form3 = nullptr;

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setPicture(const QImage& picture) {
  m_picture = picture;
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (m_picture.isNull())
    return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), m_picture);
}

TForm3::TForm3(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Form3"));
  useDesignLook(this);
  // An outer size of 616 x 480 with a usual frame leaves this client area.
  resize(608, 446);
  move(192, 107);

  createControls();
  setTabOrder();
  bindEvents();
}

void TForm3::createControls() {
  // Made first, so the buttons stand above the picture.
  Image1 = new PictureBox(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(rect());

  // Placed from the top left and never moved: a narrow window cuts them off
  // rather than pushing them over the picture's left part.
  Button1 = new PushButton(QStringLiteral("Сохранить"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  place(Button1, 528, 8, 75, 25);
  Button2 = new PushButton(QStringLiteral("Печать"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  place(Button2, 528, 40, 75, 25);

  // No default extension (the name is written exactly as chosen) and no
  // question before an existing file is replaced.
  SaveDialog1.filter = QStringLiteral("Изображение|*.bmp");
  SaveDialog1.confirmOverwrite = false;
}

void TForm3::setTabOrder() {
  setTabIndex(Button1, 0);
  setTabIndex(Button2, 1);
  applyTabOrder(this);
  Button1->setFocus();
}

void TForm3::bindEvents() {
  connectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
  connectHandler(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
}

void TForm3::setPicture(const QImage& picture) { Image1->setPicture(picture); }

void TForm3::resizeEvent(QResizeEvent* event) {
  Image1->setGeometry(rect());
  QWidget::resizeEvent(event);
}

void TForm3::Button1Click(QObject*) {
  if (!dialogs::seam().saveFile(this, SaveDialog1))
    return;
  const QString path = SaveDialog1.fileName;

  // Always BMP, whatever the name's extension says.
  const QByteArray bytes = bmpBytes(Image1->picture());
  if (bytes.isEmpty())
    throw AppError(QStringLiteral("Stream write error"));

  // Written beside the old file and renamed over it at the end, so a write
  // that falls short leaves an existing file whole.
  const SaveResult saved = saveFileSafely(path, bytes);
  if (saved.status == SaveResult::CannotCreate)
    throw AppError(QStringLiteral("Cannot create file %1").arg(path));
  if (saved.status == SaveResult::WriteFailed)
    throw AppError(QStringLiteral("Stream write error"));
}

void TForm3::Button2Click(QObject*) {
  const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
  if (defaultPrinter.isNull())
    throw AppError(QStringLiteral("There is no default printer currently selected"));

  // Landscape is set for every job: the printer's own default may be portrait.
  QPrinter printer(defaultPrinter, QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  // The job's name is what the print queue and lpstat show for it.
  printer.setDocName(QStringLiteral("Plotvane"));
  if (!printer.isValid())
    throw AppError(QStringLiteral("Printer selected is not valid"));

  // The painter's origin is the top left corner of the printable area and
  // the device's size is that area in printer dots.
  const QRect printable(0, 0, printer.width(), printer.height());
  QPainter painter;
  if (!painter.begin(&printer))
    throw AppError(QStringLiteral("Printer selected is not valid"));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Both directions scale on their own: the picture fills the area and
  // gives up its proportions.
  painter.drawImage(printable, Image1->picture());
  if (!painter.end())
    throw AppError(QStringLiteral("Printing failed"));
}
