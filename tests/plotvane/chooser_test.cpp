/*
 * Drives the chart program through its chooser, Form2, and checks which windows exist, which are
 * visible and where the focus is. Tests on the Plotvane fixture begin after start-up has finished
 * and the chooser is exposed, while PlotvaneAsStarted leaves the start call to each test, so the
 * time before the other windows are made can be seen too. An editor is reached by setting the
 * index of ComboBox1 and clicking Button1, and results are read through the global form pointers.
 */
#include "plotvanefixture.h"

#include "chartkindspicture.h"
#include "keyboard.h"

#include <QLabel>

namespace {

// The editors and the preview exist, none of them shown.
void expectEditorsAndPreviewMadeHidden() {
  for (QWidget* w : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form3), static_cast<QWidget*>(Form4),
                     static_cast<QWidget*>(Form6), static_cast<QWidget*>(Form5)}) {
    // A fatal assertion returns from this helper only, so the callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  }
}

TEST_F(Plotvane, StartUpMakesEveryWindowHidden) {
  EXPECT_EQ(programTitle(), QStringLiteral("Plotvanes"));
  EXPECT_EQ(Form2->windowTitle(), QStringLiteral("Выбор формата диаграммы"));
  ASSERT_NO_FATAL_FAILURE(expectEditorsAndPreviewMadeHidden());
  EXPECT_EQ(Form2->size(), QSize(457, 164));
  EXPECT_EQ(QApplication::focusWidget(), Form2->Button1);
}

TEST_F(Plotvane, ChooserTabKeyGoesOkCancelThenTheKindBox) {
  QApplication::setActiveWindow(Form2);
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
  ASSERT_EQ(QApplication::focusWidget(), Form2->Button1);
  EXPECT_EQ(focusNames(tabWalk(Form2, 3)), (QStringList{"Button2", "ComboBox1", "Button1"}));
}

TEST_F(Plotvane, OkDoesNothingUntilAnItemIsPicked) {
  EXPECT_EQ(Form2->ComboBox1->currentText(), QStringLiteral("Line"));
  // The box shows "Line" while no item is selected, so the text alone does not count as a pick.
  EXPECT_EQ(Form2->ComboBox1->currentIndex(), -1);
  Form2->Button1->click();
  for (QWidget* w : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form4), static_cast<QWidget*>(Form6),
                     static_cast<QWidget*>(Form5)})
    EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The program as it starts: the chooser on the screen before the windows it
// opens are made.
class PlotvaneAsStarted : public ::testing::Test {
 protected:
  void TearDown() override { shutDownPlotvane(); }
};

TEST_F(PlotvaneAsStarted, ChooserShownFirstThenEveryOtherWindowMadeHidden) {
  showPlotvane();
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_EQ(Form1, nullptr);
  // The other windows are made while qWaitFor processes events; once Form5 is set, the helper
  // requires all five.
  ASSERT_TRUE(QTest::qWaitFor([] { return Form5 != nullptr; }));
  ASSERT_NO_FATAL_FAILURE(expectEditorsAndPreviewMadeHidden());
  // This asks for the window's own focus child, which needs no active window, unlike
  // QApplication::focusWidget().
  EXPECT_EQ(Form2->focusWidget(), Form2->Button1);
}

TEST_F(PlotvaneAsStarted, OkPressedBeforeTheEditorsAreMadeShowsTheEditor) {
  startPlotvaneChooser();
  Form2->show();
  Form2->ComboBox1->setCurrentIndex(1);
  // Nothing here waits on the event loop, so the click cannot leave the making of Form1 and Form3
  // to a later turn of it.
  Form2->Button1->click();
  ASSERT_NE(Form1, nullptr);
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_NE(Form3, nullptr);
}

struct KindCase {
  const char* name;
  int index;
  // A getter, because the parameters are built before start-up assigns the form pointers.
  std::function<QWidget*()> editor;
  const char* caption;
};

