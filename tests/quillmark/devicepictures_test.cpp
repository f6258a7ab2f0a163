#include "quillmarkfixture.h"

#include "AboutB.h"
#include "Zast1.h"
#include "builtsplashpicture.h"
#include "buttonpictures.h"
#include "pictures.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

// What the screen showed before: the picture drawn for ratio 1, magnified.
QImage magnified(const QPixmap& oneX, const QSize& pixels) {
  return oneX.toImage().convertToFormat(QImage::Format_ARGB32).scaled(pixels, Qt::IgnoreAspectRatio,
                                                                    Qt::FastTransformation);
}

// A picture drawn for ratio 2: twice the pixels across, the same size in
// device-independent pixels, and drawn rather than magnified.
void expectDrawnAtRatioTwo(const QPixmap& twoX, const QPixmap& oneX) {
  EXPECT_EQ(twoX.devicePixelRatio(), 2.0);
  EXPECT_EQ(twoX.size(), oneX.size() * 2);
  EXPECT_EQ(twoX.deviceIndependentSize(), QSizeF(oneX.size()));
  const QImage drawn = twoX.toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_NE(drawn, magnified(oneX, twoX.size()));
  EXPECT_GT(fineBlocks(drawn), 0);
}

struct PictureCase {
  const char* name;
  ButtonPicture picture;
};

class ButtonPictureAtRatio : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ButtonPictureAtRatio, IconHandsOutThePictureDrawnForTheRatio) {
  const ButtonPicture picture = GetParam().picture;
  const QIcon icon = buttonPicture(picture);
  // The usual screen keeps the 16 x 16 picture as it was.
  const QPixmap oneX = icon.pixmap(QSize(16, 16), 1.0);
  EXPECT_EQ(oneX.size(), QSize(16, 16));
  EXPECT_EQ(oneX.toImage(), buttonPixmap(picture).toImage());
  EXPECT_EQ(icon.actualSize(QSize(24, 24)), QSize(16, 16));
  for (qreal ratio : {1.5, 2.0, 3.0}) {
    SCOPED_TRACE(ratio);
    const QPixmap shown = icon.pixmap(QSize(16, 16), ratio);
    EXPECT_EQ(shown.devicePixelRatio(), ratio);
    EXPECT_EQ(shown.size(), QSize(16, 16) * ratio);
    EXPECT_EQ(shown.toImage(), buttonPixmap(picture, ratio).toImage());
  }
  // A disabled button greys the picture drawn for its ratio.
  EXPECT_EQ(icon.pixmap(QSize(16, 16), 2.0, QIcon::Disabled).size(), QSize(32, 32));
}

// Pictures with letters, slants or curves: drawn at twice the resolution they
// are visibly finer than the 16 x 16 one magnified. (The others are straight
// lines and boxes on whole pixels, the same either way.)
class CurvedButtonPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(CurvedButtonPicture, IsDrawnNotMagnifiedAtRatioTwo) {
  expectDrawnAtRatioTwo(buttonPixmap(GetParam().picture, 2.0), buttonPixmap(GetParam().picture));
}

const auto allPictures = ::testing::Values(
    PictureCase{"NewPage", ButtonPicture::NewPage}, PictureCase{"OpenSheet", ButtonPicture::OpenSheet},
    PictureCase{"Floppy", ButtonPicture::Floppy}, PictureCase{"Windows", ButtonPicture::Windows},
    PictureCase{"Scissors", ButtonPicture::Scissors}, PictureCase{"Clipboard", ButtonPicture::Clipboard},
    PictureCase{"TwoSheets", ButtonPicture::TwoSheets}, PictureCase{"Question", ButtonPicture::Question},
    PictureCase{"Magnifier", ButtonPicture::Magnifier}, PictureCase{"ReplaceArrows", ButtonPicture::ReplaceArrows},
    PictureCase{"RedF", ButtonPicture::RedF}, PictureCase{"BoldZhe", ButtonPicture::BoldZhe},
    PictureCase{"ItalicKa", ButtonPicture::ItalicKa}, PictureCase{"UnderlineChe", ButtonPicture::UnderlineChe},
    PictureCase{"AlignLeft", ButtonPicture::AlignLeft}, PictureCase{"AlignCenter", ButtonPicture::AlignCenter},
    PictureCase{"AlignRight", ButtonPicture::AlignRight}, PictureCase{"DocumentIcon", ButtonPicture::DocumentIcon});

const auto curvedPictures = ::testing::Values(
    PictureCase{"OpenSheet", ButtonPicture::OpenSheet}, PictureCase{"Scissors", ButtonPicture::Scissors},
    PictureCase{"Question", ButtonPicture::Question}, PictureCase{"Magnifier", ButtonPicture::Magnifier},
    PictureCase{"ReplaceArrows", ButtonPicture::ReplaceArrows}, PictureCase{"RedF", ButtonPicture::RedF},
    PictureCase{"BoldZhe", ButtonPicture::BoldZhe}, PictureCase{"ItalicKa", ButtonPicture::ItalicKa},
    PictureCase{"UnderlineChe", ButtonPicture::UnderlineChe});

auto pictureName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(All, ButtonPictureAtRatio, allPictures, pictureName);
INSTANTIATE_TEST_SUITE_P(Curved, CurvedButtonPicture, curvedPictures, pictureName);

TEST_F(Quillmark, ToolBarButtonsCarryPicturesForScaledScreens) {
  for (QToolButton* button : Form2->ToolBar1->findChildren<QToolButton*>()) {
    if (!button->objectName().startsWith(QLatin1String("SpeedButton")))
      continue;
    SCOPED_TRACE(button->objectName().toStdString());
    const QPixmap shown = button->icon().pixmap(button->iconSize(), 2.0);
    EXPECT_EQ(shown.size(), QSize(32, 32));
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
  }
}

