/*
 * Routes modal requests through one replaceable Seam pointer, which starts at a built-in object
 * that shows Qt dialogs. The free functions ask seam() at the moment of the call, so a replacement
 * takes effect from the next request on. The built-in object translates between this interface and
 * Qt: answers to standard buttons and back, and filter strings to Qt's filter lists. File dialogs
 * carry their state in the caller's FileDialog.
 */
#include "dialogs.h"

#include "widgets.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace dialogs {
namespace {

QMessageBox::StandardButton toStandard(Answer a) {
  switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

// Takes an int because that is what exec() returns. Any value other than Yes, No or Cancel counts
// as Ok.
Answer fromStandard(int b) {
  switch (b) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return Answer::Ok;
  }
}

int runBox(QMessageBox::Icon icon, const QString& title, const QString& text,
           QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, text, buttons);
  // The box gets its size from its contents first, so that centreOnScreen() has that size to work
  // with.
  box.adjustSize();
  centreOnScreen(&box);
  return box.exec();
}

// Reads the starting state from d and writes to it only after acceptance, so a cancelled dialog
// leaves the caller's name and filter choice as they were.
bool runFileDialog(QWidget* parent, FileDialog& d, QFileDialog::AcceptMode mode) {
  QFileDialog dlg(parent, d.title);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(mode);
  dlg.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!d.confirmOverwrite)
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList filters = qtFilters(d.filter);
  dlg.setNameFilters(filters);
  // The index counts from 1: 2 selects filters.at(1). A value outside the list selects nothing and
  // leaves Qt's own initial filter.
  if (d.filterIndex >= 1 && d.filterIndex <= filters.size())
    dlg.selectNameFilter(filters.at(d.filterIndex - 1));
  QString dir = d.initialDir;
  const QFileInfo proposed(d.fileName);
  // A proposed name with a full path decides the folder, ahead of initialDir; selectFile() below
  // then needs only the bare name.
  if (proposed.isAbsolute())
    dir = proposed.absolutePath();
  if (!dir.isEmpty())
    dlg.setDirectory(dir);
  if (!d.fileName.isEmpty())
    dlg.selectFile(proposed.fileName());
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
    return false;
  d.fileName = dlg.selectedFiles().constFirst();
  // Back to counting from 1; a filter not found in the list gives -1 + 1 = 0.
  d.filterIndex = filters.indexOf(dlg.selectedNameFilter()) + 1;
  return true;
}

class RealSeam final : public Seam {
 public:
  void errorBox(const QString& title, const QString& text) override {
    runBox(QMessageBox::Critical, title, text, QMessageBox::Ok);
  }
  Answer message(MessageKind kind, const QString& text, const QList<Answer>& buttons) override {
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
      case MessageKind::Information: icon = QMessageBox::Information; break;
      case MessageKind::Error: icon = QMessageBox::Critical; break;
      case MessageKind::Confirm: icon = QMessageBox::Question; break;
      case MessageKind::Warning: icon = QMessageBox::Warning; break;
    }
    // The buttons become a set of flags, so the order of the list is lost and QMessageBox arranges
    // them itself.
    QMessageBox::StandardButtons flags;
    for (Answer a : buttons)
      flags |= toStandard(a);
    return fromStandard(runBox(icon, kindTitle(kind), text, flags));
  }
  void beep() override { QApplication::beep(); }
  bool openFile(QWidget* parent, FileDialog& d) override {
    return runFileDialog(parent, d, QFileDialog::AcceptOpen);
  }
  bool saveFile(QWidget* parent, FileDialog& d) override {
    return runFileDialog(parent, d, QFileDialog::AcceptSave);
  }
  bool chooseColor(QWidget* parent, QColor& color) override {
    const QColor chosen = QColorDialog::getColor(color, parent);
    // Qt reports a cancelled colour dialog as an invalid colour; the caller's colour is then left
    // unchanged.
    if (!chosen.isValid())
      return false;
    color = chosen;
    return true;
  }
  int execModal(QDialog* dialog) override { return dialog->exec(); }
};

RealSeam g_real;
// Never null, because setSeam() turns null into g_real. The pointer does not own its target, so an
// installed seam must outlive its use here.
Seam* g_seam = &g_real;

}  // namespace

Seam& seam() { return *g_seam; }
void setSeam(Seam* s) { g_seam = s ? s : &g_real; }

QString kindTitle(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QStringLiteral("Information");
    case MessageKind::Error: return QStringLiteral("Error");
    case MessageKind::Confirm: return QStringLiteral("Confirm");
    case MessageKind::Warning: return QStringLiteral("Warning");
  }
  return {};
}

Answer showMessage(MessageKind kind, const QString& text, const QList<Answer>& buttons) {
  return seam().message(kind, text, buttons);
}

void beep() { seam().beep(); }

QStringList qtFilters(const QString& filter) {
  QStringList out;
  const QStringList parts = filter.split(u'|');
  // Takes the parts two at a time: "Text|*.txt;*.log" gives "Text (*.txt *.log)". A last label
  // without a pattern is dropped, and an empty filter, which splits into one empty part, gives an
  // empty list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts.at(i + 1);
    patterns.replace(u';', u' ');
    const QString& label = parts.at(i);
    // A label that already ends with its pattern in brackets is shown as it
    // stands; Qt reads the pattern from those brackets.
    if (label.endsWith(u'(' + patterns + u')'))
      out << label;
    else
      out << QStringLiteral("%1 (%2)").arg(label, patterns);
  }
  return out;
}

}  // namespace dialogs
