/*
 * Runs the bar chart editor and the event wiring that editors derived from it reuse. The
 * constructor builds the controls, adds a bar series to the chart and connects the controls to
 * virtual handlers, so an event reaches the most derived override. Presses on chart points take
 * one path: the chart reports the series, and m_seriesClicks maps it to its handler. The two edit
 * fields supply new points, while the other controls change the chart around them.
 */
#include "Unit1.h"

#include "chartmodel.h"
#include "chartview.h"
#include "errors.h"
#include "spinedit.h"
#include "widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  buildEditorWindow(this, QStringLiteral("Генератор столбчатых диаграмм"), 472);

  // The pointer is the address of the object the chart hands back and also the key in
  // m_seriesClicks, so a series has to keep its address while derived editors add more.
  Series6 = &Chart1->chart().addSeries(SeriesKind::Bar);
  Series6->setColorEachPoint(true);
  Series6->setSeriesColor(QColor(255, 0, 255));
  Series6->setTitle(QStringLiteral("Pie3D"));
  Series6->setMarksVisible(true);
  Series6->setMarksArrowLength(8);

  bindEvents();
}

// Runs inside the base constructor, before any derived part exists. The lambdas make their virtual
// calls only when a signal arrives, which is how they reach overrides once construction is over.
void TForm1::bindEvents() {
  connectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
  connectHandler(Memo1, &QPlainTextEdit::textChanged, this, [this] { Memo1Change(Memo1); });
  connectHandler(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
  connectHandler(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(CheckBox1); });
  connectHandler(SpinEdit1, &SpinEdit::changed, this, [this] { SpinEdit1Change(SpinEdit1); });
  connectHandler(SpinEdit2, &SpinEdit::changed, this, [this] { SpinEdit2Change(SpinEdit2); });
  connectHandler(SpinEdit3, &SpinEdit::changed, this, [this] { SpinEdit3Change(SpinEdit3); });
  connectHandler(SpinEdit4, &SpinEdit::changed, this, [this] { SpinEdit4Change(SpinEdit4); });
  connectHandler(Button3, &QPushButton::clicked, this, [this] { Button3Click(Button3); });
  connectHandler(Chart1, &ChartView::pointPressed, this,
                 [this](ChartSeries* series, int index, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                        QPoint pos) {
                   // constFind adds no entry for an unknown series, so a press on a series without
                   // a handler does nothing.
                   const auto it = m_seriesClicks.constFind(series);
                   if (it != m_seriesClicks.constEnd())
                     (*it)(index, button, mods, pos);
                 });
  bindSeriesClick(Series6, [this](int index, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos) {
    Series6Click(nullptr, index, button, mods, pos.x(), pos.y());
  });
  for (QLineEdit* field : {Edit1, Edit2})
    bindKeyPress(field, [this](QObject* sender, QChar& key) { Edit1KeyPress(sender, key); });
}

// insert replaces an earlier entry, so a series has one handler at a time.
void TForm1::bindSeriesClick(ChartSeries* series, SeriesClick handler) { m_seriesClicks.insert(series, std::move(handler)); }

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again each time the window is hidden and reopened; the flag limits the scroll
  // to the first.
  if (!m_shown) {
    m_shown = true;
    applyFirstScroll();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  runHandler([this] { FormClose(this); });
  QWidget::closeEvent(event);
}

void TForm1::Button1Click(QObject*) { charteditor::backToChooser(this); }
void TForm1::Memo1Change(QObject*) { charteditor::setTitleFromMemo(*this); }
void TForm1::Edit1KeyPress(QObject*, QChar& key) { charteditor::barKeyFilter(key); }

void TForm1::Button2Click(QObject*) {
  // Both fields are read before the series is touched, so a read that throws adds no point.
  const double x = charteditor::readCoordinate(Edit1);
  const double y = charteditor::readCoordinate(Edit2);
  Series6->addPoint(x, y);
}

void TForm1::CheckBox1Click(QObject*) { charteditor::setLegendFromCheckBox(*this); }

void TForm1::Series6Click(QObject*, int valueIndex, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  if (CheckBox2->isChecked())
    Series6->deletePoint(valueIndex);
}

// The spin boxes do not run clockwise: 1 is left, 2 right, 3 bottom and 4 top.
void TForm1::SpinEdit1Change(QObject*) { Chart1->chart().setMargin(MarginSide::Left, SpinEdit1->value()); }
void TForm1::SpinEdit2Change(QObject*) { Chart1->chart().setMargin(MarginSide::Right, SpinEdit2->value()); }
void TForm1::SpinEdit3Change(QObject*) { Chart1->chart().setMargin(MarginSide::Bottom, SpinEdit3->value()); }
void TForm1::SpinEdit4Change(QObject*) { Chart1->chart().setMargin(MarginSide::Top, SpinEdit4->value()); }
void TForm1::Button3Click(QObject*) { charteditor::previewChart(*this); }

// Closing the bar editor (and the editors derived from it) ends the program.
void TForm1::FormClose(QObject*) { QApplication::quit(); }
