#include "ewn.h"

#include "application.h"
#include "buttonpictures.h"
#include "dialogs.h"
#include "errors.h"
#include "richedit.h"
#include "wen.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

QPointer<TForm4> Form4;

namespace {

// In points, as the font commands set it and as Save writes it. The text is
// set as a classic rich-edit control sets it: glyph by glyph from the
// font's character map, without OpenType shaping (kerning, ligatures) in the
// scripts that do not need it; those that do (Arabic, the Indic scripts) are
// shaped all the same. Shaping is the larger part of what laying text out
// costs the toolkit: without it a large document is laid out in about three
// fifths of the time, so after Open the toolkit's background layout of the
// rest ends sooner and holds up keys and scrolling for shorter spells. The
// documents take the editor's font as their default font, and this choice
// with it; the font commands start from the editor's font and keep it.
QFont editorFont() {
  QFont font = designPointFont(8);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

}  // namespace

TForm4::TForm4(QWidget* parent) : QMdiSubWindow(parent) {
  setObjectName(QStringLiteral("Form4"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("документ 1"));
  setWindowIcon(buttonPicture(ButtonPicture::DocumentIcon));
  setFont(designPointFont(8));

  RichEdit1 = new RichEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setFont(editorFont());
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // With the horizontal scroll bar present lines run on; the auto-wrap
  // command takes the bar away and wraps them at the editor's width.
  RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
  RichEdit1->document()->setModified(false);
  setWidget(RichEdit1);

  // The system menu's own shortcuts (Ctrl+F4 closes a child, Ctrl+W ...)
  // would make the frame's Ctrl+F4 ambiguous: the frame's menu decides.
  if (QMenu* menu = systemMenu())
    for (QAction* action : menu->actions())
      action->setShortcuts({});
}

bool TForm4::isModified() const { return RichEdit1->document()->isModified(); }

void TForm4::FormCloseQuery(QObject*, bool& canClose) {
  canClose = true;
  if (!isModified())
    return;
  const dialogs::Answer answer =
      dialogs::showMessage(dialogs::MessageKind::Confirm, QStringLiteral("сохранить изменения в файле"),
                           {dialogs::Answer::Yes, dialogs::Answer::No, dialogs::Answer::Cancel});
  switch (answer) {
    case dialogs::Answer::No:
      return;
    case dialogs::Answer::Yes:
      // Save runs through the menu item, but writes this window: the one
      // being closed, whichever window is the current one.
      Form2->saveFromCloseQuery(this);
      canClose = !isModified();
      return;
    default:
      canClose = false;
      return;
  }
}

void TForm4::closeEvent(QCloseEvent* event) {
  bool canClose = false;
  runHandler([&] { FormCloseQuery(this, canClose); });
  if (!canClose) {
    event->ignore();
    return;
  }
  const bool wasCurrent = Form4.data() == this;
  QMdiSubWindow::closeEvent(event);
  if (wasCurrent && Form2)
    Form2->currentDocumentWindowClosed(this);
}
