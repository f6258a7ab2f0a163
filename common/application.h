#pragma once

// The application object shared by the three programs: sets the program's
// title (used by the error box) and keeps the decimal separator in step with
// the user's regional settings.

#include <QApplication>

class Application : public QApplication {
  Q_OBJECT
 public:
  Application(int& argc, char** argv, const QString& title);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The font the windows were designed with ("MS Sans Serif" of the given pixel
// height), with substitutes where the face is not installed.
QFont designFont(int pixelHeight);

// Gives a window the look its controls were placed for: the design font
// (8 points, 11 pixels) and a background in the button-face colour.
void useDesignLook(QWidget* window);
