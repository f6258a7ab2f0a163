// The frame as a user meets it with several documents: which window the
// commands act on, what Save proposes, tool bars moved with the mouse, the
// questions on closing and the window arrangements.

#include "quillmarkfixture.h"

#include "keyboard.h"

#include <QAccessible>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolBar>

#include <functional>

namespace {

// Presses a key on the window that holds the keyboard focus, as the user's
// keyboard does.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* window = QGuiApplication::focusWindow();
  ASSERT_NE(window, nullptr);
  QTest::keyClick(window, key, modifiers);
}

// Types on the window that holds the keyboard focus.
void typeOnFocus(const QString& text) {
  for (QChar c : text) {
    QWindow* window = QGuiApplication::focusWindow();
    if (!window) {
      ADD_FAILURE() << "no window has the keyboard";
      return;
    }
    QTest::keyClick(window, char(c.toLatin1()));
  }
}

// Presses the title bar of a document window with the mouse.
void clickTitleBar(QMdiSubWindow* window) {
  const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(window->width() / 2, title / 2));
  QApplication::processEvents();
}

// New documents made with Ctrl+N until there are `count`, each holding its
// own text ("doc1", "doc2" ...).
QList<TForm4*> documentsWithText(int count) {
  while (Form2->documentWindows().size() < count)
    press(Qt::Key_N, Qt::ControlModifier);
  QList<TForm4*> windows = Form2->documentWindows();
  for (int i = 0; i < windows.size(); ++i)
    windows[i]->RichEdit1->setPlainText(QStringLiteral("doc%1").arg(i + 1));
  return windows;
}

// --- The current document window follows activation --------------------------

struct ActivationCase {
  const char* name;
  int target;  // the window the user ends in, of four
  // Brings `target` to the front as the user would; the newest window is
  // minimised and was the active one.
  std::function<void(TForm4* target)> activate;
};

class QuillmarkActivation : public Quillmark, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(QuillmarkActivation, CommandsActOnTheWindowTheUserActivated) {
  const QList<TForm4*> windows = documentsWithText(4);
  TForm4* newest = windows.last();
  TForm4* older = windows[GetParam().target];
  ASSERT_EQ(Form4.data(), newest);
  newest->showMinimized();
  QApplication::processEvents();

  GetParam().activate(older);
  ASSERT_EQ(Form2->MdiArea->activeSubWindow(), older) << windows.indexOf(qobject_cast<TForm4*>(Form2->MdiArea->activeSubWindow()));
  EXPECT_EQ(Form4.data(), older);

  // Select all, then Ctrl+C, which cuts here: the window in front loses its
  // text, the hidden newest keeps its own.
  press(Qt::Key_A, Qt::ControlModifier);
  press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(text(older), QString());
  EXPECT_EQ(text(newest), QStringLiteral("doc4"));
  for (TForm4* w : windows) {
    if (w != older) {
      EXPECT_FALSE(text(w).isEmpty());
    }
  }

