#include "safefile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace {

QString systemReason(int error) {
  QString reason = QString::fromLocal8Bit(std::strerror(error));
  while (!reason.isEmpty() && (reason.back() == u' ' || reason.back() == u'.'))
    reason.chop(1);
  return reason;
}

}  // namespace

SaveResult saveFileSafely(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  file.setDirectWriteFallback(true);
  errno = 0;
  // Unbuffered, so a short write shows in write() itself: a buffered flush at
  // commit time can fall short without commit() noticing.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    int error = errno;
    if (error == 0)
      error = QFileInfo(path).isDir() ? EISDIR : EACCES;
    return {SaveResult::CannotCreate, systemReason(error)};
  }
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return {SaveResult::WriteFailed, {}};
  }
  if (!file.commit())
    return {SaveResult::WriteFailed, {}};
  return {};
}
