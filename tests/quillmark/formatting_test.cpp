/*
 * Drives the editor's formatting commands through tool buttons, the font size and name fields, the
 * colour box and menu items, then checks the character and block formats, the palette or the saved
 * RTF. Form2 holds the controls and Form4 is the document window that takes the commands; Form4
 * moves on when a new window is made or a file opened, so a test that needs the earlier window
 * keeps its own pointer. Answers for file and colour dialogs are queued in `dialogs` before the
 * command that asks for them, and errors and the colours offered are read back from there. The
 * saving tests go on through the writer and the reader, so they cover the file as well as the
 * screen.
 */
#include "quillmarkfixture.h"

#include "colorbox.h"
#include "integertext.h"
#include "rtfreader.h"
#include "rtfwriter.h"

#include <QComboBox>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// A cursor without a selection reports the character before its position, so position 2 in "word"
// reads the "o". At the start of a non-empty paragraph it reports the character after it.
QTextCharFormat formatAt(TForm4* window, int position) {
  QTextCursor c(window->RichEdit1->document());
  c.setPosition(position);
  return c.charFormat();
}

// Selects the characters from `from` up to but not including `to`. The cursor is a copy, so
// nothing is selected in the editor until setTextCursor() hands it back.
void select(TForm4* window, int from, int to) {
  QTextCursor c(window->RichEdit1->document());
  c.setPosition(from);
  c.setPosition(to, QTextCursor::KeepAnchor);
  window->RichEdit1->setTextCursor(c);
}

TEST_F(Quillmark, StyleButtonsSetExactlyOneStyle) {
  type(Form4, QStringLiteral("word"));
  select(Form4, 0, 4);
  // Strikeout is merged in directly so that the style buttons have a format to clear that none of
  // the clicks below sets.
  QTextCharFormat strike;
  strike.setFontStrikeOut(true);
  Form4->RichEdit1->mergeCurrentCharFormat(strike);

  Form2->speedButton(2)->click();  // italic
  Form2->speedButton(1)->click();  // then bold
  QTextCharFormat f = formatAt(Form4, 2);
  EXPECT_EQ(f.fontWeight(), QFont::Bold);
  EXPECT_FALSE(f.fontItalic());
  EXPECT_FALSE(f.fontUnderline());
  EXPECT_FALSE(f.fontStrikeOut());

  Form2->speedButton(1)->click();  // never toggles
  EXPECT_EQ(formatAt(Form4, 2).fontWeight(), QFont::Bold);
  EXPECT_FALSE(Form2->speedButton(1)->isChecked());

  // Underline replaces bold instead of joining it, just as bold replaced italic above.
  Form2->speedButton(3)->click();
  f = formatAt(Form4, 2);
  EXPECT_TRUE(f.fontUnderline());
  EXPECT_NE(f.fontWeight(), QFont::Bold);
}

TEST_F(Quillmark, StyleWithoutSelectionAppliesToTextTypedNext) {
  type(Form4, QStringLiteral("a"));
  // With nothing selected, italic can only go to the format used for typing. Position 1 then reads
  // the "a" typed before the click and position 2 the "b" typed after it.
  Form2->speedButton(2)->click();
  type(Form4, QStringLiteral("b"));
  EXPECT_FALSE(formatAt(Form4, 1).fontItalic());
  EXPECT_TRUE(formatAt(Form4, 2).fontItalic());
}

TEST_F(Quillmark, AlignmentCoversEveryParagraphTheSelectionTouches) {
  Form4->RichEdit1->setPlainText(QStringLiteral("one\ntwo\nthree\nfour"));
  // The paragraphs start at 0, 4, 8 and 14, so 1 to 9 takes in part of "one", all of "two" and the
  // "t" of "three".
  select(Form4, 1, 9);  // from "one" into "three"
  Form2->speedButton(4)->click();
  // The block advances together with the counter, so after three rounds it stands on "four", which
  // the selection does not reach and which must keep its alignment.
  QTextBlock b = Form4->RichEdit1->document()->begin();
  for (int i = 0; i < 3; ++i, b = b.next())
    EXPECT_TRUE(b.blockFormat().alignment() & Qt::AlignRight) << i;
  EXPECT_FALSE(b.blockFormat().alignment() & Qt::AlignRight);
  // The selection is still in place, so each further button realigns the same paragraphs and
  // checking the first is enough to see the change.
  Form2->speedButton(5)->click();
  EXPECT_TRUE(Form4->RichEdit1->document()->begin().blockFormat().alignment() & Qt::AlignHCenter);
  Form2->speedButton(6)->click();
  EXPECT_TRUE(Form4->RichEdit1->document()->begin().blockFormat().alignment() & Qt::AlignLeft);
}

