#pragma once

// The calculator's main window: two operand fields, four operations, the
// result, the rounding arrows, the log and its saving.

#include "calculatorengine.h"
#include "dialogs.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class PushButton;
class SpeedButton;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

  // The log's text with CR LF line ends, as it is saved.
  QString logText() const;
  void AppendLogLine(const QString& line);

  const CalculatorEngine& engine() const { return m_engine; }
  CalculatorEngine& engine() { return m_engine; }

  QLabel* Label1;  // result
  QLabel* Label2;  // operation name
  QLabel* Label3;
  QLabel* Label4;  // rounding
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  PushButton* Button1;  // Close
  PushButton* Button2;  // Сложить
  PushButton* Button3;  // вычесть
  PushButton* Button4;  // умножить
  PushButton* Button5;  // деление
  PushButton* Button6;  // Очистить
  PushButton* Button7;  // Сохранить в файл
  SpeedButton* SpeedButton1;  // <-
  SpeedButton* SpeedButton2;  // ->
  SpeedButton* SpeedButton3;  // ?
  QPlainTextEdit* Memo1;
  dialogs::FileDialog SaveDialog1;

  void FormCreate(QObject* sender);
  void Button1Click(QObject* sender);
  void Button2Click(QObject* sender);
  void Button3Click(QObject* sender);
  void Button4Click(QObject* sender);
  void Button5Click(QObject* sender);
  void Button6Click(QObject* sender);
  void Button7Click(QObject* sender);
  void SpeedButton1Click(QObject* sender);
  void SpeedButton2Click(QObject* sender);
  void SpeedButton3Click(QObject* sender);
  void Edit1KeyPress(QObject* sender, QChar& key);

 private:
  void createControls();
  void orderTabs();
  void bindEvents();
  void calculate(Operation op);
  void shiftRounding(int step);
  void showResult(const QString& text);
  void showMessage(CalculatorMessage message);

  CalculatorEngine m_engine;
};

// The program-wide reference to the main window.
extern TForm1* Form1;
