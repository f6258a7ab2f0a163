/*
 * Turns the bar editor into a line chart editor. The TForm1 constructor has already built the
 * window and connected the controls, so this class only adds a line series, registers its clicks
 * and overrides handlers. Points are added to and deleted from Series1, while preview and closing
 * stay with the base.
 */
#include "Unit4.h"

#include "chartmodel.h"
#include "chartview.h"
#include "spinedit.h"

#include <QCheckBox>
#include <QLabel>

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* parent) : TForm1(parent) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("Мастер создания линейной диаграммы"));

  // The bar series is switched off rather than removed, because the base class still holds its
  // pointer and click entry.
  Series6->setActive(false);
  Series6->setTitle(QStringLiteral("3D"));

  Series1 = &Chart1->chart().addSeries(SeriesKind::Line);
  Series1->setSeriesColor(Qt::red);
  Series1->setColorEachPoint(false);
  Series1->setMarksVisible(false);
  Series1->setMarksArrowLength(8);
  Series1->setPointerVisible(false);
  // The call is virtual, so a class derived from this one can redirect the line's clicks by
  // overriding Series1Click.
  bindSeriesClick(Series1, [this](int index, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos) {
    Series1Click(nullptr, index, button, mods, pos.x(), pos.y());
  });

  Label1->setText(QStringLiteral("(в таком режиме при щелчке на отрезке он исчезает)"));
  // Must be set before the window is first shown, as showEvent applies the scroll once.
  firstScroll = FirstScroll::Top;
}

void TForm4::Button2Click(QObject*) {
  const double x = charteditor::readCoordinate(Edit1);
  const double y = charteditor::readCoordinate(Edit2);
  Series1->addPoint(x, y);
}

void TForm4::Button1Click(QObject*) { charteditor::backToChooser(this); }
void TForm4::Memo1Change(QObject*) { charteditor::setTitleFromMemo(*this); }
// The base binds both Edit1 and Edit2 to this handler, so the line filter covers X and Y alike.
void TForm4::Edit1KeyPress(QObject*, QChar& key) { charteditor::lineKeyFilter(key); }

void TForm4::Series1Click(QObject*, int valueIndex, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  if (CheckBox2->isChecked())
    Series1->deletePoint(valueIndex);
}

void TForm4::CheckBox1Click(QObject*) { charteditor::setLegendFromCheckBox(*this); }
void TForm4::SpinEdit4Change(QObject*) { Chart1->chart().setMargin(MarginSide::Top, SpinEdit4->value()); }
void TForm4::SpinEdit3Change(QObject*) { Chart1->chart().setMargin(MarginSide::Bottom, SpinEdit3->value()); }
void TForm4::SpinEdit1Change(QObject*) { Chart1->chart().setMargin(MarginSide::Left, SpinEdit1->value()); }
void TForm4::SpinEdit2Change(QObject*) { Chart1->chart().setMargin(MarginSide::Right, SpinEdit2->value()); }
