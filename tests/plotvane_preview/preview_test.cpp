/*
 * Checks the preview window, TForm3: how it draws its picture, where its two buttons stay and what
 * Button1 writes to disk. The fixture gives each test a new form with an 800 x 600 picture whose
 * colours encode the position, so a grabbed pixel can be traced back to its source. FakeDialogs
 * answers the save dialog: a path pushed onto dialogs.files before the click is the chosen name,
 * and with none queued the dialog counts as cancelled. The save tests then read the folder and the
 * file's bytes back.
 */
#include "Unit3.h"

#include "errors.h"
#include "fakedialogs.h"
#include "filesizelimit.h"
#include "widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A picture whose every pixel tells where it is, so a pixel seen on screen
// shows which pixel of the picture landed there.
QImage coordinatePicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // Red and green hold x and y modulo 256, and blue holds the number of whole 256 steps of each.
  // Pixel (790, 590) becomes red 22, green 78 and blue 3 * 16 + 2 = 50. The colours stay unique up
  // to 4096 pixels a side.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256)));
  return image;
}

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's start-up does not run here, so the title that the error box shows is set by
    // hand.
    setProgramTitle(QStringLiteral("Plotvanes"));
    form = std::make_unique<TForm3>();
    Form3 = form.get();
    form->setPicture(coordinatePicture(800, 600));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    form.reset();
    // Form3 only points at the form that the unique_ptr owns, so it is cleared to keep it from
    // dangling after the reset.
    Form3 = nullptr;
  }

  // Each call renders the window anew, so it shows the state at that moment.
  QRgb shownAt(QPoint p) const { return form->grab().toImage().pixel(p); }
  QRgb background() const { return form->palette().color(QPalette::Window).rgb(); }

  void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray readFile(const QString& path) {
    QFile f(path);
    // ASSERT_TRUE needs a function returning void; this one returns the bytes, so a failed open is
    // recorded and reading goes on.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
  }

  FakeDialogs dialogs;
  QTemporaryDir dir;
  std::unique_ptr<TForm3> form;
};

TEST_F(Preview, WindowAndControls) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Form3"));
  EXPECT_EQ(form->pos(), QPoint(192, 107));
  EXPECT_EQ(form->size(), QSize(608, 446));
  EXPECT_EQ(form->Image1->geometry(), form->rect());
  EXPECT_EQ(form->Button1->geometry(), QRect(528, 8, 75, 25));
  EXPECT_EQ(form->Button1->text(), QStringLiteral("Сохранить"));
  EXPECT_EQ(form->Button2->geometry(), QRect(528, 40, 75, 25));
  EXPECT_EQ(form->Button2->text(), QStringLiteral("Печать"));
  EXPECT_EQ(form->Button1->font().pixelSize(), 11);
  for (const char* name : {"Image1", "Button1", "Button2"})
    EXPECT_NE(form->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  // Differing limits mean the window can be resized.
  EXPECT_NE(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->isModal());
}

TEST_F(Preview, TabGoesFromSaveToPrint) {
  QApplication::setActiveWindow(form.get());
  form->Button1->setFocus();
  QTest::keyClick(form->Button1, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->Button2);
  // The second Tab comes back to the first button, so the picture is no stop on the way.
  QTest::keyClick(form->Button2, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->Button1);
}

TEST_F(Preview, EnterOnAFocusedButtonPressesIt) {
  QApplication::setActiveWindow(form.get());
  form->Button1->setFocus();
  QTest::keyClick(form->Button1, Qt::Key_Return);
  EXPECT_EQ(dialogs.fileDialogs.size(), 1);  // the save dialog ran (and was cancelled)
}

// Points of the window and the picture's pixel expected there; the picture is
// 800 x 600 and the window starts at 608 x 446.
struct ShownCase {
  const char* name;
  QSize window;
  QPoint at;
  bool picture;  // the picture's own pixel at the same point, or the window's background
};

