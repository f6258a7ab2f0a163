#pragma once

// Errors that end an event handler.
//
// A handler raises AppError at the failing step; whatever it did before that
// step stays done. The error travels up to runHandler(), the one place that
// turns it into the error box. Handlers therefore hold no try/catch of their
// own: every signal connection goes through connectHandler(), and every
// overridden event function that can fail wraps its body in runHandler().

#include <QObject>
#include <QString>

#include <exception>
#include <type_traits>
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

// Shows the error box for a message (through the dialog seam).
void showError(const QString& message);

// Runs one handler; an error escaping it is shown in the error box.
template <typename F>
void runHandler(F&& handler) noexcept {
  try {
    std::forward<F>(handler)();
  } catch (const AppError& e) {
    showError(e.message());
  } catch (const std::bad_alloc&) {
    showError(QStringLiteral("Out of memory"));
  } catch (const std::exception& e) {
    showError(QString::fromLocal8Bit(e.what()));
  }
}

// connect() for handlers: the slot runs under runHandler().
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectHandler(Sender* sender, Signal signal, const QObject* context,
                                       Handler handler) {
  return QObject::connect(sender, signal, context, [handler](auto&&... args) {
    runHandler([&] {
      if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
        handler(std::forward<decltype(args)>(args)...);
      else
        handler();
    });
  });
}
