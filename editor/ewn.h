#pragma once

// A document window: an MDI child filled by one rich-text editor.

#include <QMdiSubWindow>
#include <QPointer>

class RichEdit;

class TForm4 : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* parent = nullptr);

  RichEdit* RichEdit1;

  // Whether the window may close; asks about unsaved changes.
  void FormCloseQuery(QObject* sender, bool& canClose);

  bool isModified() const;

  // The file the document was opened from or last written to; empty for a
  // document never saved.
  QString fileName;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

// The current document window: the one the document commands act on, the
// window the user activated last. New and Open point it at the window they
// create; when it closes, the window that becomes active in its place takes
// over (null when none is left).
extern QPointer<TForm4> Form4;
