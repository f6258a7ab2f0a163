#pragma once

// Key presses as a user makes them: sent to the window through the
// platform's key path, so they reach whichever widget holds the focus and
// pass its own handling (a text field may keep a Tab for itself).

#include <QApplication>
#include <QList>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <string>

// Presses a key on the window of the widget that has the focus.
inline void pressOnWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window->window()->windowHandle(), key, modifiers);
}

// Presses Tab (Shift+Tab when backwards) the given number of times on the
// window and returns the widget that holds the focus after each press.
inline QList<QWidget*> tabWalk(QWidget* window, int presses, bool backwards = false) {
  QList<QWidget*> visited;
  for (int i = 0; i < presses; ++i) {
    pressOnWindow(window, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                  backwards ? Qt::ShiftModifier : Qt::NoModifier);
    visited << QApplication::focusWidget();
  }
  return visited;
}

// The object names of widgets, for readable failure messages. A widget that
// hands its focus to an inner field (a spin edit's line edit) is named by
// the outer widget, as the window knows it.
inline QStringList focusNames(const QList<QWidget*>& widgets) {
  QStringList names;
  for (QWidget* w : widgets) {
    QWidget* named = w;
    while (named && named->parentWidget() && named->parentWidget()->focusProxy() == named)
      named = named->parentWidget();
    while (named && named->objectName().isEmpty())
      named = named->parentWidget();
    names << (named ? named->objectName() : QStringLiteral("<none>"));
  }
  return names;
}
