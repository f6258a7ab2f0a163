// Plotvane's start-up names its installed desktop entry and gives the
// windows the program's icon.

#include "Unit2.h"
#include "plotvaneicon.h"
#include "plotvanestartup.h"

#include <QApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(InstallIdentity, PlotvaneNamesItsEntryAndShowsItsIcon) {
  startPlotvane();
  const QString entry = QStringLiteral(SUITE_SOURCE_DIR "/chart/plotvane.desktop");
  EXPECT_TRUE(QFileInfo::exists(entry));
  EXPECT_EQ(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), QFileInfo(entry).fileName());

  const QIcon icon = QApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32),
            plotvaneIcon(48).convertToFormat(QImage::Format_ARGB32));
  // The chooser, the main window, shows it.
  EXPECT_EQ(Form2->windowIcon().cacheKey(), icon.cacheKey());
  shutDownPlotvane();
}

}  // namespace
