#pragma once

// The splash window shown while the editor starts: borderless, on top, the
// author's name, a picture and the words "ТЕКСТОВОЙ РЕДАКТОР" on black.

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

 private:
  int m_passes = 0;
};

extern TZastForm* ZastForm;

// The splash picture, 584 x 600 in 24-bit colour.
QImage splashPicture();
