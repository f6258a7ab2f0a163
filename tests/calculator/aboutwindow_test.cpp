/*
 * Checks the picture and the window frame of the calculator's about box. The picture is compared
 * across pixel ratios. The frame is judged by the flags and the parent of the native window
 * handle, so the box is shown before they are read.
 */
#include "aboutCalculator.h"
#include "pictures.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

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
  // Fast scaling repeats the pixels of the 65 by 65 picture, so equality below would mean that the
  // picture for ratio 2 is a mere enlargement and not drawn anew.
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
