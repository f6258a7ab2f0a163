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

void startPlotvane() {
  startPlotvaneChooser();
  createPlotvaneEditors();
}

void startPlotvaneChooser() {
  // Drawn while the chooser is made.
  auto iconPictures = drawProgramIconAhead(plotvaneIcon);
  setProgramTitle(QStringLiteral("Plotvanes"));
  QApplication::setApplicationName(QStringLiteral("Plotvanes"));
  // The program ends only as its windows say (the chooser, its "Cancel", or
  // the bar, line or pie editor's close box), never because the last
  // window went away.
  QApplication::setQuitOnLastWindowClosed(false);
  Form2 = new TForm2;
  // The desktop links the windows to the installed plotvane.desktop entry;
  // no window has an icon of its own, they all show the program's.
  QApplication::setDesktopFileName(QStringLiteral("plotvane"));
  QApplication::setWindowIcon(programWindowIcon(iconPictures.get()));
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
  afterFirstExposed(Form2, createPlotvaneEditors);
}

void shutDownPlotvane() {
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
