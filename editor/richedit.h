#pragma once

// The rich-text editor that fills a document window.
//
// Two things differ from a plain QTextEdit: the clipboard carries our own RTF
// (and plain text) instead of HTML, and key presses never claim a shortcut
// for themselves, so the frame's menu shortcuts win even where the editor
// would normally keep the key (Ctrl+C runs the menu's Cut, not Copy).

#include <QTextEdit>

class RichEdit : public QTextEdit {
  Q_OBJECT
 public:
  explicit RichEdit(QWidget* parent = nullptr);

  // MIME types under which RTF is put on and taken from the clipboard.
  static const QStringList& rtfMimeTypes();

 protected:
  bool event(QEvent* e) override;
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
};
