#include "safefile.h"

#include "codepage.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

QString systemErrorText(const QByteArray& text, const CodePage& codePage) {
  QString reason = codePage.decode(text);
  while (!reason.isEmpty() && (reason.back() == u' ' || reason.back() == u'.'))
    reason.chop(1);
  return reason;
}

namespace {

// The system's words come in the locale's own encoding (windows-1251 under
// a ru_RU.CP1251 locale), not always UTF-8.
QString systemReason(int error) { return systemErrorText(QByteArray(std::strerror(error)), CodePage::system()); }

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
  errno = 0;
  if (!file.commit()) {
    // The bytes are all written beside the target; what failed is giving
    // the file its name (a name too long for the file system, a folder of
    // that name): the file could not be created.
    const int error = errno;
    if (file.error() == QFileDevice::RenameError)
      return {SaveResult::CannotCreate, error ? systemReason(error) : file.errorString()};
    return {SaveResult::WriteFailed, {}};
  }
  return {};
}
