#include "plotvanestartup.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "application.h"
#include "errors.h"
#include "plotvaneicon.h"
#include "programicon.h"

#include <QApplication>

#include <future>

namespace {

// The program's icon, drawn on a thread of its own while the chooser is made.
std::future<QList<QImage>> iconPictures;

// The desktop links the windows to the installed plotvane.desktop entry; no
// window has an icon of its own, they all show the program's (the windows
// that exist already take it as it is set).
void giveProgramIcon() {
  if (iconPictures.valid())
    QApplication::setWindowIcon(programWindowIcon(iconPictures.get()));
}

// An icon never given is not drawn on past the application's end.
void finishIconDrawing() {
  if (iconPictures.valid())
    iconPictures.wait();
}

}  // namespace

void startPlotvane() {
  startPlotvaneChooser();
  giveProgramIcon();
  createPlotvaneEditors();
}

void startPlotvaneChooser() {
  iconPictures = drawProgramIconAhead(plotvaneIcon);
  setProgramTitle(QStringLiteral("Plotvanes"));
  QApplication::setApplicationName(QStringLiteral("Plotvanes"));
  // The program ends only as its windows say (the chooser, its "Cancel", or
  // the bar, line or pie editor's close box), never because the last
  // window went away.
  QApplication::setQuitOnLastWindowClosed(false);
  Form2 = new TForm2;
  QApplication::setDesktopFileName(QStringLiteral("plotvane"));
}

void createPlotvaneEditors() {
  if (Form1)
    return;
  Form1 = new TForm1;
  Form3 = new TForm3;
  Form4 = new TForm4;
  Form6 = new TForm6;
  Form5 = new TForm5;
}

void showPlotvane() {
  startPlotvaneChooser();
  Form2->show();
  // The icon goes to the window system once the chooser is on the screen,
  // once (a window made with the application's icon set hands it over as it
  // is made and again as it takes it), then the editors are made.
  afterFirstExposed(Form2, [] {
    giveProgramIcon();
    createPlotvaneEditors();
  });
  // Should the program end before the chooser was ever on the screen.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, Form2, finishIconDrawing);
}

void shutDownPlotvane() {
  finishIconDrawing();
  delete Form5;
  delete Form6;
  delete Form4;
  delete Form3;
  delete Form1;
  delete Form2;
  Form5 = nullptr;
  Form6 = nullptr;
  Form4 = nullptr;
  Form3 = nullptr;
  Form1 = nullptr;
  Form2 = nullptr;
}
