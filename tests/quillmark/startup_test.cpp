/*
 * Tests the program as it stands right after start-up and then through its menus, tool buttons and
 * keys. The fixture starts the editor afresh for each test that uses it, and Form4 follows the
 * current document window, so after N2 it means the new one. The start-up splash is already gone
 * by then, so the splash tests build a TZastForm of their own, compare its pixels with plain Qt
 * labels and record its paints per pass. Message boxes and modal windows are recorded by the
 * fixture's fake dialogs, where the tests read what was shown.
 */
#include "quillmarkfixture.h"

#include "Zast1.h"
#include "colorbox.h"
#include "errors.h"
#include "finddialogs.h"
#include "helpfile.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

TEST_F(Quillmark, StartUpState) {
  EXPECT_EQ(programTitle(), QStringLiteral("Quillmark"));
  EXPECT_EQ(Form2->windowTitle(), QStringLiteral("Quillmark"));
  EXPECT_TRUE(Form2->isMaximized());
  ASSERT_EQ(Form2->documentWindows().size(), 1);
  EXPECT_EQ(Form4.data(), Form2->documentWindows().first());
  EXPECT_EQ(Form4->windowTitle(), QStringLiteral("документ 1"));
  EXPECT_TRUE(text(Form4).isEmpty());
  EXPECT_FALSE(Form4->isModified());

  EXPECT_TRUE(Form2->ToolBar1->isVisible());
  EXPECT_FALSE(Form2->ToolBar2->isVisible());
  EXPECT_FALSE(Form2->ColorBox1->isVisible());
  // Counting by object name leaves out tool buttons that Qt adds to a bar itself, such as the one
  // for items that do not fit. Each match adds 1, as a bool turns into 0 or 1.
  int shown = 0;
  for (QToolButton* b : Form2->ToolBar1->findChildren<QToolButton*>())
    shown += b->objectName().startsWith(QLatin1String("SpeedButton")) && b->isVisible();
  EXPECT_EQ(shown, 11);
  EXPECT_EQ(Form2->ComboBox1->currentText(), QStringLiteral("12"));
  EXPECT_EQ(Form2->ComboBox2->currentText(), QStringLiteral("Arial"));

  ASSERT_NE(About, nullptr);
  ASSERT_NE(Form3, nullptr);
  EXPECT_FALSE(About->isVisible());
  EXPECT_FALSE(Form3->isVisible());
  EXPECT_EQ(ZastForm, nullptr);  // the splash is gone
  EXPECT_TRUE(helpFile().endsWith(QStringLiteral("/АРОР.HLP")));
}

TEST_F(Quillmark, SplashWindowAsDesigned) {
  TZastForm splash;
  EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(splash.geometry(), QRect(215, 120, 426, 416));
  EXPECT_EQ(splash.Label1->text(), QStringLiteral("ТЕКСТОВОЙ РЕДАКТОР"));
  // The label holds a copy already scaled to its own 337 by 289 frame, while splashPicture gives
  // the full 584 by 600 picture. The proportions differ, so the picture is stretched and not just
  // shrunk.
  EXPECT_EQ(splash.Image1->pixmap().size(), QSize(337, 289));
  EXPECT_EQ(splashPicture().size(), QSize(584, 600));
  splash.showPasses(3);
  EXPECT_TRUE(splash.isVisible());
  EXPECT_EQ(splash.passesShown(), 3);
}

