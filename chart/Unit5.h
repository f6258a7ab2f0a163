#pragma once

// The area chart editor: a window of its own that repeats the bar editor's
// window (built by the same code) with an area series.

#include "charteditorwindow.h"

#include <QWidget>

class ChartSeries;

class TForm5 : public QWidget, public EditorControls {
  Q_OBJECT
 public:
  explicit TForm5(QWidget* parent = nullptr);

  ChartSeries* Series6 = nullptr;

  void Button1Click(QObject* sender);
  void Button2Click(QObject* sender);
  void Series6Click(QObject* sender, int valueIndex, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                    int y);
  void Edit1KeyPress(QObject* sender, QChar& key);
  void CheckBox1Click(QObject* sender);
  void Memo1Change(QObject* sender);
  void SpinEdit4Change(QObject* sender);
  void SpinEdit3Change(QObject* sender);
  void SpinEdit1Change(QObject* sender);
  void SpinEdit2Change(QObject* sender);
  void Button3Click(QObject* sender);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool m_shown = false;
};

extern TForm5* Form5;