TEST_F(Quillmark, FontSizeFieldAppliesEveryValidText) {
  QComboBox* size = Form2->ComboBox1;
  // Choosing a list entry from code changes the field's text, and that alone has to apply the
  // size; no activated signal is sent here.
  size->setCurrentIndex(size->findText(QStringLiteral("72")));
  EXPECT_EQ(Form4->RichEdit1->font().pointSize(), 72);

  // The whole error list is compared, so this also shows that choosing 72 reported nothing. Text
  // that is no number leaves the last valid size standing.
  size->setEditText(QString());
  EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("'' is not a valid integer value.")});
  EXPECT_EQ(Form4->RichEdit1->font().pointSize(), 72);

  size->lineEdit()->setFocus();
  // The size follows each keystroke, not a final Enter: the field passes through "1" and then
  // "16", and both are applied.
  QTest::keyClick(size->lineEdit(), Qt::Key_1);
  EXPECT_EQ(Form4->RichEdit1->font().pointSize(), 1);
  QTest::keyClick(size->lineEdit(), Qt::Key_6);
  EXPECT_EQ(Form4->RichEdit1->font().pointSize(), 16);

  // A leading "$" marks a hexadecimal number, so $0C gives 12.
  size->setEditText(QStringLiteral("$0C"));
  EXPECT_EQ(Form4->RichEdit1->font().pointSize(), 12);
  size->setEditText(QStringLiteral("abc"));
  EXPECT_EQ(dialogs.errors().last(), QStringLiteral("'abc' is not a valid integer value."));
  EXPECT_EQ(Form4->RichEdit1->font().pointSize(), 12);
}

