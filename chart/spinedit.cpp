/*
 * A number field with two arrow buttons, where the text in the line edit is the only store of the
 * value. Reading parses that text, while the buttons and the Up and Down keys go through stepBy,
 * which writes the text back within the range. An event filter on the field screens typed
 * characters and applies the range when focus leaves.
 */
#include "spinedit.h"

#include "dialogs.h"
#include "errors.h"
#include "numbertext.h"
#include "widgets.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <limits>
#include <optional>

// Takes an optional sign followed by digits only; empty text, a lone sign, blanks or a value
// beyond int give no result.
std::optional<int> wholeNumber(const QString& text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  if (i == n)
    return std::nullopt;
  qint64 value = 0;
  for (; i < n; ++i) {
    if (text[i] < u'0' || text[i] > u'9')
      return std::nullopt;
    value = value * 10 + (text[i].unicode() - u'0');
    // One above the int maximum is let through for now because -2147483648 is valid; the check
    // after the sign is applied refuses +2147483648. Stopping here also keeps long digit strings
    // from overflowing the 64-bit value.
    if (value > qint64(std::numeric_limits<int>::max()) + 1)
      return std::nullopt;
  }
  value = negative ? -value : value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
    return std::nullopt;
  return static_cast<int>(value);
}

SpinEdit::SpinEdit(QWidget* parent) : QWidget(parent) {
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("edit"));
  m_up = new QToolButton(this);
  m_up->setArrowType(Qt::UpArrow);
  m_up->setFocusPolicy(Qt::NoFocus);
  m_up->setAutoRepeat(true);
  m_up->setAccessibleName(QStringLiteral("больше"));
  m_down = new QToolButton(this);
  m_down->setArrowType(Qt::DownArrow);
  m_down->setFocusPolicy(Qt::NoFocus);
  m_down->setAutoRepeat(true);
  m_down->setAccessibleName(QStringLiteral("меньше"));
  setFocusProxy(m_edit);
  // A stop of the Tab key as a whole: the window's tab order places the
  // spin edit, and its field takes the focus.
  setFocusPolicy(Qt::StrongFocus);
  m_edit->installEventFilter(this);
  connect(m_edit, &QLineEdit::textChanged, this, &SpinEdit::changed);
  connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
  connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
  setValue(0);
}

// Leaves the present text alone; the new bounds act at the next step or when focus leaves. The
// minimum must not exceed the maximum, as std::clamp requires.
void SpinEdit::setRange(int min, int max) {
  m_min = min;
  m_max = max;
}

// Text that is no whole number reads as the minimum, so stepping up from an empty field with
// minimum 1 gives 2.
int SpinEdit::value() const { return wholeNumber(m_edit->text()).value_or(m_min); }

void SpinEdit::setValue(int value) { m_edit->setText(QString::number(value)); }

QString SpinEdit::text() const { return m_edit->text(); }

void SpinEdit::stepBy(int steps) {
  // Widened to 64 bits so a step past the int limits is clamped rather than overflowing.
  const qint64 next = qint64(value()) + steps;
  setValue(int(std::clamp<qint64>(next, m_min, m_max)));
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_edit)
    return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      stepBy(key->key() == Qt::Key_Up ? 1 : -1);
      return true;
    }
    const std::optional<QChar> typed = typedCharacter(key);
    // Returning false hands the key on to the field.
    if (!typed)
      return false;
    const QChar c = *typed;
    // Control characters pass so that editing keys still work, except 13, the carriage return.
    // Characters are judged singly, so text such as 5-3 can still be typed.
    const bool admitted = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' ||
                          c == numbertext::decimalSeparator() || (c.unicode() < 32 && c.unicode() != 13);
    if (!admitted) {
      dialogs::beep();
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    // Leaving the field puts a value outside the range at the nearer bound.
    const int v = value();
    if (v < m_min || v > m_max)
      setValue(std::clamp(v, m_min, m_max));
  }
  return QWidget::eventFilter(watched, event);
}

void SpinEdit::resizeEvent(QResizeEvent*) {
  const int arrows = 15;
  m_edit->setGeometry(0, 0, width() - arrows, height());
  m_up->setGeometry(width() - arrows, 0, arrows, height() / 2);
  // The lower button takes the odd pixel: a height of 21 splits into 10 and 11.
  m_down->setGeometry(width() - arrows, height() / 2, arrows, height() - height() / 2);
}
