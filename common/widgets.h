#pragma once

// Small controls that behave as the programs' users expect from their
// desktop: a push button that Enter presses while it has the focus, and the
// character a key press types, as a key filter sees it.

#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <optional>

class QKeyEvent;

// A push button that is pressed by Enter as well as by Space while focused.
class PushButton : public QPushButton {
  Q_OBJECT
 public:
  PushButton(const QString& text, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// A group frame drawn as the windows were designed: the caption sits on the
// frame's top line, which runs at half the caption's height, so controls
// placed from the box's top left (a label at 16 pixels down) stand clear
// of the line.
class GroupBox : public QGroupBox {
  Q_OBJECT
 public:
  GroupBox(const QString& title, QWidget* parent);

  // The frame's top line, in the box's coordinates.
  int frameTop() const;
  // Where the caption is drawn, in the box's coordinates.
  QRect captionRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A flat button that never takes the keyboard focus.
class SpeedButton : public QToolButton {
  Q_OBJECT
 public:
  SpeedButton(const QString& text, QWidget* parent);
};

// The character a key press types, including the control characters of
// Backspace (8), Enter (13), Escape (27) and Ctrl+letter (1..26); nothing for
// keys that type no character (Delete, arrows, Tab which moves the focus).
std::optional<QChar> typedCharacter(const QKeyEvent* event);

// Binds a key-press handler to a field: the handler sees each typed
// character (as typedCharacter gives it) and may set it to 0, which keeps it
// from the field. The handler runs under runHandler.
using KeyPressHandler = std::function<void(QObject* sender, QChar& key)>;
void bindKeyPress(QWidget* field, KeyPressHandler handler);

// Places a control at left, top with the given size.
void place(QWidget* widget, int left, int top, int width, int height);

// Moves a top-level window so that its frame, title bar included, stands in
// the middle of the available area of its screen. A window that was never
// shown has no frame yet; the frame of another shown window of the program
// stands in for it, so the window does not land a title bar too low.
void centreOnScreen(QWidget* window);
