// The editor program: start-up, then the event loop until the main window
// closes.

#include "application.h"
#include "startup.h"

int main(int argc, char** argv) {
  Application app(argc, argv, QString());  // the title is set after the splash
  startQuillmark();
  return app.exec();
}
