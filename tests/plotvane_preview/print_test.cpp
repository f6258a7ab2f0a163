#include "Unit3.h"

#include "errors.h"
#include "fakedialogs.h"
#include "widgets.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The queue scripts/cups-pdf-queue sets up: a cups-pdf printer that is the
// system's default and writes each job as a PDF file.
const QString pdfQueue = QStringLiteral("plotvane-pdf");

class PreviewPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    setProgramTitle(QStringLiteral("Plotvanes"));
    form = std::make_unique<TForm3>();
    Form3 = form.get();
    form->show();
  }
  void TearDown() override {
    form.reset();
    Form3 = nullptr;
  }

  FakeDialogs dialogs;
  std::unique_ptr<TForm3> form;
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : m_name(name), m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (m_old)
      qputenv(m_name, *m_old);
    else
      qunsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<QByteArray> m_old;
};

TEST_F(PreviewPrint, NoDefaultPrinterGoesToTheErrorBox) {
  // The CUPS client takes the default destination from PRINTER before
  // anything else; naming a queue that does not exist leaves no default even
  // where a real one is set up.
  ScopedEnv printer("PRINTER", "plotvane-no-such-queue");
  ScopedEnv lpdest("LPDEST", "plotvane-no-such-queue");
  ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());

  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  form->setPicture(picture);
  form->Button2->click();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(dialogs.shown[0].kind, ShownMessage::Kind::ErrorBox);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Plotvanes"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("There is no default printer currently selected."));
  EXPECT_TRUE(form->isVisible());
}

// Where cups-pdf puts the files of jobs sent by this user: the "Out" folder
// of its configuration with ${HOME} expanded, and the folder for users it
// does not know.
QStringList cupsPdfFolders() {
  QString out = QStringLiteral("${HOME}/PDF");
  QString anonymous = QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
  QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
  if (conf.open(QIODevice::ReadOnly | QIODevice::Text)) {
    const QRegularExpression setting(QStringLiteral("^\\s*(Out|AnonDirName)\\s+(\\S.*?)\\s*$"));
    for (const QString& line : QString::fromLocal8Bit(conf.readAll()).split(u'\n')) {
      const QRegularExpressionMatch m = setting.match(line);
      if (m.hasMatch())
        (m.captured(1) == QLatin1String("Out") ? out : anonymous) = m.captured(2);
    }
  }
  out.replace(QStringLiteral("${HOME}"), QDir::homePath());
  out.replace(QStringLiteral("${USER}"), qEnvironmentVariable("USER", QStringLiteral("root")));
  return {out, anonymous};
}

QSet<QString> pdfFilesIn(const QStringList& folders) {
  QSet<QString> files;
  for (const QString& folder : folders)
    for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
      files.insert(f.absoluteFilePath());
  return files;
}

std::optional<QString> run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return std::nullopt;
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

struct PdfInfo {
  int pages = 0;
  QSizeF size;  // points, as the page is seen (rotation applied)
  QString title;
};

// What pdfinfo says of a finished PDF; nothing while the file is still being
// written.
std::optional<PdfInfo> pdfInfo(const QString& path) {
  const std::optional<QString> out = run(QStringLiteral("pdfinfo"), {path});
  if (!out)
    return std::nullopt;
  auto field = [&](const char* pattern) {
    return QRegularExpression(QLatin1String(pattern), QRegularExpression::MultilineOption).match(*out);
  };
  const QRegularExpressionMatch pages = field("^Pages:\\s+(\\d+)");
  const QRegularExpressionMatch size = field("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts");
  const QRegularExpressionMatch rot = field("^Page rot:\\s+(\\d+)");
  const QRegularExpressionMatch title = field("^Title:[ \\t]*(.*)$");
  if (!pages.hasMatch() || !size.hasMatch())
    return std::nullopt;
  PdfInfo info{pages.captured(1).toInt(), {size.captured(1).toDouble(), size.captured(2).toDouble()},
               title.captured(1).trimmed()};
  if (rot.hasMatch() && rot.captured(1).toInt() % 180 == 90)
    info.size.transpose();
  return info;
}

// Four coloured quarters, four times as wide as tall: a print that kept the
// proportions would leave bare bands on a landscape page.
QImage quarters() {
  QImage image(400, 100, QImage::Format_RGB32);
  const struct {
    QRect r;
    QColor c;
  } parts[] = {{{0, 0, 200, 50}, Qt::red},
               {{200, 0, 200, 50}, Qt::green},
               {{0, 50, 200, 50}, Qt::blue},
               {{200, 50, 200, 50}, Qt::black}};
  for (const auto& p : parts)
    for (int y = p.r.top(); y <= p.r.bottom(); ++y)
      for (int x = p.r.left(); x <= p.r.right(); ++x)
        image.setPixel(x, y, p.c.rgb());
  return image;
}

bool near(QRgb a, QColor b) {
  return qAbs(qRed(a) - b.red()) < 60 && qAbs(qGreen(a) - b.green()) < 60 && qAbs(qBlue(a) - b.blue()) < 60;
}

