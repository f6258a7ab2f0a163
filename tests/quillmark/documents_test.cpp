/*
 * Runs the program's document commands through menu items, speed buttons and window closes, then
 * checks the document windows, the files on disk and the dialogs that were asked for. File names
 * and answers are queued in dialogs before the command that will ask for them, and a file dialog
 * with nothing queued counts as cancelled. Form4 points to the current document window and moves
 * with New, Open, activation and closing, so a test that needs an earlier window keeps its own
 * pointer. After a close, settle() has to run before a test checks that the window is gone or
 * which one became current.
 */
#include "quillmarkfixture.h"

#include "errors.h"
#include "filesizelimit.h"

#include <QMdiSubWindow>
#include <QStyle>

namespace {

// The fixture already has one window open, so the first New is number 2. Speed button 11 must act
// like N2.
TEST_F(Quillmark, NewCountsOpenWindows) {
  run("N2");
  EXPECT_EQ(Form4->windowTitle(), QStringLiteral("документ 2"));
  Form2->speedButton(11)->click();
  EXPECT_EQ(Form4->windowTitle(), QStringLiteral("документ 3"));
  EXPECT_EQ(Form2->documentWindows().size(), 3);

  // The number is a count, not a serial: with one window closed, New gives
  // "документ 3" a second time.
  Form2->documentWindows().first()->close();
  settle();
  run("N2");
  EXPECT_EQ(Form4->windowTitle(), QStringLiteral("документ 3"));

  // With every window closed the current pointer clears, and the next New starts again from 1.
  for (TForm4* w : Form2->documentWindows())
    w->close();
  settle();
  EXPECT_TRUE(Form4.isNull());
  run("N2");
  EXPECT_EQ(Form4->windowTitle(), QStringLiteral("документ 1"));
}

// Commands work on Form4, so activating a window in the MDI area, with no command run, has to move
// that pointer too.
TEST_F(Quillmark, ActivatingAnotherWindowMakesItTheCurrentOne) {
  TForm4* first = Form4;
  run("N2");
  TForm4* second = Form4;
  Form2->MdiArea->setActiveSubWindow(first);
  EXPECT_EQ(Form4.data(), first);
  Form2->MdiArea->setActiveSubWindow(second);
  EXPECT_EQ(Form4.data(), second);
}

// No file is queued, so the dialog is cancelled. The window must be created after the dialog
// returns a name, or a cancel would leave an extra one.
TEST_F(Quillmark, OpenCancelledCreatesNothing) {
  TForm4* before = Form4;
  run("N3");
  EXPECT_EQ(Form2->documentWindows().size(), 1);
  EXPECT_EQ(Form4.data(), before);
  ASSERT_EQ(dialogs.fileDialogs.size(), 1);
  EXPECT_EQ(dialogs.fileDialogs[0].filter,
            QStringLiteral("tекстовые документы(*.txt)|*.txt|файлы паскаля(*.pas)|*.pas|файлы проекта(*.dpr)|*.dpr|"
                           "файлы в формате RTF(*.rtf)|*.rtf"));
  EXPECT_EQ(dialogs.fileDialogs[0].filterIndex, 1);
}

// One file to open: name becomes the test's suffix, bytes go to disk unchanged, and text is the
// expected content with every line end as a single \n.
struct OpenCase {
  const char* name;
  const char* file;
  QByteArray bytes;
  const char* text;
  bool boldAtStart;
};

// Quillmark is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class QuillmarkOpen : public Quillmark, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(QuillmarkOpen, ReadsByContentNotByExtension) {
  const OpenCase& c = GetParam();
  const QString file = path(QString::fromUtf8(c.file));
  writeFile(file, c.bytes);
  dialogs.files.push_back(file);
  Form2->speedButton(10)->click();
  ASSERT_EQ(Form2->documentWindows().size(), 2);
  EXPECT_EQ(Form4->windowTitle(), file);
  EXPECT_EQ(text(Form4), QString::fromUtf8(c.text));
  EXPECT_FALSE(Form4->isModified());
  QTextCursor cursor(Form4->RichEdit1->document());
  // A cursor's charFormat() describes the character before it, so position 1 reads the first
  // character of the text.
  cursor.setPosition(1);
  EXPECT_EQ(cursor.charFormat().fontWeight() == QFont::Bold, c.boldAtStart);
  EXPECT_TRUE(dialogs.errors().isEmpty());
}

