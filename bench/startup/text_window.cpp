// The second yardstick of the start-up benchmark: the bare window with one
// line of text in it, so that, like every window of the programs, it loads
// the system's font configuration, the toolkit's list of installed fonts and
// one font before it is on the screen. What the programs cannot avoid that
// the bare window need not do.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("Калькулятор")));
  window.show();
  return app.exec();
}
