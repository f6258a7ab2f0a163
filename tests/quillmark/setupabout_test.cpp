/*
 * Drives the set-up window, the about window and the animation clip with clicks, keys and menu
 * commands, then reads the effect off the forms. A table ties each check box to the tool button or
 * bar it governs; one parameterised test runs over that table, and the tab order test reuses its
 * sequence. The other tests cover bars and buttons hidden in combination, and an animation that
 * runs before its window is shown.
 */
#include "quillmarkfixture.h"

#include "copyanimation.h"
#include "keyboard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

struct BoxCase {
  int box;
  const char* caption;
  int button;  // speed button number; -1 and -2 for the tool bars
};

// The order matters: the tab order test expects focus to visit the boxes in this sequence. Number
// 8 is left out because checkBox(8) is null. A new box needs an entry here, or the check that
// other controls stay put will not see its control.
const BoxCase kBoxes[] = {
    {1, "новый", 11},          {2, "открыть ", 10},        {3, "сохранить", 9},
    {4, "каскад", 8},          {5, "вырезать", 7},         {6, "вставить", 17},
    {7, "скопировать", 16},    {9, "о программе...", 15},  {10, "поиск", 14},
    {11, "замена", 13},        {12, "шрифт", 12},          {13, "жирный", 1},
    {14, "курсив", 2},         {15, "подчёркнутый", 3},    {16, "левое выравнивание", 6},
    {17, "центрирование", 5},  {18, "правое выравнивание", 4}, {19, "STandard commands]", -1},
    {20, "Font", -2},
};

class QuillmarkSetUpBox : public Quillmark, public ::testing::WithParamInterface<BoxCase> {};

// A bar is asked with isHidden, which reads its own flag, so the answer holds even when the main
// window is not on screen.
bool controlShown(int button) {
  if (button == -1)
    return !Form2->ToolBar1->isHidden();
  if (button == -2)
    return !Form2->ToolBar2->isHidden();
  return Form2->speedButtonAction(button)->isVisible();
}

TEST_P(QuillmarkSetUpBox, SetsExactlyItsControlToTheBoxState) {
  const BoxCase& c = GetParam();
  QCheckBox* box = Form3->checkBox(c.box);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QString::fromUtf8(c.caption));
  // Box 20 alone starts unchecked, matching a font bar that is hidden at start-up. Its first click
  // therefore shows a control, where the first click on the other boxes hides one.
  EXPECT_EQ(box->isChecked(), c.box != 20);
  EXPECT_EQ(box->height(), 17);

  auto others = [&] {
    QList<bool> states;
    for (const BoxCase& o : kBoxes)
      if (o.button != c.button)
        states << controlShown(o.button);
    return states;
  };
  // Two clicks bring the box back to where it began, so the other controls must end in the states
  // taken here.
  const QList<bool> before = others();

  box->click();
  EXPECT_EQ(controlShown(c.button), box->isChecked());
  box->click();
  EXPECT_EQ(controlShown(c.button), box->isChecked());
  EXPECT_EQ(others(), before);
}

INSTANTIATE_TEST_SUITE_P(Boxes, QuillmarkSetUpBox, ::testing::ValuesIn(kBoxes),
                         [](const auto& info) { return "CheckBox" + std::to_string(info.param.box); });

TEST_F(Quillmark, SetUpWindowLayout) {
  EXPECT_EQ(Form3->windowTitle(), QStringLiteral("Form3"));
  EXPECT_EQ(Form3->PageControl1->currentWidget(), Form3->TabSheet2);
  EXPECT_EQ(Form3->PageControl1->tabText(0), QStringLiteral("настройка панелей инструментов"));
  EXPECT_EQ(Form3->PageControl1->tabText(1), QStringLiteral("панели действий и время"));
  EXPECT_TRUE(Form3->TabSheet2->children().isEmpty());
  EXPECT_EQ(Form3->GroupBox1->title(), QStringLiteral("Standard Commands"));
  EXPECT_EQ(Form3->GroupBox2->title(), QStringLiteral("шрифт"));
  EXPECT_EQ(Form3->GroupBox3->title(), QStringLiteral("Panels"));
  EXPECT_EQ(Form3->GroupBox1->geometry(), QRect(24, 24, 185, 257));
  EXPECT_EQ(Form3->checkBox(16)->geometry(), QRect(8, 64, 129, 17));
  EXPECT_EQ(Form3->checkBox(8), nullptr);

  // The page last chosen stays between showings.
  run("N24");
  Form3->PageControl1->setCurrentWidget(Form3->TabSheet1);
  Form3->hide();
  run("N24");
  EXPECT_EQ(Form3->PageControl1->currentWidget(), Form3->TabSheet1);
}

