#include "aboutCalculator.h"

#include "application.h"
#include "calculatoricon.h"
#include "errors.h"
#include "widgets.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <qdrawutil.h>

TAboutBox* AboutBox = nullptr;

TAboutBox* makeAboutBox(QWidget* owner) {
  if (!AboutBox) {
    AboutBox = new TAboutBox(owner);
    AboutBox->setAttribute(Qt::WA_QuitOnClose, false);
  }
  return AboutBox;
}

namespace {

// A panel with a lowered outer and a raised inner bevel.
class BevelPanel : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    qDrawShadePanel(&p, rect(), palette(), true, 1);
    qDrawShadePanel(&p, rect().adjusted(1, 1, -1, -1), palette(), false, 1);
  }
};

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->move(left, top);
  label->adjustSize();
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("О программе"));
  setFont(designFont(11));
  setModal(false);
  setFixedSize(298, 213);

  auto* panel = new BevelPanel(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setGeometry(8, 8, 281, 161);

  ProgramIcon = new QLabel(panel);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setGeometry(8, 8, 65, 65);
  ProgramIcon->setAlignment(Qt::AlignCenter);
  updateProgramIcon();

  ProductName = makeLabel(panel, QStringLiteral("Product Name: Калькулятор"), 88, 16);
  Version = makeLabel(panel, QStringLiteral("Version: 1.1"), 88, 40);
  Copyright = makeLabel(panel, QStringLiteral("Автор: разработчики программы «Калькулятор»"), 8, 80);
  Comments = new QLabel(
      QStringLiteral("Comments: программа \"Калькулятор\" с возможностью округления значений и сохранения в "
                     "файл. Пользуйтесь на здоровье!!!"),
      panel);
  Comments->setGeometry(8, 104, 262, 39);
  Comments->setWordWrap(true);
  Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ProductName->setObjectName(QStringLiteral("ProductName"));
  Version->setObjectName(QStringLiteral("Version"));
  Copyright->setObjectName(QStringLiteral("Copyright"));
  Comments->setObjectName(QStringLiteral("Comments"));

  OKButton = new PushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  place(OKButton, 111, 180, 75, 25);
  OKButton->setDefault(true);
  connectHandler(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(OKButton); });
}

QPixmap aboutCalculatorPicture(qreal ratio) {
  // Drawn for the square's device pixels rather than reduced from (or, on a
  // scaled screen, magnified from) the 97 x 102 icon.
  QImage image = calculatorIcon(qRound(65 * ratio));
  image.setDevicePixelRatio(ratio);
  return QPixmap::fromImage(image);
}

void TAboutBox::updateProgramIcon() {
  const qreal ratio = devicePixelRatioF();
  if (ProgramIcon->pixmap().isNull() || ProgramIcon->pixmap().devicePixelRatio() != ratio)
    ProgramIcon->setPixmap(aboutCalculatorPicture(ratio));
}

void TAboutBox::OKButtonClick(QObject*) { hide(); }

void TAboutBox::setVisible(bool visible) {
  // A dialog is placed over its parent by default; this one belongs in the
  // middle of the screen, wherever the calculator stands.
  if (visible && !isVisible()) {
    centreOnScreen(this);
    // It may be shown on a screen with another pixel ratio than the one it
    // was created on.
    updateProgramIcon();
  }
  QDialog::setVisible(visible);
}