TEST_F(Quillmark, FontSizesThatCannotBeDrawn) {
  // Zero and below leave the font; very large sizes are drawn at the
  // largest size instead of exhausting memory.
  for (const char* text : {"0", "-5"}) {
    // Both texts are valid integers, so they raise no error either, as the empty error list at the
    // end of the test confirms.
    Form2->ComboBox1->setEditText(QString::fromLatin1(text));
    EXPECT_EQ(Form4->RichEdit1->font().pointSize(), 8) << text;
  }
  // This is the largest 32-bit signed value: it still converts, and only then is limited to
  // kLargestFontPointSize.
  Form2->ComboBox1->setEditText(QStringLiteral("2147483647"));
  EXPECT_EQ(Form4->RichEdit1->font().pointSize(), kLargestFontPointSize);
  type(Form4, QStringLiteral("x"));
  // repaint() draws at once instead of waiting for the event loop, so text at the limited size is
  // really painted within the test.
  Form4->RichEdit1->repaint();
  EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(Quillmark, FontNameIsTakenAsTheItemSays) {
  Form2->ComboBox2->setCurrentIndex(0);
  // QComboBox sends activated only for a choice made by the user, so the test sends it itself
  // after setting the index.
  emit Form2->ComboBox2->activated(0);
  // family() returns the name that was asked for, whether or not such a font is installed, so this
  // compares the item's text itself.
  EXPECT_EQ(Form4->RichEdit1->font().family(), QStringLiteral("txt"));
}

// Text is set without OpenType shaping where the script needs none (which
// keeps laying out a large document cheap): an opened document, and the
// editor's font after the font name and size commands, keep that choice.
TEST_F(Quillmark, DocumentsAndFontCommandsKeepTextUnshaped) {
  // The style strategy is a set of flags; masking out the one bit keeps other flags from affecting
  // the answer.
  auto unshaped = [](const QFont& font) { return (font.styleStrategy() & QFont::PreferNoShaping) != 0; };
  EXPECT_TRUE(unshaped(Form4->RichEdit1->document()->defaultFont()));
  const QString file = path(QStringLiteral("shaped.rtf"));
  writeFile(file, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 office\\par}");
  dialogs.files.push_back(file);
  Form2->speedButton(10)->click();
  // Stops here if the file was not opened, since the checks below would otherwise look at the
  // empty starting document.
  ASSERT_EQ(Form4->windowTitle(), file);
  EXPECT_TRUE(unshaped(Form4->RichEdit1->document()->defaultFont()));
  QTextCursor cursor(Form4->RichEdit1->document());
  cursor.setPosition(1);
  // The run carries only some font attributes of its own. resolve() fills in the rest from the
  // document's default font, which gives the font the text is laid out in.
  EXPECT_TRUE(unshaped(cursor.charFormat().font().resolve(Form4->RichEdit1->document()->defaultFont())));

  Form2->ComboBox1->setEditText(QStringLiteral("20"));
  Form2->ComboBox2->setCurrentIndex(0);
  emit Form2->ComboBox2->activated(0);
  EXPECT_EQ(Form4->RichEdit1->font().pointSize(), 20);
  EXPECT_TRUE(unshaped(Form4->RichEdit1->font()));
  EXPECT_TRUE(unshaped(Form4->RichEdit1->document()->defaultFont()));
}

TEST_F(Quillmark, ColourBoxSetsTheEditorFontColour) {
  Form2->ColorBox1->selectByName(QStringLiteral("Red"));
  EXPECT_EQ(Form4->RichEdit1->palette().color(QPalette::Text), QColor(255, 0, 0));
  // This entry stands for the colour of the application's palette, so the expected value is read
  // from there rather than written as a number.
  Form2->ColorBox1->selectByName(QStringLiteral("Window Text"));
  EXPECT_EQ(Form4->RichEdit1->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));

  // The custom entry asks through the colour dialog, so its answer has to be queued before
  // choose() is called.
  dialogs.colors.push_back(QColor(1, 2, 3));
  Form2->ColorBox1->choose(ColorBox::kCustomIndex);
  EXPECT_EQ(Form4->RichEdit1->palette().color(QPalette::Text), QColor(1, 2, 3));
  dialogs.colors.push_back(std::nullopt);  // cancelled: the choice stays
  Form2->ColorBox1->choose(ColorBox::kCustomIndex);
  EXPECT_EQ(Form4->RichEdit1->palette().color(QPalette::Text), QColor(1, 2, 3));
}

TEST_F(Quillmark, ColourBoxStandsOnTheFontBarRightAfterTheFontNameBox) {
  run("N34");
  // Pending layout work has to be done before the geometry read below is final.
  QApplication::processEvents();
  QToolBar* bar = Form2->ToolBar2;
  const QList<QAction*> items = bar->actions();
  // If the name box is not found, `name` ends equal to the list's size. The one assertion below
  // therefore stops both that case and the case where nothing follows the box.
  qsizetype name = 0;
  while (name < items.size() && bar->widgetForAction(items[name]) != Form2->ComboBox2)
    ++name;
  ASSERT_LT(name + 1, items.size());
  EXPECT_EQ(bar->widgetForAction(items[name + 1]), Form2->ColorBox1);

  const QRect nameBox = Form2->ComboBox2->geometry();
  const QRect colourBox = Form2->ColorBox1->geometry();
  // QRect::right() is the last column inside the box, so a strict comparison lets the two touch
  // without sharing a pixel.
  EXPECT_GT(colourBox.left(), nameBox.right());
  EXPECT_EQ(colourBox.center().y(), nameBox.center().y());
  EXPECT_EQ(colourBox.size(), QSize(113, 22));
  // Nothing of the font-name box (its arrow included) lies under it.
  EXPECT_FALSE(colourBox.intersects(nameBox));
}

struct ColourCase {
  const char* name;
  // The menu item that run() triggers.
  const char* item;
  // A function rather than a stored colour, because the cases are built before a test has created
  // its windows, and because the colour is read again after each command.
  std::function<QColor()> applied;
};

class QuillmarkColours : public Quillmark, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(QuillmarkColours, DialogAppliesAndCancelChangesNothing) {
  const ColourCase& c = GetParam();
  const QColor before = c.applied();
  dialogs.colors.push_back(std::nullopt);
  run(c.item);
  EXPECT_EQ(c.applied(), before);
  // One entry is recorded for each dialog opened, holding the colour it started with. The
  // cancelled first dialog counts too.
  ASSERT_EQ(dialogs.colorDialogs.size(), 1);
  EXPECT_EQ(dialogs.colorDialogs[0], QColor(Qt::black));  // black the first time