TEST_F(Quillmark, SplashLabelsAsDesigned) {
  TZastForm splash;
  EXPECT_EQ(splash.Label2->text(), QStringLiteral("Команда разработчиков Quillmark"));
  // The label is wider than the window on both sides: it runs from -8 to 431 in a window 426 wide.
  // The painting therefore has to clip it, and centred text is centred on the label, not on the
  // window.
  EXPECT_EQ(splash.Label2->geometry(), QRect(-8, 16, 439, 33));
  EXPECT_EQ(splash.Label2->alignment(), Qt::AlignHCenter | Qt::AlignTop);
  EXPECT_EQ(splash.Label2->font().pixelSize(), 16);
  EXPECT_TRUE(splash.Label2->font().bold());
  EXPECT_TRUE(splash.Label2->font().italic());
  EXPECT_EQ(splash.Label2->palette().color(QPalette::WindowText), splash.palette().color(QPalette::Base));

  EXPECT_EQ(splash.Image1->geometry(), QRect(40, 64, 337, 289));

  EXPECT_EQ(splash.Label1->geometry(), QRect(0, 367, 439, 25));
  EXPECT_EQ(splash.Label1->alignment(), Qt::AlignHCenter | Qt::AlignTop);
  EXPECT_EQ(splash.Label1->font().pixelSize(), 13);
  EXPECT_EQ(splash.Label1->palette().color(QPalette::WindowText), QColor(Qt::red));

  // The background takes the palette's text colour, which is why the labels need colours of their
  // own to be readable on it.
  EXPECT_EQ(splash.palette().color(QPalette::Window), splash.palette().color(QPalette::WindowText));
  splash.showPasses(1);
  for (QLabel* label : {splash.Label2, splash.Image1, splash.Label1})
    EXPECT_TRUE(label->isVisible()) << label->objectName().toStdString();
}

