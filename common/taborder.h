#pragma once

// The keyboard's tab chain of a window, built from each control's tab-order
// number the way the windows were designed: within one parent the numbered
// controls come in the order of their numbers, and a container's own
// controls follow right after the container (depth first). Containers that
// take no focus themselves (group boxes) only contribute their children.
// Widgets without a number (a scroll area's viewport, the page inside it)
// are passed through: their numbered children count as their parent's.

#include <QList>

class QWidget;

// Gives a control its tab-order number within its parent.
void setTabIndex(QWidget* control, int index);

// The chain of a window's controls that take the focus by Tab, in order.
QList<QWidget*> tabChain(QWidget* window);

// Orders Qt's focus chain of the window as tabChain gives it.
void applyTabOrder(QWidget* window);
