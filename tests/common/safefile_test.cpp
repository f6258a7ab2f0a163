#include "filesizelimit.h"
#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(SaveFileSafely, ReplacesAnExistingFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("f.txt"));
  ASSERT_TRUE(saveFileSafely(path, "old and long").ok());
  ASSERT_TRUE(saveFileSafely(path, "new").ok());
  EXPECT_EQ(contents(path), QByteArray("new"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("f.txt")});
}

TEST(SaveFileSafely, FailedWriteLeavesTheOldFileWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("f.txt"));
  ASSERT_TRUE(saveFileSafely(path, "keep me").ok());
  SaveResult result;
  {
    FileSizeLimit limit(16);
    result = saveFileSafely(path, QByteArray(4096, 'x'));
  }
  EXPECT_EQ(result.status, SaveResult::WriteFailed);
  EXPECT_EQ(contents(path), QByteArray("keep me"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("f.txt")});
}

TEST(SaveFileSafely, CannotCreateGivesTheSystemsReason) {
  QTemporaryDir dir;
  const SaveResult missing = saveFileSafely(dir.filePath(QStringLiteral("no/such/f.txt")), "x");
  EXPECT_EQ(missing.status, SaveResult::CannotCreate);
  EXPECT_EQ(missing.reason, QStringLiteral("No such file or directory"));
  const SaveResult folder = saveFileSafely(dir.path(), "x");
  EXPECT_EQ(folder.status, SaveResult::CannotCreate);
  EXPECT_FALSE(folder.reason.isEmpty());
}

}  // namespace
