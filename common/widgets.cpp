/*
 * Implements small controls and window helpers on top of Qt. Key handling centres on
 * typedCharacter(), which reduces a key event to one character; the filter installed by
 * bindKeyPress() hands that to a handler and then lets the event through or swallows it. Geometry
 * helpers work in frame coordinates when centring and in the box's own font metrics when drawing a
 * group frame.
 */
#include "widgets.h"

#include "errors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>
#include <QScreen>
#include <QWindow>

PushButton::PushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  // Inside a dialog a push button is auto-default, and focus would then make it the dialog's
  // default button.
  setAutoDefault(false);
}

void PushButton::keyPressEvent(QKeyEvent* event) {
  // The keypad's Enter carries KeypadModifier, so that one is masked out; with Shift, Ctrl or Alt
  // the base class decides.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    click();
    // The event stays accepted, so Enter does not travel on to the dialog and press its default
    // button as well.
    return;
  }
  QPushButton::keyPressEvent(event);
}

GroupBox::GroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

// With a font height of 16 the line lies at 8, through the middle of the caption.
int GroupBox::frameTop() const { return fontMetrics().height() / 2; }

QRect GroupBox::captionRect() const {
  const QFontMetrics fm = fontMetrics();
  // A blank's width of the box's own ground on each side of the text.
  const int pad = fm.horizontalAdvance(u' ') / 2;
  return QRect(8, 0, fm.horizontalAdvance(title()) + 2 * pad, fm.height());
}

void GroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // An etched frame (a dark line with a light one inside), drawn here
  // rather than by the style, which puts the frame below the caption.
  qDrawShadeRect(&p, rect().adjusted(0, frameTop(), 0, 0), palette(), true, 1, 0);
  // Without text captionRect() still has its padding, and filling it would cut a gap in the frame.
  if (title().isEmpty())
    return;
  const QRect caption = captionRect();
  // Must follow the frame and precede the text: it wipes the line behind the caption.
  p.fillRect(caption, palette().window());
  style()->drawItemText(&p, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), title(),
                        QPalette::WindowText);
}

SpeedButton::SpeedButton(const QString& text, QWidget* parent) : QToolButton(parent) {
  setText(text);
  // A click leaves the focus, and so the caret, in the field being edited.
  setFocusPolicy(Qt::NoFocus);
  setAutoRaise(false);
}

std::optional<QChar> typedCharacter(const QKeyEvent* event) {
  const int key = event->key();
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return std::nullopt;
    case Qt::Key_Backspace: return QChar(8);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Escape: return QChar(27);
    default: break;
  }
  // Ctrl with Alt is left out because AltGr can arrive as that pair and types ordinary characters.
  // Computed from the key: Ctrl+C gives 3.
  if ((event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier) &&
      key >= Qt::Key_A && key <= Qt::Key_Z)
    return QChar(key - Qt::Key_A + 1);
  const QString text = event->text();
  // Delete may carry 0x7F as its text, yet counts as typing nothing.
  if (text.isEmpty() || text.at(0) == QChar(0x7F))
    return std::nullopt;
  return text.at(0);
}

void place(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
}

namespace {

// Returns null margins when no shown window has a frame to borrow; the bare client area is then
// centred.
QMargins frameMarginsOf(const QWidget* window) {
  if (window->isVisible() && window->windowHandle())
    return window->windowHandle()->frameMargins();
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != window && other->isVisible() && other->windowHandle() &&
        !other->windowHandle()->frameMargins().isNull())
      return other->windowHandle()->frameMargins();
  return {};
}

}  // namespace

void centreOnScreen(QWidget* window) {
  QScreen* screen = window->screen();
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  if (!screen)
    return;
  // A 300 x 200 window with margins 4, 30, 4, 4 gives a 308 x 234 frame starting at (-4, -30).
  QRect frame = QRect(QPoint(0, 0), window->size()).marginsAdded(frameMarginsOf(window));
  frame.moveCenter(screen->availableGeometry().center());
  // A window's position is that of its frame.
  window->move(frame.topLeft());
}

namespace {

class KeyPressFilter : public QObject {
 public:
  // The field is the filter's parent and deletes it, so nobody else needs to keep the pointer.
  KeyPressFilter(QWidget* field, KeyPressHandler handler) : QObject(field), m_handler(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress)
      return false;
    const std::optional<QChar> typed = typedCharacter(static_cast<QKeyEvent*>(event));
    if (!typed)
      return false;
    QChar key = *typed;
    // If the handler throws, the error box appears and key keeps its value at that moment, so an
    // unchanged character still reaches the field.
    runHandler([&] { m_handler(watched, key); });
    // Only a null key has an effect: the field receives the original event, not another character
    // put into key.
    return key.isNull();  // a refused character never reaches the field
  }

 private:
  KeyPressHandler m_handler;
};

}  // namespace

void bindKeyPress(QWidget* field, KeyPressHandler handler) {
  field->installEventFilter(new KeyPressFilter(field, std::move(handler)));
}
