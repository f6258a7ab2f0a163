#pragma once

// The set-up window: one check box per tool bar button and per tool bar.
// A click shows or hides exactly one control of the main window, to the
// state the box shows; the window never reads the main window.

#include <QDialog>
#include <QHash>

class QCheckBox;
class QGroupBox;
class QTabWidget;

class TForm3 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);

  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  QGroupBox* GroupBox3;

  // CheckBox1 ... CheckBox20 (there is no CheckBox8).
  QCheckBox* checkBox(int number) const { return m_checkBoxes.value(number); }

  // The click handler every check box names: sets the visibility of the
  // box's own control of the main window.
  void CheckBoxClick(QObject* sender);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QHash<int, QCheckBox*> m_checkBoxes;
  QHash<QCheckBox*, int> m_targets;  // > 0: speed button number; -1, -2: tool bar 1, 2
};

extern TForm3* Form3;