class PlotvaneKinds : public Plotvane, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PlotvaneKinds, OkShowsTheEditorOfTheKind) {
  Form2->ComboBox1->setCurrentIndex(GetParam().index);
  Form2->Button1->click();
  QWidget* editor = GetParam().editor();
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->windowTitle(), QString::fromUtf8(GetParam().caption));
  EXPECT_EQ(editor->size(), QSize(688, 453));
  EXPECT_TRUE(Form2->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PlotvaneKinds,
    ::testing::Values(KindCase{"line", 0, [] { return static_cast<QWidget*>(Form4); }, "Мастер создания линейной диаграммы"},
                      KindCase{"bar", 1, [] { return static_cast<QWidget*>(Form1); }, "Генератор столбчатых диаграмм"},
                      KindCase{"pie", 2, [] { return static_cast<QWidget*>(Form6); }, "Мастер круговых диаграмм"},
                      KindCase{"area", 3, [] { return static_cast<QWidget*>(Form5); }, "Мастер создания диаграмм AREA"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Plotvane, TypingSelectsByCompletion) {
  QLineEdit* field = Form2->ComboBox1->lineEdit();
  field->setFocus();
  field->selectAll();
  // One letter completes to "Pie"; the added "ie" stays selected, so a further key would replace
  // it.
  QTest::keyClick(field, Qt::Key_P);
  EXPECT_EQ(Form2->ComboBox1->currentIndex(), 2);
  EXPECT_EQ(Form2->ComboBox1->currentText(), QStringLiteral("Pie"));
  EXPECT_EQ(field->selectedText(), QStringLiteral("ie"));
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("ar"));
  EXPECT_EQ(Form2->ComboBox1->currentIndex(), 3);
  EXPECT_EQ(Form2->ComboBox1->currentText(), QStringLiteral("Area"));
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("xyz"));
  // Text that matches no item drops the index from 3 back to -1, and OK then opens nothing, not
  // even the area editor matched just before.
  EXPECT_EQ(Form2->ComboBox1->currentIndex(), -1);
  EXPECT_EQ(Form2->ComboBox1->currentText(), QStringLiteral("xyz"));
  Form2->Button1->click();
  EXPECT_FALSE(Form5->isVisible());
}

TEST_F(Plotvane, OkAgainOnlyBringsTheEditorForward) {
  open(Form1, 1);
  insert(*Form1, QStringLiteral("1"), QStringLiteral("2"));
  // The bar kind is still selected, so this is a second OK for the same editor; a rebuilt or
  // emptied chart would have lost its point.
  Form2->Button1->click();
  EXPECT_EQ(Form1->Series6->count(), 1);
}

TEST_F(Plotvane, BackToTheChooserKeepsEachChart) {
  open(Form4, 0);
  insert(*Form4, QStringLiteral("1"), QStringLiteral("2"));
  Form4->Button1->click();
  EXPECT_FALSE(Form4->isVisible());
  open(Form1, 1);
  insert(*Form1, QStringLiteral("3"), QStringLiteral("4"));
  Form1->Button1->click();
  EXPECT_FALSE(Form1->isVisible());
  open(Form4, 0);
  EXPECT_EQ(Form4->Series1->count(), 1);
  EXPECT_EQ(Form1->Series6->count(), 1);
}

TEST_F(Plotvane, ClosingTheAreaEditorOnlyHidesIt) {
  open(Form5, 3);
  insert(*Form5, QStringLiteral("1"), QStringLiteral("2"));
  Form5->close();
  EXPECT_FALSE(Form5->isVisible());
  EXPECT_TRUE(Form2->isVisible());
  open(Form5, 3);
  EXPECT_EQ(Form5->Series6->count(), 1);
}

TEST(ChartKindsPicture, DecodesTheEmbeddedJpeg) {
  const QImage picture = decodeJpeg(chartKindsJpeg());
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(405, 161));
  // Each quarter is a sample chart on white.
  for (int x : {7, 103, 199, 303})
    EXPECT_GT(qGray(picture.pixel(x, 40)), 200) << x;
  EXPECT_TRUE(decodeJpeg(QByteArray("not a jpeg")).isNull());
  // The first 100 bytes may be refused or give a picture of the full width; either result is
  // accepted.
  EXPECT_TRUE(decodeJpeg(chartKindsJpeg().left(100)).isNull() || decodeJpeg(chartKindsJpeg().left(100)).width() == 405);
}

TEST_F(Plotvane, ChooserShowsOnlyTheTopLeftOfThePicture) {
  // The widget is smaller than the 405 x 161 picture, so 12 columns on the right and 80 rows at
  // the bottom are cut off.
  EXPECT_EQ(Form2->Image1->geometry(), QRect(48, 48, 393, 81));
  const QImage shown = Form2->Image1->grab().toImage();
  const QImage& picture = Form2->Image1->picture();
  EXPECT_EQ(shown.size(), QSize(393, 81));
  EXPECT_EQ(shown.pixelColor(10, 10), picture.pixelColor(10, 10));
}

}  // namespace