  dialogs.colors.push_back(QColor(10, 200, 30));
  run(c.item);
  EXPECT_EQ(c.applied(), QColor(10, 200, 30));
  run(c.item);  // cancelled again, but reopens with its last choice
  EXPECT_EQ(dialogs.colorDialogs.last(), QColor(10, 200, 30));
}

// The editor's background lies in the Base role, its text in Text, and the bars' surface in
// Window. The case names become part of the test names, where GoogleTest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, QuillmarkColours,
    ::testing::Values(
        ColourCase{"editor", "N27", [] { return Form4->RichEdit1->palette().color(QPalette::Base); }},
        ColourCase{"font", "N28", [] { return Form4->RichEdit1->palette().color(QPalette::Text); }},
        ColourCase{"first_bar", "N30", [] { return Form2->ToolBar1->palette().color(QPalette::Window); }},
        ColourCase{"second_bar", "N31", [] { return Form2->ToolBar2->palette().color(QPalette::Window); }},
        ColourCase{"status_bar", "N32", [] { return Form2->StatusBar1->palette().color(QPalette::Window); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Quillmark, BothToolBarCommandsShareOneDialog) {
  dialogs.colors.push_back(QColor(0, 0, 255));
  run("N30");
  // No answer is queued for this one, so it changes nothing, yet it must open with the blue chosen
  // through N30.
  run("N31");  // cancelled
  ASSERT_EQ(dialogs.colorDialogs.size(), 2);
  EXPECT_EQ(dialogs.colorDialogs[1], QColor(0, 0, 255));
  // The font colour dialog remembers separately: it still opens with black after blue was chosen
  // for a bar.
  run("N28");
  EXPECT_EQ(dialogs.colorDialogs[2], QColor(Qt::black));
}

TEST_F(Quillmark, AutoWrapLeavesOnlyTheVerticalBarAndWrapsAtTheWidth) {
  EXPECT_EQ(Form4->RichEdit1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(Form4->RichEdit1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  run("N35");
  EXPECT_EQ(Form4->RichEdit1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(Form4->RichEdit1->lineWrapMode(), QTextEdit::WidgetWidth);
  // Form4 now means the new window, so the check below is not about the wrapped one.
  run("N2");  // a new window starts with both bars again
  EXPECT_EQ(Form4->RichEdit1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(Quillmark, DocumentCommandsActOnTheWindowActivatedLast) {
  TForm4* older = Form4;
  run("N2");
  TForm4* newer = Form4;
  type(older, QStringLiteral("older"));
  type(newer, QStringLiteral("newer"));
  Form2->MdiArea->setActiveSubWindow(older);
  ASSERT_EQ(Form2->MdiArea->activeSubWindow(), older);

  // Text is selected in both windows, so a command sent to the wrong one would leave a visible
  // mark there instead of passing unnoticed.
  newer->RichEdit1->selectAll();
  older->RichEdit1->selectAll();
  Form2->speedButton(1)->click();
  Form2->speedButton(4)->click();
  Form2->ComboBox1->setEditText(QStringLiteral("20"));
  run("N35");
  EXPECT_EQ(formatAt(older, 2).fontWeight(), QFont::Bold);
  EXPECT_NE(formatAt(newer, 2).fontWeight(), QFont::Bold);
  EXPECT_TRUE(older->RichEdit1->document()->begin().blockFormat().alignment() & Qt::AlignRight);
  EXPECT_FALSE(newer->RichEdit1->document()->begin().blockFormat().alignment() & Qt::AlignRight);
  EXPECT_EQ(older->RichEdit1->font().pointSize(), 20);
  EXPECT_NE(newer->RichEdit1->font().pointSize(), 20);
  EXPECT_EQ(older->RichEdit1->lineWrapMode(), QTextEdit::WidgetWidth);
  EXPECT_EQ(newer->RichEdit1->lineWrapMode(), QTextEdit::NoWrap);
}

// The editor font as Save writes it: text without formatting of its own is
// written in the editor font's name, size and colour; text with its own
// keeps it.
struct EditorFontCase {
  const char* name;
  // Takes the fake dialogs as an argument because the cases are built outside the fixture, and a
  // change that opens a dialog must queue its answer first.
  std::function<void(FakeDialogs&)> change;  // empty: the editor font as it starts
  double points;
  const char* family;
  QColor color;  // invalid: automatic
};

class QuillmarkEditorFontSaved : public Quillmark, public ::testing::WithParamInterface<EditorFontCase> {};

TEST_P(QuillmarkEditorFontSaved, TypedTextReopensAsItWasShown) {
  const EditorFontCase& c = GetParam();
  if (c.change)
    c.change(dialogs);
  // Cyrillic text lies outside ASCII, so the round trip also covers how such characters are
  // written and read.
  type(Form4, QStringLiteral("Привет"));
  const QString file = path(QStringLiteral("typed.rtf"));
  dialogs.files.push_back(file);
  run("N7");
  const QByteArray saved = readFile(file);
  // RTF gives font sizes in half points: 8 points are saved as \fs16 and 20 points as \fs40.
  EXPECT_TRUE(saved.contains(QByteArray("\\fs") + QByteArray::number(qRound(c.points * 2)))) << saved.toStdString();
  // A chosen colour is written as a reference to the first entry of the colour table. An automatic
  // one must leave no colour reference at all, so the second check looks for \cf with any number.
  if (c.color.isValid())
    EXPECT_TRUE(saved.contains("\\cf1")) << saved.toStdString();
  else
    EXPECT_FALSE(saved.contains("\\cf")) << saved.toStdString();

  // Read back as a word processor reads it: every run in the font it was
  // shown in.
  QTextDocument back;
  // The plain document knows nothing of the editor's font, so name, size and colour can only come
  // from the file.
  readRtf(saved, back);
  EXPECT_EQ(back.toPlainText(), QStringLiteral("Привет"));
  // A fragment is a stretch of text in one format; this takes the first one of the first
  // paragraph.
  const QTextCharFormat f = QTextCursor(back.findBlock(0)).block().begin().fragment().charFormat();
  EXPECT_EQ(f.fontPointSize(), c.points);
  EXPECT_EQ(f.fontFamilies().toStringList().value(0), QString::fromUtf8(c.family));
  if (c.color.isValid())
    EXPECT_EQ(f.foreground().color(), c.color);
  else
    EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));
}

// The first case gives the starting font: 8 points, MS Sans Serif, automatic colour. Each other
// case changes one of the three and expects the other two unchanged.
INSTANTIATE_TEST_SUITE_P(
    Changes, QuillmarkEditorFontSaved,
    ::testing::Values(
        EditorFontCase{"as_it_starts", {}, 8, "MS Sans Serif", QColor()},
        EditorFontCase{"size", [](FakeDialogs&) { Form2->ComboBox1->setEditText(QStringLiteral("20")); }, 20,
                       "MS Sans Serif", QColor()},
        EditorFontCase{"name",
                       [](FakeDialogs&) {
                         Form2->ComboBox2->setCurrentIndex(Form2->ComboBox2->findText(QStringLiteral("Arial")));
                         emit Form2->ComboBox2->activated(Form2->ComboBox2->currentIndex());
                       },
                       8, "Arial", QColor()},
        EditorFontCase{"colour_box", [](FakeDialogs&) { Form2->ColorBox1->selectByName(QStringLiteral("Red")); }, 8,
                       "MS Sans Serif", QColor(255, 0, 0)},
        EditorFontCase{"colour_dialog",
                       [](FakeDialogs& d) {
                         d.colors.push_back(QColor(0, 128, 64));
                         Form2->menuItem(QStringLiteral("N28"))->trigger();
                       },
                       8, "MS Sans Serif", QColor(0, 128, 64)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Quillmark, TextWithFormattingOfItsOwnKeepsItWhenTheEditorFontChanges) {
  const QString file = path(QStringLiteral("own.rtf"));
  // The text's own format is 20 points (\fs40 in half points), Courier New and blue. The empty
  // entry before the first semicolon is colour 0, the automatic one, so \cf1 means blue.
  writeFile(file, "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}{\\colortbl ;\\red0\\green0\\blue255;}"
                  "\\f0\\fs40\\cf1 own\\par}");
  dialogs.files.push_back(file);
  run("N3");
  Form2->ComboBox1->setEditText(QStringLiteral("30"));
  Form2->ColorBox1->selectByName(QStringLiteral("Red"));
  // The path is queued a second time because the open command has already used up the first entry;
  // Save writes over the same file.
  dialogs.files.push_back(file);
  run("N7");
  QTextDocument back;
  readRtf(readFile(file), back);
  const QTextCharFormat f = back.begin().begin().fragment().charFormat();
  EXPECT_EQ(back.toPlainText(), QStringLiteral("own"));
  // The editor font was set to 30 points and red in between; any of that showing up here would
  // mean it had overridden the run's own format.
  EXPECT_EQ(f.fontPointSize(), 20);
  EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
  EXPECT_EQ(f.foreground().color(), QColor(0, 0, 255));
}

TEST_F(Quillmark, EditorFontChangesMarkTheDocumentModified) {
  const std::function<void()> changes[] = {
      [] { Form2->ComboBox1->setEditText(QStringLiteral("14")); },
      [] {
        Form2->ComboBox2->setCurrentIndex(Form2->ComboBox2->findText(QStringLiteral("Arial")));
        // On the second call the index is already right and setCurrentIndex() changes nothing, but
        // this signal still runs the command, so the repeated choice is really tested.
        emit Form2->ComboBox2->activated(Form2->ComboBox2->currentIndex());
      },
      [] { Form2->ColorBox1->selectByName(QStringLiteral("Red")); },
      [this] {
        // Queued inside the function because it is called twice, and each call opens a dialog that
        // needs an answer.
        dialogs.colors.push_back(QColor(1, 2, 3));
        run("N28");
      },
  };
  for (const auto& change : changes) {
    // Clearing the flag first means that only the change under test can set it. The settings carry
    // over from one round to the next, so red is already in place when the dialog picks another
    // colour.
    Form4->RichEdit1->document()->setModified(false);
    change();
    EXPECT_TRUE(Form4->isModified());
    // The same value again changes nothing that Save would write.
    Form4->RichEdit1->document()->setModified(false);
    change();
    EXPECT_FALSE(Form4->isModified());
  }
}

TEST_F(Quillmark, FormattingSurvivesSaveAndOpen) {
  // The line break sits at 9, "centred" covers 10 to 17 and "курсив" 18 to 24; the selections and
  // checks below rely on these positions.
  Form4->RichEdit1->setPlainText(QStringLiteral("bold line\ncentred курсив"));
  select(Form4, 0, 4);
  Form2->speedButton(1)->click();
  select(Form4, 18, 24);
  Form2->speedButton(2)->click();
  // Alignment belongs to the whole paragraph, so selecting only its last word centres the entire
  // second line.
  Form2->speedButton(5)->click();
  QTextCursor c(Form4->RichEdit1->document());
  c.setPosition(10);
  c.setPosition(17, QTextCursor::KeepAnchor);
  QTextCharFormat red;
  red.setForeground(QColor(200, 0, 0));
  // Merged through a separate cursor, which colours just this word and leaves the editor's
  // selection alone. The colour controls tested above set the colour of the editor as a whole.
  c.mergeCharFormat(red);

  const QString file = path(QStringLiteral("styled.rtf"));
  dialogs.files.push_back(file);
  run("N7");
  dialogs.files.push_back(file);
  run("N3");
  // Opening has moved Form4 to the window showing the saved file, so the checks read what came
  // back from disk.
  TForm4* reopened = Form4;
  EXPECT_EQ(text(reopened), QStringLiteral("bold line\ncentred курсив"));
  EXPECT_EQ(formatAt(reopened, 2).fontWeight(), QFont::Bold);
  // Position 6 reads the "l" of "line", just past the bold word, and shows that bold did not
  // spread when saved.
  EXPECT_NE(formatAt(reopened, 6).fontWeight(), QFont::Bold);
  EXPECT_TRUE(formatAt(reopened, 20).fontItalic());
  EXPECT_EQ(formatAt(reopened, 12).foreground().color(), QColor(200, 0, 0));
  EXPECT_TRUE(reopened->RichEdit1->document()->lastBlock().blockFormat().alignment() & Qt::AlignHCenter);
}

}  // namespace
