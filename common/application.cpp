#include "application.h"

#include "errors.h"
#include "numbertext.h"

#include <QFont>

Application::Application(int& argc, char** argv, const QString& title) : QApplication(argc, argv) {
  setProgramTitle(title);
  setApplicationName(title);
  numbertext::reloadDecimalSeparator();
  installEventFilter(this);
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::LocaleChange && watched == this)
    numbertext::reloadDecimalSeparator();
  return QApplication::eventFilter(watched, event);
}

QFont designFont(int pixelHeight) {
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                              QStringLiteral("Arial")});
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(pixelHeight);
  return font;
}