// Where on a landscape sheet of one point per pixel the quarters() picture,
// stretched over the printable area, shows which colour; and that the margin
// beside the area stays bare.
QStringList quartersMismatches(const QImage& sheet, const QRectF& area) {
  const struct {
    double fx, fy;
    QColor c;
  } spots[] = {{0.01, 0.02, Qt::red},   {0.25, 0.25, Qt::red},     {0.99, 0.02, Qt::green},
               {0.75, 0.25, Qt::green}, {0.01, 0.98, Qt::blue},    {0.25, 0.75, Qt::blue},
               {0.99, 0.98, Qt::black}, {0.75, 0.75, Qt::black},   {-0.5, 0.5, Qt::white},
               {0.5, -0.5, Qt::white},  {1.0, 0.5, Qt::white},     {0.5, 1.0, Qt::white}};
  QStringList wrong;
  for (const auto& s : spots) {
    // Bare margins are probed halfway between the paper's edge and the area.
    QPointF p(area.left() + s.fx * area.width(), area.top() + s.fy * area.height());
    if (s.fx < 0)
      p.setX(area.left() / 2);
    if (s.fy < 0)
      p.setY(area.top() / 2);
    if (s.fx >= 1)
      p.setX((area.right() + sheet.width()) / 2);
    if (s.fy >= 1)
      p.setY((area.bottom() + sheet.height()) / 2);
    const QPoint at = p.toPoint();
    if (!sheet.rect().contains(at) || !near(sheet.pixel(at), s.c))
      wrong << QStringLiteral("%1 at %2,%3").arg(s.c.name()).arg(at.x()).arg(at.y());
  }
  return wrong;
}

TEST_F(PreviewPrint, PrintsTheStretchedPictureOnOneLandscapePageOfTheDefaultQueue) {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  if (printer.printerName() != pdfQueue)
    GTEST_SKIP() << "the default printer is \"" << printer.printerName().toStdString() << "\", not the cups-pdf queue \""
                 << pdfQueue.toStdString() << "\": run scripts/cups-pdf-queue to set it up";
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
    GTEST_SKIP() << "pdfinfo and pdftoppm (poppler-utils) are needed to read the printed page";

  const QStringList folders = cupsPdfFolders();
  const QSet<QString> before = pdfFilesIn(folders);
  form->setPicture(quarters());
  form->Button2->click();
  ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.errors().join(u'\n').toStdString();

  // cups-pdf writes the file a while after the job is handed over; pdfinfo
  // reads it only once it is whole.
  QString printed;
  std::optional<PdfInfo> info;
  const QDeadlineTimer deadline(60000);
  while (!info && !deadline.hasExpired()) {
    QThread::msleep(250);
    const QSet<QString> added = pdfFilesIn(folders) - before;
    ASSERT_LE(added.size(), 1) << "more than one PDF appeared";
    if (added.size() == 1) {
      printed = *added.begin();
      info = pdfInfo(printed);
    }
  }
  ASSERT_TRUE(info) << "no PDF appeared within 60 s in " << folders.join(u' ').toStdString();
  EXPECT_EQ(info->pages, 1);
  // The job's name (QPrinter::docName) is what the queue lists; cups-pdf
  // writes it as the document's title, in PostScript's string brackets.
  QString title = info->title;
  if (title.startsWith(u'(') && title.endsWith(u')'))
    title = title.mid(1, title.size() - 2);
  EXPECT_EQ(title, QStringLiteral("Plotvane"));

  // The queue's paper is fed portrait: CUPS puts a landscape job on it turned
  // a quarter, as a real printer would, so the PDF's page may be portrait
  // with its content on its side. Seen the way the job was laid out (turned
  // back), the sheet is landscape and the picture covers exactly the
  // printable area Qt reports for the printer, stretched in each direction.
  QPrinter reference(printer, QPrinter::HighResolution);
  reference.setPageOrientation(QPageLayout::Landscape);
  const QRectF area = reference.pageLayout().paintRect(QPageLayout::Point);
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  ASSERT_TRUE(run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), printed, out.filePath(QStringLiteral("page"))}));
  const QImage rendered(out.filePath(QStringLiteral("page.png")));
  ASSERT_FALSE(rendered.isNull());
  QList<QImage> views;
  if (rendered.width() > rendered.height())
    views << rendered;
  else
    for (int angle : {90, 270})
      views << rendered.transformed(QTransform().rotate(angle));
  QStringList mismatches;
  bool landscape = false;
  for (const QImage& view : views) {
    const QStringList wrong = quartersMismatches(view, area);
    landscape = landscape || wrong.isEmpty();
    mismatches << wrong.join(QStringLiteral(", "));
  }
  EXPECT_TRUE(landscape) << "page " << info->size.width() << " x " << info->size.height() << " pt; printable area "
                         << area.width() << " x " << area.height() << " at " << area.left() << "," << area.top()
                         << "; wrong colours: " << mismatches.join(QStringLiteral(" / ")).toStdString();
  if (!HasFailure())
    QFile::remove(printed);
  else
    ADD_FAILURE() << "the printed file is kept: " << printed.toStdString();
}

}  // namespace
