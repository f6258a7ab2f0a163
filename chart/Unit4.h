#pragma once

// The line chart editor: the bar editor's window with a line series as its
// working series (the bar series stays, inactive).

#include "Unit1.h"

class TForm4 : public TForm1 {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* parent = nullptr);

  ChartSeries* Series1 = nullptr;

  void Button2Click(QObject* sender) override;
  void Button1Click(QObject* sender) override;
  void Memo1Change(QObject* sender) override;
  void Edit1KeyPress(QObject* sender, QChar& key) override;
  virtual void Series1Click(QObject* sender, int valueIndex, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                            int x, int y);
  void CheckBox1Click(QObject* sender) override;
  void SpinEdit4Change(QObject* sender) override;
  void SpinEdit3Change(QObject* sender) override;
  void SpinEdit1Change(QObject* sender) override;
  void SpinEdit2Change(QObject* sender) override;
};

extern TForm4* Form4;
