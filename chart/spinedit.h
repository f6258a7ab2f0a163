#pragma once

// An integer field with up and down arrows, as the chart editors' margin
// fields behave:
// - typed text is taken as typed, also outside the range, while the field
//   has the focus; leaving the field puts a value outside the range at the
//   nearer bound (which changes the text, and so reports a change again);
// - the value is the text read as a whole decimal number; any other text
//   (empty, a lone sign, too large for 32 bits) reads as the minimum;
// - the arrows and the Up and Down keys step by one within the range;
// - typed characters other than digits, "+", "-", the decimal separator and
//   control characters (Enter excepted) are refused with a beep.
// QSpinBox validates and clamps as the user types, so it cannot do this.

#include <QWidget>

#include <optional>

class QLineEdit;
class QToolButton;

class SpinEdit : public QWidget {
  Q_OBJECT
 public:
  explicit SpinEdit(QWidget* parent = nullptr);

  int minValue() const { return m_min; }
  int maxValue() const { return m_max; }
  void setRange(int min, int max);

  int value() const;
  void setValue(int value);
  QString text() const;
  QLineEdit* lineEdit() const { return m_edit; }
  QToolButton* upButton() const { return m_up; }
  QToolButton* downButton() const { return m_down; }

  void stepBy(int steps);

 signals:
  // The text changed (typed, stepped, or set).
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLineEdit* m_edit;
  QToolButton* m_up;
  QToolButton* m_down;
  int m_min = 0;
  int m_max = 100;
};

// A spin edit's text as a whole decimal number (an optional sign and
// digits), or nothing.
std::optional<int> wholeNumber(const QString& text);