// Only a leading {\rtf makes a file RTF: the .rtf file that has it after "not " stays plain text.
// In lines.pas, \r\n, \n and \r each count as one line end, giving four lines. The RTF cut off
// before its closing braces still yields the text read so far, and its first letter is not bold
// because the bold group starts at the second word.
INSTANTIATE_TEST_SUITE_P(
    Files, QuillmarkOpen,
    ::testing::Values(
        OpenCase{"rtf_named_txt", "note.txt", QByteArray("{\\rtf1\\ansi {\\b Bold} plain\\par}"), "Bold plain", true},
        OpenCase{"plain_named_rtf", "note.rtf", QByteArray("not {\\rtf at start\r\nsecond"),
                 "not {\\rtf at start\nsecond", false},
        OpenCase{"plain_line_ends", "lines.pas", QByteArray("a\r\nb\nc\rd"), "a\nb\nc\nd", false},
        OpenCase{"plain_utf8", "ru.txt", QByteArray("Привет"), "Привет", false},
        OpenCase{"truncated_rtf", "cut.rtf", QByteArray("{\\rtf1\\ansi Hello {\\b bold"), "Hello bold", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The window is created before the file is read, so a failed read leaves two windows. The caption
// stays "документ 1", not the "документ 2" that New would give.
TEST_F(Quillmark, OpenMissingFileLeavesTheNewEmptyWindow) {
  const QString missing = path(QStringLiteral("missing.txt"));
  dialogs.files.push_back(missing);
  run("N3");
  EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Cannot open file %1.").arg(missing)});
  ASSERT_EQ(Form2->documentWindows().size(), 2);
  EXPECT_EQ(Form4->windowTitle(), QStringLiteral("документ 1"));
  EXPECT_TRUE(text(Form4).isEmpty());
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Quillmark"));
}

TEST_F(Quillmark, OpeningTheSameFileTwiceGivesTwoWindowsWithOneCaption) {
  const QString file = path(QStringLiteral("same.txt"));
  writeFile(file, "x");
  dialogs.files.push_back(file);
  dialogs.files.push_back(file);
  run("N3");
  run("N3");
  // Index 0 is the fixture's own window; the two opened ones follow it. Opening does not look for
  // a window that already shows the file.
  const QList<TForm4*> windows = Form2->documentWindows();
  ASSERT_EQ(windows.size(), 3);
  EXPECT_EQ(windows[1]->windowTitle(), file);
  EXPECT_EQ(windows[2]->windowTitle(), file);
}

// The chosen name ends in .txt, yet the content is RTF: the extension does not select the format.
TEST_F(Quillmark, SaveAlwaysAsksAndWritesRtfKeepingTheCaption) {
  type(Form4, QStringLiteral("Текст"));
  EXPECT_TRUE(Form4->isModified());
  const QString file = path(QStringLiteral("x.txt"));
  dialogs.files.push_back(file);
  Form2->speedButton(9)->click();
  const QByteArray saved = readFile(file);
  EXPECT_TRUE(saved.startsWith("{\\rtf1")) << saved.left(40).toStdString();
  EXPECT_FALSE(Form4->isModified());
  EXPECT_EQ(Form4->windowTitle(), QStringLiteral("документ 1"));
  ASSERT_EQ(dialogs.fileDialogs.size(), 1);
  EXPECT_EQ(dialogs.fileDialogs[0].filter,
            QStringLiteral("текстовые документы(*.txt)|*.txt|файлы в формате RTF(*.rtf)|*.rtf"));
  EXPECT_FALSE(dialogs.fileDialogs[0].confirmOverwrite);

  // Saved again: the dialog again, no name remembered silently.
  run("N7");
  EXPECT_EQ(dialogs.fileDialogs.size(), 2);
}

// A cancelled save must leave the modified flag set, since closing asks about changes only while
// it is.
TEST_F(Quillmark, SaveCancelledKeepsModified) {
  type(Form4, QStringLiteral("a"));
  run("N7");
  EXPECT_TRUE(Form4->isModified());
}

// Unlike Save, Save As puts the chosen path in the caption. Reading the file back under the bare
// name would fail if an extension had been added.
TEST_F(Quillmark, SaveAsNamesTheWindowAndAddsNoExtension) {
  type(Form4, QStringLiteral("a"));
  const QString file = path(QStringLiteral("plain"));
  dialogs.files.push_back(file);
  run("N8");
  EXPECT_EQ(Form4->windowTitle(), file);
  EXPECT_TRUE(readFile(file).startsWith("{\\rtf1"));
  EXPECT_FALSE(Form4->isModified());
}

TEST_F(Quillmark, SavedDocumentOpensAgainTheSame) {
  type(Form4, QStringLiteral("Строка один"));
  QTest::keyClick(Form4->RichEdit1, Qt::Key_Return);
  type(Form4, QStringLiteral("two\tтабуляция"));
  const QString file = path(QStringLiteral("round.rtf"));
  dialogs.files.push_back(file);
  run("N7");
  dialogs.files.push_back(file);
  run("N3");
  // Form4 is now the window N3 opened, so this text comes from the file and not from the editor it
  // was typed in.
  EXPECT_EQ(text(Form4), QStringLiteral("Строка один\ntwo\tтабуляция"));
}

TEST_F(Quillmark, SaveIntoMissingFolderKeepsModifiedAndCaption) {
  type(Form4, QStringLiteral("a"));
  const QString file = path(QStringLiteral("no/such/x.rtf"));
  dialogs.files.push_back(file);
  run("N8");
  EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Cannot create file %1.").arg(file)});
  EXPECT_TRUE(Form4->isModified());
  EXPECT_EQ(Form4->windowTitle(), file);  // Save As names the window before writing
}

// Saving over an existing file must not destroy it when the write breaks off halfway, so the old
// bytes are compared whole.
TEST_F(Quillmark, FailedWriteKeepsTheOldFileAndTheModifiedFlag) {
  const QString file = path(QStringLiteral("kept.rtf"));
  writeFile(file, "{\\rtf1 old}");
  // 3000 characters make the RTF far larger than the limit of 64, so the write is certain to fail.
  type(Form4, QString(3000, u'z'));
  dialogs.files.push_back(file);
  {
    // The inner block ends the limit's lifetime before the checks below run.
    FileSizeLimit limit(64);
    run("N7");
  }
  EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Failed to Save Stream.")});
  EXPECT_EQ(readFile(file), QByteArray("{\\rtf1 old}"));
  EXPECT_TRUE(Form4->isModified());
}

// Each row closes a fresh modified window with one answer. Yes closes it only if the save goes
// through: a save dialog cancelled after Yes keeps the window, just as Cancel does.
TEST_F(Quillmark, CloseQueryAnswers) {
  struct Row {
    const char* name;
    dialogs::Answer answer;
    std::optional<QString> file;  // the save dialog's answer after Yes
    bool closes;
    bool written;
  };
  const QString file = path(QStringLiteral("closing.rtf"));
  const Row rows[] = {{"yes_then_cancel", dialogs::Answer::Yes, std::nullopt, false, false},
                      {"cancel", dialogs::Answer::Cancel, std::nullopt, false, false},
                      {"no", dialogs::Answer::No, std::nullopt, true, false},
                      {"yes_then_file", dialogs::Answer::Yes, file, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Removed for each row, so that the existence check below speaks of this row's save alone.
    QFile::remove(file);
    run("N2");
    // A close may delete the window; QPointer then turns null where a raw pointer would dangle.
    QPointer<TForm4> window = Form4.data();
    type(window, QStringLiteral("unsaved"));
    dialogs.clear();
    dialogs.answers.push_back(row.answer);
    // Only Yes leads to a save dialog, so for the other answers nothing would take a queued file.
    if (row.answer == dialogs::Answer::Yes)
      dialogs.files.push_back(row.file);
    window->close();
    settle();
    ASSERT_EQ(dialogs.messages(), QStringList{QStringLiteral("сохранить изменения в файле")});
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Confirm"));
    EXPECT_EQ(dialogs.shown[0].buttons,
              (QList<dialogs::Answer>{dialogs::Answer::Yes, dialogs::Answer::No, dialogs::Answer::Cancel}));
    EXPECT_EQ(window.isNull(), row.closes);
    EXPECT_EQ(QFile::exists(file), row.written);
    if (!window.isNull()) {
      EXPECT_TRUE(window->isModified());
      // The kept window is still modified; clearing the flag lets it close without a question that
      // has no queued answer.
      window->RichEdit1->document()->setModified(false);
      window->close();
    }
  }
}

TEST_F(Quillmark, UnmodifiedWindowClosesWithoutAQuestion) {
  Form4->close();
  settle();
  EXPECT_TRUE(Form4.isNull());
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Quillmark, CloseQueryYesSavesTheWindowBeingClosed) {
  // Regression: Save acts on the current document window, so "Yes" for an
  // older window used to write the newer window's text into its file.
  TForm4* older = Form4;
  type(older, QStringLiteral("older text"));
  run("N2");
  type(Form4, QStringLiteral("newer text"));
  const QString file = path(QStringLiteral("older.rtf"));
  // Both are queued first, because the question and the save dialog come up while close() runs.
  dialogs.answers.push_back(dialogs::Answer::Yes);
  dialogs.files.push_back(file);
  QPointer<TForm4> closing = older;
  older->close();
  settle();
  EXPECT_TRUE(closing.isNull());
  const QByteArray saved = readFile(file);
  EXPECT_TRUE(saved.contains("older text"));
  EXPECT_FALSE(saved.contains("newer text"));
  EXPECT_TRUE(Form4->isModified());  // the current window is left alone
}

// The answers are collected from all windows before any is closed: after No for one and Cancel for
// the other, both are still there.
TEST_F(Quillmark, ExitAsksEveryWindowAndOneCancelKeepsAll) {
  type(Form4, QStringLiteral("first"));
  run("N2");
  type(Form4, QStringLiteral("second"));
  dialogs.answers.push_back(dialogs::Answer::No);
  dialogs.answers.push_back(dialogs::Answer::Cancel);
  run("N12");
  EXPECT_TRUE(Form2->isVisible());
  EXPECT_EQ(Form2->documentWindows().size(), 2);
  EXPECT_EQ(dialogs.messages().size(), 2);

  dialogs.clear();
  dialogs.answers.push_back(dialogs::Answer::No);
  dialogs.answers.push_back(dialogs::Answer::No);
  // Ctrl+F4 in the editor leaves the whole program, asking both windows again, rather than closing
  // one document.
  QTest::keyClick(Form4->RichEdit1, Qt::Key_F4, Qt::ControlModifier);
  EXPECT_FALSE(Form2->isVisible());
  EXPECT_EQ(dialogs.messages().size(), 2);
}

TEST_F(Quillmark, ClosingTheCurrentWindowHandsTheCommandsToTheOneThatBecomesActive) {
  TForm4* older = Form4;
  run("N2");
  TForm4* newer = Form4;
  type(older, QStringLiteral("keep"));
  newer->close();
  settle();
  ASSERT_EQ(Form4.data(), older);

  // Formatting, clipboard and Save act on the window that remains.
  run("N19");
  Form2->speedButton(1)->click();
  // Reads the format of the first piece of text in the document itself, so it does not depend on
  // where the editor's cursor stands.
  EXPECT_EQ(QTextCursor(older->RichEdit1->document()).block().begin().fragment().charFormat().fontWeight(),
            QFont::Bold);
  // Changing the edit text is enough to apply the size, with no Enter. It is the editor widget's
  // own font that changes.
  Form2->ComboBox1->setEditText(QStringLiteral("20"));
  EXPECT_EQ(older->RichEdit1->font().pointSize(), 20);
  const QString file = path(QStringLiteral("remaining.rtf"));
  dialogs.files.push_back(file);
  run("N7");
  EXPECT_TRUE(readFile(file).contains("keep"));
  EXPECT_FALSE(older->isModified());
}

TEST_F(Quillmark, ClosingANonCurrentWindowKeepsTheCurrentOne) {
  TForm4* older = Form4;
  run("N2");
  TForm4* newer = Form4;
  older->close();
  settle();
  EXPECT_EQ(Form4.data(), newer);
}

// With no document left, Form4 is null, and each of these commands has to notice that before using
// it. Save and Save As must not even open their dialog.
TEST_F(Quillmark, CommandsDoNothingOnceNoDocumentWindowIsLeft) {
  Form4->close();
  settle();
  ASSERT_TRUE(Form4.isNull());
  for (const char* item : {"N7", "N8", "N16", "N17", "N18", "N19", "N27", "N28", "N35"})
    run(item);
  for (int n : {1, 2, 3, 4, 5, 6})
    Form2->speedButton(n)->click();
  Form2->ComboBox1->setEditText(QStringLiteral("20"));
  EXPECT_TRUE(dialogs.fileDialogs.isEmpty());
  EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(Quillmark, NewWindowsTakeThreeQuartersOfTheFrameAndCascade) {
  // The frame's client area, without the scroll bars it may show for a
  // moment while a window is added.
  const QSize area = Form2->MdiArea->contentsRect().size();
  // Whole-number division rounds down: an area of 801 x 600 gives windows of 600 x 450.
  const QSize expected(area.width() * 3 / 4, area.height() * 3 / 4);
  EXPECT_EQ(Form4->size(), expected);
  EXPECT_EQ(Form4->pos(), QPoint(0, 0));
  // Each new window is moved right and down by the height of a title bar, which depends on the
  // style and so is asked for here.
  const int step = Form4->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, Form4);
  QPoint last = Form4->pos();
  bool wrapped = false;
  // A quarter of the area is free for the cascade. With 800 x 600 and a step of 24, the free
  // height is 150: six steps reach 144, and the seventh window returns to the corner. The bound of
  // 12 ends the loop if no window ever does, and the last check then fails.
  for (int i = 0; i < 12 && !wrapped; ++i) {
    run("N2");
    EXPECT_EQ(Form4->size(), expected);
    if (Form4->pos() == QPoint(0, 0)) {
      // Back to the top left only once the next step would leave the area.
      const QPoint next = last + QPoint(step, step);
      // Running out of room in either direction is reason enough to return; a return while both
      // still fit fails here.
      EXPECT_TRUE(next.x() + expected.width() > area.width() || next.y() + expected.height() > area.height());
      wrapped = true;
    } else {
      EXPECT_EQ(Form4->pos(), last + QPoint(step, step));
    }
    last = Form4->pos();
  }
  EXPECT_TRUE(wrapped);
}

}  // namespace
