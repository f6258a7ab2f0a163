// The program icons drawn in code: every size of the desktop's icon theme,
// the window icon made of them, and the build tool that writes the files.

#include "calculatoricon.h"
#include "plotvaneicon.h"
#include "programicon.h"
#include "quillmarkicon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QVector>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Sides in pixels, shared by the icon tests. WindowIconHasEverySize needs an exact picture for
// each of them, so adding a side here demands that programIconPictures supplies it too.
const int kSides[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The name becomes the suffix of the test's name, so it must be unique in kDrawings and hold only
// letters, digits and underscores.
struct Drawing {
  const char* name;
  IconDrawing draw;
};

const Drawing kDrawings[] = {
    {"calculator", [](int side) { return calculatorIcon(side); }},
    {"plotvane", plotvaneIcon},
    {"quillmark", quillmarkIcon},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const Drawing& drawing, std::ostream* out) { *out << drawing.name; }

std::string drawingName(const testing::TestParamInfo<Drawing>& info) { return info.param.name; }

class InstallIcon : public testing::TestWithParam<Drawing> {};

// At every size: a square of that size, a picture on a transparent ground
// (mostly drawn, the corners clear), in several colours.
TEST_P(InstallIcon, APictureOnAClearGroundAtEverySize) {
  for (int side : kSides) {
    SCOPED_TRACE(side);
    const QImage image = GetParam().draw(side);
    // Stops the test on a wrong size, since the loops below read pixels up to side - 1 in both
    // directions.
    ASSERT_EQ(image.size(), QSize(side, side));
    ASSERT_TRUE(image.hasAlphaChannel());
    int opaque = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const QRgb pixel = image.pixel(x, y);
        // Only fully opaque pixels count, so half-transparent edge pixels add neither to the drawn
        // area nor to the colours.
        if (qAlpha(pixel) == 255) {
          ++opaque;
          colours.insert(pixel);
        }
      }
    }
    // At least two fifths of the square, rounded down by integer division: for side 16, 256 * 2 /
    // 5 gives 102 pixels.
    EXPECT_GE(opaque, side * side * 2 / 5);
    EXPECT_GE(colours.size(), 4);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(side - 1, 0)), 0);
  }
}

// Every pixel is drawn (none left as the image's memory happened to be), so
// the icon files come out the same from build to build.
TEST_P(InstallIcon, SameDrawingEachTime) {
  for (int side : kSides) {
    SCOPED_TRACE(side);
    EXPECT_EQ(GetParam().draw(side), GetParam().draw(side));
  }
}

TEST_P(InstallIcon, WindowIconHasEverySize) {
  const QIcon icon = programWindowIcon(programIconPictures(GetParam().draw));
  // The list of sizes is checked as well as the pixels, because QIcon can scale a larger picture
  // down to a size it does not hold.
  const QList<QSize> sizes = icon.availableSizes();
  for (int side : kSides) {
    SCOPED_TRACE(side);
    EXPECT_TRUE(sizes.contains(QSize(side, side)));
    // Both sides are brought to one format first, as QImage's comparison also takes the format
    // into account and the trip through a pixmap may change it.
    EXPECT_EQ(icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32),
              GetParam().draw(side).convertToFormat(QImage::Format_ARGB32));
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, InstallIcon, testing::ValuesIn(kDrawings), drawingName);

// The three programs are told apart by their icons.
TEST(InstallIconSet, EachProgramHasItsOwnPicture) {
  for (int side : kSides) {
    SCOPED_TRACE(side);
    EXPECT_NE(calculatorIcon(side), plotvaneIcon(side));
    EXPECT_NE(calculatorIcon(side), quillmarkIcon(side));
    EXPECT_NE(plotvaneIcon(side), quillmarkIcon(side));
  }
}

// The writer's command line: DIR NAME SIDE...
int runWriter(const QStringList& args) {
  // The first element stands in for the program's name, which a real argv carries ahead of the
  // arguments.
  QVector<QByteArray> bytes{"iconwriter"};
  for (const QString& a : args)
    bytes.append(a.toLocal8Bit());
  // Pointers are collected once bytes is complete; they point into its buffers, so bytes must stay
  // alive and unchanged until the writer returns.
  QVector<char*> argv;
  for (QByteArray& b : bytes)
    argv.append(b.data());
  // The closing null is not counted in the size passed on: a folder, a name and one side give a
  // count of 4 and five pointers.
  argv.append(nullptr);
  return writeProgramIcons(int(bytes.size()), argv.data(), plotvaneIcon);
}

TEST(InstallIconWriter, WritesEachSizeIntoTheThemeLayout) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_EQ(runWriter({dir.path(), QStringLiteral("plotvane"), QStringLiteral("16"),
                       QStringLiteral("48"), QStringLiteral("256")}),
            0);
  for (int side : {16, 48, 256}) {
    SCOPED_TRACE(side);
    // arg() fills both %1 marks, so 16 gives 16x16/apps/plotvane.png.
    const QString file = dir.filePath(QStringLiteral("%1x%1/apps/plotvane.png").arg(side));
    QImage written(file, "PNG");
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32),
              plotvaneIcon(side).convertToFormat(QImage::Format_ARGB32));
  }
  // A size that was not asked for gets no folder.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("22x22"))));
}

// One bad command line and the status expected for it; the test puts a fresh temporary folder in
// front of args.
struct WriterFailure {
  const char* name;
  QStringList args;  // after the folder
  int status;
};

void PrintTo(const WriterFailure& failure, std::ostream* out) { *out << failure.name; }

class InstallIconWriterRejects : public testing::TestWithParam<WriterFailure> {};

// With status 2 the folder must stay empty, so all sizes have to be checked before anything is
// written: in BadSizeLast the valid 16 comes before the x and still must leave nothing behind.
TEST_P(InstallIconWriterRejects, WithItsStatusAndNoFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_EQ(runWriter(QStringList{dir.path()} + GetParam().args), GetParam().status);
  if (GetParam().status == 2) {
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
  }
}

TEST(InstallIconWriter, FolderThatCannotBeMadeFails) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A file where the size's folder should go.
  QFile blocker(dir.filePath(QStringLiteral("16x16")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The arguments are valid here, so the failure to write gives 1, apart from the 2 for a bad
  // command line.
  EXPECT_EQ(runWriter({dir.path(), QStringLiteral("plotvane"), QStringLiteral("16")}), 1);
}

// NoName leaves the writer just the folder, and NoSize the folder and a name.
const WriterFailure kWriterFailures[] = {
    {"NoName", {}, 2},
    {"NoSize", {QStringLiteral("plotvane")}, 2},
    {"SizeNotANumber", {QStringLiteral("plotvane"), QStringLiteral("big")}, 2},
    {"SizeZero", {QStringLiteral("plotvane"), QStringLiteral("0")}, 2},
    {"SizeNegative", {QStringLiteral("plotvane"), QStringLiteral("-16")}, 2},
    {"SizeHuge", {QStringLiteral("plotvane"), QStringLiteral("100000")}, 2},
    {"BadSizeFirst", {QStringLiteral("plotvane"), QStringLiteral("x"), QStringLiteral("16")}, 2},
    {"BadSizeLast", {QStringLiteral("plotvane"), QStringLiteral("16"), QStringLiteral("x")}, 2},
};

INSTANTIATE_TEST_SUITE_P(Arguments, InstallIconWriterRejects, testing::ValuesIn(kWriterFailures),
                         [](const testing::TestParamInfo<WriterFailure>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
