/*
 * Builds the widgets of a chart editor window and holds the handlers the editors share, all
 * working on one EditorControls struct. buildEditorWindow has to run first, because it fills the
 * pointers that the rest dereferences without a check; it ends by sizing the side panel and
 * setting the tab order. The handlers then read the controls and write to the chart. A preview
 * travels through the disk: the chart is rendered, saved as a BMP, loaded back and handed to
 * Form3.
 */
#include "charteditorwindow.h"

#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "bmpfile.h"
#include "chartview.h"
#include "dialogs.h"
#include "errors.h"
#include "floatmath.h"
#include "numbertext.h"
#include "safefile.h"
#include "spinedit.h"
#include "taborder.h"
#include "widgets.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace {

// The parent owns the widget and deletes it, here and in the helpers below, so the returned
// pointers must not be deleted by hand.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect place) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(place);
  return label;
}

PushButton* makeButton(QWidget* parent, const char* name, const QString& text, QRect place) {
  auto* button = new PushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(place);
  return button;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, QRect place) {
  auto* edit = new QLineEdit(QStringLiteral("0"), parent);
  edit->setObjectName(QLatin1String(name));
  edit->setGeometry(place);
  return edit;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& text, QRect place, bool checked) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QLatin1String(name));
  box->setGeometry(place);
  box->setChecked(checked);
  return box;
}

SpinEdit* makeSpinEdit(QWidget* parent, const char* name, QRect place, int value, const QString& side) {
  auto* spin = new SpinEdit(parent);
  spin->setObjectName(QLatin1String(name));
  spin->setGeometry(place);
  spin->setRange(0, 50);
  spin->setValue(value);
  // The cross shows no captions, so the side's name is given only here, as the accessible name.
  spin->lineEdit()->setAccessibleName(side);
  return spin;
}

}  // namespace

void EditorControls::buildEditorWindow(QWidget* window, const QString& caption, int button3Top) {
  window->setWindowTitle(caption);
  useDesignLook(window);
  window->resize(688, 453);
  window->move(192, 107);

  Chart1 = new ChartView(window);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  ScrollBox1 = new QScrollArea(window);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setFixedWidth(160);
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The panel keeps the size fitPanelContent gives it; a resizable widget would be stretched to
  // the viewport instead.
  ScrollBox1->setWidgetResizable(false);
  auto* layout = new QHBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The stretch gives the chart all the width the fixed panel leaves: 688 - 160 = 528 pixels at
  // the starting size.
  layout->addWidget(Chart1, 1);
  layout->addWidget(ScrollBox1);

  QWidget* p = panelContent = new QWidget;
  p->setObjectName(QStringLiteral("panelContent"));
  Button1 = makeButton(p, "Button1", QStringLiteral("На главную"), {32, 5, 75, 25});
  Label2 = makeLabel(p, "Label2", QStringLiteral("Заголовок диаграммы:"), {8, 32, 119, 13});
  Memo1 = new QPlainTextEdit(p);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setAccessibleName(QStringLiteral("Заголовок диаграммы:"));
  Memo1->setGeometry(8, 48, 129, 89);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the next control; the title never gets a tab from it.
  Memo1->setTabChangesFocus(true);

  GroupBox1 = new GroupBox(QStringLiteral("Вставка точек"), p);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(8, 144, 129, 217);
  // The first letter of the X label is the Cyrillic capital Ha.
  Label3 = makeLabel(GroupBox1, "Label3", QStringLiteral("Х координата точки"), {8, 16, 100, 13});
  Edit1 = makeEdit(GroupBox1, "Edit1", {8, 32, 105, 21});
  Edit1->setAccessibleName(Label3->text());
  Label4 = makeLabel(GroupBox1, "Label4", QStringLiteral("Y координата точки"), {8, 56, 100, 13});
  Edit2 = makeEdit(GroupBox1, "Edit2", {8, 72, 105, 21});
  Edit2->setAccessibleName(Label4->text());
  Button2 = makeButton(GroupBox1, "Button2", QStringLiteral("Вставить"), {24, 96, 75, 25});
  CheckBox1 = makeCheckBox(GroupBox1, "CheckBox1", QStringLiteral("Вставить легенду"), {8, 128, 113, 17}, true);
  CheckBox2 = makeCheckBox(GroupBox1, "CheckBox2", QStringLiteral("Режим удаления"), {8, 152, 113, 17}, false);
  Label1 = makeLabel(GroupBox1, "Label1", QStringLiteral("(в таком режиме при щелчке на столбце он исчезает)"),
                     {8, 168, 113, 41});
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // "Поля:" lies under the margins group and is never seen.
  Label5 = makeLabel(p, "Label5", QStringLiteral("Поля:"), {8, 360, 29, 13});
  GroupBox2 = new GroupBox(QStringLiteral("Поля"), p);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setGeometry(8, 360, 129, 89);
  // Label5 was created earlier at the same corner, so it is stacked below this group; without a
  // filled background it would show through.
  GroupBox2->setAutoFillBackground(true);
  // The cross: each spin edit sets the margin of the side it stands at. The
  // bottom one starts at 3 although the bottom margin is 4.
  SpinEdit4 = makeSpinEdit(GroupBox2, "SpinEdit4", {48, 11, 41, 22}, 4, QStringLiteral("верхнее поле"));
  SpinEdit1 = makeSpinEdit(GroupBox2, "SpinEdit1", {16, 35, 41, 22}, 3, QStringLiteral("левое поле"));
  SpinEdit2 = makeSpinEdit(GroupBox2, "SpinEdit2", {72, 35, 41, 22}, 3, QStringLiteral("правое поле"));
  SpinEdit3 = makeSpinEdit(GroupBox2, "SpinEdit3", {48, 59, 41, 22}, 3, QStringLiteral("нижнее поле"));

  Button3 = makeButton(p, "Button3", QStringLiteral("Предпросмотр "), {8, button3Top, 129, 25});

  // The panel had no parent until now; the scroll area takes ownership of it here.
  ScrollBox1->setWidget(p);
  // This must follow the creation of the controls, since the height is measured from their
  // geometry.
  fitPanelContent();
  orderTabs(window);
}

