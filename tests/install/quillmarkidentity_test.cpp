// Quillmark's start-up names its installed desktop entry and sets the
// program's icon, while the frame keeps the page picture it was designed
// with.

#include "buttonpictures.h"
#include "quillmarkicon.h"
#include "startup.h"
#include "wen.h"

#include <QApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QImage argb(const QIcon& icon, int side) {
  return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(InstallIdentity, QuillmarkNamesItsEntryAndSetsItsIcon) {
  startQuillmark(1);
  const QString entry = QStringLiteral(SUITE_SOURCE_DIR "/editor/quillmark.desktop");
  EXPECT_TRUE(QFileInfo::exists(entry));
  EXPECT_EQ(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), QFileInfo(entry).fileName());

  const QIcon icon = QApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(argb(icon, 48), quillmarkIcon(48).convertToFormat(QImage::Format_ARGB32));
  EXPECT_EQ(argb(Form2->windowIcon(), 16), argb(buttonPicture(ButtonPicture::DocumentIcon), 16));
  shutDownQuillmark();
}

}  // namespace