TEST(AboutLogo, IsDrawnNotMagnifiedAtRatioTwo) {
  const QPixmap oneX = quillmarkLogo();
  EXPECT_EQ(oneX.size(), QSize(26, 25));
  expectDrawnAtRatioTwo(quillmarkLogo(2.0), oneX);
  const QPixmap oneAndHalf = quillmarkLogo(1.5);
  EXPECT_EQ(oneAndHalf.devicePixelRatio(), 1.5);
  EXPECT_EQ(oneAndHalf.size(), QSize(39, 38));
}

TEST(SplashPicture, IsStretchedFromADrawingAtLeastAsLargeAtRatioTwo) {
  const QSize frame(337, 289);
  const QPixmap oneX = stretchedSplashPicture(frame, 1.0);
  EXPECT_EQ(oneX.size(), frame);
  // At ratio 2 the frame is wider (674) than the picture is drawn (584): it
  // is drawn twice as large and reduced, never magnified.
  expectDrawnAtRatioTwo(stretchedSplashPicture(frame, 2.0), oneX);
  EXPECT_EQ(splashPicture(2).size(), QSize(1168, 1200));
}

TEST(SplashPicture, WindowPaintedAtRatioTwoStretchesThePictureForThatRatioOnce) {
  TZastForm splash;
  const auto paintAtRatioTwo = [&splash] {
    QPixmap target(splash.size() * 2);
    target.setDevicePixelRatio(2.0);
    splash.render(&target);
  };
  paintAtRatioTwo();
  const QPixmap picture = splash.Image1->pixmap();
  EXPECT_EQ(picture.devicePixelRatio(), 2.0);
  EXPECT_EQ(picture.size(), splash.Image1->size() * 2);
  // Painted again at the same ratio, the window reuses what it has.
  paintAtRatioTwo();
  EXPECT_EQ(splash.Image1->pixmap().cacheKey(), picture.cacheKey());

  // Shown at ratio 1 it goes back to the picture for 1, once for all passes.
  splash.showPasses(1);
  const QPixmap shown = splash.Image1->pixmap();
  EXPECT_EQ(shown.devicePixelRatio(), splash.devicePixelRatioF());
  splash.showPasses(3);
  EXPECT_EQ(splash.Image1->pixmap().cacheKey(), shown.cacheKey());
}

// The splash picture painted the plain way, into the 24-bit image it is
// kept in, and stretched from that: what the faster drawing (32-bit) and
// the picture the build made must equal pixel for pixel.
QImage plainSplashPicture(int scale) {
  QImage image(584 * scale, 600 * scale, QImage::Format_RGB888);
  QPainter p(&image);
  p.scale(scale, scale);
  paintSplashPicture(p, image.rect());
  return image;
}

// That picture drawn at scale, stretched to pixels as a pixmap keeps it.
QImage plainFramePicture(QSize pixels, int scale) {
  return plainSplashPicture(scale)
      .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB32);
}

QImage rgb32(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_RGB32); }

struct StretchCase {
  qreal ratio;
  int drawnAtScale;
};

const StretchCase kStretchCases[] = {{1.0, 1}, {1.5, 1}, {2.0, 2}};

TEST(SplashPicture, SameAsPaintedPlainly) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    const QImage picture = splashPicture(scale);
    EXPECT_EQ(picture.format(), QImage::Format_RGB888);
    EXPECT_TRUE(picture == plainSplashPicture(scale));
  }
  for (const StretchCase& c : kStretchCases) {
    SCOPED_TRACE(c.ratio);
    const QSize pixels = kSplashPictureFrame * c.ratio;
    const QImage expected = plainFramePicture(pixels, c.drawnAtScale);
    const QPixmap stretched = stretchedSplashPicture(kSplashPictureFrame, c.ratio);
    EXPECT_EQ(stretched.devicePixelRatio(), c.ratio);
    EXPECT_TRUE(rgb32(stretched) == expected);
  }
}

TEST(SplashPicture, BuiltFramesSameAsPaintedPlainly) {
  // The build's pictures of the frame are what drawing them now gives: a
  // change to the drawing that the build missed shows here.
  for (const StretchCase& c : kStretchCases) {
    SCOPED_TRACE(c.ratio);
    const QSize pixels = kSplashPictureFrame * c.ratio;
    const QImage expected = plainFramePicture(pixels, c.drawnAtScale);
    const QImage built = builtFramePicture(pixels);
    ASSERT_FALSE(built.isNull());
    EXPECT_EQ(built.format(), QImage::Format_RGB888);
    EXPECT_TRUE(built.convertToFormat(QImage::Format_RGB32) == expected);
    EXPECT_TRUE(drawnFramePicture(pixels) == expected);
  }
  // Any other size is drawn, not built.
  EXPECT_TRUE(builtFramePicture(kSplashPictureFrame * 1.25).isNull());
  const QImage drawn = plainFramePicture(kSplashPictureFrame * 1.25, 1);
  EXPECT_TRUE(rgb32(stretchedSplashPicture(kSplashPictureFrame, 1.25)) == drawn);

  // The splash window's picture, as the program shows it.
  TZastForm splash;
  if (splash.devicePixelRatioF() == 1.0) {
    EXPECT_TRUE(rgb32(splash.Image1->pixmap()) == plainFramePicture(kSplashPictureFrame, 1));
  }
}

}  // namespace