void EditorControls::orderTabs(QWidget* window) {
  // Each list is one parent's controls in their tab order; the side panel
  // itself is no stop, only the controls on it.
  ScrollBox1->setFocusPolicy(Qt::NoFocus);
  const QList<QList<QWidget*>> orders = {
      {Chart1, ScrollBox1},
      {Memo1, GroupBox1, Button1, GroupBox2, Button3},
      {Edit1, Edit2, Button2, CheckBox1, CheckBox2},
      {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4},
  };
  // Indexes restart at 0 in each list, so Chart1, Memo1, Edit1 and SpinEdit1 all get 0; they rank
  // a control among its siblings only.
  for (const QList<QWidget*>& order : orders)
    for (int i = 0; i < order.size(); ++i)
      setTabIndex(order.at(i), i);
  applyTabOrder(window);
}

void EditorControls::fitPanelContent() {
  int bottom = 0;
  // Only direct children count, as the geometry of deeper ones is relative to their group box. The
  // test is isHidden because isVisible is false for all of them until the window is shown. QRect's
  // bottom is top + height - 1, hence the + 1: GroupBox2 at 360 with height 89 ends at 449.
  for (QWidget* w : panelContent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isHidden())
      bottom = std::max(bottom, w->geometry().bottom() + 1);
  // Room for the vertical scroll bar is kept even while it is not shown, since the panel cannot
  // scroll sideways. A 17 pixel bar leaves 143, and the group boxes end at 137.
  const int scrollBar = ScrollBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  panelContent->resize(160 - scrollBar, bottom);
}

// The bar's maximum is right only after the scroll area has been laid out, so calling this during
// construction could leave a Bottom start short of the end.
void EditorControls::applyFirstScroll() {
  QScrollBar* bar = ScrollBox1->verticalScrollBar();
  bar->setValue(firstScroll == FirstScroll::Bottom ? bar->maximum() : 0);
}

namespace charteditor {

// The text "a", blank line, "b", final line break splits into four pieces; the empty last one is
// dropped and three lines remain. A lone line break gives one blank line.
QStringList memoLines(const QPlainTextEdit* memo) {
  const QString text = memo->toPlainText();
  // Splitting an empty text would give one empty string, which would count as a title line.
  if (text.isEmpty())
    return {};
  QStringList lines = text.split(u'\n');
  if (text.endsWith(u'\n'))
    lines.removeLast();  // a final line break starts no line
  return lines;
}

void setTitleFromMemo(EditorControls& c) { c.Chart1->chart().setTitleLines(memoLines(c.Memo1)); }

void setLegendFromCheckBox(EditorControls& c) { c.Chart1->chart().setLegendVisible(c.CheckBox1->isChecked()); }

// Bad text throws out of this call, so a caller that reads both fields before touching the chart
// leaves it unchanged on failure.
double readCoordinate(const QLineEdit* field) { return floatmath::toDouble(TextToNumber(field->text())); }

void previewChart(EditorControls& c) {
  // The chart stands at the window's top left, so the window's client area
  // cut to the chart's size is the chart as shown.
  // The side panel is hidden only while the chart is copied; nothing in
  // between can fail, so it is always shown again.
  QImage bitmap(c.Chart1->size(), QImage::Format_RGB32);
  // The bitmap got its size before this, so the picture keeps the chart's shown size even if the
  // chart could widen into the freed space.
  c.ScrollBox1->hide();
  c.Chart1->render(&bitmap);
  c.ScrollBox1->show();

  if (!saveFileSafely(kSnapshotFile, bmpBytes(bitmap)).ok())
    throw AppError(QStringLiteral("Cannot create file %1").arg(kSnapshotFile));

  // The file is all that passes to the preview window.
  QImage picture;
  if (!picture.load(kSnapshotFile, "BMP"))
    throw AppError(QStringLiteral("Cannot open file %1").arg(kSnapshotFile));
  // Reached only when both saving and loading worked; after an AppError the preview window keeps
  // its earlier picture.
  Form3->setPicture(picture);
  Form3->show();
  // Showing a window that is already visible does not bring it forward, so it is also raised and
  // activated.
  Form3->raise();
  Form3->activateWindow();
}

// The editor is hidden, not closed, so its controls keep their contents. Form2 is only raised,
// never shown here, so it must already be visible.
void backToChooser(QWidget* editor) {
  editor->hide();
  Form2->raise();
  Form2->activateWindow();
}

namespace {
// Accepts ASCII digits only; QChar::isDigit would also let through the digits of other scripts.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

// The key is changed in place: an accepted one stays as it is, and a refused one comes back as
// QChar(0), which the caller has to treat as no input.
void barKeyFilter(QChar& key) {
  if (isDigit(key) || key == u',' || key == u'.')
    return;
  dialogs::beep();
  key = QChar(0);
}

void lineKeyFilter(QChar& key) {
  // QChar(8) is Backspace. The point is refused here, so of the keys 1, point, 5 the middle one
  // beeps.
  if (isDigit(key) || key == u',' || key == QChar(8))
    return;
  dialogs::beep();
  key = QChar(0);
}

}  // namespace charteditor
