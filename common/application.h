#pragma once

// The application object shared by the three programs: sets the program's
// title (used by the error box), speaks the user's language in the
// toolkit's own dialogs and keeps the decimal separator in step with the
// user's regional settings.

#include <QApplication>
#include <QLocale>

#include <functional>

class Application : public QApplication {
  Q_OBJECT
 public:
  Application(int& argc, char** argv, const QString& title);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The font the windows were designed with ("MS Sans Serif" of the given pixel
// height), for the windows' own texts: named by the installed face that
// draws it, the design face itself or the first installed substitute.
QFont designFont(int pixelHeight);
// The design face itself, by that name (with substitutes where it is not
// installed), sized in points: for text the user formats and saves, whose
// face name is kept in the document.
QFont designPointFont(int points);

// Installs the toolkit's translation (file and colour dialogs, message box
// buttons, the edit fields' context menus) for the first of the locale's
// user-interface languages that has one. Returns false when none has: the
// toolkit then speaks English.
bool installToolkitTranslation(const QLocale& locale);

// Gives a window the look its controls were placed for: the design font
// (8 points, 11 pixels) and a background in the button-face colour.
void useDesignLook(QWidget* window);

// Runs work from the event loop once the window (shown, or about to be) has
// been exposed and painted for the first time: start-up builds what its first
// window does not need (windows created hidden) after the user already sees
// that window. Nothing runs if the window is destroyed first.
void afterFirstExposed(QWidget* window, std::function<void()> work);
