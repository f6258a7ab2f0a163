// The chart program: start-up (the chooser shown, the hidden editors and
// preview made once it is on the screen), then the event loop.

#include "application.h"
#include "plotvanestartup.h"

int main(int argc, char** argv) {
  Application app(argc, argv, QStringLiteral("Plotvanes"));
  showPlotvane();
  return app.exec();
}
