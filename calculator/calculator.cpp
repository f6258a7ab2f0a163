// Start-up: the application and its title, the main window (which owns the
// calculator engine) shown, the program's icon and the hidden about window
// once the main window is on the screen, then the event loop.

#include "aboutCalculator.h"
#include "application.h"
#include "calculatoricon.h"
#include "calkulator.h"
#include "version.h"

#include <QIcon>
#include <QPixmap>

#include <future>

int main(int argc, char** argv) {
  Application app(argc, argv, QStringLiteral("Calculator"));
  app.setApplicationVersion(QStringLiteral(CALCULATOR_FILE_VERSION));
  app.setProperty("productVersion", QStringLiteral(CALCULATOR_PRODUCT_VERSION));
  app.setProperty("productName", QStringLiteral(CALCULATOR_PRODUCT_NAME));
  app.setProperty("description", QString::fromUtf8(CALCULATOR_DESCRIPTION));
  app.setDesktopFileName(QStringLiteral("calculator"));
  // Drawn on a thread of its own while the main window is made (a painter
  // begins with the application's font: not before the application exists).
  auto icon = std::async(std::launch::async, [] { return calculatorIcon(); });

  TForm1 form1;
  Form1 = &form1;
  form1.show();
  // The icon (handed to the window system once, not once as the window is
  // made and again as it takes the application's icon) and the about window
  // (a child of the main window, destroyed with it) follow while the user
  // already sees the calculator; a press of "?" that comes before makes the
  // about window then.
  afterFirstExposed(&form1, [&app, &icon, &form1] {
    app.setWindowIcon(QIcon(QPixmap::fromImage(icon.get())));
    makeAboutBox(&form1);
  });
  return app.exec();
}