// A plain window with labels like the splash's, painted by Qt itself: what
// the splash must look like.
QImage plainSplashLook(const TZastForm& splash) {
  // The window is never shown: grab() renders it and its labels into a pixmap. The labels are its
  // children, so they are deleted with it when the function returns.
  QWidget window;
  window.resize(splash.size());
  window.setPalette(splash.palette());
  window.setAutoFillBackground(true);
  for (const QLabel* original : {splash.Label2, splash.Image1, splash.Label1}) {
    auto* label = new QLabel(&window);
    label->setGeometry(original->geometry());
    label->setAlignment(original->alignment());
    label->setFont(original->font());
    label->setPalette(original->palette());
    // A label holds either text or a pixmap, and setting one replaces the other, so only the kind
    // the original carries is copied.
    if (original->pixmap().isNull())
      label->setText(original->text());
    else
      label->setPixmap(original->pixmap());
  }
  // Both sides of the comparison are brought to the same pixel format, so that equality depends on
  // the colours alone.
  return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(Quillmark, SplashPaintsItsLabelsClippedOnItsBackground) {
  TZastForm splash;
  const QImage expected = plainSplashLook(splash);
  ASSERT_EQ(expected.size(), QSize(426, 416));
  const QImage shown = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(shown == expected);

  // What the passes send to the window system is the same picture.
  splash.showPasses(2);
  // The grab() above paints into an image of its own. This one reads the pixels back from the
  // screen, so it covers what the repaints inside showPasses really put there.
  const QImage onScreen = splash.screen()->grabWindow(splash.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(onScreen.size(), expected.size());
  EXPECT_TRUE(onScreen == expected);

  // Black around the picture, the picture stretched into its frame.
  EXPECT_EQ(shown.pixelColor(2, 2), QColor(Qt::black));
  // Both points lie near opposite corners of the 426 by 416 window, outside all three labels, so
  // they show the bare background.
  EXPECT_EQ(shown.pixelColor(423, 413), QColor(Qt::black));
  const QImage picture = splash.Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(shown.copy(splash.Image1->geometry()) == picture);
  // The red title and the white name are there.
  bool red = false, white = false;
  // Smoothed letter edges blend with the background, so the search asks for at least one pixel of
  // the pure colour inside each label's frame and not for a whole shape.
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      red |= splash.Label1->geometry().contains(x, y) && c == QColor(Qt::red);
      white |= splash.Label2->geometry().contains(x, y) && c == splash.palette().color(QPalette::Base);
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(white);
}

// Counts the window's paint events and the pass each arrived in.
class PaintCounter : public QObject {
 public:
  // Declare the counter after the splash it watches, as the tests do. It is then destroyed first,
  // while the window its pointer refers to still exists.
  explicit PaintCounter(TZastForm* splash) : m_splash(splash) { splash->installEventFilter(this); }
  QList<int> passesAtPaint;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // passesShown() is read at the moment the paint is delivered and counts finished passes, so a
    // paint inside the first pass is recorded as 0.
    if (watched == m_splash && event->type() == QEvent::Paint)
      passesAtPaint.append(m_splash->passesShown());
    // Returning false lets the event go on to the window, which still paints itself as usual.
    return false;
  }

 private:
  TZastForm* m_splash;
};

TEST_F(Quillmark, EachSplashPassShowsAndRepaintsTheWindowOnce) {
  TZastForm splash;
  PaintCounter paints(&splash);
  // The first pass shows the window; it is painted in that pass (by its
  // exposure, where the window system exposes it at once, and by the pass's
  // repaint).
  splash.showPasses(1);
  ASSERT_FALSE(paints.passesAtPaint.isEmpty());
  // The number of paints is left open because the exposure may add one to the repaint, but each of
  // them must carry the number 0.
  EXPECT_EQ(paints.passesAtPaint.count(0), paints.passesAtPaint.size());
  EXPECT_TRUE(splash.windowHandle()->isExposed());

  // From then on one paint per pass, delivered inside it (before the pass
  // is counted).
  paints.passesAtPaint.clear();
  splash.showPasses(5);
  // One pass was finished before this call, so its five passes run while the count reads 1 to 5,
  // and the count ends at 1 + 5 = 6. The parentheses keep the macro from splitting the list at its
  // commas.
  EXPECT_EQ(paints.passesAtPaint, (QList<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(splash.passesShown(), 6);
  EXPECT_TRUE(splash.isVisible());
  EXPECT_TRUE(splash.windowHandle()->isExposed());
  EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(QApplication::topLevelAt(splash.geometry().center()), &splash);

  // A hidden window is shown and painted again by the next pass.
  splash.hide();
  paints.passesAtPaint.clear();
  splash.showPasses(2);
  EXPECT_TRUE(splash.isVisible());
  ASSERT_FALSE(paints.passesAtPaint.isEmpty());
  // Six passes are finished before this call. The first of the two shows the window again and may
  // paint more than once at count 6; the second finds it visible and must paint exactly once, at
  // count 7.
  EXPECT_EQ(paints.passesAtPaint.first(), 6);
  EXPECT_EQ(paints.passesAtPaint.last(), 7);
  EXPECT_EQ(paints.passesAtPaint.count(7), 1);
}

TEST_F(Quillmark, StatusPanelsFillAtTheFirstTicks) {
  for (QLabel* panel : Form2->StatusPanels)
    EXPECT_TRUE(panel->text().isEmpty());
  EXPECT_EQ(Form2->StatusPanels[0]->width(), 200);
  EXPECT_EQ(Form2->StatusPanels[1]->width(), 75);
  EXPECT_EQ(Form2->StatusPanels[2]->width(), 75);
  EXPECT_EQ(Form2->StatusPanels[3]->width(), 50);
  EXPECT_EQ(Form2->Timer1->interval(), 1000);
  EXPECT_TRUE(Form2->Timer1->isActive());
  EXPECT_TRUE(Form2->Timer2->isActive());
  // The panels are blank until a timer fires, so the test waits with the event loop running. Three
  // seconds leave room for several ticks of the one-second Timer1.
  QTRY_VERIFY_WITH_TIMEOUT(!Form2->StatusPanels[1]->text().isEmpty(), 3000);
  QTRY_VERIFY_WITH_TIMEOUT(!Form2->StatusPanels[2]->text().isEmpty(), 3000);
  EXPECT_TRUE(Form2->StatusPanels[0]->text().isEmpty());
  EXPECT_TRUE(Form2->StatusPanels[3]->text().isEmpty());
}

// The locale is passed in, so the expected texts do not depend on the machine's settings. The time
// ends at the seconds with no zone after it, and the short date carries a four-digit year.
TEST(StatusTexts, LocaleLongTimeWithoutZoneAndShortDate) {
  const QLocale ru(QLocale::Russian, QLocale::Russia);
  EXPECT_EQ(statusTimeText(QTime(14, 5, 9), ru), QStringLiteral("14:05:09"));
  EXPECT_EQ(statusDateText(QDate(2004, 6, 19), ru), QStringLiteral("19.06.2004"));
}

struct ShortcutCase {
  const char* name;
  QKeyCombination keys;
  const char* item;
};

class QuillmarkShortcuts : public Quillmark, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(QuillmarkShortcuts, MenuShortcutsWinInsideADocument) {
  // Each shortcut is pressed with the caret in the document; the menu item
  // must run even where the editor would keep the key for itself.
  int triggered = 0;
  QAction* item = Form2->menuItem(QLatin1String(GetParam().item));
  ASSERT_NE(item, nullptr);
  // Cuts the item off from its real command, so that pressing the exit or set-up key just raises
  // the counter. Without this the command would run as well and could close windows in the middle
  // of the test.
  QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
  QObject::connect(item, &QAction::triggered, [&] { ++triggered; });
  Form4->RichEdit1->setFocus();
  QTest::keyClick(Form4->RichEdit1, GetParam().keys.key(), GetParam().keys.keyboardModifiers());
  // Exactly one: 0 would mean that the editor kept the key for itself, 2 that the press was
  // handled twice.
  EXPECT_EQ(triggered, 1);
}

// Ctrl+C cuts and Ctrl+X copies here, the reverse of the common layout, so do not swap these rows
// to match habit. Several keys, such as Ctrl+A and Ctrl+V, are ones a Qt text editor also handles
// itself.
INSTANTIATE_TEST_SUITE_P(
    Keys, QuillmarkShortcuts,
    ::testing::Values(ShortcutCase{"ctrl_c_is_cut", Qt::CTRL | Qt::Key_C, "N16"},
                      ShortcutCase{"ctrl_x_is_copy", Qt::CTRL | Qt::Key_X, "N18"},
                      ShortcutCase{"ctrl_v_is_paste", Qt::CTRL | Qt::Key_V, "N17"},
                      ShortcutCase{"ctrl_a_selects_all", Qt::CTRL | Qt::Key_A, "N19"},
                      ShortcutCase{"ctrl_f4_is_exit", Qt::CTRL | Qt::Key_F4, "N12"},
                      ShortcutCase{"shift_alt_backspace_opens_setup", Qt::SHIFT | Qt::ALT | Qt::Key_Backspace, "N24"},
                      ShortcutCase{"ctrl_1_first_bar_colour", Qt::CTRL | Qt::Key_1, "N30"},
                      ShortcutCase{"ctrl_2_second_bar_colour", Qt::CTRL | Qt::Key_2, "N31"},
                      ShortcutCase{"f2_about", Qt::Key_F2, "N14"},
                      ShortcutCase{"f1_help", Qt::Key_F1, "N10"},
                      ShortcutCase{"ctrl_m_tiles", Qt::CTRL | Qt::Key_M, "N6"},
                      ShortcutCase{"ctrl_alt_a_auto_wrap", Qt::CTRL | Qt::ALT | Qt::Key_A, "N35"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Quillmark, CtrlCCutsAndCtrlXCopiesInsideADocument) {
  type(Form4, QStringLiteral("hello world"));
  QTextCursor c = Form4->RichEdit1->textCursor();
  c.setPosition(0);
  // Moving with KeepAnchor leaves the anchor at 0, which selects "hello". The cut then leaves "
  // world" with its leading blank, so the next selection runs from 1 to 6.
  c.setPosition(5, QTextCursor::KeepAnchor);
  Form4->RichEdit1->setTextCursor(c);
  QTest::keyClick(Form4->RichEdit1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(text(Form4), QStringLiteral(" world"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));

  c = Form4->RichEdit1->textCursor();
  c.setPosition(1);
  c.setPosition(6, QTextCursor::KeepAnchor);
  Form4->RichEdit1->setTextCursor(c);
  QTest::keyClick(Form4->RichEdit1, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(text(Form4), QStringLiteral(" world"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("world"));

  // End drops the selection that the copy left in place. Without it the paste would replace
  // "world" with itself and the text would stay " world".
  QTest::keyClick(Form4->RichEdit1, Qt::Key_End);
  QTest::keyClick(Form4->RichEdit1, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(text(Form4), QStringLiteral(" worldworld"));
}

TEST_F(Quillmark, ClipboardCarriesRtfAndPlainTextAndPastesRtf) {
  type(Form4, QStringLiteral("жирный"));
  Form4->RichEdit1->selectAll();
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  Form4->RichEdit1->mergeCurrentCharFormat(bold);
  run("N18");  // copy
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));
  EXPECT_TRUE(data->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
  EXPECT_EQ(data->text(), QStringLiteral("жирный"));

  run("N2");  // a new window becomes current
  run("N17");
  EXPECT_EQ(text(Form4), QStringLiteral("жирный"));
  QTextCursor c(Form4->RichEdit1->document());
  // charFormat() describes the character before the position, so 2 looks at the second pasted
  // letter.
  c.setPosition(2);
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(Quillmark, PasteTakesPlainTextNeverHtmlOrUrls) {
  auto* data = new QMimeData;
  data->setHtml(QStringLiteral("<img src=\"file:///etc/passwd\"><b>html</b>"));
  data->setText(QStringLiteral("plain"));
  data->setUrls({QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))});
  // The clipboard takes ownership of the data object, so the test must not delete it. All three
  // forms are on offer at once, and the paste has to pick the plain text.
  QApplication::clipboard()->setMimeData(data);
  run("N17");
  EXPECT_EQ(text(Form4), QStringLiteral("plain"));
}

TEST_F(Quillmark, FontBarShowsWithColourBoxAndStaysShown) {
  Form2->speedButton(12)->click();
  EXPECT_TRUE(Form2->ToolBar2->isVisible());
  EXPECT_TRUE(Form2->ColorBox1->isVisible());
  EXPECT_EQ(Form2->ColorBox1->size(), QSize(113, 22));
  // The button and the menu item both show the bar. Running the second while the bar is up must
  // not act as a toggle and hide it.
  run("N34");
  EXPECT_TRUE(Form2->ToolBar2->isVisible());
  EXPECT_TRUE(Form2->ToolBar1->isVisible());
}

TEST_F(Quillmark, OnlyTheStandardBarHasTheCustomiseMenu) {
  EXPECT_EQ(Form2->ToolBar1->contextMenuPolicy(), Qt::CustomContextMenu);
  // PreventContextMenu also stops the right click from being handed on to the parent, so the main
  // window's own menu does not open over this bar.
  EXPECT_EQ(Form2->ToolBar2->contextMenuPolicy(), Qt::PreventContextMenu);
  ASSERT_EQ(Form2->PopupMenu1->actions().size(), 1);
  EXPECT_EQ(Form2->PopupMenu1->actions().first()->text(), QStringLiteral("Custormize"));
  Form2->Custormize1->trigger();
  EXPECT_EQ(dialogs.modalWindows, QStringList{QStringLiteral("Form3")});
}

TEST_F(Quillmark, ToolBarButtonsCarryTheirCommandsNames) {
  for (int n = 1; n <= 17; ++n) {
    QToolButton* button = Form2->speedButton(n);
    ASSERT_NE(button, nullptr) << n;
    EXPECT_FALSE(button->accessibleName().isEmpty()) << n;
    EXPECT_EQ(button->toolTip(), button->accessibleName()) << n;
    // A click on a button must not take the keyboard focus, so the caret and the typing stay in
    // the document.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << n;
  }
}

TEST_F(Quillmark, WindowCommandsArrangeDocuments) {
  run("N2");
  run("N2");
  const QList<TForm4*> windows = Form2->documentWindows();
  ASSERT_EQ(windows.size(), 3);
  run("N6");  // tile: one above another, full width
  const int width = Form2->MdiArea->viewport()->width();
  // Holds where the next window must begin. Each height is added after its check, so a gap or an
  // overlap between neighbours fails at the lower one.
  int top = 0;
  for (TForm4* w : windows) {
    EXPECT_EQ(w->x(), 0);
    EXPECT_EQ(w->width(), width);
    EXPECT_EQ(w->y(), top);
    top += w->height();
  }
  run("N5");  // cascade: each down and right from the one before
  EXPECT_LT(windows[0]->pos().x(), windows[1]->pos().x());
  EXPECT_LT(windows[0]->pos().y(), windows[1]->pos().y());

  windows[0]->showMinimized();
  windows[1]->showMinimized();
  const QPoint normal = windows[2]->pos();
  run("N9");  // arrange icons along the bottom
  const int bottom = Form2->MdiArea->viewport()->height();
  // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge that must
  // meet the viewport's height.
  EXPECT_EQ(windows[0]->geometry().bottom() + 1, bottom);
  EXPECT_EQ(windows[1]->geometry().bottom() + 1, bottom);
  EXPECT_EQ(windows[0]->x(), 0);
  // The icons stand side by side from the left edge, in the order of the window list, and the
  // window that is not minimised must not move.
  EXPECT_EQ(windows[1]->x(), windows[0]->width());
  EXPECT_EQ(windows[2]->pos(), normal);
}

TEST_F(Quillmark, HelpWithoutTheFileSaysWhereItLooked) {
  run("N10");
  // Stops the test here if no message came, since the checks below read the first entry.
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(dialogs.shown[0].messageKind, dialogs::MessageKind::Information);
  EXPECT_TRUE(dialogs.shown[0].text.contains(helpFile())) << dialogs.shown[0].text.toStdString();
}

TEST_F(Quillmark, AboutAndSetUpAreModal) {
  run("N14");
  Form2->speedButton(15)->click();
  run("N24");
  EXPECT_EQ(dialogs.modalWindows,
            (QStringList{QStringLiteral("About"), QStringLiteral("About"), QStringLiteral("Form3")}));
}

TEST_F(Quillmark, FindAndReplaceAreSingleModelessDialogsThatChangeNothing) {
  type(Form4, QStringLiteral("abc abc"));
  Form4->RichEdit1->selectAll();
  run("N21");
  // The menu item and the button open the same dialog, so after both there must still be one
  // FindDialog under the main window.
  Form2->speedButton(14)->click();
  EXPECT_TRUE(Form2->FindDialog1->isVisible());
  EXPECT_FALSE(Form2->FindDialog1->isModal());
  EXPECT_EQ(Form2->findChildren<FindDialog*>().size(), 1);
  EXPECT_TRUE(Form2->FindDialog1->down->isChecked());
  EXPECT_TRUE(Form2->FindDialog1->help->isVisible());
  Form2->FindDialog1->findWhat->setText(QStringLiteral("abc"));
  Form2->FindDialog1->findNext->click();
  Form2->FindDialog1->help->click();

  run("N22");
  Form2->speedButton(13)->click();
  EXPECT_EQ(Form2->findChildren<ReplaceDialog*>().size(), 1);
  Form2->ReplaceDialog1->findWhat->setText(QStringLiteral("abc"));
  Form2->ReplaceDialog1->replaceWith->setText(QStringLiteral("x"));
  Form2->ReplaceDialog1->replace->click();
  Form2->ReplaceDialog1->replaceAll->click();

  EXPECT_EQ(text(Form4), QStringLiteral("abc abc"));
  // The selection made at the start must survive too: a search that moved the caret would leave
  // the text intact but change this.
  EXPECT_EQ(Form4->RichEdit1->textCursor().selectedText(), QStringLiteral("abc abc"));
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

}  // namespace
