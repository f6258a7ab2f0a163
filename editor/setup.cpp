/*
 * Builds a two-page dialog whose first page is filled from the kCheckBoxes table, and passes each
 * toggle on to the main window. The constructor makes one box per row, remembers the row's target
 * in m_targets and connects the box to CheckBoxClick. That handler looks the target up again and
 * sets the visibility of a bar or a button through the global Form2. The starting states come from
 * the table alone, so they have to agree with what the main window shows at first.
 */
#include "setup.h"

#include "application.h"
#include "errors.h"
#include "taborder.h"
#include "wen.h"
#include "widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QTabWidget>
#include <QToolBar>

// Set by startQuillmark and cleared by shutDownQuillmark; the window itself is deleted by its
// parent, Form2.
TForm3* Form3 = nullptr;

namespace {

// Negative, so they can collide neither with a button number nor with the 0 that m_targets gives
// for an unknown box.
constexpr int kToolBar1 = -1;
constexpr int kToolBar2 = -2;

// One row per box. The position is relative to the group box, not to the page.
struct CheckBoxSpec {
  int number;
  int group;  // 1, 2 or 3
  int left, top, width;
  const char* caption;
  bool checked;
  int target;  // speed button number, or kToolBar1 / kToolBar2
};

// Each box follows its bar's buttons from left to right; within a group
// box the list is also the Tab key's order.
const CheckBoxSpec kCheckBoxes[] = {
    {1, 1, 16, 16, 97, "новый", true, 11},
    {2, 1, 16, 32, 97, "открыть ", true, 10},
    {3, 1, 16, 48, 97, "сохранить", true, 9},
    {4, 1, 16, 64, 57, "каскад", true, 8},
    {5, 1, 16, 80, 97, "вырезать", true, 7},
    {6, 1, 16, 96, 97, "вставить", true, 17},
    {7, 1, 16, 112, 97, "скопировать", true, 16},
    {9, 1, 16, 128, 97, "о программе...", true, 15},
    {10, 1, 16, 144, 57, "поиск", true, 14},
    {11, 1, 16, 160, 97, "замена", true, 13},
    {12, 1, 16, 176, 97, "шрифт", true, 12},
    {13, 2, 8, 16, 97, "жирный", true, 1},
    {14, 2, 8, 32, 97, "курсив", true, 2},
    {15, 2, 8, 48, 97, "подчёркнутый", true, 3},
    {16, 2, 8, 64, 129, "левое выравнивание", true, 6},
    {17, 2, 8, 80, 97, "центрирование", true, 5},
    {18, 2, 8, 96, 137, "правое выравнивание", true, 4},
    {19, 3, 8, 16, 137, "STandard commands]", true, kToolBar1},
    {20, 3, 8, 32, 49, "Font", false, kToolBar2},
};

QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& caption, QRect place) {
  auto* group = new GroupBox(caption, parent);
  group->setObjectName(QLatin1String(name));
  group->setGeometry(place);
  return group;
}

}  // namespace

// The Qt::Window flags give the dialog its own frame with minimise and maximise buttons, although
// it has a parent.
TForm3::TForm3(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Form3"));
  setFont(designFont(11));
  setGeometry(188, 124, 536, 334);  // an outer size of 544 x 368 with a usual frame

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setGeometry(rect());
  // Created without a parent; addTab below makes the tab widget its owner.
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  TabSheet2 = new QWidget;
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  PageControl1->addTab(TabSheet1, QStringLiteral("настройка панелей инструментов"));
  PageControl1->addTab(TabSheet2, QStringLiteral("панели действий и время"));
  // The empty page is in front the first time; afterwards the page last
  // chosen stays.
  PageControl1->setCurrentWidget(TabSheet2);

  GroupBox1 = makeGroup(TabSheet1, "GroupBox1", QStringLiteral("Standard Commands"), {24, 24, 185, 257});
  GroupBox2 = makeGroup(TabSheet1, "GroupBox2", QStringLiteral("шрифт"), {264, 32, 185, 113});
  GroupBox3 = makeGroup(TabSheet1, "GroupBox3", QStringLiteral("Panels"), {264, 160, 185, 105});
  QGroupBox* groups[] = {GroupBox1, GroupBox2, GroupBox3};
  setTabIndex(PageControl1, 0);
  for (int i = 0; i < 3; ++i)
    setTabIndex(groups[i], i);
  // Each group counts from 0: box 13 is the twelfth row, yet gets index 0 as the first in
  // GroupBox2.
  int tabIndexInGroup[3] = {0, 0, 0};

  for (const CheckBoxSpec& spec : kCheckBoxes) {
    auto* box = new QCheckBox(QString::fromUtf8(spec.caption), groups[spec.group - 1]);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(spec.number));
    box->setGeometry(spec.left, spec.top, spec.width, 17);
    // Done before the signal is connected; otherwise each box that starts checked would call
    // CheckBoxClick during construction.
    box->setChecked(spec.checked);
    setTabIndex(box, tabIndexInGroup[spec.group - 1]++);
    m_checkBoxes.insert(spec.number, box);
    m_targets.insert(box, spec.target);
    // toggled also fires when code changes the state, not only on a click. The lambda captures the
    // box so that the handler knows its sender.
    connectHandler(box, &QCheckBox::toggled, this, [this, box] { CheckBoxClick(box); });
  }
  applyTabOrder(this);
}

// No layout manages the tab widget, so it has to be stretched by hand to fill the window.
void TForm3::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PageControl1->setGeometry(rect());
}

void TForm3::CheckBoxClick(QObject* sender) {
  auto* box = qobject_cast<QCheckBox*>(sender);
  // Without a main window there is nothing to show or hide, and the box just keeps its new state.
  if (!box || !Form2)
    return;
  const bool visible = box->isChecked();
  const int target = m_targets.value(box);
  // Box 1 has target 11 and so reaches the button through its tool bar action. The action is used
  // because a tool bar controls the visibility of widgets added to it. A number with no action
  // changes nothing.
  if (target == kToolBar1)
    Form2->ToolBar1->setVisible(visible);
  else if (target == kToolBar2)
    Form2->ToolBar2->setVisible(visible);
  else if (QAction* button = Form2->speedButtonAction(target))
    button->setVisible(visible);
}
