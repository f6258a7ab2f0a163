/*
 * Holds one process-wide program title and completes error messages with a full stop.
 */
#include "apperror.h"

namespace {
QString g_title;
}

QString programTitle() { return g_title; }
void setProgramTitle(const QString& title) { g_title = title; }

QString errorBoxText(const QString& message) {
  if (message.isEmpty() || message.back() <= QChar(u'.'))
    return message;
  return message + u'.';
}
