#pragma once

// The splash window shown while the editor starts: borderless, on top, the
// author's name, a picture and the words "ТЕКСТОВОЙ РЕДАКТОР" on black.
//
// The labels are the window's parts (their texts, fonts, colours and places
// are what the window shows) but do not paint themselves: the window renders
// its whole content (background, labels clipped to the window, the stretched
// picture) once into a pixmap and each pass paints only that pixmap. The
// labels are set up once in the constructor and not changed afterwards.

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPainter;

class TZastForm : public QWidget {
  Q_OBJECT
 public:
  explicit TZastForm(QWidget* parent = nullptr);

  QLabel* Label2;
  QLabel* Image1;
  QLabel* Label1;

  // Shows and repaints the window the given number of times, taking no
  // input; returns once the passes are done.
  void showPasses(int passes);
  int passesShown() const { return m_passes; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Renders the background and the labels into m_content at the window's
  // size and the given pixel ratio.
  void renderContent(qreal ratio);
  // Gives Image1 the picture stretched for the given pixel ratio, unless it
  // has it already.
  void preparePicture(qreal ratio);

  QPixmap m_content;
  bool m_renderingContent = false;
  int m_passes = 0;
};

extern TZastForm* ZastForm;

// The splash picture, 584 x 600 in 24-bit colour; drawn scale times as
// large in each direction when asked for more pixels.
QImage splashPicture(int scale = 1);
// Paints the splash picture in its own 584 x 600 coordinates, the sky
// filling area (in the same coordinates; at least the picture).
void paintSplashPicture(QPainter& p, QRect area);

// The frame the splash shows its picture in (Image1's size).
inline constexpr QSize kSplashPictureFrame(337, 289);

// The splash picture stretched to size device-independent pixels for the
// given pixel ratio: size * ratio device pixels, that ratio set. Always
// reduced from a drawing at least as large, never magnified.
QPixmap stretchedSplashPicture(QSize size, qreal ratio);

// Starts drawing the picture (at its own size) on a thread of its own, and
// reducing it there to the frame at pixel ratio 1; the next stretched
// picture reduced from that size (every pixel ratio up to 1.7) takes the
// drawing (the frame's picture ready-made at ratio 1), waiting for it if need
// be. Called before the application object is made: the toolkit's start,
// which takes longer, hides the drawing, and the splash shows up sooner with
// the same pixels.
void drawSplashPictureAhead();