  // Formatting goes to the same window.
  older->RichEdit1->setPlainText(QStringLiteral("again"));
  press(Qt::Key_A, Qt::ControlModifier);
  Form2->speedButton(4)->click();
  EXPECT_TRUE(older->RichEdit1->document()->begin().blockFormat().alignment() & Qt::AlignRight);
  EXPECT_FALSE(newest->RichEdit1->document()->begin().blockFormat().alignment() & Qt::AlignRight);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuillmarkActivation,
    ::testing::Values(
        ActivationCase{"title_bar_click", 1, [](TForm4* target) { clickTitleBar(target); }},
        ActivationCase{"ctrl_tab", 2,
                       [](TForm4*) {
                         // Ctrl held, Tab once: the window used before;
                         // letting Ctrl go activates it.
                         // (QTest's own key clicks let Ctrl go after each key.)
                         QWindow* window = QGuiApplication::focusWindow();
                         QTest::simulateEvent(window, true, Qt::Key_Control, Qt::NoModifier, QString(), false);
                         QTest::simulateEvent(window, true, Qt::Key_Tab, Qt::ControlModifier, QString(), false);
                         QTest::simulateEvent(window, false, Qt::Key_Tab, Qt::ControlModifier, QString(), false);
                         QTest::simulateEvent(window, false, Qt::Key_Control, Qt::ControlModifier, QString(), false);
                         QApplication::processEvents();
                       }},
        ActivationCase{"window_menu_restore", 1,
                       [](TForm4* target) {
                         // Minimised too, then brought back by its own window
                         // menu's Restore.
                         target->showMinimized();
                         QApplication::processEvents();
                         QMenu* menu = target->systemMenu();
                         QAction* restore = nullptr;
                         for (QAction* a : menu->actions())
                           if (a->text().remove(u'&').startsWith(QLatin1String("Restore")))
                             restore = a;
                         ASSERT_NE(restore, nullptr);
                         target->showSystemMenu();
                         ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
                         QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(restore).center());
                         QApplication::processEvents();
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Quillmark, NewAndOpenStillTakeTheCommandsAndTheFrameLosingFocusKeepsThem) {
  const QList<TForm4*> windows = documentsWithText(2);
  EXPECT_EQ(Form4.data(), windows[1]);
  clickTitleBar(windows[0]);
  EXPECT_EQ(Form4.data(), windows[0]);

  // Another program in front and back again: the same window stays current.
  QApplication::setActiveWindow(nullptr);
  QApplication::processEvents();
  EXPECT_EQ(Form4.data(), windows[0]);
  QApplication::setActiveWindow(Form2);
  QApplication::processEvents();
  EXPECT_EQ(Form4.data(), windows[0]);

  const QString file = path(QStringLiteral("opened.txt"));
  writeFile(file, "opened");
  dialogs.files.push_back(file);
  press(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(Form2->documentWindows().size(), 3);
  EXPECT_EQ(Form4.data(), Form2->documentWindows().last());
  EXPECT_EQ(text(Form4), QStringLiteral("opened"));
}

// --- Save proposes the document's own file --------------------------------------

TEST_F(Quillmark, SaveDialogProposesOnlyTheDocumentsOwnFile) {
  TForm4* a = Form4;
  type(a, QStringLiteral("A"));
  const QString letter = path(QStringLiteral("письмо.rtf"));
  dialogs.files.push_back(letter);
  press(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);  // Save As
  ASSERT_TRUE(QFile::exists(letter));

  const QString opened = path(QStringLiteral("opened.txt"));
  writeFile(opened, "opened");
  dialogs.files.push_back(opened);
  press(Qt::Key_O, Qt::ControlModifier);
  TForm4* fromFile = Form4;

  press(Qt::Key_N, Qt::ControlModifier);
  TForm4* b = Form4;
  type(b, QStringLiteral("B"));

  struct Row {
    const char* name;
    TForm4* window;
    QString proposed;  // the dialog's file name
  };
  const Row rows[] = {{"never_saved", b, QString()},
                      {"saved_as", a, letter},
                      {"opened", fromFile, opened},
                      {"never_saved_again", b, QString()}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    clickTitleBar(row.window);
    ASSERT_EQ(Form4.data(), row.window);
    for (Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::AltModifier}) {
      dialogs.clear();
      press(Qt::Key_S, keys);  // cancelled
      ASSERT_EQ(dialogs.fileDialogs.size(), 1);
      EXPECT_EQ(dialogs.fileDialogs[0].fileName, row.proposed);
      // The folder at most, never another document's name.
      EXPECT_FALSE(dialogs.fileDialogs[0].initialDir.endsWith(QLatin1String(".rtf")));
      EXPECT_FALSE(dialogs.fileDialogs[0].confirmOverwrite);
    }
  }

  // Enter in B's dialog would take what it proposes: A's file stays A's.
  EXPECT_TRUE(readFile(letter).contains("A"));
}

TEST_F(Quillmark, CloseQuerySaveProposesTheClosingDocumentsFile) {
  TForm4* a = Form4;
  type(a, QStringLiteral("A"));
  const QString file = path(QStringLiteral("a.rtf"));
  dialogs.files.push_back(file);
  run("N7");
  type(a, QStringLiteral("more"));
  press(Qt::Key_N, Qt::ControlModifier);
  TForm4* b = Form4;
  type(b, QStringLiteral("B"));
  // Each closed while the other is the current window; Yes, then the save
  // dialog cancelled.
  const struct {
    TForm4* closing;
    TForm4* current;
    QString proposed;
  } rows[] = {{a, b, file}, {b, a, QString()}};
  for (const auto& row : rows) {
    clickTitleBar(row.current);
    dialogs.clear();
    dialogs.answers = {dialogs::Answer::Yes};
    row.closing->close();
    ASSERT_EQ(dialogs.fileDialogs.size(), 1);
    EXPECT_EQ(dialogs.fileDialogs[0].fileName, row.proposed);
  }
}

// --- Tool bars moved with the mouse --------------------------------------------

// Drags a tool bar by its handle to a point of the screen, in steps, as the
// mouse does.
void dragBar(QToolBar* bar, const QPoint& globalTarget) {
  QStyleOptionToolBar option;
  option.initFrom(bar);
  option.features = QStyleOptionToolBar::Movable;
  option.state |= bar->orientation() == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None;
  QRect handle = bar->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, bar);
  if (!handle.isValid())
    handle = QRect(0, 0, 6, bar->height());
  const QPoint start = handle.center();
  QTest::mousePress(bar, Qt::LeftButton, {}, start);
  const QPoint from = bar->mapToGlobal(start);
  for (int step = 1; step <= 8; ++step) {
    const QPoint global = from + (globalTarget - from) * step / 8;
    QTest::mouseMove(bar, bar->mapFromGlobal(global));
  }
  QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(globalTarget));
  QApplication::processEvents();
}

