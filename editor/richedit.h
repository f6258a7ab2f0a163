#pragma once

// The rich-text editor that fills a document window.
//
// Two things differ from a plain QTextEdit: the clipboard carries our own RTF
// (and plain text) instead of HTML, and key presses never claim a shortcut
// for themselves, so the frame's menu shortcuts win even where the editor
// would normally keep the key (Ctrl+C runs the menu's Cut, not Copy).

#include "rtfwriter.h"

#include <QTextEdit>

class RichEdit : public QTextEdit {
  Q_OBJECT
 public:
  explicit RichEdit(QWidget* parent = nullptr);

  // MIME types under which RTF is put on and taken from the clipboard.
  static const QStringList& rtfMimeTypes();

  // The colour of the editor's font: the colour of text that has none of
  // its own. Invalid until one is chosen (the window-text colour shows).
  QColor fontColor() const { return m_fontColor; }
  void setFontColor(const QColor& color);

  // Text without formatting of its own is shown, and so written, in the
  // editor's font and font colour.
  RtfDefaults rtfDefaults() const { return {font(), m_fontColor}; }

 protected:
  bool event(QEvent* e) override;
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  QColor m_fontColor;
};