TEST_F(Quillmark, SetUpWindowTabKeyGoesThroughTheGroupsInOrder) {
  run("N24");
  Form3->PageControl1->setCurrentWidget(Form3->TabSheet1);
  QApplication::setActiveWindow(Form3);
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form3));
  Form3->PageControl1->setFocus();
  QStringList chain;
  for (const BoxCase& c : kBoxes)
    chain << QStringLiteral("CheckBox%1").arg(c.box);
  // After the 19 boxes, focus comes back to the page control it started from, so the walk takes 20
  // steps and also proves that the chain closes.
  chain << QStringLiteral("PageControl1");
  EXPECT_EQ(focusNames(tabWalk(Form3, chain.size())), chain);
}

TEST_F(Quillmark, FontBarShownByCommandLeavesCheckBox20Unchecked) {
  run("N34");
  QCheckBox* box = Form3->checkBox(20);
  EXPECT_FALSE(box->isChecked());
  box->click();  // checks it: the bar stays shown
  EXPECT_TRUE(Form2->ToolBar2->isVisible());
  box->click();  // unchecks it: the bar goes
  EXPECT_FALSE(Form2->ToolBar2->isVisible());
  EXPECT_FALSE(Form2->ColorBox1->isVisible());  // the colour box stands on the bar
}

TEST_F(Quillmark, HiddenButtonsKeepTheirMenuCommands) {
  Form3->checkBox(1)->click();  // hides the "new" button
  EXPECT_FALSE(Form2->speedButtonAction(11)->isVisible());
  run("N2");
  EXPECT_EQ(Form2->documentWindows().size(), 2);
}

TEST_F(Quillmark, ButtonsHiddenWithTheirBarComeBackAsTheirBoxesSay) {
  Form3->checkBox(19)->click();  // hide the standard bar
  // Box 3 governs button 9. The choice must be kept while the bar is hidden, so bringing the bar
  // back shows button 10 but not button 9.
  Form3->checkBox(3)->click();   // and the save button while it is hidden
  Form3->checkBox(19)->click();
  EXPECT_TRUE(Form2->ToolBar1->isVisible());
  EXPECT_FALSE(Form2->speedButtonAction(9)->isVisible());
  EXPECT_TRUE(Form2->speedButtonAction(10)->isVisible());
}

TEST_F(Quillmark, AboutWindowTexts) {
  EXPECT_EQ(About->windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(About->Label1->text(), QStringLiteral("Product Name: Quillmarkor"));
  EXPECT_EQ(About->Label2->text(), QStringLiteral("Version: 2.0.0.0"));
  EXPECT_FALSE(About->Label3->text().isEmpty());
  EXPECT_FALSE(About->Label4->text().isEmpty());
  EXPECT_EQ(About->Image1->pixmap().size(), QSize(26, 25));
  EXPECT_EQ(About->Animate1->size(), QSize(272, 60));
  EXPECT_TRUE(About->BitBtn1->isDefault());
  EXPECT_EQ(About->BitBtn1->text(), QStringLiteral("OK"));

  run("N14");
  EXPECT_TRUE(About->isVisible());
  // A dialog turns Return into a click on its default button, so this reaches BitBtn1 and closes
  // the window as Accepted.
  QTest::keyClick(About, Qt::Key_Return);
  EXPECT_FALSE(About->isVisible());
  EXPECT_EQ(About->result(), QDialog::Accepted);
  EXPECT_EQ(About->Label2->text(), QStringLiteral("Version: 2.0.0.0"));
}

TEST_F(Quillmark, AnimationRunsFromStartUpWhileHiddenAndIsNotRestarted) {
  ASSERT_FALSE(About->isVisible());
  EXPECT_TRUE(About->Animate1->isPlaying());
  const int first = About->Animate1->currentFrame();
  QTRY_VERIFY_WITH_TIMEOUT(About->Animate1->currentFrame() != first, 2000);
  // Showing the window does not start the clip over.
  QTRY_VERIFY_WITH_TIMEOUT(About->Animate1->currentFrame() > 3, 2000);
  // The frame is past 3 here, so a clip started over at frame 1 by the showing would fall below
  // it.
  const int before = About->Animate1->currentFrame();
  run("N14");
  EXPECT_GE(About->Animate1->currentFrame(), before);
  About->BitBtn1->click();
}

TEST(CopyAnimation, LoopsOverItsThirtyOneFrames) {
  CopyAnimation clip;
  EXPECT_FALSE(clip.open(QStringLiteral("no-such-clip")));
  EXPECT_FALSE(clip.isOpen());
  ASSERT_TRUE(clip.open(CopyAnimation::copyFilesClip()));
  EXPECT_EQ(clip.frame(1).size(), QSize(272, 60));
  EXPECT_EQ(clip.frame(1).pixelColor(0, 0).alpha(), 0);  // transparent ground
  EXPECT_NE(clip.frame(1), clip.frame(16));
  // The clip must reach 31 and then be seen at 1 while still playing, which shows that it wraps
  // instead of stopping at the end.
  clip.play(1, 31, 0);
  QTRY_VERIFY_WITH_TIMEOUT(clip.currentFrame() == 31, 5000);
  QTRY_VERIFY_WITH_TIMEOUT(clip.currentFrame() == 1, 1000);
  EXPECT_TRUE(clip.isPlaying());
}

}  // namespace
