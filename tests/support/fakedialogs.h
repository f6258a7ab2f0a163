#pragma once

// A dialog seam for tests: every modal window answers at once from a queue
// the test fills, and every request is recorded for the test to inspect.

#include "dialogs.h"
#include "qtprinters.h"

#include <QColor>
#include <QList>
#include <QString>

#include <deque>
#include <optional>

struct ShownMessage {
  enum class Kind { ErrorBox, Message } kind;
  QString title;
  QString text;
  dialogs::MessageKind messageKind = dialogs::MessageKind::Information;
  QList<dialogs::Answer> buttons;
};

class FakeDialogs : public dialogs::Seam {
 public:
  FakeDialogs() { dialogs::setSeam(this); }
  ~FakeDialogs() override { dialogs::setSeam(nullptr); }

  // Answers for the next message windows (default: the first button).
  std::deque<dialogs::Answer> answers;
  // Answers for the next file dialogs: a file name, or nullopt to cancel
  // (default: cancel).
  std::deque<std::optional<QString>> files;
  std::deque<std::optional<QColor>> colors;

  // What was shown, in order.
  QList<ShownMessage> shown;
  QList<dialogs::FileDialog> fileDialogs;  // each dialog as it was set up
  QList<QColor> colorDialogs;              // the colour each dialog opened with
  int beeps = 0;
  QStringList modalWindows;  // object names of the windows shown modally

  // The texts of the error boxes / message windows shown so far.
  QStringList errors() const;
  QStringList messages() const;
  void clear();

  void errorBox(const QString& title, const QString& text) override;
  dialogs::Answer message(dialogs::MessageKind kind, const QString& text,
                          const QList<dialogs::Answer>& buttons) override;
  void beep() override { ++beeps; }
  bool openFile(QWidget* parent, dialogs::FileDialog& dialog) override;
  bool saveFile(QWidget* parent, dialogs::FileDialog& dialog) override;
  bool chooseColor(QWidget* parent, QColor& color) override;
  // Shows the window without blocking and records it.
  int execModal(QDialog* dialog) override;

 private:
  bool answerFile(dialogs::FileDialog& dialog);
};
