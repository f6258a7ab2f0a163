/*
 * Stands in for the program's modal windows: each request is recorded first, then answered at once
 * from queues the test fills beforehand. Answers are used up front to back, so they must be queued
 * in the order the dialogs will appear.
 */
#include "fakedialogs.h"

#include <QDialog>

QStringList FakeDialogs::errors() const {
  QStringList out;
  for (const ShownMessage& m : shown)
    if (m.kind == ShownMessage::Kind::ErrorBox)
      out << m.text;
  return out;
}

QStringList FakeDialogs::messages() const {
  QStringList out;
  for (const ShownMessage& m : shown)
    if (m.kind == ShownMessage::Kind::Message)
      out << m.text;
  return out;
}

// Empties the records only; answers still queued stay for the next dialogs.
void FakeDialogs::clear() {
  shown.clear();
  fileDialogs.clear();
  colorDialogs.clear();
  modalWindows.clear();
  beeps = 0;
}

void FakeDialogs::errorBox(const QString& title, const QString& text) {
  shown.append({ShownMessage::Kind::ErrorBox, title, text, dialogs::MessageKind::Error,
                {dialogs::Answer::Ok}});
}

dialogs::Answer FakeDialogs::message(dialogs::MessageKind kind, const QString& text,
                                     const QList<dialogs::Answer>& buttons) {
  shown.append({ShownMessage::Kind::Message, dialogs::kindTitle(kind), text, kind, buttons});
  // A queued answer is returned even if it is not among the buttons.
  if (!answers.empty()) {
    const dialogs::Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  return buttons.isEmpty() ? dialogs::Answer::Ok : buttons.constFirst();
}

bool FakeDialogs::answerFile(dialogs::FileDialog& dialog) {
  // Copied before the answer is filled in, so the record keeps the file name the caller proposed.
  fileDialogs.append(dialog);
  if (files.empty())
    return false;
  const std::optional<QString> next = files.front();
  files.pop_front();
  // A queued nullopt cancels this one dialog and is used up; fileName stays unchanged.
  if (!next)
    return false;
  dialog.fileName = *next;
  return true;
}

bool FakeDialogs::openFile(QWidget*, dialogs::FileDialog& dialog) { return answerFile(dialog); }
bool FakeDialogs::saveFile(QWidget*, dialogs::FileDialog& dialog) { return answerFile(dialog); }

bool FakeDialogs::chooseColor(QWidget*, QColor& color) {
  colorDialogs.append(color);
  if (colors.empty())
    return false;
  const std::optional<QColor> next = colors.front();
  colors.pop_front();
  if (!next)
    return false;
  color = *next;
  return true;
}

int FakeDialogs::execModal(QDialog* dialog) {
  modalWindows.append(dialog->objectName());
  dialog->show();
  // Returned while the window is still open, so the caller continues as if it had been accepted.
  return QDialog::Accepted;
}