QPoint middleOfDocuments() { return Form2->MdiArea->mapToGlobal(Form2->MdiArea->rect().center()); }
QPoint leftEdge() { return Form2->mapToGlobal(QPoint(3, Form2->height() / 2)); }
// The first row of bars below the menu bar, towards its right end.
QPoint topBarRow() { return Form2->mapToGlobal(QPoint(Form2->width() - 40, Form2->menuBar()->height() + 5)); }

struct BarMove {
  const char* name;
  QToolBar* TForm2::*bar;
  std::function<void(QToolBar*)> move;
  bool floating;
};

class QuillmarkBarMove : public Quillmark, public ::testing::WithParamInterface<BarMove> {};

TEST_P(QuillmarkBarMove, TheDocumentKeepsTheKeyboard) {
  const BarMove& c = GetParam();
  QToolBar* bar = Form2->*c.bar;
  press(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);  // font bar
  ASSERT_TRUE(Form2->ToolBar2->isVisible());
  type(Form4, QStringLiteral("x"));
  ASSERT_EQ(QApplication::focusWidget(), Form4->RichEdit1);

  c.move(bar);
  // Docking ends with an animation.
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isFloating() == c.floating; }, 2000));
  typeOnFocus(QStringLiteral("ab"));
  EXPECT_EQ(text(Form4), QStringLiteral("xab"));
  EXPECT_EQ(QApplication::focusWidget(), Form4->RichEdit1);
  EXPECT_EQ(Form2->ComboBox1->currentText(), QStringLiteral("12"));
  EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();

  if (c.floating) {
    // A window of its own with a title bar naming the bar.
    EXPECT_FALSE(bar->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(bar->windowFlags() & Qt::WindowTitleHint);
    EXPECT_FALSE(bar->windowTitle().isEmpty());
    // And back to the frame: the document still has the keyboard.
    dragBar(bar, topBarRow());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->isFloating(); }, 2000));
    typeOnFocus(QStringLiteral("c"));
    EXPECT_EQ(text(Form4), QStringLiteral("xabc"));
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
  }
}

