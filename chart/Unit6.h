#pragma once

// The pie chart editor: the line editor's window with a pie series as its
// working series and a shorter point group with one value field.

#include "Unit4.h"

class TForm6 : public TForm4 {
  Q_OBJECT
 public:
  explicit TForm6(QWidget* parent = nullptr);

  ChartSeries* Series2 = nullptr;

  void Button1Click(QObject* sender) override;
  void Button2Click(QObject* sender) override;
  void Edit1KeyPress(QObject* sender, QChar& key) override;
  void CheckBox1Click(QObject* sender) override;
  void Series1Click(QObject* sender, int valueIndex, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                    int y) override;
  void SpinEdit4Change(QObject* sender) override;
};

extern TForm6* Form6;
