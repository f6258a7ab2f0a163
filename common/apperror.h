#pragma once

// The error that ends an event handler, and the words the error box shows
// for it. Window-free: the engine and the number text raise AppError; the
// windows' errors.h turns it into the error box.

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

class AppError : public std::exception {
 public:
  explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
  const QString& message() const noexcept { return m_message; }
  const char* what() const noexcept override { return m_utf8.constData(); }

 private:
  QString m_message;
  QByteArray m_utf8;
};

// The program's title: the caption of the error box and of the task bar entry.
QString programTitle();
void setProgramTitle(const QString& title);

// The error box text: the message with "." added unless it is empty or ends
// in "." or in a character coded below it (blank, "!", quotes, "-" ...).
QString errorBoxText(const QString& message);
