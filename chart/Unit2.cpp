/*
 * Lets the user pick a chart kind and opens the matching editor. The combo box turns typed text
 * into a selected index, "Ok" passes that index to editorOfKind, and the editor it returns is
 * shown in front. The index is the only link between list and editors, so the order of the list
 * items and the cases of editorOfKind must agree. Cancelling or closing the chooser quits the
 * whole application.
 */
#include "Unit2.h"

#include "Unit1.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "application.h"
#include "chartkindspicture.h"
#include "errors.h"
#include "plotvanestartup.h"
#include "taborder.h"
#include "widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

TForm2* Form2 = nullptr;

KindComboBox::KindComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Pressing Enter in the field must not add the typed text as a new item, since an index above 3
  // has no editor.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);  // completion is ours, below
  // textEdited reports only the user's edits, so the setText calls in completeTyped do not start
  // it again.
  connect(lineEdit(), &QLineEdit::textEdited, this, &KindComboBox::completeTyped);
}

// Selects the first item that begins with the text. Typing "p" matches "Pie" at index 2: the field
// then reads "Pie", and the selection starts at 3 with length 1 - 3 = -2. It runs backwards over
// "ie" and leaves the cursor after the "P", so the next key replaces the completed part.
void KindComboBox::completeTyped(const QString& text) {
  int match = -1;
  if (!text.isEmpty()) {
    for (int i = 0; i < count(); ++i) {
      if (itemText(i).startsWith(text, Qt::CaseInsensitive)) {
        match = i;
        break;
      }
    }
  }
  // Keeps the combo box from emitting its index and text signals while the field is only half
  // updated.
  const QSignalBlocker block(this);
  setCurrentIndex(match);
  // Setting index -1 has emptied the field, so what the user typed is put back.
  if (match < 0) {
    lineEdit()->setText(text);
    return;
  }
  // The item's text, with the part not typed selected.
  lineEdit()->setText(itemText(match));
  lineEdit()->setSelection(int(itemText(match).size()), int(text.size() - itemText(match).size()));
}

namespace {

QFrame* makeBevel(QWidget* parent, const char* name, QRect place, QFrame::Shadow shadow) {
  auto* bevel = new QFrame(parent);
  bevel->setObjectName(QLatin1String(name));
  bevel->setFrameStyle(QFrame::Box | shadow);
  bevel->setLineWidth(1);
  bevel->setGeometry(place);
  // The frames lie over the picture; mouse events pass through them to what is below.
  bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
  return bevel;
}

}  // namespace

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Выбор формата диаграммы"));
  useDesignLook(this);
  setFixedSize(457, 164);
  move(192, 107);

  Label1 = new QLabel(QStringLiteral("Выберете режим диаграммы"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(16, 8, 149, 13);
  Label1->adjustSize();

  makeBevel(this, "Bevel8", {40, 40, 409, 89}, QFrame::Sunken);
  Image1 = new ChartKindsPicture(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(48, 48, 393, 81);
  Image1->setAccessibleName(QStringLiteral("Line, Bar, Pie, Area"));
  // Four raised frames over the picture, one per chart kind.
  makeBevel(this, "Bevel4", {40, 40, 105, 89}, QFrame::Raised);
  // Neighbouring frames share a one-pixel edge: the first ends at 40 + 105 = 145 and this one
  // starts at 144. The last ends at 344 + 105 = 449, level with the sunken frame's 40 + 409.
  makeBevel(this, "Bevel3", {144, 40, 97, 89}, QFrame::Raised);
  makeBevel(this, "Bevel2", {240, 40, 105, 89}, QFrame::Raised);
  makeBevel(this, "Bevel1", {344, 40, 105, 89}, QFrame::Raised);

  Label2 = new QLabel(QStringLiteral("Режим:"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(8, 144, 38, 13);
  ComboBox1 = new KindComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setGeometry(52, 141, 145, 21);
  ComboBox1->addItems({QStringLiteral("Line"), QStringLiteral("Bar"), QStringLiteral("Pie"), QStringLiteral("Area")});
  // The field reads "Line" while no item is selected: "Ok" does nothing
  // until an item is picked.
  ComboBox1->setCurrentIndex(-1);
  // Has to follow the index change, which clears the field. Setting the text this way selects no
  // item and does not run completeTyped.
  ComboBox1->setEditText(QStringLiteral("Line"));
  ComboBox1->setAccessibleName(Label2->text());
  Label2->setBuddy(ComboBox1);

  Button1 = new PushButton(QStringLiteral("Ok"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(296, 136, 75, 25);
  Button2 = new PushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(376, 136, 75, 25);
  setTabIndex(Button1, 0);
  setTabIndex(Button2, 1);
  setTabIndex(ComboBox1, 2);
  applyTabOrder(this);
  Button1->setFocus();

  connectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
  connectHandler(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
}

// An index of -1, meaning no item is selected, falls to the default and gives null, which callers
// must check.
QWidget* editorOfKind(int index) {
  switch (index) {
    case 0: return Form4;
    case 1: return Form1;
    case 2: return Form6;
    case 3: return Form5;
    default: return nullptr;
  }
}

void TForm2::Button1Click(QObject*) {
  // The editors are made once the chooser is on the screen; a press that
  // comes before that makes them now.
  createPlotvaneEditors();
  QWidget* editor = editorOfKind(ComboBox1->currentIndex());
  if (!editor)
    return;
  editor->show();
  // show does nothing for an editor that is already open, so raising and activating bring it
  // forward.
  editor->raise();
  editor->activateWindow();
}

void TForm2::Button2Click(QObject*) { QApplication::quit(); }

void TForm2::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  QApplication::quit();
}
