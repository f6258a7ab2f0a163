/*
 * Runs the area chart editor as a separate window that shares the control-building code and the
 * charteditor helpers with the bar editor but does not derive from it. The constructor builds the
 * controls, adds one area series and connects the signals directly to this class's own non-virtual
 * handlers. New points go from the two fields into Series6, and a press on a point can remove it
 * again. Closing this window runs no quit handler, unlike the bar editor.
 */
#include "Unit5.h"

#include "chartmodel.h"
#include "chartview.h"
#include "errors.h"
#include "spinedit.h"
#include "widgets.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form5"));
  // Comes first because everything below uses the controls it makes, Chart1 among them.
  buildEditorWindow(this, QStringLiteral("Мастер создания диаграмм AREA"), 452);
  Label1->setText(QStringLiteral("(в таком режиме при щелчке на отрезке он исчезает)"));

  Series6 = &Chart1->chart().addSeries(SeriesKind::Area);
  Series6->setColorEachPoint(true);
  Series6->setSeriesColor(QColor(255, 0, 255));
  Series6->setMarksVisible(true);
  Series6->setMarksArrowLength(8);
  Series6->setPointerVisible(false);
  Series6->setTitle(QStringLiteral("3D"));

  connectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
  connectHandler(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
  // With a single series to serve, a pointer comparison takes the place of the bar editor's
  // handler table; presses reported for any other series are dropped.
  connectHandler(Chart1, &ChartView::pointPressed, this,
                 [this](ChartSeries* series, int index, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                        QPoint pos) {
                   if (series == Series6)
                     Series6Click(nullptr, index, button, mods, pos.x(), pos.y());
                 });
  connectHandler(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(CheckBox1); });
  connectHandler(Memo1, &QPlainTextEdit::textChanged, this, [this] { Memo1Change(Memo1); });
  connectHandler(SpinEdit1, &SpinEdit::changed, this, [this] { SpinEdit1Change(SpinEdit1); });
  connectHandler(SpinEdit2, &SpinEdit::changed, this, [this] { SpinEdit2Change(SpinEdit2); });
  connectHandler(SpinEdit3, &SpinEdit::changed, this, [this] { SpinEdit3Change(SpinEdit3); });
  connectHandler(SpinEdit4, &SpinEdit::changed, this, [this] { SpinEdit4Change(SpinEdit4); });
  connectHandler(Button3, &QPushButton::clicked, this, [this] { Button3Click(Button3); });
  // Only the X field is filtered: the Y field takes any character.
  bindKeyPress(Edit1, [this](QObject* sender, QChar& key) { Edit1KeyPress(sender, key); });
}

void TForm5::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Reopening the window from the chooser sends another show event, and the flag keeps the initial
  // scroll from being applied again.
  if (!m_shown) {
    m_shown = true;
    applyFirstScroll();
  }
}

void TForm5::Button1Click(QObject*) { charteditor::backToChooser(this); }

void TForm5::Button2Click(QObject*) {
  // The coordinates are read first and added together, so the series never receives half a point
  // if a read throws.
  const double x = charteditor::readCoordinate(Edit1);
  const double y = charteditor::readCoordinate(Edit2);
  Series6->addPoint(x, y);
}

void TForm5::Series6Click(QObject*, int valueIndex, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  // The check box is consulted at the moment of the press: unticked, a press on a point changes
  // nothing.
  if (CheckBox2->isChecked())
    Series6->deletePoint(valueIndex);
}

void TForm5::Edit1KeyPress(QObject*, QChar& key) { charteditor::lineKeyFilter(key); }
void TForm5::CheckBox1Click(QObject*) { charteditor::setLegendFromCheckBox(*this); }
void TForm5::Memo1Change(QObject*) { charteditor::setTitleFromMemo(*this); }
// Each spin box drives one fixed side of the chart: 4 top, 3 bottom, 1 left and 2 right.
void TForm5::SpinEdit4Change(QObject*) { Chart1->chart().setMargin(MarginSide::Top, SpinEdit4->value()); }
void TForm5::SpinEdit3Change(QObject*) { Chart1->chart().setMargin(MarginSide::Bottom, SpinEdit3->value()); }
void TForm5::SpinEdit1Change(QObject*) { Chart1->chart().setMargin(MarginSide::Left, SpinEdit1->value()); }
void TForm5::SpinEdit2Change(QObject*) { Chart1->chart().setMargin(MarginSide::Right, SpinEdit2->value()); }
void TForm5::Button3Click(QObject*) { charteditor::previewChart(*this); }
