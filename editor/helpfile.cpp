/*
 * Holds one program-wide help path, empty until setHelpFile is called, and opens help files
 * through the desktop. The two are not linked here: showHelpContents uses only the path it is
 * given.
 */
#include "helpfile.h"

#include "dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {
QString g_helpFile;
}

QString defaultHelpFile() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .filePath(QStringLiteral("АРОР.HLP"));
}

QString helpFile() { return g_helpFile; }
void setHelpFile(const QString& path) { g_helpFile = path; }

void showHelpContents(const QString& path) {
  // isFile() is false for a directory too, so that also ends in the message.
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    dialogs::showMessage(dialogs::MessageKind::Information,
                         QStringLiteral("Не удаётся найти файл справки %1").arg(QDir::toNativeSeparators(path)));
    return;
  }
  // fromLocalFile is needed because a drive letter such as "C:" would otherwise be taken for a URL
  // scheme.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    dialogs::showMessage(dialogs::MessageKind::Information,
                         QStringLiteral("Нет программы для просмотра файла справки %1")
                             .arg(QDir::toNativeSeparators(path)));
}
