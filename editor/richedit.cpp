#include "richedit.h"

#include "rtfpictures.h"
#include "rtfreader.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>
#include <QTextDocumentFragment>

RichEdit::RichEdit(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(true);
}

const QStringList& RichEdit::rtfMimeTypes() {
  static const QStringList types{QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                 QStringLiteral("text/richtext")};
  return types;
}

void RichEdit::setFontColor(const QColor& color) {
  m_fontColor = color;
  QPalette pal = palette();
  pal.setColor(QPalette::Text, color);
  setPalette(pal);
}

bool RichEdit::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // Leave the key to the shortcut map first: a key that is not a shortcut
    // still reaches the editor as an ordinary key press afterwards.
    e->ignore();
    return true;
  }
  return QTextEdit::event(e);
}

QMimeData* RichEdit::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  const QTextCursor cursor = textCursor();
  const QByteArray rtf = writeRtfSelection(cursor, rtfDefaults());
  data->setData(rtfMimeTypes().at(0), rtf);
  data->setData(rtfMimeTypes().at(1), rtf);
  data->setText(cursor.selection().toPlainText());
  return data;
}

bool RichEdit::canInsertFromMimeData(const QMimeData* source) const {
  for (const QString& type : rtfMimeTypes())
    if (source->hasFormat(type))
      return true;
  return source->hasText();
}

void RichEdit::insertFromMimeData(const QMimeData* source) {
  // Only RTF and plain text are taken: pasted HTML, images or URLs never make
  // the editor load anything from elsewhere.
  for (const QString& type : rtfMimeTypes()) {
    if (source->hasFormat(type)) {
      QTextDocument pasted;
      pasted.setDefaultFont(document()->defaultFont());
      readRtf(source->data(type), pasted);
      // A fragment carries the image characters but not the resources that
      // hold the pictures: without them a pasted picture shows nothing and
      // Save has no bytes to write.
      rtfpictures::copyPictures(pasted, *document());
      textCursor().insertFragment(QTextDocumentFragment(&pasted));
      ensureCursorVisible();
      return;
    }
  }
  if (source->hasText()) {
    textCursor().insertText(source->text());
    ensureCursorVisible();
  }
}