TEST_P(QuillmarkBarMove, TheColourBoxTravelsWithTheFontBarAndCoversNothing) {
  const BarMove& c = GetParam();
  QToolBar* bar = Form2->*c.bar;
  run("N34");
  c.move(bar);
  // Docking ends with an animation.
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isFloating() == c.floating; }, 2000));

  QToolBar* font = Form2->ToolBar2;
  EXPECT_TRUE(Form2->ColorBox1->isVisible());
  EXPECT_EQ(Form2->ColorBox1->size(), QSize(113, 22));
  const QRect box(Form2->ColorBox1->mapTo(font, QPoint(0, 0)), Form2->ColorBox1->size());
  EXPECT_TRUE(font->rect().contains(box));
  const QRect nameBox(Form2->ComboBox2->mapTo(font, QPoint(0, 0)), Form2->ComboBox2->size());
  EXPECT_FALSE(box.intersects(nameBox));

  // A click on any control of the frame reaches that control.
  for (QToolBar* b : {Form2->ToolBar1, Form2->ToolBar2}) {
    if (b->isFloating())
      continue;
    for (QWidget* control : b->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!control->isVisible() || control == Form2->ColorBox1)
        continue;
      const QPoint centre = control->mapTo(Form2, control->rect().center());
      QWidget* hit = Form2->childAt(centre);
      EXPECT_TRUE(hit == control || control->isAncestorOf(hit))
          << control->objectName().toStdString() << " covered by "
          << (hit ? hit->objectName().toStdString() : std::string("nothing"));
    }
  }
  if (!Form2->ToolBar2->isFloating()) {
    const QPoint centre = Form2->ColorBox1->mapTo(Form2, Form2->ColorBox1->rect().center());
    QWidget* hit = Form2->childAt(centre);
    EXPECT_TRUE(hit == Form2->ColorBox1 || Form2->ColorBox1->isAncestorOf(hit));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, QuillmarkBarMove,
    ::testing::Values(BarMove{"font_bar_floated", &TForm2::ToolBar2, [](QToolBar* b) { dragBar(b, middleOfDocuments()); },
                              true},
                      BarMove{"standard_bar_floated", &TForm2::ToolBar1,
                              [](QToolBar* b) { dragBar(b, middleOfDocuments()); }, true},
                      BarMove{"font_bar_docked_left", &TForm2::ToolBar2, [](QToolBar* b) { dragBar(b, leftEdge()); },
                              false},
                      BarMove{"font_bar_onto_the_standard_row", &TForm2::ToolBar2,
                              [](QToolBar* b) { dragBar(b, topBarRow()); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every control a screen reader meets on the bars, named.
void expectNamed(QAccessibleInterface* node, const QString& where, int depth = 0) {
  if (!node || depth > 4)
    return;
  static const QList<QAccessible::Role> controls = {
      QAccessible::PushButton, QAccessible::CheckBox,   QAccessible::ComboBox,     QAccessible::ButtonMenu,
      QAccessible::ButtonDropDown, QAccessible::RadioButton, QAccessible::EditableText, QAccessible::ToolBar};
  if (controls.contains(node->role())) {
    QObject* object = node->object();
    EXPECT_FALSE(node->text(QAccessible::Name).isEmpty())
        << where.toStdString() << ": role " << int(node->role()) << " "
        << (object ? object->metaObject()->className() : "?") << " "
        << (object ? object->objectName().toStdString() : std::string());
  }
  for (int i = 0; i < node->childCount(); ++i)
    expectNamed(node->child(i), where, depth + 1);
}

TEST_F(Quillmark, ToolBarControlsAllCarryNames) {
  run("N34");
  for (QToolBar* bar : {Form2->ToolBar1, Form2->ToolBar2})
    expectNamed(QAccessible::queryAccessibleInterface(bar), bar->objectName());
  EXPECT_FALSE(Form2->ColorBox1->accessibleName().isEmpty());
}

// --- Closing many documents ----------------------------------------------------

// The dialogs seam that also notes, at each question, which document window
// the user has in front of them.
class WatchingDialogs : public FakeDialogs {
 public:
  struct Seen {
    QMdiSubWindow* active;
    bool minimised;
    bool onTop;
  };
  QList<Seen> seen;

  dialogs::Answer message(dialogs::MessageKind kind, const QString& text,
                          const QList<dialogs::Answer>& buttons) override {
    QMdiSubWindow* active = Form2->MdiArea->activeSubWindow();
    const QList<QMdiSubWindow*> stack = Form2->MdiArea->subWindowList(QMdiArea::StackingOrder);
    seen.append({active, active && active->isMinimized(), active && !stack.isEmpty() && stack.last() == active});
    return FakeDialogs::message(kind, text, buttons);
  }
};

struct ClosingCase {
  const char* name;
  std::function<void()> close;
  QList<dialogs::Answer> answers;
  bool programEnds;
};

class QuillmarkClosingMany : public Quillmark, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(QuillmarkClosingMany, EachQuestionShowsItsDocumentInFront) {
  const ClosingCase& c = GetParam();
  const QList<TForm4*> windows = documentsWithText(4);
  for (TForm4* w : windows)
    w->RichEdit1->document()->setModified(true);
  windows[0]->showMinimized();
  windows[2]->showMinimized();
  clickTitleBar(windows[3]);

  WatchingDialogs watching;
  for (dialogs::Answer a : c.answers)
    watching.answers.push_back(a);
  c.close();
  dialogs::setSeam(&dialogs);

  ASSERT_EQ(watching.seen.size(), c.answers.size());
  QSet<QMdiSubWindow*> asked;
  for (int i = 0; i < watching.seen.size(); ++i) {
    SCOPED_TRACE(i);
    const WatchingDialogs::Seen& s = watching.seen[i];
    ASSERT_NE(s.active, nullptr);
    EXPECT_FALSE(s.minimised);
    EXPECT_TRUE(s.onTop);
    asked.insert(s.active);
  }
  EXPECT_EQ(asked.size(), watching.seen.size());  // a different window for each question
  EXPECT_EQ(Form2->isVisible(), !c.programEnds);
  if (!c.programEnds) {
    // The refused one stays in front and takes the commands.
    EXPECT_EQ(Form4.data(), watching.seen.last().active);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuillmarkClosingMany,
    ::testing::Values(ClosingCase{"exit_key",
                                  [] { press(Qt::Key_F4, Qt::ControlModifier); },
                                  {dialogs::Answer::No, dialogs::Answer::No, dialogs::Answer::No, dialogs::Answer::No},
                                  true},
                      ClosingCase{"frame_closed_then_cancel",
                                  [] { Form2->close(); },
                                  {dialogs::Answer::No, dialogs::Answer::No, dialogs::Answer::Cancel},
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Arrangement -------------------------------------------------------------------

TEST_F(Quillmark, CascadeKeepsTheNewWindowSizeOneTitleBarApart) {
  const QList<TForm4*> windows = documentsWithText(4);
  press(Qt::Key_M, Qt::ControlModifier);  // tiled first: all sizes differ from a new window's
  Form2->speedButton(8)->click();         // cascade
  QApplication::processEvents();
  const QSize area = Form2->MdiArea->contentsRect().size();
  const QSize expected(area.width() * 3 / 4, area.height() * 3 / 4);
  const int step = windows[0]->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows[0]);
  for (int i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(windows[i]->size(), expected);
    EXPECT_EQ(windows[i]->pos(), QPoint(i * step, i * step));
  }
  // The active window stays the one in front.
  EXPECT_EQ(Form2->MdiArea->subWindowList(QMdiArea::StackingOrder).last(), Form2->MdiArea->activeSubWindow());
}

TEST_F(Quillmark, TileLeavesTheMinimisedWindowsInSight) {
  const QList<TForm4*> windows = documentsWithText(5);
  windows[1]->showMinimized();
  windows[3]->showMinimized();
  clickTitleBar(windows[4]);
  press(Qt::Key_M, Qt::ControlModifier);
  QApplication::processEvents();

  const QRect viewport = Form2->MdiArea->viewport()->rect();
  QList<TForm4*> normal;
  for (TForm4* w : windows)
    if (!w->isMinimized())
      normal << w;
  ASSERT_EQ(normal.size(), 3);
  for (TForm4* icon : {windows[1], windows[3]}) {
    SCOPED_TRACE(icon->windowTitle().toStdString());
    EXPECT_TRUE(viewport.contains(icon->geometry()));
    for (TForm4* w : normal)
      EXPECT_FALSE(w->geometry().intersects(icon->geometry())) << w->windowTitle().toStdString();
  }
  // The others one above another, full width, down to the icons' row.
  int top = 0;
  for (TForm4* w : normal) {
    EXPECT_EQ(w->x(), 0);
    EXPECT_EQ(w->width(), viewport.width());
    EXPECT_EQ(w->y(), top);
    top += w->height();
  }
  EXPECT_EQ(top, std::min(windows[1]->y(), windows[3]->y()));
}

}  // namespace
