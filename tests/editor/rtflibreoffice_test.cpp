#include "rtfreader.h"
#include "rtfwriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>

// Another reader's view of what we save: LibreOffice opens each structure
// fixture and our save of it, and converts both to HTML; the tables,
// pictures, list items and links it finds must be the same in both. The
// originals' counts are checked too, so that a fixture LibreOffice cannot
// read fails here rather than passing as "equal".
//
// One LibreOffice run converts everything: starting it costs seconds.

namespace {

struct Counts {
  int tables = 0, pictures = 0, listItems = 0, links = 0;

  std::string text() const {
    return "tables " + std::to_string(tables) + ", pictures " + std::to_string(pictures) + ", list items " +
           std::to_string(listItems) + ", links " + std::to_string(links);
  }
};

struct Case {
  const char* file;
  Counts original;
};

// What each fixture holds, as LibreOffice 7.4 shows it. Pandoc writes list
// markers as text, and LibreOffice numbers no \pnlvlN outline paragraphs, so
// the fixtures leave those out.
const Case kCases[] = {
    {"word2016_structure.rtf", {1, 1, 7, 2}},
    {"word2003_structure.rtf", {2, 1, 4, 1}},  // a nested table counts twice
    {"word97_structure.rtf", {0, 1, 4, 1}},
    {"libreoffice_structure.rtf", {1, 1, 6, 1}},
    {"textedit_structure.rtf", {1, 0, 5, 1}},
    {"pandoc_structure.rtf", {1, 2, 0, 1}},
    {"report_structure.rtf", {2, 0, 0, 0}},
};

int count(const QString& html, const char* pattern) {
  const QRegularExpression re(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption);
  int n = 0;
  for (auto it = re.globalMatch(html); it.hasNext(); it.next())
    ++n;
  return n;
}

Counts countsIn(const QString& htmlFile) {
  QFile file(htmlFile);
  if (!file.open(QIODevice::ReadOnly))
    return {-1, -1, -1, -1};
  const QString html = QString::fromUtf8(file.readAll());
  return {count(html, R"(<table\b)"), count(html, R"(<img\b)"), count(html, R"(<li\b)"),
          count(html, R"(<a\s[^>]*\bhref\s*=)")};
}

QString stem(const char* file) { return QString::fromLatin1(file).section(u'.', 0, 0); }

TEST(RtfLibreOffice, OpensOurFilesAsItOpensTheOriginals) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  ASSERT_FALSE(soffice.isEmpty())
      << "soffice not found: install the Debian package libreoffice-writer-nogui (scripts/deps installs it)";

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString in = dir.filePath(QStringLiteral("in")), out = dir.filePath(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(in));
  QStringList inputs;
  for (const Case& c : kCases) {
    QFile original(QStringLiteral(EDITOR_FIXTURES_DIR "/") + QLatin1String(c.file));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << c.file;
    const QByteArray bytes = original.readAll();
    QTextDocument document;
    readRtf(bytes, document);
    const std::pair<QString, QByteArray> files[] = {{stem(c.file) + QStringLiteral("_original.rtf"), bytes},
                                                    {stem(c.file) + QStringLiteral("_ours.rtf"), writeRtf(document)}};
    for (const auto& [name, content] : files) {
      QFile copy(in + u'/' + name);
      ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(content) == content.size()) << name.toStdString();
      inputs << copy.fileName();
    }
  }

  // A profile of its own, so that neither a user's LibreOffice nor another
  // test running at the same time shares its lock or settings.
  QProcess process;
  process.setProgram(soffice);
  process.setArguments(QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                   QStringLiteral("-env:UserInstallation=") +
                                       QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                                   QStringLiteral("--convert-to"), QStringLiteral("html"), QStringLiteral("--outdir"),
                                   out} +
                       inputs);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start();
  ASSERT_TRUE(process.waitForStarted(30000)) << process.errorString().toStdString();
  if (!process.waitForFinished(240000)) {
    process.kill();
    process.waitForFinished(10000);
    FAIL() << "LibreOffice did not finish converting in 240 s";
  }
  const std::string log = QString::fromLocal8Bit(process.readAll()).toStdString();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << log;

  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    const Counts original = countsIn(out + u'/' + stem(c.file) + QStringLiteral("_original.html"));
    const Counts ours = countsIn(out + u'/' + stem(c.file) + QStringLiteral("_ours.html"));
    ASSERT_GE(original.tables, 0) << "LibreOffice could not open the original\n" << log;
    ASSERT_GE(ours.tables, 0) << "LibreOffice could not open our save\n" << log;
    EXPECT_EQ(original.text(), c.original.text()) << "the fixture does not hold what it should";
    EXPECT_EQ(ours.text(), original.text());
  }
}

}  // namespace
