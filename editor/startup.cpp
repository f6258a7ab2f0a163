#include "startup.h"

#include "AboutB.h"
#include "Zast1.h"
#include "errors.h"
#include "ewn.h"
#include "helpfile.h"
#include "programicon.h"
#include "quillmarkicon.h"
#include "setup.h"
#include "wen.h"

#include <QApplication>
#include <QMdiArea>

#include <algorithm>

void startQuillmark(int splashPasses) {
  ZastForm = new TZastForm;
  // The desktop links the windows to the installed quillmark.desktop entry.
  QApplication::setDesktopFileName(QStringLiteral("quillmark"));

  const int firstPasses = std::min(splashPasses, 1);
  ZastForm->showPasses(firstPasses);
  // Drawn while the rest of the passes show the splash: the icon is needed
  // only once the splash has gone, and drawn any sooner it would take the
  // processor from the splash's first picture.
  auto iconPictures = drawProgramIconAhead(quillmarkIcon);
  ZastForm->showPasses(splashPasses - firstPasses);

  setProgramTitle(QStringLiteral("Quillmark"));
  QApplication::setApplicationName(QStringLiteral("Quillmark"));

  ZastForm->hide();
  delete ZastForm;
  ZastForm = nullptr;

  // The program's icon is for the windows without one of their own (the
  // frame and the documents show their page picture), all made from here
  // on. The splash, frameless and never on a task bar, shows none: it would
  // only hand the window system its many sizes before the splash shows.
  QApplication::setWindowIcon(programWindowIcon(iconPictures.get()));

  Form2 = new TForm2;
  Form2->showMaximized();
  Form4 = Form2->createDocumentWindow();
  About = new TAbout(Form2);
  Form3 = new TForm3(Form2);
  setHelpFile(defaultHelpFile());
}

void shutDownQuillmark() {
  delete Form2;  // owns the document, about and set-up windows
  Form2 = nullptr;
  About = nullptr;
  Form3 = nullptr;
  setHelpFile(QString());
}