class PreviewShown : public Preview, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(PreviewShown, PictureIsDrawnUnscaledFromTheTopLeft) {
  const ShownCase& c = GetParam();
  form->resize(c.window);
  EXPECT_EQ(form->Image1->geometry(), form->rect());
  const QImage shown = form->grab().toImage();
  // The grab has to match the window pixel for pixel, or c.at would name another place in it.
  ASSERT_EQ(shown.size(), c.window);
  // The picture is read only for points inside it; a point such as (850, 300) lies outside its 800
  // x 600 pixels and is compared with the background.
  const QRgb expected = c.picture ? form->Image1->picture().pixel(c.at) : background();
  EXPECT_EQ(shown.pixel(c.at), expected) << "at " << c.at.x() << "," << c.at.y();
}

// At 608 x 446 the last visible pixel is (607, 445), and the picture runs on beyond it. At 900 x
// 700 the window is larger than the picture, which leaves bare strips from x = 800 and from y =
// 600.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewShown,
    ::testing::Values(ShownCase{"top_left_corner", {608, 446}, {0, 0}, true},
                      ShownCase{"left_of_the_buttons", {608, 446}, {300, 200}, true},
                      ShownCase{"cut_at_the_right_edge", {608, 446}, {607, 100}, true},
                      ShownCase{"cut_at_the_bottom_edge", {608, 446}, {20, 445}, true},
                      ShownCase{"cut_at_the_corner", {608, 446}, {607, 445}, true},
                      ShownCase{"enlarged_shows_more", {900, 700}, {790, 590}, true},
                      ShownCase{"enlarged_beyond_the_picture_right", {900, 700}, {850, 300}, false},
                      ShownCase{"enlarged_beyond_the_picture_below", {900, 700}, {300, 650}, false},
                      ShownCase{"shrunk_keeps_the_origin", {200, 150}, {199, 149}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Preview, SmallPictureLeavesTheRestOfTheWindowBare) {
  form->setPicture(coordinatePicture(100, 80));
  const QImage shown = form->grab().toImage();
  // (99, 79) is the last pixel of a 100 x 80 picture; column 100 and row 80 are the first bare
  // ones.
  EXPECT_EQ(shown.pixel(99, 79), form->Image1->picture().pixel(99, 79));
  EXPECT_EQ(shown.pixel(100, 40), background());
  EXPECT_EQ(shown.pixel(50, 80), background());
}

TEST_F(Preview, ButtonsKeepTheirPlacesAboveThePictureOnResize) {
  // At a width of 560 the buttons, which span x 528 to 602, are cut by the edge and still do not
  // move. The last size returns to the initial one.
  for (const QSize size : {QSize(900, 700), QSize(560, 300), QSize(608, 446)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    form->resize(size);
    EXPECT_EQ(form->Button1->geometry(), QRect(528, 8, 75, 25));
    EXPECT_EQ(form->Button2->geometry(), QRect(528, 40, 75, 25));
    // The buttons, not the picture, are what is seen and clicked there.
    EXPECT_EQ(form->childAt(540, 20), form->Button1);
    EXPECT_EQ(form->childAt(540, 52), form->Button2);
    // The picture's own colour here is a dark (28, 20, 32), so a different pixel means the button
    // is painted over it.
    EXPECT_NE(form->grab().toImage().pixel(540, 20), form->Image1->picture().pixel(540, 20));
  }
}

TEST_F(Preview, NewPictureReplacesTheOldAndClosingOnlyHides) {
  QImage red(300, 200, QImage::Format_RGB32);
  red.fill(Qt::red);
  form->setPicture(red);
  EXPECT_EQ(shownAt({10, 10}), qRgb(255, 0, 0));
  // x = 400 was covered by the earlier 800-wide picture, so background here shows that nothing of
  // it remains.
  EXPECT_EQ(shownAt({400, 10}), background());

  form->close();
  EXPECT_FALSE(form->isVisible());
  form->show();
  EXPECT_EQ(form->Image1->picture(), red);
  EXPECT_EQ(shownAt({10, 10}), qRgb(255, 0, 0));
}

TEST_F(Preview, SaveDialogSetUp) {
  form->Button1->click();  // cancelled
  ASSERT_EQ(dialogs.fileDialogs.size(), 1);
  const dialogs::FileDialog& d = dialogs.fileDialogs[0];
  EXPECT_EQ(d.filter, QStringLiteral("Изображение|*.bmp"));
  EXPECT_TRUE(d.title.isEmpty());
  EXPECT_TRUE(d.initialDir.isEmpty());
  EXPECT_TRUE(d.fileName.isEmpty());
  // The dialog asks no question about an existing file, which fits the PreviewSave row that
  // replaces one.
  EXPECT_FALSE(d.confirmOverwrite);
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

struct SaveCase {
  const char* name;
  const char* file;
  const char* existing;  // bytes of a file already there, or nullptr
};

class PreviewSave : public Preview, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(PreviewSave, WritesBmpUnderTheNameAsChosen) {
  const SaveCase& c = GetParam();
  const QString path = dir.filePath(QString::fromUtf8(c.file));
  if (c.existing)
    writeFile(path, c.existing);
  // Both sides exceed 256, so red and green wrap round and blue has to survive the file as well.
  const QImage picture = coordinatePicture(300, 257);
  form->setPicture(picture);

  dialogs.files.push_back(path);
  form->Button1->click();

  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.errors().join(u'\n').toStdString();
  // The exact listing rules out an added extension and any second file left beside the chosen one.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromUtf8(c.file)});
  const QByteArray bytes = readFile(path);
  EXPECT_TRUE(bytes.startsWith("BM"));
  // The format is named, so the contents must be BMP even when the file is called chart.png.
  const QImage back = QImage::fromData(bytes, "BMP");
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture);
  EXPECT_EQ(form->SaveDialog1.fileName, path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewSave,
    ::testing::Values(SaveCase{"bmp_name", "chart.bmp", nullptr},
                      SaveCase{"no_extension_added", "chart", nullptr},
                      SaveCase{"other_extension_still_bmp", "chart.png", nullptr},
                      SaveCase{"cyrillic_name", "диаграмма.bmp", nullptr},
                      SaveCase{"existing_file_replaced_without_question", "old.bmp",
                               "an older file that is not a picture at all"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Preview, DialogOffersTheLastNameAgain) {
  const QString first = dir.filePath(QStringLiteral("first"));
  dialogs.files.push_back(first);
  form->Button1->click();
  form->Button1->click();  // cancelled
  ASSERT_EQ(dialogs.fileDialogs.size(), 2);
  // The second dialog opens with the name saved before, and cancelling it does not clear that
  // name.
  EXPECT_EQ(dialogs.fileDialogs[1].fileName, first);
  EXPECT_EQ(form->SaveDialog1.fileName, first);
}

TEST_F(Preview, CancelWritesNothing) {
  const QString old = dir.filePath(QStringLiteral("old.bmp"));
  writeFile(old, "old");
  form->Button1->click();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.bmp")});
  EXPECT_EQ(readFile(old), QByteArray("old"));
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Preview, FileThatCannotBeCreatedGoesToTheErrorBox) {
  // Missing folders refuse the file even to root; so does a path through a
  // regular file.
  writeFile(dir.filePath(QStringLiteral("plain")), "x");
  for (const QString& path : {dir.filePath(QStringLiteral("no-such-folder/chart.bmp")),
                              dir.filePath(QStringLiteral("plain/chart.bmp"))}) {
    SCOPED_TRACE(path.toStdString());
    // Both paths share one FakeDialogs, so the record of the first is dropped before the second is
    // tried.
    dialogs.clear();
    dialogs.files.push_back(path);
    form->Button1->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, ShownMessage::Kind::ErrorBox);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Plotvanes"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Cannot create file %1.").arg(path));
    EXPECT_FALSE(QFile::exists(path));
  }
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->Image1->picture().isNull());
}

TEST_F(Preview, FailedWriteReportsAndKeepsTheOldFile) {
  const QString path = dir.filePath(QStringLiteral("full.bmp"));
  writeFile(path, "old picture");
  dialogs.files.push_back(path);
  {
    // The block keeps the limit to the save itself. The fixture's 800 x 600 picture needs far more
    // than 64 bytes as a bitmap, so the write cannot be completed.
    FileSizeLimit limit(64);
    form->Button1->click();
  }
  EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Stream write error.")});
  // The old bytes are intact and the listing below holds one file, so the failed write left
  // nothing partial in the target or next to it.
  EXPECT_EQ(readFile(path), QByteArray("old picture"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("full.bmp")});
}

}  // namespace
