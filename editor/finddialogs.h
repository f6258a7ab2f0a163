#pragma once

// The find and replace dialogs: modeless, one instance each. Their buttons
// search nothing; the dialogs only offer the fields.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FindDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FindDialog(QWidget* parent);

  QLineEdit* findWhat;
  QCheckBox* wholeWord;
  QCheckBox* matchCase;
  QRadioButton* up;
  QRadioButton* down;
  QPushButton* findNext;
  QPushButton* cancel;
  QPushButton* help;
};

class ReplaceDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ReplaceDialog(QWidget* parent);

  QLineEdit* findWhat;
  QLineEdit* replaceWith;
  QCheckBox* wholeWord;
  QCheckBox* matchCase;
  QPushButton* findNext;
  QPushButton* replace;
  QPushButton* replaceAll;
  QPushButton* cancel;
};
