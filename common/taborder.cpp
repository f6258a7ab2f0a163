#include "taborder.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

constexpr char kTabIndex[] = "tabIndex";

bool hasTabIndex(const QWidget* w) { return w->property(kTabIndex).isValid(); }
int tabIndex(const QWidget* w) { return w->property(kTabIndex).toInt(); }

// The widget that really takes a control's focus: the line edit inside a
// spin edit, the tab bar of a page control.
QWidget* focusTarget(QWidget* w) {
  while (w->focusProxy())
    w = w->focusProxy();
  return w;
}

bool takesTabFocus(QWidget* w) { return (focusTarget(w)->focusPolicy() & Qt::TabFocus) != 0; }

// The numbered widgets under parent, looking through unnumbered ones.
void gatherNumbered(const QWidget* parent, QList<QWidget*>& out) {
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow())
      continue;
    if (hasTabIndex(w))
      out << w;
    else
      gatherNumbered(w, out);
  }
}

void appendChain(const QWidget* parent, QList<QWidget*>& chain) {
  QList<QWidget*> numbered;
  gatherNumbered(parent, numbered);
  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const QWidget* a, const QWidget* b) { return tabIndex(a) < tabIndex(b); });
  for (QWidget* w : numbered) {
    if (takesTabFocus(w))
      chain << w;
    appendChain(w, chain);
  }
}

}  // namespace

void setTabIndex(QWidget* control, int index) { control->setProperty(kTabIndex, index); }

QList<QWidget*> tabChain(QWidget* window) {
  QList<QWidget*> chain;
  appendChain(window, chain);
  return chain;
}

void applyTabOrder(QWidget* window) {
  // A compound control (a spin edit) is ordered as a whole; Qt keeps its
  // inner field right after it. Qt orders only controls whose own focus
  // policy takes the focus, so a compound control needs one besides its
  // proxy.
  const QList<QWidget*> chain = tabChain(window);
  for (qsizetype i = 0; i + 1 < chain.size(); ++i)
    QWidget::setTabOrder(chain.at(i), chain.at(i + 1));
}
