#pragma once

// Writing a whole file so that a failure never destroys what was there.
//
// The bytes go to a temporary file beside the target, which replaces the
// target only once everything is written; a full disk or a failed write
// leaves an existing file as it was. Where the folder cannot hold a
// temporary file but the file itself may be written, it is written in place.

#include <QByteArray>
#include <QString>

struct SaveResult {
  enum Status { Written, CannotCreate, WriteFailed } status = Written;
  QString reason;  // the system's words for a CannotCreate ("Permission denied")
  bool ok() const { return status == Written; }
};

SaveResult saveFileSafely(const QString& path, const QByteArray& bytes);

class CodePage;

// The system's description of a failure, as the C library gives it in the
// locale's encoding, decoded by that encoding, with trailing blanks and full
// stops cut.
QString systemErrorText(const QByteArray& text, const CodePage& codePage);
