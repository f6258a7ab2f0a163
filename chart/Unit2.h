#pragma once

// The chart-kind chooser, the chart program's main window.

#include <QComboBox>
#include <QWidget>

class ChartKindsPicture;
class PushButton;
class QLabel;

// An editable list whose typed text selects the item it begins (ignoring
// case) and completes it; a text that begins no item selects none.
class KindComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit KindComboBox(QWidget* parent = nullptr);

 private:
  void completeTyped(const QString& text);
};

class TForm2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);

  QLabel* Label1;
  QLabel* Label2;
  ChartKindsPicture* Image1;
  KindComboBox* ComboBox1;
  PushButton* Button1;  // Ok
  PushButton* Button2;  // Cancel

  void Button1Click(QObject* sender);
  void Button2Click(QObject* sender);

 protected:
  void closeEvent(QCloseEvent* event) override;
};

extern TForm2* Form2;

// The editor of a chooser list index (0 Line, 1 Bar, 2 Pie, 3 Area).
QWidget* editorOfKind(int index);
