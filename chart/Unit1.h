#pragma once

// The bar chart editor, and the base of the line and pie editors.
//
// Handlers are virtual members bound once here: a derived editor that
// declares a handler of the same name replaces it for every control that
// names it. Each handler acts on the window that received the event.

#include "charteditorwindow.h"

#include <QHash>
#include <QWidget>

#include <functional>

class ChartSeries;

class TForm1 : public QWidget, public EditorControls {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

  ChartSeries* Series6 = nullptr;

  virtual void Button1Click(QObject* sender);
  virtual void Memo1Change(QObject* sender);
  virtual void Edit1KeyPress(QObject* sender, QChar& key);
  virtual void Button2Click(QObject* sender);
  virtual void CheckBox1Click(QObject* sender);
  virtual void Series6Click(QObject* sender, int valueIndex, Qt::MouseButton button,
                            Qt::KeyboardModifiers shift, int x, int y);
  virtual void SpinEdit1Change(QObject* sender);
  virtual void SpinEdit2Change(QObject* sender);
  virtual void SpinEdit3Change(QObject* sender);
  virtual void SpinEdit4Change(QObject* sender);
  virtual void Button3Click(QObject* sender);
  virtual void FormClose(QObject* sender);

 protected:
  using SeriesClick = std::function<void(int, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)>;
  // Binds a series' click event to a handler.
  void bindSeriesClick(ChartSeries* series, SeriesClick handler);
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void bindEvents();

  QHash<ChartSeries*, SeriesClick> m_seriesClicks;
  bool m_shown = false;
};

extern TForm1* Form1;
