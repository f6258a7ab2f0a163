// The yardstick of the start-up benchmark: the least a Qt Widgets program
// does before its first window is on the screen (an application object and
// an empty main window), built with the same compiler and link flags as the
// programs.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.show();
  return app.exec();
}
