#pragma once

// The seam between the programs and every modal window the system owns:
// message windows, the error box, the beep, file and colour dialogs.
//
// Windows call the free functions below; they reach the installed Seam. The
// real one shows Qt dialogs; tests install their own that answers at once and
// records what was asked, so no test ever waits on a modal window.

#include <QColor>
#include <QList>
#include <QString>

class QDialog;
class QWidget;

namespace dialogs {

enum class MessageKind { Information, Error, Confirm, Warning };

enum class Answer { Ok, Cancel, Yes, No };

// State a file dialog keeps between uses, as its owner sets it up.
struct FileDialog {
  QString title;           // empty: the system's default title
  QString filter;          // "label|pattern|label|pattern", patterns may be "*.a;*.b"
  int filterIndex = 1;     // 1-based, as chosen last
  QString initialDir;
  QString fileName;        // proposed name; the chosen one after a run
  bool confirmOverwrite = false;
};

class Seam {
 public:
  virtual ~Seam() = default;
  virtual void errorBox(const QString& title, const QString& text) = 0;
  virtual Answer message(MessageKind kind, const QString& text, const QList<Answer>& buttons) = 0;
  virtual void beep() = 0;
  // Both return false when the user cancels; on success dialog.fileName holds the choice.
  virtual bool openFile(QWidget* parent, FileDialog& dialog) = 0;
  virtual bool saveFile(QWidget* parent, FileDialog& dialog) = 0;
  // Returns false when cancelled; on success color holds the choice.
  virtual bool chooseColor(QWidget* parent, QColor& color) = 0;
  // Shows one of the program's own windows modally; returns its result.
  virtual int execModal(QDialog* dialog) = 0;
};

Seam& seam();
// Installs another seam (tests); nullptr restores the real dialogs.
void setSeam(Seam* seam);

// The kind's word, used as the message window's title.
QString kindTitle(MessageKind kind);

Answer showMessage(MessageKind kind, const QString& text,
                   const QList<Answer>& buttons = {Answer::Ok});
void beep();

// "label|pattern|..." -> Qt's "label (pattern)" filter list.
QStringList qtFilters(const QString& filter);

}  // namespace dialogs
