// The chart program: start-up, the chooser shown, then the event loop.

#include "Unit2.h"
#include "application.h"
#include "plotvanestartup.h"

int main(int argc, char** argv) {
  Application app(argc, argv, QStringLiteral("Plotvanes"));
  startPlotvane();
  Form2->show();
  return app.exec();
}
