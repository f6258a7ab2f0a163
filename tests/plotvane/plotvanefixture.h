#pragma once

// A freshly started chart program for each test, working in a temporary
// folder (the preview writes its snapshot into the working directory), with
// the dialog seam answered by the test and "," as the decimal separator.

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "chartmodel.h"
#include "chartview.h"
#include "errors.h"
#include "fakedialogs.h"
#include "numbertext.h"
#include "plotvanestartup.h"
#include "spinedit.h"
#include "widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

class Plotvane : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    savedDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    numbertext::setDecimalSeparator(u',');
    startPlotvane();
    Form2->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
  }
  void TearDown() override {
    shutDownPlotvane();
    QDir::setCurrent(savedDir);
  }

  // Shows an editor as the chooser does.
  template <typename Editor>
  static Editor* open(Editor* editor, int kind) {
    Form2->ComboBox1->setCurrentIndex(kind);
    Form2->Button1->click();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
    return editor;
  }

  static void insert(EditorControls& e, const QString& x, const QString& y) {
    e.Edit1->setText(x);
    e.Edit2->setText(y);
    e.Button2->click();
  }

  static void press(ChartView* view, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(view, button, Qt::NoModifier, at);
    QTest::mouseRelease(view, button, Qt::NoModifier, at);
  }

  FakeDialogs dialogs;
  QTemporaryDir dir;
  QString savedDir;
};
