#pragma once

// A freshly started editor for each test, with the dialog seam answered by
// the test and a temporary folder for files.

#include "AboutB.h"
#include "colorbox.h"
#include "ewn.h"
#include "fakedialogs.h"
#include "richedit.h"
#include "setup.h"
#include "startup.h"
#include "wen.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QMimeData>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

class Quillmark : public ::testing::Test {
 protected:
  void SetUp() override {
    startQuillmark(1);
    QApplication::setActiveWindow(Form2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override { shutDownQuillmark(); }

  QString path(const QString& name) const { return dir.filePath(name); }

  static QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // Types into the current document window's editor.
  static void type(TForm4* window, const QString& text) {
    window->RichEdit1->setFocus();
    // QTest types only ASCII itself; other characters go as key events that
    // carry their text.
    for (QChar c : text) {
      if (c.unicode() < 0x80 && c != u'\t')
        QTest::keyClick(window->RichEdit1, char(c.unicode()));
      else if (c == u'\t')
        QTest::keyClick(window->RichEdit1, Qt::Key_Tab);
      else
        QTest::sendKeyEvent(QTest::Click, window->RichEdit1, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  static QString text(TForm4* window) { return window->RichEdit1->toPlainText(); }

  // Windows closed with WA_DeleteOnClose go at the next turn of the event
  // loop; tests take that turn here.
  static void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static void run(const char* menuItem) { Form2->menuItem(QLatin1String(menuItem))->trigger(); }

  FakeDialogs dialogs;
  QTemporaryDir dir;
};
