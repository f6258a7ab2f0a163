#pragma once

// Errors that end an event handler.
//
// A handler raises AppError at the failing step; whatever it did before that
// step stays done. The error travels up to runHandler(), the one place that
// turns it into the error box. Handlers therefore hold no try/catch of their
// own: every signal connection goes through connectHandler(), and every
// overridden event function that can fail wraps its body in runHandler().

#include "apperror.h"

#include <QObject>
#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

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
