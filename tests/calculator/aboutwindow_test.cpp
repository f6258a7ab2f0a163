#include "aboutCalculator.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// 2 x 2 blocks of device pixels whose four pixels are not all alike: none in
// a picture magnified from half the resolution.
int fineBlocks(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  int fine = 0;
  for (int y = 0; y + 1 < image.height(); y += 2)
    for (int x = 0; x + 1 < image.width(); x += 2) {
      const QRgb c = image.pixel(x, y);
      fine += image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c;
    }
  return fine;
}

TEST(AboutWindowPicture, IsDrawnForTheScreensPixelRatio) {
  const QPixmap oneX = aboutCalculatorPicture(1.0);
  EXPECT_EQ(oneX.size(), QSize(65, 65));
  for (qreal ratio : {1.5, 2.0}) {
    SCOPED_TRACE(ratio);
    const QPixmap drawn = aboutCalculatorPicture(ratio);
    EXPECT_EQ(drawn.devicePixelRatio(), ratio);
    EXPECT_EQ(drawn.size(), QSize(65, 65) * ratio);
  }
  const QPixmap twoX = aboutCalculatorPicture(2.0);
  const QImage drawn = twoX.toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage magnified = oneX.toImage().convertToFormat(QImage::Format_ARGB32).scaled(
      twoX.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  EXPECT_NE(drawn, magnified);
  EXPECT_GT(fineBlocks(drawn), 0);
}

TEST(AboutWindow, HasADialogFrameWithACloseBoxOnly) {
  QWidget calculator;
  TAboutBox about(&calculator);
  about.show();
  ASSERT_NE(about.windowHandle(), nullptr);
  // What the window system is told, not just what the widget was given.
  const Qt::WindowFlags flags = about.windowHandle()->flags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_EQ(about.windowHandle()->transientParent(), calculator.windowHandle());
  // A fixed size: no window manager offers to maximise it.
  EXPECT_EQ(about.minimumSize(), about.maximumSize());
}

}  // namespace
