#include "application.h"

#include "errors.h"
#include "numbertext.h"

#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

Application::Application(int& argc, char** argv, const QString& title) : QApplication(argc, argv) {
  setProgramTitle(title);
  setApplicationName(title);
  installToolkitTranslation(QLocale::system());
  numbertext::reloadDecimalSeparator();
  installEventFilter(this);
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::LocaleChange && watched == this)
    numbertext::reloadDecimalSeparator();
  return QApplication::eventFilter(watched, event);
}

bool installToolkitTranslation(const QLocale& locale) {
  // Owned by the application, so it lives as long as the texts it gives.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

namespace {

QFont designFace() {
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                              QStringLiteral("Arial")});
  return QFont(QStringLiteral("MS Sans Serif"));
}

}  // namespace

QFont designFont(int pixelHeight) {
  QFont font = designFace();
  font.setPixelSize(pixelHeight);
  return font;
}

QFont designPointFont(int points) {
  QFont font = designFace();
  font.setPointSize(points);
  return font;
}

void useDesignLook(QWidget* window) {
  window->setFont(designFont(11));
  QPalette pal = window->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  window->setPalette(pal);
  window->setAutoFillBackground(true);
}
