/*
 * Checks that saving replaces a file completely or leaves the old one as it was, and that a
 * failure reports its stage and the system's reason. Each save test works in its own temporary
 * directory, and several list it afterwards to catch leftovers. The last group checks how the
 * system's message bytes are turned into text.
 */
#include "codepage.h"
#include "filesizelimit.h"
#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

QByteArray contents(const QString& path) {
  QFile f(path);
  // The marker keeps a file that cannot be opened distinct from an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(SaveFileSafely, ReplacesAnExistingFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("f.txt"));
  // The first content is longer than the second, so overwriting in place without truncating would
  // leave a visible tail.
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
    // The limit lasts only for this block. Writing 4096 bytes against 16 must fail part way, and
    // the checks after the block run with the limit lifted.
    FileSizeLimit limit(16);
    result = saveFileSafely(path, QByteArray(4096, 'x'));
  }
  EXPECT_EQ(result.status, SaveResult::WriteFailed);
  EXPECT_EQ(contents(path), QByteArray("keep me"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("f.txt")});
}

TEST(SaveFileSafely, CannotCreateGivesTheSystemsReason) {
  QTemporaryDir dir;
  // Missing parent directories are not created; they are reported as a failure to create the file.
  const SaveResult missing = saveFileSafely(dir.filePath(QStringLiteral("no/such/f.txt")), "x");
  EXPECT_EQ(missing.status, SaveResult::CannotCreate);
  EXPECT_EQ(missing.reason, QStringLiteral("No such file or directory"));
  const SaveResult folder = saveFileSafely(dir.path(), "x");
  EXPECT_EQ(folder.status, SaveResult::CannotCreate);
  EXPECT_FALSE(folder.reason.isEmpty());
}

TEST(SaveFileSafely, ANameTooLongForTheFileSystemCannotBeCreated) {
  // The temporary file beside it gets a shortened name and is written; the
  // name itself is what the system refuses.
  QTemporaryDir dir;
  // 256 characters is one more than the 255 bytes that common Linux file systems allow for a name.
  const SaveResult result = saveFileSafely(dir.filePath(QString(256, u'n')), "x");
  EXPECT_EQ(result.status, SaveResult::CannotCreate);
  EXPECT_EQ(result.reason, QStringLiteral("File name too long"));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

struct SystemTextCase {
  const char* codePage;
  QByteArray bytes;
  const char* expected;  // UTF-8
};

class SystemErrorText : public ::testing::TestWithParam<SystemTextCase> {};

// Blanks and full stops are stripped from the end in any mixture: "доступе . " loses all three
// trailing characters, and ". " becomes empty. Blanks between words stay.
TEST_P(SystemErrorText, DecodedInTheLocalesEncodingAndTrimmed) {
  const SystemTextCase& c = GetParam();
  const CodePage* page = CodePage::byName(c.codePage);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(systemErrorText(c.bytes, *page), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, SystemErrorText,
    ::testing::Values(
        // "Отказано в доступе" as a ru_RU.CP1251 locale's C library writes it.
        SystemTextCase{"CP1251", QByteArray("\xCE\xF2\xEA\xE0\xE7\xE0\xED\xEE \xE2 \xE4\xEE\xF1\xF2\xF3\xEF\xE5."),
                       "Отказано в доступе"},
        SystemTextCase{"UTF-8", QByteArray("Отказано в доступе . "), "Отказано в доступе"},
        SystemTextCase{"CP1251", QByteArray("No space left on device"), "No space left on device"},
        SystemTextCase{"UTF-8", QByteArray(". "), ""}));

}  // namespace
