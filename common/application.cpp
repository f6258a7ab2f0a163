#include "application.h"

#include "errors.h"
#include "numbertext.h"

#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <thread>

namespace {

// Loads the font configuration of the system's font library (fontconfig:
// some hundred configuration files and its font caches, most of the time
// the first text measurement takes) on a thread of its own while the
// toolkit starts, which takes longer. The library is the toolkit's own, found in the
// running program rather than linked; where the toolkit uses none, nothing
// is done.
std::thread fontConfigurationLoader;

// Starts the loader before QApplication's constructor (as its arguments are
// worked out) and hands the argument count on.
int& startLoadingFontConfiguration(int& argc) {
#if defined(Q_OS_LINUX)
  using Init = int (*)();
  if (auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
    fontConfigurationLoader = std::thread(init);
#endif
  return argc;
}

}  // namespace

Application::Application(int& argc, char** argv, const QString& title)
    : QApplication(startLoadingFontConfiguration(argc), argv) {
  // The toolkit and the loader would each load the whole configuration if
  // they asked at once (the library keeps whichever is ready first): the
  // loader is done before any text is measured.
  if (fontConfigurationLoader.joinable())
    fontConfigurationLoader.join();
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

const QString& designFamily() {
  static const QString family = QStringLiteral("MS Sans Serif");
  return family;
}

// Installed faces that draw the design face's texts in its place, best first.
const QStringList& designSubstitutes() {
  static const QStringList substitutes = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                                          QStringLiteral("Arial")};
  return substitutes;
}

QFont designFace() {
  QFont::insertSubstitutions(designFamily(), designSubstitutes());
  return QFont(designFamily());
}

// The installed face the windows' own texts are drawn in: the design face
// where it is installed, else the first of its substitutes that is. Asking
// for that face by name spares the toolkit's matching, for a face that is
// not installed, a sort of every installed font by likeness, once for the
// missing face and once more for the substitute it settles on, for every
// style (plain, bold) first used: a few milliseconds before the first
// window. Where none of them is installed, the design face is asked for
// with its substitutes.
QFont windowFace() {
  static const QString installed = [] {
    const QStringList families = QFontDatabase::families();
    // A face that two foundries install is listed as "Face [Foundry]".
    const auto isInstalled = [&families](const QString& face) {
      return std::any_of(families.begin(), families.end(), [&face](const QString& family) {
        return family.section(QStringLiteral(" ["), 0, 0).compare(face, Qt::CaseInsensitive) == 0;
      });
    };
    if (isInstalled(designFamily())) return designFamily();
    for (const QString& substitute : designSubstitutes())
      if (isInstalled(substitute)) return substitute;
    return QString();
  }();
  return installed.isEmpty() ? designFace() : QFont(installed);
}

}  // namespace

QFont designFont(int pixelHeight) {
  QFont font = windowFace();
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

namespace {

// Watches the window system's window behind a widget for its first expose.
// The widget paints and flushes while that event is delivered, so the work
// queued from here runs only after the first picture has gone out.
class FirstExposeWatcher : public QObject {
 public:
  // Owned by the widget: gone with it, and the work with it.
  FirstExposeWatcher(QWidget* widget, std::function<void()> work) : QObject(widget), m_work(std::move(work)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, parent(), [work = std::move(m_work)] { work(); });
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void()> m_work;
};

}  // namespace

void afterFirstExposed(QWidget* window, std::function<void()> work) {
  window->winId();  // the window system's window exists from here on
  QWindow* handle = window->windowHandle();
  if (handle->isExposed()) {
    QTimer::singleShot(0, window, std::move(work));
    return;
  }
  handle->installEventFilter(new FirstExposeWatcher(window, std::move(work)));
}
