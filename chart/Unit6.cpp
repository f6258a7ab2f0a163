/*
 * Reworks the line editor into a pie editor. The base constructors leave an inactive bar series
 * and an empty line series on the chart; this one adds a pie series, turns off the axes, walls and
 * zooming, and rearranges the panel around a single value field. Overridden handlers then send new
 * values and deletions to Series2 instead of Series1.
 */
#include "Unit6.h"

#include "chartmodel.h"
#include "chartview.h"
#include "spinedit.h"
#include "widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* parent) : TForm4(parent) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("Мастер круговых диаграмм"));

  // These settings belong to the whole chart, not to one series, so they also hold for the two
  // inherited series.
  Chart& chart = Chart1->chart();
  chart.setAllowZoom(false);
  chart.setAllowPanning(false);
  chart.setAxesVisible(false);
  chart.setBackWallFilled(false);
  chart.setBackWallBorder(false);
  chart.setFrameVisible(false);
  chart.setClipPoints(false);

  Series1->setTitle(QStringLiteral("3d"));
  Series2 = &chart.addSeries(SeriesKind::Pie);
  Series2->setColorEachPoint(true);
  Series2->setSeriesColor(QColor(0, 128, 0));
  Series2->setMarksVisible(true);
  Series2->setMarksArrowLength(8);
  Series2->setTitle(QStringLiteral("Series1"));
  // The pie's clicks go to the same handler as the (empty) line's.
  bindSeriesClick(Series2, [this](int index, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos) {
    Series1Click(nullptr, index, button, mods, pos.x(), pos.y());
  });

  // One value field: the X field stays, hidden, holding "0".
  GroupBox1->resize(129, 177);
  Label3->setText(QStringLiteral("Числовая подпись"));
  Label3->setGeometry(8, 16, 49, 13);
  Label3->hide();
  Edit1->hide();
  Label4->setText(QStringLiteral("Значение"));
  // Takes the exact place of the hidden Label3, and the controls below move up to close the gap:
  // the field spans 32 to 53 and the button starts at 56.
  Label4->setGeometry(8, 16, 48, 13);
  Edit2->setGeometry(8, 32, 105, 21);
  // Read from the label after its text has changed, so the accessible name matches what is shown.
  Edit2->setAccessibleName(Label4->text());
  Button2->setGeometry(24, 56, 75, 25);
  CheckBox1->setGeometry(8, 88, 113, 17);
  CheckBox2->setGeometry(8, 112, 113, 17);
  Label1->setGeometry(8, 128, 113, 41);
  Label1->setText(QStringLiteral("(в таком режиме при щелчке на секторе он исчезает)"));
  GroupBox2->move(8, 328);
  Label5->move(8, 328);
  Button3->move(8, 420);
  // Comes last, once the controls above have their final places.
  fitPanelContent();
}

void TForm6::Button1Click(QObject*) { charteditor::backToChooser(this); }

void TForm6::Button2Click(QObject*) {
  // The hidden X field always reads 0, so slices keep their order of insertion.
  const double x = charteditor::readCoordinate(Edit1);
  const double value = charteditor::readCoordinate(Edit2);
  Series2->addPoint(x, value);
}

void TForm6::Edit1KeyPress(QObject*, QChar& key) { charteditor::lineKeyFilter(key); }
void TForm6::CheckBox1Click(QObject*) { charteditor::setLegendFromCheckBox(*this); }

// Replaces the line editor's handler for both bindings. The index is applied to the pie, which is
// right because Button2Click puts points only there and the line has none to press.
void TForm6::Series1Click(QObject*, int valueIndex, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  if (CheckBox2->isChecked())
    Series2->deletePoint(valueIndex);
}

void TForm6::SpinEdit4Change(QObject*) { Chart1->chart().setMargin(MarginSide::Top, SpinEdit4->value()); }
