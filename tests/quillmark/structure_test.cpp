// The editor's commands on a document that holds more than paragraphs: a
// table, a numbered list and a picture, opened from RTF through the frame's
// Open command and worked on with real clicks and keys.

#include "quillmarkfixture.h"

#include "rtfpictures.h"
#include "rtfreader.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <functional>

namespace {

// A small picture, so the document stays on screen and the RTF short.
QByteArray pngBytes() {
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(QColor(200, 30, 40));
  image.setPixelColor(0, 0, QColor(0, 0, 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray pictureRtf() {
  return "{\\pict\\pngblip\\picw8\\pich6\\picwgoal120\\pichgoal90 " + pngBytes().toHex() + "}";
}

// As a word processor writes them: a paragraph, a 2 x 2 table, a numbered
// list of three items (with the number text older readers show) and a
// paragraph holding a picture.
QByteArray structuredRtf() {
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n"
         "{\\*\\listtable{\\list\\listtemplateid1\\listhybrid"
         "{\\listlevel\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat1"
         "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}\r\n"
         "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\r\n"
         "\\pard\\plain\\f0\\fs24 Before\\par\r\n"
         "\\trowd\\trgaph108\\cellx2400\\cellx4800\r\n"
         "\\pard\\plain\\intbl\\f0\\fs24 A1\\cell B1\\cell\\row\r\n"
         "\\trowd\\trgaph108\\cellx2400\\cellx4800\r\n"
         "\\pard\\plain\\intbl\\f0\\fs24 A2\\cell B2\\cell\\row\r\n"
         "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720\\f0\\fs24{\\listtext 1.\\tab}one\\par\r\n"
         "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720\\f0\\fs24{\\listtext 2.\\tab}two\\par\r\n"
         "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720\\f0\\fs24{\\listtext 3.\\tab}three\\par\r\n"
         "\\pard\\plain\\f0\\fs24 Picture " +
         pictureRtf() + " end\\par\r\n}";
}

QList<QTextTable*> tablesOf(const QTextDocument* document) {
  QList<QTextTable*> tables;
  for (QTextFrame* frame : document->rootFrame()->childFrames())
    if (auto* table = qobject_cast<QTextTable*>(frame))
      tables << table;
  return tables;
}

QString cellText(QTextTable* table, int row, int column) {
  const QTextTableCell cell = table->cellAt(row, column);
  QTextCursor c = cell.firstCursorPosition();
  c.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
  return c.selection().toPlainText();
}

// Every cell's text, row by row: what changes when a cell is split or added.
QList<QStringList> cellTexts(QTextTable* table) {
  QList<QStringList> rows;
  for (int r = 0; r < table->rows(); ++r) {
    QStringList row;
    for (int c = 0; c < table->columns(); ++c)
      row << cellText(table, r, c);
    rows << row;
  }
  return rows;
}

QList<QTextList*> listsOf(const QTextDocument* document) {
  QList<QTextList*> lists;
  for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
    if (b.textList() && !lists.contains(b.textList()))
      lists << b.textList();
  return lists;
}

QStringList itemsOf(QTextList* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i)
    items << list->item(i).text();
  return items;
}

QStringList pictureNames(const QTextDocument* document) {
  QStringList names;
  for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        names << it.fragment().charFormat().toImageFormat().name();
  return names;
}

// The block of the paragraph that holds this text (outside the table).
QTextBlock blockWith(const QTextDocument* document, const QString& text) {
  for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
    if (b.text() == text)
      return b;
  return {};
}

// What the document opened from structuredRtf() holds; every test that
// changes it checks the rest against this.
void expectStructure(const QTextDocument* document, const QList<QStringList>& cells = {{"A1", "B1"}, {"A2", "B2"}},
                     const QStringList& items = {"one", "two", "three"}) {
  const QList<QTextTable*> tables = tablesOf(document);
  ASSERT_EQ(tables.size(), 1) << document->toPlainText().toStdString();
  EXPECT_EQ(tables[0]->rows(), 2);
  EXPECT_EQ(tables[0]->columns(), 2);
  EXPECT_EQ(cellTexts(tables[0]), cells);
  const QList<QTextList*> lists = listsOf(document);
  ASSERT_EQ(lists.size(), 1) << document->toPlainText().toStdString();
  EXPECT_EQ(lists[0]->format().style(), QTextListFormat::ListDecimal);
  EXPECT_EQ(itemsOf(lists[0]), items);
  const QString picture = rtfpictures::pictureName(pngBytes());
  EXPECT_EQ(pictureNames(document), QStringList{picture});
  EXPECT_EQ(rtfpictures::storedBytes(*document, picture), pngBytes());
  EXPECT_FALSE(rtfpictures::shownImage(*document, picture).isNull());
}

class QuillmarkStructure : public Quillmark {
 protected:
  TForm4* openFile(const QString& name, const QByteArray& bytes) {
    const QString file = path(name);
    writeFile(file, bytes);
    dialogs.files.push_back(file);
    run("N3");
    return Form4;
  }
  TForm4* openStructured() { return openFile(QStringLiteral("structured.rtf"), structuredRtf()); }

  void save(const QString& file) {
    dialogs.files.push_back(file);
    QTest::keyClick(Form4->RichEdit1, Qt::Key_S, Qt::ControlModifier);
  }
  TForm4* reopen(const QString& file) {
    dialogs.files.push_back(file);
    QTest::keyClick(Form4->RichEdit1, Qt::Key_O, Qt::ControlModifier);
    return Form4;
  }

  // A pointer click where the caret stands at `position`, as the user puts
  // the caret there.
  static void clickAt(TForm4* window, int position) {
    QTextCursor c(window->RichEdit1->document());
    c.setPosition(position);
    const QRect rect = window->RichEdit1->cursorRect(c);
    // A pixel right of the caret line: on the line itself, a click at the
    // start of an empty cell counts for the cell before it.
    const QPoint point = rect.center() + QPoint(1, 0);
    ASSERT_TRUE(window->RichEdit1->viewport()->rect().contains(point)) << "off screen: " << position;
    QTest::mouseClick(window->RichEdit1->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    ASSERT_EQ(window->RichEdit1->textCursor().position(), position);
  }

  static void key(TForm4* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->RichEdit1, key, modifiers);
  }

  // Clicks at the end of a cell's text and selects that text with the keys.
  static void selectCell(TForm4* window, QTextTable* table, int row, int column) {
    clickAt(window, table->cellAt(row, column).lastPosition());
    key(window, Qt::Key_Home, Qt::ShiftModifier);
    ASSERT_EQ(window->RichEdit1->textCursor().selectedText(), cellText(table, row, column));
  }
};

TEST_F(QuillmarkStructure, OpenShowsTableListAndPicture) {
  TForm4* window = openStructured();
  expectStructure(window->RichEdit1->document());
  EXPECT_TRUE(blockWith(window->RichEdit1->document(), QStringLiteral("Before")).isValid());
  EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(QuillmarkStructure, TypingInACellStaysInThatCell) {
  TForm4* window = openStructured();
  const QList<QTextTable*> tables = tablesOf(window->RichEdit1->document());
  ASSERT_EQ(tables.size(), 1);
  QTextTable* table = tables[0];
  clickAt(window, table->cellAt(0, 1).lastPosition());
  type(window, QStringLiteral("xyz"));
  EXPECT_EQ(cellTexts(table), (QList<QStringList>{{"A1", "B1xyz"}, {"A2", "B2"}}));

  // Enter makes a second paragraph inside the cell, not a new cell or row.
  key(window, Qt::Key_Return);
  type(window, QStringLiteral("ещё"));
  EXPECT_EQ(cellTexts(table), (QList<QStringList>{{"A1", QStringLiteral("B1xyz\nещё")}, {"A2", "B2"}}));
  EXPECT_EQ(tablesOf(window->RichEdit1->document()).size(), 1);
  EXPECT_TRUE(window->isModified());
}

struct CellCommandCase {
  const char* name;
  std::function<void()> command;
  std::function<bool(const QTextCursor& cellText)> applied;
};

void PrintTo(const CellCommandCase& c, std::ostream* os) { *os << c.name; }

class QuillmarkCellCommand : public QuillmarkStructure, public ::testing::WithParamInterface<CellCommandCase> {};

TEST_P(QuillmarkCellCommand, AppliesToTheCellOnly) {
  const CellCommandCase& c = GetParam();
  TForm4* window = openStructured();
  QTextDocument* document = window->RichEdit1->document();
  const QList<QTextTable*> tables = tablesOf(document);
  ASSERT_EQ(tables.size(), 1);
  QTextTable* table = tables[0];
  // The cell beside it and the paragraph above the table keep their looks.
  auto neighbour = [table] { return table->cellAt(0, 0).firstCursorPosition().block(); };
  const QTextCharFormat neighbourChars = neighbour().begin().fragment().charFormat();
  const QTextBlockFormat neighbourBlock = neighbour().blockFormat();
  const QTextBlockFormat beforeBlock = blockWith(document, QStringLiteral("Before")).blockFormat();

  selectCell(window, table, 1, 1);
  c.command();

  QTextCursor cell = table->cellAt(1, 1).firstCursorPosition();
  cell.setPosition(table->cellAt(1, 1).lastPosition(), QTextCursor::KeepAnchor);
  EXPECT_TRUE(c.applied(cell));
  EXPECT_EQ(neighbour().begin().fragment().charFormat(), neighbourChars);
  EXPECT_EQ(neighbour().blockFormat(), neighbourBlock);
  EXPECT_EQ(blockWith(document, QStringLiteral("Before")).blockFormat(), beforeBlock);
  expectStructure(document);
}

// The style of the selected characters, read at the middle of the selection.
QTextCharFormat charsOf(const QTextCursor& selection) {
  QTextCursor c(selection.document());
  c.setPosition(selection.selectionStart() + 1);
  return c.charFormat();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, QuillmarkCellCommand,
    ::testing::Values(
        CellCommandCase{"bold", [] { Form2->speedButton(1)->click(); },
                        [](const QTextCursor& c) { return charsOf(c).fontWeight() == QFont::Bold; }},
        CellCommandCase{"italic", [] { Form2->speedButton(2)->click(); },
                        [](const QTextCursor& c) { return charsOf(c).fontItalic(); }},
        CellCommandCase{"underline", [] { Form2->speedButton(3)->click(); },
                        [](const QTextCursor& c) { return charsOf(c).fontUnderline(); }},
        CellCommandCase{"align_right", [] { Form2->speedButton(4)->click(); },
                        [](const QTextCursor& c) { return bool(c.blockFormat().alignment() & Qt::AlignRight); }},
        CellCommandCase{"centre", [] { Form2->speedButton(5)->click(); },
                        [](const QTextCursor& c) { return bool(c.blockFormat().alignment() & Qt::AlignHCenter); }},
        // Left after right: the cell really moves back.
        CellCommandCase{"align_left",
                        [] {
                          Form2->speedButton(4)->click();
                          Form2->speedButton(6)->click();
                        },
                        [](const QTextCursor& c) { return bool(c.blockFormat().alignment() & Qt::AlignLeft); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The font bar's size and colour are the editor's font: they reach every
// text without a font of its own, text typed into a table's cell as well,
// and Save writes that text in them.
TEST_F(QuillmarkStructure, EditorFontReachesTextTypedIntoACell) {
  QTextTableFormat grid;
  grid.setColumnWidthConstraints(
      {QTextLength(QTextLength::FixedLength, 120), QTextLength(QTextLength::FixedLength, 120)});
  QTextCursor(Form4->RichEdit1->document()).insertTable(1, 2, grid);
  QTextTable* table = tablesOf(Form4->RichEdit1->document()).value(0);
  ASSERT_NE(table, nullptr);
  clickAt(Form4, table->cellAt(0, 1).firstPosition());
  type(Form4, QStringLiteral("ячейка"));
  Form2->ComboBox1->setEditText(QStringLiteral("20"));
  Form2->ColorBox1->selectByName(QStringLiteral("Red"));

  const QString file = path(QStringLiteral("font.rtf"));
  save(file);
  const QByteArray saved = readFile(file);
  QTextDocument back;
  readRtf(saved, back);
  const QList<QTextTable*> tables = tablesOf(&back);
  ASSERT_EQ(tables.size(), 1) << saved.toStdString();
  ASSERT_EQ(tables[0]->columns(), 2);
  EXPECT_EQ(cellText(tables[0], 0, 1), QStringLiteral("ячейка"));
  QTextCursor c = tables[0]->cellAt(0, 1).firstCursorPosition();
  c.movePosition(QTextCursor::NextCharacter);
  EXPECT_EQ(c.charFormat().fontPointSize(), 20) << saved.toStdString();
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0)) << saved.toStdString();
}

TEST_F(QuillmarkStructure, EnterInAListItemAddsAnItemToTheSameList) {
  struct Row {
    const char* after;  // the item Enter is pressed at the end of
    QStringList items;
  };
  const Row rows[] = {{"two", {"one", "two", "new", "three"}}, {"three", {"one", "two", "three", "new"}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.after);
    TForm4* window = openStructured();
    QTextDocument* document = window->RichEdit1->document();
    const QTextBlock item = blockWith(document, QString::fromLatin1(row.after));
    ASSERT_TRUE(item.isValid());
    clickAt(window, item.position() + item.length() - 1);
    key(window, Qt::Key_Return);
    type(window, QStringLiteral("new"));
    const QList<QTextList*> lists = listsOf(document);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(itemsOf(lists[0]), row.items);
    EXPECT_EQ(lists[0]->format().style(), QTextListFormat::ListDecimal);
    // Numbered on: the new item takes the next number.
    const int index = row.items.indexOf(QStringLiteral("new"));
    EXPECT_EQ(lists[0]->itemNumber(blockWith(document, QStringLiteral("new"))), index);
    EXPECT_EQ(lists[0]->itemText(blockWith(document, QStringLiteral("new"))), QStringLiteral("%1.").arg(index + 1));
  }
}

TEST_F(QuillmarkStructure, CutAllThenPasteBringsEverythingBack) {
  TForm4* window = openStructured();
  QTextDocument* document = window->RichEdit1->document();
  key(window, Qt::Key_A, Qt::ControlModifier);
  key(window, Qt::Key_C, Qt::ControlModifier);  // Cut, in this program
  EXPECT_TRUE(document->toPlainText().isEmpty());
  EXPECT_TRUE(tablesOf(document).isEmpty());
  EXPECT_TRUE(listsOf(document).isEmpty());
  EXPECT_TRUE(pictureNames(document).isEmpty());

  key(window, Qt::Key_V, Qt::ControlModifier);
  expectStructure(document);
  EXPECT_TRUE(blockWith(document, QStringLiteral("Before")).isValid());
}

TEST_F(QuillmarkStructure, PastedPictureKeepsItsBytesInTheOtherWindow) {
  const QByteArray rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0 Picture " + pictureRtf() + " end\\par}";
  TForm4* source = openFile(QStringLiteral("picture.rtf"), rtf);
  const QString picture = rtfpictures::pictureName(pngBytes());
  ASSERT_EQ(pictureNames(source->RichEdit1->document()), QStringList{picture});
  // "Picture <picture> end": the picture and the two characters before it.
  clickAt(source, 6);
  key(source, Qt::Key_Right, Qt::ShiftModifier);
  key(source, Qt::Key_Right, Qt::ShiftModifier);
  key(source, Qt::Key_Right, Qt::ShiftModifier);
  const QChar pictureChar(QChar::ObjectReplacementCharacter);
  ASSERT_EQ(source->RichEdit1->textCursor().selectedText(), QStringLiteral("e ") + pictureChar);
  key(source, Qt::Key_X, Qt::ControlModifier);  // Copy, in this program
  ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));

  run("N2");
  TForm4* target = Form4;
  ASSERT_NE(target, source);
  type(target, QStringLiteral("x"));
  key(target, Qt::Key_V, Qt::ControlModifier);
  QTextDocument* document = target->RichEdit1->document();
  EXPECT_EQ(document->toPlainText(), QStringLiteral("xe ") + pictureChar);
  EXPECT_EQ(pictureNames(document), QStringList{picture});
  EXPECT_EQ(rtfpictures::storedBytes(*document, picture), pngBytes());
  EXPECT_FALSE(rtfpictures::shownImage(*document, picture).isNull());

  // Pasted twice: the same resources, one picture's bytes.
  key(target, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(pictureNames(document), (QStringList{picture, picture}));

  // Save writes the picture's own bytes, not a picture made again (the hex
  // may run over several lines).
  const QString file = path(QStringLiteral("pasted.rtf"));
  save(file);
  const QByteArray saved = readFile(file);
  EXPECT_TRUE(QByteArray(saved).replace("\r", "").replace("\n", "").contains(pngBytes().toHex()))
      << saved.toStdString();
}

TEST_F(QuillmarkStructure, EditedTableListAndPictureSurviveSaveAndOpen) {
  TForm4* window = openStructured();
  QTextTable* table = tablesOf(window->RichEdit1->document()).value(0);
  ASSERT_NE(table, nullptr);
  clickAt(window, table->cellAt(1, 0).lastPosition());
  type(window, QStringLiteral(" жирный"));
  selectCell(window, table, 1, 0);
  Form2->speedButton(1)->click();

  const QString file = path(QStringLiteral("edited.rtf"));
  save(file);
  ASSERT_FALSE(window->isModified()) << "not saved";
  TForm4* reopened = reopen(file);
  ASSERT_NE(reopened, window);
  QTextDocument* document = reopened->RichEdit1->document();
  expectStructure(document, {{"A1", "B1"}, {"A2 жирный", "B2"}});
  const QList<QTextTable*> tables = tablesOf(document);
  ASSERT_EQ(tables.size(), 1);
  QTextCursor bold = tables[0]->cellAt(1, 0).firstCursorPosition();
  for (int i = 0; i < cellText(tables[0], 1, 0).size(); ++i) {
    bold.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold) << i;
  }
  QTextCursor plain = tables[0]->cellAt(1, 1).firstCursorPosition();
  plain.movePosition(QTextCursor::NextCharacter);
  EXPECT_NE(plain.charFormat().fontWeight(), QFont::Bold);
}

}  // namespace
