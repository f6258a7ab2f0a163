#pragma once

// The splash window shown while the editor starts: borderless, on top, the
// author's name, a picture and the words "ТЕКСТОВОЙ РЕДАКТОР" on black.
//
// The labels are the window's parts (their texts, fonts, colours and places
// are what the window shows) but do not paint themselves: the window renders
// its whole content (background, labels clipped to the window, the stretched
// picture) once into a pixmap and each pass paints only that pixmap. The
// labels are set up once in the constructor and not changed afterwards.

#include "splashpicture.h"

#include <QPixmap>
#include <QWidget>

class QLabel;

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

// The splash picture stretched to size device-independent pixels for the
// given pixel ratio: size * ratio device pixels, that ratio set. Always
// reduced from a drawing at least as large, never magnified.
QPixmap stretchedSplashPicture(QSize size, qreal ratio);
