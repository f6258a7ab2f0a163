/*
 * Builds two search dialogs completely in their constructors and leaves the widgets in public
 * members, where they can be read and connected. Each constructor makes its fields, options and
 * button column, nests their layouts, and installs the outermost one on the dialog, which brings
 * the widgets under the dialog's ownership. The one signal wired here is the click on the cancel
 * button.
 */
#include "finddialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Auto-default is turned off because a push button in a dialog would otherwise take over Enter
// while it has the focus; this way Enter keeps pressing the button marked as default.
QPushButton* addButton(QVBoxLayout* column, const QString& text, const char* name) {
  auto* button = new QPushButton(text);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  column->addWidget(button);
  return button;
}

// The buddy link is what makes the label's mnemonic work: Alt with the letter after "&" moves the
// focus to the edit.
QLineEdit* addField(QGridLayout* grid, int row, const QString& label, const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QLatin1String(name));
  auto* caption = new QLabel(label);
  caption->setBuddy(edit);
  grid->addWidget(caption, row, 0);
  grid->addWidget(edit, row, 1);
  return edit;
}

}  // namespace

FindDialog::FindDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FindDialog1"));
  setWindowTitle(QStringLiteral("Найти"));
  setModal(false);

  auto* fields = new QGridLayout;
  findWhat = addField(fields, 0, QStringLiteral("&Что:"), "findWhat");

  wholeWord = new QCheckBox(QStringLiteral("Только слово &целиком"));
  matchCase = new QCheckBox(QStringLiteral("С учетом &регистра"));
  auto* direction = new QGroupBox(QStringLiteral("Направление"));
  up = new QRadioButton(QStringLiteral("&Вверх"));
  down = new QRadioButton(QStringLiteral("В&низ"));
  down->setChecked(true);
  // Installing the row on the group box makes both radio buttons its children. Radio buttons with
  // the same parent exclude each other, so checking one clears the other.
  auto* directionRow = new QHBoxLayout(direction);
  directionRow->addWidget(up);
  directionRow->addWidget(down);

  auto* options = new QHBoxLayout;
  auto* checks = new QVBoxLayout;
  checks->addWidget(wholeWord);
  checks->addWidget(matchCase);
  options->addLayout(checks);
  options->addWidget(direction);

  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addLayout(options);

  auto* buttons = new QVBoxLayout;
  findNext = addButton(buttons, QStringLiteral("Найти &далее"), "findNext");
  findNext->setDefault(true);
  cancel = addButton(buttons, QStringLiteral("Отмена"), "cancel");
  help = addButton(buttons, QStringLiteral("&Справка"), "help");
  buttons->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(buttons);
  // Hiding keeps the dialog object, so the text and options are still there when it is shown
  // again.
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

// Built like FindDialog, with a second field but no direction or help. Object names such as
// "findWhat" occur in both dialogs, so a lookup by name has to start from the right one.
ReplaceDialog::ReplaceDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("ReplaceDialog1"));
  setWindowTitle(QStringLiteral("Заменить"));
  setModal(false);

  auto* fields = new QGridLayout;
  findWhat = addField(fields, 0, QStringLiteral("&Что:"), "findWhat");
  replaceWith = addField(fields, 1, QStringLiteral("&Чем:"), "replaceWith");
  wholeWord = new QCheckBox(QStringLiteral("Только слово &целиком"));
  matchCase = new QCheckBox(QStringLiteral("С учетом &регистра"));

  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addWidget(wholeWord);
  left->addWidget(matchCase);
  left->addStretch();

  auto* buttons = new QVBoxLayout;
  findNext = addButton(buttons, QStringLiteral("Найти &далее"), "findNext");
  findNext->setDefault(true);
  replace = addButton(buttons, QStringLiteral("&Заменить"), "replace");
  replaceAll = addButton(buttons, QStringLiteral("Заменить &все"), "replaceAll");
  cancel = addButton(buttons, QStringLiteral("Отмена"), "cancel");
  buttons->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}
