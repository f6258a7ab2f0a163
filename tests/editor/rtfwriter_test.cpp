/*
 * Builds small QTextDocuments through cursors, writes them as RTF and compares the bytes with the
 * expected control words, either whole or as words found in a given order. writeRtf covers a whole
 * document, while writeRtfSelection covers what a cursor holds. Text goes through an escaping
 * check first; then come header tables, paragraphs, tables, lists, pictures and links, each with a
 * helper or case table of its own. Some tests feed the output to readRtf or textOfRtf, so those
 * depend on the reader as well. Documents are local to a test or a loop pass, so no state carries
 * over between cases.
 */
#include "documentdescription.h"
#include "rtflists.h"
#include "rtfpictures.h"
#include "rtfreader.h"
#include "rtfwriter.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Sets both family and size, so a run with this format takes neither from the document's default
// font. Fractional sizes work too: 10.5 points becomes \fs21, since RTF counts half-points.
QTextCharFormat charFormat(const QString& family, qreal points) {
  QTextCharFormat f;
  f.setFontFamilies({family});
  f.setFontPointSize(points);
  return f;
}

// The body of one run in a document holding only that text.
QByteArray writtenText(const QString& text) {
  QTextDocument document;
  QTextCursor(&document).insertText(text, charFormat(QStringLiteral("Arial"), 12));
  const QByteArray rtf = writeRtf(document);
  // The run is expected to open with font 1 and 24 half-points, that is 12 points. This mark is 10
  // characters long, blank included, which is the 10 added and subtracted below; change the two
  // together.
  const qsizetype start = rtf.indexOf("{\\f1\\fs24 ");
  // Searched from the end, so that a brace inside the text cannot be taken for the one closing the
  // run.
  const qsizetype end = rtf.lastIndexOf("}\\par");
  // Without both marks the whole output is returned, so the failed comparison in the caller prints
  // what was really written.
  if (start < 0 || end < start)
    return rtf;
  return rtf.mid(start + 10, end - start - 10);
}

// The text is null-terminated UTF-16, and rtf is what must stand between the blank after \fs24 and
// the brace closing the run.
struct EscapeCase {
  const char* name;
  const char16_t* text;
  const char* rtf;
};

class RtfWriterText : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(RtfWriterText, WritesSevenBitText) {
  const EscapeCase& c = GetParam();
  EXPECT_EQ(writtenText(QString::fromUtf16(c.text)), QByteArray(c.rtf));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfWriterText,
    ::testing::Values(EscapeCase{"ascii", u"Hello, world!", "Hello, world!"},
                      EscapeCase{"leading_blank_kept_after_delimiter", u" a", " a"},
                      EscapeCase{"braces_and_backslash", u"{a\\b}", "\\{a\\\\b\\}"},
                      EscapeCase{"tab", u"a\tb", "a\\tab b"},
                      EscapeCase{"line_separator", u"a\u2028b", "a\\line b"},
                      EscapeCase{"cyrillic_with_1251_fallback", u"пЁ", "\\u1087\\'ef\\u1025\\'a8"},
                      EscapeCase{"euro_has_1251_byte", u"€", "\\u8364\\'88"},
                      EscapeCase{"latin_without_1251_byte", u"é", "\\u233\\'3f"},
                      EscapeCase{"code_unit_above_32767_negative", u"\uFFFD\uE000", "\\u-3\\'3f\\u-8192\\'3f"},
                      EscapeCase{"astral_as_surrogate_pair", u"\U0001F600", "\\u-10179\\'3f\\u-8704\\'3f"},
                      EscapeCase{"digit_after_fallback", u"я5", "\\u1103\\'ff5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtfWriter, HeaderTablesAndRuns) {
  QTextDocument document;
  document.setDefaultFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  QTextCursor cursor(&document);
  // No foreground is set here, and the run must come out without \cf.
  QTextCharFormat automatic = charFormat(QStringLiteral("Times New Roman"), 14);
  QTextCharFormat black = charFormat(QStringLiteral("Arial"), 10.5);
  // Black set explicitly differs from no colour at all: it gets an entry in the colour table and
  // the run refers to it as \cf1.
  black.setForeground(QColor(Qt::black));
  black.setFontWeight(QFont::Bold);
  black.setFontItalic(true);
  black.setFontUnderline(true);
  black.setFontStrikeOut(true);
  QTextCharFormat red = charFormat(QStringLiteral("Arial"), 12);
  red.setForeground(QColor(255, 0, 0));
  cursor.insertText(QStringLiteral("a"), automatic);
  cursor.insertText(QStringLiteral("b"), black);
  cursor.insertText(QStringLiteral("c"), red);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  // This last paragraph stays empty, so it has no run to carry the red format. The format belongs
  // to the paragraph mark and is expected straight after \qc, outside a group.
  cursor.insertBlock(centred, red);

  // The whole output is compared here, so a change in the order of control words shows up. The
  // default font takes \f0 although no run uses it, other fonts follow in order of first use, and
  // Arial is listed once for its two runs. The colour table starts with an empty entry, which
  // leaves index 0 for the automatic colour and makes black 1 and red 2.
  EXPECT_EQ(writeRtf(document),
            QByteArray("{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\\uc1\r\n"
                       "{\\fonttbl{\\f0\\fnil\\fcharset204 MS Sans Serif;}"
                       "{\\f1\\fnil\\fcharset204 Times New Roman;}{\\f2\\fnil\\fcharset204 Arial;}}\r\n"
                       "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"
                       "\\pard\\plain\\ql{\\f1\\fs28 a}{\\f2\\fs21\\b\\i\\ul\\strike\\cf1 b}{\\f2\\fs24\\cf2 c}\\par\r\n"
                       "\\pard\\plain\\qc\\f2\\fs24\\cf2\\par\r\n"
                       "}"));
}

TEST(RtfWriter, UnsetFamilyAndSizeComeFromTheDocumentFont) {
  QTextDocument document;
  document.setDefaultFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  // Inserted without a format, so the run must refer to \f0 and to the default size: 8 points,
  // written as \fs16.
  QTextCursor(&document).insertText(QStringLiteral("x"));
  const QByteArray rtf = writeRtf(document);
  EXPECT_TRUE(rtf.contains("{\\f0\\fnil\\fcharset204 MS Sans Serif;}"));
  EXPECT_TRUE(rtf.contains("{\\f0\\fs16 x}"));
}

TEST(RtfWriter, FontNamesAreEscaped) {
  QTextDocument document;
  // A semicolon ends an entry in the font table and braces delimit groups, so a name holding them
  // would break the table if written as it is.
  QTextCursor(&document).insertText(QStringLiteral("x"), charFormat(QStringLiteral("Шрифт;{1}"), 12));
  const QByteArray rtf = writeRtf(document);
  EXPECT_TRUE(rtf.contains("\\u1064\\'d8\\u1088\\'f0\\u1080\\'e8\\u1092\\'f4\\u1090\\'f2\\'3b\\{1\\};}"))
      << rtf.constData();
  // Reading the output back shows that the reader undoes the escapes and gets the exact family
  // name, not a name cut at the semicolon.
  QTextDocument back;
  readRtf(rtf, back);
  EXPECT_EQ(back.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
            QStringList{QStringLiteral("Шрифт;{1}")});
}

TEST(RtfWriter, AlignmentWords) {
  // AlignLeading has the same value as AlignLeft in Qt, and AlignAbsolute is a flag added to the
  // side, so the writer has to test the bits instead of comparing the whole value with AlignRight.
  const std::pair<Qt::Alignment, const char*> cases[] = {
      {Qt::AlignLeft, "\\ql"}, {Qt::AlignHCenter, "\\qc"}, {Qt::AlignRight, "\\qr"},
      {Qt::AlignJustify, "\\qj"}, {Qt::AlignLeading, "\\ql"}, {Qt::AlignRight | Qt::AlignAbsolute, "\\qr"}};
  for (const auto& [alignment, word] : cases) {
    SCOPED_TRACE(word);
    QTextDocument document;
    QTextBlockFormat format;
    format.setAlignment(alignment);
    QTextCursor(&document).setBlockFormat(format);
    // The alignment word must follow \pard\plain directly; an empty document is enough, since its
    // one paragraph is written too.
    EXPECT_TRUE(writeRtf(document).contains(QByteArray("\\pard\\plain") + word));
  }
}

TEST(RtfWriter, SelectionWritesOnlyTheSelectedPart) {
  QTextDocument document;
  QTextCursor cursor(&document);
  cursor.insertText(QStringLiteral("first"), charFormat(QStringLiteral("Arial"), 12));
  cursor.insertBlock();
  cursor.insertText(QStringLiteral("second"));

  QTextCursor inside(&document);
  inside.setPosition(1);
  // Positions count characters and paragraph marks: "first" takes 0 to 4, its mark is at 5 and
  // "second" starts at 6. Selecting 1 to 4 therefore gives "irs".
  inside.setPosition(4, QTextCursor::KeepAnchor);
  const QByteArray inline_ = writeRtfSelection(inside);
  EXPECT_TRUE(inline_.contains(" irs}")) << inline_.constData();
  EXPECT_FALSE(inline_.contains("\\par\r\n")) << "a selection inside a paragraph pastes inline";
  EXPECT_EQ(textOfRtf(inline_), QStringLiteral("irs"));

  QTextCursor across(&document);
  across.setPosition(3);
  across.setPosition(9, QTextCursor::KeepAnchor);
  const QByteArray two = writeRtfSelection(across);
  // Positions 3 to 9 cover "st", the mark and "sec". The first part ends with \par, while the
  // second, whose mark is not selected, does not.
  EXPECT_EQ(two.count("\\par\r\n"), 1);
  EXPECT_EQ(textOfRtf(two), QStringLiteral("st\nsec"));

  QTextCursor withMark(&document);
  withMark.setPosition(0);
  // Position 6 is the start of the second paragraph, so the selection ends just behind the mark
  // and includes no character of "second".
  withMark.setPosition(6, QTextCursor::KeepAnchor);
  EXPECT_EQ(textOfRtf(writeRtfSelection(withMark)), QStringLiteral("first\n"))
      << "a selected paragraph mark survives the paste";

  // Only the mark of a paragraph whose format no run uses: its font and
  // colour must still be in the tables.
  QTextDocument marked;
  QTextCursor markCursor(&marked);
  QTextCharFormat green = charFormat(QStringLiteral("Mark Font"), 9);
  green.setForeground(QColor(0, 128, 0));
  // Gives the format to the paragraph mark alone; the text inserted next brings its own Arial
  // format, and the following block is also created with Arial.
  markCursor.setBlockCharFormat(green);
  markCursor.insertText(QStringLiteral("ab"), charFormat(QStringLiteral("Arial"), 12));
  markCursor.insertBlock(QTextBlockFormat(), charFormat(QStringLiteral("Arial"), 12));
  markCursor.insertText(QStringLiteral("c"));
  QTextCursor markOnly(&marked);
  // "ab" occupies positions 0 and 1, so 2 to 3 selects the mark and nothing else. Font and colour
  // tables collected from runs alone would lack both entries checked below.
  markOnly.setPosition(2);
  markOnly.setPosition(3, QTextCursor::KeepAnchor);
  const QByteArray mark = writeRtfSelection(markOnly);
  EXPECT_TRUE(mark.contains("{\\f1\\fnil\\fcharset204 Mark Font;}")) << mark.constData();
  EXPECT_TRUE(mark.contains("\\red0\\green128\\blue0;")) << mark.constData();

  QTextCursor all(&document);
  all.select(QTextCursor::Document);
  // The final paragraph's mark is not part of a full selection, so the text ends without a line
  // break.
  EXPECT_EQ(textOfRtf(writeRtfSelection(all)), QStringLiteral("first\nsecond"));

  // A cursor without a selection must still give output that the reader accepts, holding no text.
  EXPECT_EQ(textOfRtf(writeRtfSelection(QTextCursor(&document))), QString());
}

// Every byte below 0x80, and every group closed, none before it opened.
::testing::AssertionResult sevenBitAndBalanced(const QByteArray& rtf) {
  int depth = 0;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(rtf[i]);
    if (c >= 0x80)
      return ::testing::AssertionFailure() << "byte " << int(c) << " at " << i;
    if (c == '\\') {
      ++i;
      continue;
    }
    depth += c == '{' ? 1 : c == '}' ? -1 : 0;
    // Checked at each step, because a total of zero would also result from a group closed too
    // early and another opened later.
    if (depth < 0)
      return ::testing::AssertionFailure() << "a group closed before it opened at " << i << "\n" << rtf.constData();
  }
  if (depth != 0)
    return ::testing::AssertionFailure() << depth << " groups left open";
  return ::testing::AssertionSuccess();
}

TEST(RtfWriter, OutputIsSevenBitWithBalancedBraces) {
  QTextDocument document;
  QTextCursor cursor(&document);
  // The list mixes characters with a meaning in RTF, letters with and without a 1251 byte, a
  // character outside the BMP, a tab, a line separator and the object character, here without an
  // image format behind it.
  for (char32_t c : {U'a', U'{', U'}', U'\\', U'ж', U'€', U'\U0001F600', U'\t', U'\u2028', U'\uFFFC'})
    cursor.insertText(QString::fromUcs4(&c, 1));
  EXPECT_TRUE(sevenBitAndBalanced(writeRtf(document)));
}

// Each of `words` found after the one before it.
::testing::AssertionResult inOrder(const QByteArray& rtf, const std::vector<QByteArray>& words) {
  // The search resumes behind the last match, so naming a word twice demands two occurrences.
  // Other text may lie between matches; bytes that must touch have to be given as one word.
  qsizetype at = 0;
  for (const QByteArray& word : words) {
    const qsizetype found = rtf.indexOf(word, at);
    if (found < 0)
      return ::testing::AssertionFailure() << "no " << word.constData() << " after offset " << at << " in\n"
                                           << rtf.constData();
    at = found + word.size();
  }
  return ::testing::AssertionSuccess();
}

// A table whose cells hold "r<row>c<column>".
QTextTable* filledTable(QTextCursor& cursor, int rows, int columns,
                        const QTextTableFormat& format = QTextTableFormat()) {
  // The caller's cursor ends up inside the new table, so text meant to follow it goes through
  // textAfter. The table belongs to the document, and the returned pointer is valid while that
  // lives.
  QTextTable* table = cursor.insertTable(rows, columns, format);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      table->cellAt(r, c).firstCursorPosition().insertText(QStringLiteral("r%1c%2").arg(r).arg(c));
  return table;
}

// The text after the table, so that the table does not end the document.
void textAfter(QTextTable* table, const QString& text) {
  // The cursor starts in the last cell's last block, and the next block is the one Qt keeps behind
  // the table.
  QTextCursor after = table->lastCursorPosition();
  after.movePosition(QTextCursor::NextBlock);
  after.insertText(text);
}

// The format function changes a default table format before the table is inserted. A word in
// absent must not occur anywhere in the output, not just outside the matched places.
struct TableCase {
  const char* name;
  std::function<void(QTextTableFormat&)> format;
  std::vector<QByteArray> present;  // in this order
  std::vector<QByteArray> absent;
};

class RtfWriterTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(RtfWriterTable, WritesRowsWithTheTableFormat) {
  QTextDocument document;
  QTextCursor cursor(&document);
  cursor.insertText(QStringLiteral("before"));
  QTextTableFormat format;
  GetParam().format(format);
  // Two rows and three columns, so \cellx occurs three times in a row definition and the
  // definition itself twice. Text on both sides shows where the table starts and stops.
  textAfter(filledTable(cursor, 2, 3, format), QStringLiteral("after"));
  const QByteArray rtf = writeRtf(document);
  EXPECT_TRUE(inOrder(rtf, GetParam().present));
  for (const QByteArray& word : GetParam().absent)
    EXPECT_FALSE(rtf.contains(word)) << word.constData() << "\n" << rtf.constData();
}

// \cellx gives a cell's right edge, not its width, so the numbers add up along the row. The text
// width is 9638 twips: three unset columns get 3212 each, the division drops 2, and the last edge
// is 9636. With one constraint of 20 px, or 300 twips, the two remaining columns share 9338, so
// the edges are 300, 4969 and 9638. Cell padding turns into \trgaph at the same 15 twips to a
// pixel: 4.2 px gives 63.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfWriterTable,
    ::testing::Values(
        TableCase{"rows_word97_style",
                  [](QTextTableFormat&) {},
                  {" before}\\par\r\n", "\\trowd", "\\cellx", "\\cellx", "\\cellx", "\r\n\\pard\\intbl\\plain\\ql",
                   " r0c0}\\cell\r\n", " r0c1}\\cell\r\n", " r0c2}\\cell\r\n\\row\r\n", "\\trowd", " r1c0}\\cell",
                   " r1c2}\\cell\r\n\\row\r\n\\pard\\plain\\ql{", " after}\\par"},
                  {"\\itap", "\\nestcell", "\\trqc", "\\trqr", "\\clmgf", "\\clvmgf"}},
        TableCase{"unset_widths_share_the_text_width",
                  [](QTextTableFormat&) {},
                  {"\\cellx3212", "\\cellx6424", "\\cellx9636\r\n"},
                  {}},
        TableCase{"fixed_pixels_and_percentages",
                  [](QTextTableFormat& f) {
                    f.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                                 QTextLength(QTextLength::PercentageLength, 50), QTextLength()});
                  },
                  // 100 px = 1500 twips, 50 % of 9638 = 4819, the rest 3319.
                  {"\\cellx1500", "\\cellx6319", "\\cellx9638\r\n"},
                  {}},
        TableCase{"fewer_constraints_than_columns",
                  [](QTextTableFormat& f) { f.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 20)}); },
                  {"\\cellx300", "\\cellx4969", "\\cellx9638\r\n"},
                  {}},
        TableCase{"centred", [](QTextTableFormat& f) { f.setAlignment(Qt::AlignHCenter); }, {"\\trowd\\trgaph0\\trqc"}, {"\\trqr"}},
        TableCase{"right", [](QTextTableFormat& f) { f.setAlignment(Qt::AlignRight); }, {"\\trowd\\trgaph0\\trqr"}, {"\\trqc"}},
        TableCase{"borders_on_all_sides",
                  [](QTextTableFormat& f) { f.setBorder(1); },
                  {"\\trowd\\trgaph0\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                   "\\clbrdrr\\brdrs\\brdrw10\\cellx"},
                  {}},
        TableCase{"no_border", [](QTextTableFormat& f) { f.setBorder(0); }, {"\\trowd\\trgaph0\\cellx"}, {"\\clbrdr", "\\brdrs"}},
        TableCase{"padding_as_gap", [](QTextTableFormat& f) { f.setCellPadding(4.2); }, {"\\trowd\\trgaph63\\clbrdrt"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtfWriter, NestedTablesUseNestingWords) {
  QTextDocument document;
  QTextCursor cursor(&document);
  QTextTableFormat format;
  // 200 and 400 px are 3000 and 6000 twips, so the outer edges are 3000 and 9000.
  format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 200), QTextLength(QTextLength::FixedLength, 400)});
  QTextTable* outer = filledTable(cursor, 1, 2, format);
  // The end of the cell's text, so the nested table follows "r0c1" and that paragraph closes with
  // \par, not with \cell. The innermost table is placed the same way.
  QTextCursor inCell = outer->cellAt(0, 1).lastCursorPosition();
  QTextTable* inner = filledTable(inCell, 2, 2);
  QTextCursor innermost = inner->cellAt(1, 1).lastCursorPosition();
  filledTable(innermost, 1, 1);
  const QByteArray rtf = writeRtf(document);

  // The outer row is defined before its cells, while a nested row carries its definition behind
  // them in \nesttableprops. Edges of a nested row count from its own cell: two columns sharing
  // 6000 give 3000 and 6000, and the innermost table fills the 3000 of its cell. After a nested
  // table the enclosing cell goes on at its own level with a paragraph that its cell word closes.
  EXPECT_TRUE(inOrder(rtf, {"\\trowd", "\\cellx3000", "\\cellx9000\r\n", " r0c0}\\cell\r\n",
                            "\\pard\\intbl\\plain\\ql{", " r0c1}\\par\r\n",
                            // the inner table shares the 6000 twips of its cell
                            "\\pard\\intbl\\itap2\\plain\\ql{", " r0c0}\\nestcell", " r0c1}\\nestcell",
                            "{\\*\\nesttableprops\\trowd", "\\cellx3000", "\\cellx6000\\nestrow}{\\nonesttables\\par}\r\n",
                            " r1c0}\\nestcell", " r1c1}\\par\r\n",
                            "\\pard\\intbl\\itap3\\plain\\ql{", " r0c0}\\nestcell",
                            "{\\*\\nesttableprops\\trowd", "\\cellx3000\\nestrow}{\\nonesttables\\par}\r\n",
                            "\\pard\\intbl\\itap2\\plain\\ql", "\\nestcell", "\\nestrow}{\\nonesttables\\par}\r\n",
                            "\\pard\\intbl\\plain\\ql", "\\cell\r\n\\row\r\n"}));
  EXPECT_EQ(rtf.count("\\row\r\n"), 1);
  // Two rows of the 2x2 table and one of the innermost. The same tables give 4 + 1 \nestcell
  // words, and neither word is matched by the counts for \row and \cell, which include the
  // backslash.
  EXPECT_EQ(rtf.count("\\nestrow"), 3);
  EXPECT_EQ(rtf.count("\\nestcell"), 5);
  EXPECT_EQ(rtf.count("\\cell\r\n"), 2);
}

TEST(RtfWriter, MergedCellsKeepTheirGridPlaces) {
  QTextDocument document;
  QTextCursor cursor(&document);
  QTextTable* table = filledTable(cursor, 3, 3);
  // Arguments are row, column, number of rows, number of columns. The three merges cover the grid
  // except for the cell in row 0, column 2.
  table->mergeCells(0, 0, 1, 2);  // across
  table->mergeCells(1, 2, 2, 1);  // down
  table->mergeCells(1, 0, 2, 2);  // both ways
  const QByteArray rtf = writeRtf(document);
  QByteArrayList definitions;
  for (const QByteArray& line : rtf.split('\n'))
    if (line.startsWith("\\trowd"))
      definitions.append(line.trimmed());
  // Stops the test here if it fails, since the three definitions are indexed below. Each row's
  // \trowd starts a line of its own, which is how the loop finds it.
  ASSERT_EQ(definitions.size(), 3) << rtf.constData();
  EXPECT_TRUE(inOrder(definitions[0], {"\\clmgf", "\\cellx", "\\clmrg", "\\cellx", "\\cellx"}));
  EXPECT_FALSE(definitions[0].contains("\\clvm"));
  // A cell spanning both ways is marked separately for each direction. In its first row both
  // places carry \clvmgf and differ in \clmgf and \clmrg; in the next row both carry \clvmrg
  // instead.
  EXPECT_TRUE(inOrder(definitions[1], {"\\clmgf\\clvmgf", "\\cellx", "\\clmrg\\clvmgf", "\\cellx", "\\clvmgf", "\\cellx"}));
  EXPECT_TRUE(inOrder(definitions[2], {"\\clmgf\\clvmrg", "\\cellx", "\\clmrg\\clvmrg", "\\cellx", "\\clvmrg", "\\cellx"}));
  // Each grid place has its \cell; covered ones are empty.
  EXPECT_EQ(rtf.count("\\cell\r\n"), 9);
  EXPECT_TRUE(inOrder(rtf, {" r0c0", "\\cell\r\n\\pard\\intbl\\plain\\ql\\cell\r\n", " r0c2}\\cell\r\n\\row"}));
  // The last row is covered completely by merges from above, yet it still gets three empty cells
  // before its \row.
  EXPECT_TRUE(inOrder(rtf, {"\\row", " r1c0", "\\cell\r\n\\pard\\intbl\\plain\\ql\\cell\r\n", " r1c2", "\\cell\r\n\\row",
                            "\\pard\\intbl\\plain\\ql\\cell\r\n\\pard\\intbl\\plain\\ql\\cell\r\n"
                            "\\pard\\intbl\\plain\\ql\\cell\r\n\\row"}));
}

TEST(RtfWriter, EmptyParagraphBeforeATableThatStartsItsFrameIsNotWritten) {
  struct Case {
    const char* name;
    std::function<void(QTextDocument&)> build;
    int paragraphsBeforeTable;  // \par before the first \trowd
  };
  // A table inserted into an empty document leaves the document's empty first block in front of
  // it, and that block is the one not written. In the third case the empty block next to the table
  // has another before it, so it does not start its frame and both are written.
  const Case cases[] = {
      {"table_first_in_document", [](QTextDocument& d) { QTextCursor c(&d); filledTable(c, 1, 1); }, 0},
      {"text_before_table",
       [](QTextDocument& d) {
         QTextCursor c(&d);
         c.insertText(QStringLiteral("x"));
         filledTable(c, 1, 1);
       },
       1},
      // The table goes in after the cursor's paragraph, so both empty
      // paragraphs are the document's own.
      {"empty_paragraphs_of_their_own_kept",
       [](QTextDocument& d) {
         QTextCursor c(&d);
         c.insertBlock();
         filledTable(c, 1, 1);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument document;
    c.build(document);
    const QByteArray rtf = writeRtf(document);
    // Everything up to the first row definition, so the paragraph behind the table is not counted.
    const QByteArray before = rtf.left(rtf.indexOf("\\trowd"));
    EXPECT_EQ(before.count("\\par\r\n"), c.paragraphsBeforeTable) << rtf.constData();
  }

  // The same in a cell that starts with a table.
  QTextDocument document;
  QTextCursor cursor(&document);
  QTextTable* outer = filledTable(cursor, 1, 1);
  QTextCursor inCell = outer->cellAt(0, 0).firstCursorPosition();
  filledTable(inCell, 1, 1);
  const QByteArray rtf = writeRtf(document);
  EXPECT_TRUE(rtf.contains("\\trowd\\trgaph0\\clbrdrt")) << rtf.constData();
  // The nested paragraph must follow the outer row definition with nothing between, so an empty
  // paragraph written there would break the match.
  EXPECT_TRUE(inOrder(rtf, {"\\cellx9638\r\n\\pard\\intbl\\itap2\\plain\\ql{", " r0c0}\\nestcell"}));
  // The \par in \nonesttables is followed by a brace, not by a line end, so this count does not
  // include it.
  EXPECT_EQ(rtf.count("\\par\r\n"), 1) << "only the one after the nested row, and the last paragraph's\n"
                                       << rtf.constData();
}

// nfc is the number format code, expected after both \levelnfc and \levelnfcn. The three bullet
// styles share 23 and are told apart by their character.
struct ListStyleCase {
  QTextListFormat::Style style;
  int nfc;
  const char* levelText;  // with \levelnumbers
  const char* itemText;   // \listtext of the second item
};

TEST(RtfWriter, ListStylesAndNumberText) {
  // \leveltext starts with its length: \'02 covers the placeholder \'00 and the full stop.
  // \levelnumbers holds the position of the placeholder, 1, and is empty for bullets, which have
  // none. Of the three bullet characters just the disc has a 1251 byte, 95; the others fall back
  // to a question mark in \listtext.
  const ListStyleCase cases[] = {
      {QTextListFormat::ListDecimal, 0, "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}", " 2.\\tab}"},
      {QTextListFormat::ListUpperRoman, 1, "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}", " II.\\tab}"},
      {QTextListFormat::ListLowerRoman, 2, "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}", " ii.\\tab}"},
      {QTextListFormat::ListUpperAlpha, 3, "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}", " B.\\tab}"},
      {QTextListFormat::ListLowerAlpha, 4, "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}", " b.\\tab}"},
      {QTextListFormat::ListDisc, 23, "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}", " \\u8226\\'95\\tab}"},
      {QTextListFormat::ListCircle, 23, "{\\leveltext\\'01\\u9702 ?;}{\\levelnumbers;}", " \\u9702\\'3f\\tab}"},
      {QTextListFormat::ListSquare, 23, "{\\leveltext\\'01\\u9642 ?;}{\\levelnumbers;}", " \\u9642\\'3f\\tab}"},
  };
  for (const ListStyleCase& c : cases) {
    SCOPED_TRACE(c.nfc);
    SCOPED_TRACE(int(c.style));
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("intro"));
    cursor.insertBlock();
    // Puts the cursor's current block into a new list; the block inserted after "one" continues
    // it, which makes "two" the second item and its number 2.
    cursor.createList(c.style);
    cursor.insertText(QStringLiteral("one"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("two"));
    const QByteArray rtf = writeRtf(document);
    const QByteArray nfc = QByteArray::number(c.nfc);
    EXPECT_TRUE(inOrder(rtf, {"{\\colortbl", "{\\*\\listtable", "{\\list{\\listlevel\\levelnfc" + nfc + "\\levelnfcn" + nfc,
                              "\\levelstartat1", c.levelText, "\\fi-360\\li720", "\\listid1}}",
                              "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}",
                              "\\pard\\plain\\ql{", " intro}\\par\r\n{\\listtext\\pard\\plain",
                              "\\pard\\plain\\ql\\ls1\\ilvl0\\fi-360\\li720{", " one}\\par\r\n{\\listtext\\pard\\plain",
                              c.itemText, "\\pard\\plain\\ql\\ls1\\ilvl0\\fi-360\\li720{", " two}\\par"}));
    // The item number is written once per list item and not for the intro paragraph.
    EXPECT_EQ(rtf.count("\\listtext"), 2);
  }
}

TEST(RtfWriter, EachListHasItsOwnOverrideAndLevel) {
  QTextDocument document;
  QTextCursor cursor(&document);
  QTextListFormat outer;
  outer.setStyle(QTextListFormat::ListDecimal);
  outer.setNumberPrefix(QStringLiteral("("));
  // The semicolon would end \leveltext, so it is expected there as \'3b, while \listtext has it
  // plain. The level text is "(", the placeholder, ")" and ";": length 4, placeholder at position
  // 2.
  outer.setNumberSuffix(QStringLiteral(");"));
  cursor.createList(outer);
  cursor.insertText(QStringLiteral("a"));
  cursor.insertBlock();
  QTextListFormat inner;
  inner.setStyle(QTextListFormat::ListLowerRoman);
  // Indents count from 1 and levels from 0, so indent 3 becomes \ilvl2, with \li2160 from 3 times
  // 720.
  inner.setIndent(3);
  // The first item is then numbered 4, which in lower Roman is "iv.".
  inner.setProperty(rtflists::StartProperty, 4);
  cursor.createList(inner);
  cursor.insertText(QStringLiteral("b"));
  cursor.insertBlock();
  outer.setIndent(1);
  QTextBlockFormat item;
  // The block inserted after "b" continues the inner list. Replacing its format takes it out again
  // before it joins the list of the first block.
  cursor.setBlockFormat(item);
  // "c" becomes the second item of the first list although another list stands between, so it must
  // reuse \ls1 and be numbered 2.
  document.begin().textList()->add(cursor.block());
  cursor.insertText(QStringLiteral("c"));
  // A fresh block format belongs to no list, so "plain" has to come out without list words.
  cursor.insertBlock(QTextBlockFormat());
  cursor.insertText(QStringLiteral("plain"));
  const QByteArray rtf = writeRtf(document);

  // The deeper list defines the levels up to its own; its placeholder is
  // the number of its level.
  EXPECT_TRUE(inOrder(rtf, {"{\\list{\\listlevel\\levelnfc0", "\\levelstartat1{\\leveltext\\'04(\\'00)\\'3b;}{\\levelnumbers\\'02;}",
                            "\\listid1}", "{\\list{\\listlevel\\levelnfc2", "\\levelstartat4{\\leveltext\\'02\\'00.;}",
                            "\\li720\\lin720}{\\listlevel\\levelnfc2", "{\\leveltext\\'02\\'01.;}", "\\li1440\\lin1440}",
                            "{\\listlevel\\levelnfc2", "{\\leveltext\\'02\\'02.;}{\\levelnumbers\\'01;}\\fi-360\\li2160\\lin2160}",
                            "\\listid2}", "\\ls1}{\\listoverride\\listid2\\listoverridecount0\\ls2}"}));
  EXPECT_TRUE(inOrder(rtf, {"{\\listtext\\pard\\plain", " (1);\\tab}\\pard\\plain\\ql\\ls1\\ilvl0\\fi-360\\li720{", " a}\\par",
                            // The toolkit counts from 1; the start is the list's.
                            " iv.\\tab}\\pard\\plain\\ql\\ls2\\ilvl2\\fi-360\\li2160{", " b}\\par",
                            " (2);\\tab}\\pard\\plain\\ql\\ls1\\ilvl0\\fi-360\\li720{", " c}\\par\r\n\\pard\\plain\\ql{", " plain}\\par"}));
}

// Returns the hex digits of the first picture with line ends removed, or nothing if there is no
// picture. It relies on the picture's head ending with a line break and on the digits running up
// to the next closing brace. If asked, it also reports the longest line of digits.
QByteArray pictureHex(const QByteArray& rtf, qsizetype* lineLength = nullptr) {
  const qsizetype start = rtf.indexOf("{\\pict");
  if (start < 0)
    return {};
  const qsizetype body = rtf.indexOf("\r\n", start) + 2;
  const QByteArray hex = rtf.mid(body, rtf.indexOf('}', body) - body);
  if (lineLength) {
    *lineLength = 0;
    for (const QByteArray& line : hex.split('\n'))
      *lineLength = std::max(*lineLength, line.trimmed().size());
  }
  return QByteArray(hex).replace("\r\n", "");
}

QByteArray pngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A document that records what it is asked to load.
class RecordingDocument : public QTextDocument {
 public:
  // Names in the order they were requested. Tests clear this right before writing, so it then
  // holds requests made by the writer alone.
  QList<QUrl> asked;

 protected:
  // QTextDocument calls this when a resource was not added to the document, so an empty list means
  // that stored resources were enough.
  QVariant loadResource(int type, const QUrl& name) override {
    asked.append(name);
    return QTextDocument::loadResource(type, name);
  }
};

TEST(RtfWriter, PicturesWriteTheirStoredBytes) {
  QByteArray metafile;
  // The cast keeps the low byte, so values wrap: 37 * 7 = 259 is stored as 3. With 300 bytes there
  // are 600 hex digits, enough for four full lines of 128 and a shorter one.
  for (int i = 0; i < 300; ++i)
    metafile.append(static_cast<char>(i * 7));
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QByteArray png = pngOf(red);
  struct Case {
    const char* name;
    QByteArray bytes;
    QImage image;
    QString kind;
    QSize native;
    QSize shown;
    const char* head;
  };
  // The native size goes into \picw and \pich unchanged, and the shown size into the goal words at
  // 15 twips to a pixel: 80 x 40 gives 1200 and 600. Two cases have no decoded image, so the
  // writer can use nothing but the stored bytes and kind.
  const Case cases[] = {
      {"png_as_stored", png, red, QStringLiteral("pngblip"), QSize(40, 20), QSize(80, 40),
       "{\\pict\\pngblip\\picw40\\pich20\\picwgoal1200\\pichgoal600\r\n"},
      {"metafile_kept_undecoded", metafile, QImage(), QStringLiteral("wmetafile8"), QSize(2000, 1000), QSize(100, 50),
       "{\\pict\\wmetafile8\\picw2000\\pich1000\\picwgoal1500\\pichgoal750\r\n"},
      {"kind_with_parameter", metafile, QImage(), QStringLiteral("dibitmap0"), QSize(3, 4), QSize(3, 4),
       "{\\pict\\dibitmap0\\picw3\\pich4\\picwgoal45\\pichgoal60\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("a"));
    const QTextImageFormat picture = rtfpictures::addPicture(document, c.bytes, c.image, c.kind, c.native, c.shown);
    cursor.insertImage(picture);
    cursor.insertImage(picture);  // one fragment of two characters
    cursor.insertText(QStringLiteral("b"));
    // Adding and inserting the pictures may have asked for resources as well; those requests do
    // not count.
    document.asked.clear();
    const QByteArray rtf = writeRtf(document);
    // Qt joins the two equal images into one fragment, so the writer has to emit a picture for
    // each character and not for each fragment.
    EXPECT_TRUE(inOrder(rtf, {" a}", c.head, "}", c.head, "}{", " b}\\par"}));
    EXPECT_EQ(rtf.count("{\\pict"), 2);
    EXPECT_FALSE(rtf.contains("shppict"));
    qsizetype longest = 0;
    EXPECT_EQ(QByteArray::fromHex(pictureHex(rtf, &longest)), c.bytes);
    // Lines hold at most 128 digits, and a picture with fewer digits than that fits on one line.
    EXPECT_EQ(longest, std::min<qsizetype>(128, c.bytes.size() * 2));
    EXPECT_TRUE(document.asked.isEmpty());
  }
}

TEST(RtfWriter, PicturesWithoutStoredBytesAreWrittenAsPng) {
  QImage image(7, 5, QImage::Format_ARGB32);
  image.fill(QColor(10, 200, 30, 255));
  // With one pixel of another colour, the comparison at the end checks the content and not merely
  // the size and one fill.
  image.setPixelColor(3, 2, Qt::blue);
  struct Case {
    const char* name;
    QString imageName;
    QString kind;
    bool withBytes;
    bool writesPicture;
  };
  // The first four names are picture names and must give a PNG made from the image: the bytes are
  // missing, or the kind is missing or not a plain control word. The last two have bytes and a
  // valid kind but a foreign name, and must give no picture.
  const Case cases[] = {
      {"no_stored_bytes", QStringLiteral("rtfpict:00"), QStringLiteral("emfblip"), false, true},
      {"no_kind", QStringLiteral("rtfpict:01"), QString(), true, true},
      // A kind from a file that would write more than one control word.
      {"kind_not_a_word", QStringLiteral("rtfpict:02"), QStringLiteral("pngblip\\bin5 "), true, true},
      {"kind_with_brace", QStringLiteral("rtfpict:03"), QStringLiteral("emfblip}"), true, true},
      // Other names go to the resource loader, which may read files.
      {"not_a_picture_name", QStringLiteral("picture.png"), QStringLiteral("pngblip"), true, false},
      {"file_url", QStringLiteral("file:///tmp/picture.png"), QStringLiteral("pngblip"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl(c.imageName), image);
    if (c.withBytes)
      document.addResource(QTextDocument::UserResource, QUrl(rtfpictures::dataName(c.imageName)), QByteArray("junk"));
    QTextImageFormat format;
    format.setName(c.imageName);
    // The shown size, 14 x 10 px, becomes 210 and 150 twips, while \picw and \pich keep the
    // image's own 7 and 5.
    format.setWidth(14);
    format.setHeight(10);
    if (!c.kind.isEmpty())
      format.setProperty(rtfpictures::KindProperty, c.kind);
    QTextCursor cursor(&document);
    cursor.insertImage(format);
    document.asked.clear();
    const QByteArray rtf = writeRtf(document);
    // Whatever the case, the writer may ask the loader for nothing but names of these two schemes.
    for (const QUrl& url : document.asked)
      EXPECT_TRUE(url.scheme() == u"rtfpict" || url.scheme() == u"rtfdata") << url.toString().toStdString();
    EXPECT_FALSE(rtf.contains("junk"));
    // An image is held in the text as U+FFFC, which is 65532 and would be written as -4 if it were
    // treated as a letter.
    EXPECT_FALSE(rtf.contains("\\u-4")) << "the object character is not text";
    if (!c.writesPicture) {
      EXPECT_FALSE(rtf.contains("\\pict")) << rtf.constData();
      EXPECT_FALSE(document.asked.contains(QUrl(c.imageName)));
      continue;
    }
    EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw7\\pich5\\picwgoal210\\pichgoal150\r\n")) << rtf.constData();
    const QImage back = QImage::fromData(QByteArray::fromHex(pictureHex(rtf)), "PNG");
    // The decoder may choose another pixel format, so the picture is converted to the original's
    // before the two are compared.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), image);
  }
}

TEST(RtfWriter, LinksAreFieldsWithASafeTarget) {
  struct Case {
    const char* name;
    const char16_t* href;
    const char* argument;
  };
  // The argument stands between quotes inside a group, so it is escaped in two ways. Quotes,
  // backslashes and control characters are percent-encoded, U+2028 as its three UTF-8 bytes;
  // braces get a backslash, and letters outside ASCII are written as in body text.
  const Case cases[] = {
      {"plain", u"https://example.com/a?b=c&d", "https://example.com/a?b=c&d"},
      {"quote_cannot_end_the_argument", u"http://x/\"}{\\fldrslt evil}", "http://x/%22\\}\\{%5Cfldrslt evil\\}"},
      {"backslash", u"C:\\docs\\a b.rtf", "C:%5Cdocs%5Ca b.rtf"},
      {"bookmark_only", u"#mark", "#mark"},
      {"non_ascii", u"http://пример.рф/ж", "http://\\u1087\\'ef\\u1088\\'f0\\u1080\\'e8\\u1084\\'ec\\u1077\\'e5\\u1088\\'f0.\\u1088\\'f0\\u1092\\'f4/\\u1078\\'e6"},
      {"control_characters", u"a\tb\nc\u2028d", "a%09b%0Ac%E2%80%A8d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QString::fromUtf16(c.href));
    link.setFontUnderline(true);
    cursor.insertText(QStringLiteral("see "));
    cursor.insertText(QStringLiteral("here"), link);
    // The target stays the same while the run format changes, so the two runs must end up as two
    // groups inside one \fldrslt.
    link.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral(" now"), link);
    cursor.insertText(QStringLiteral("."), QTextCharFormat());
    const QByteArray rtf = writeRtf(document);
    const QByteArray field = QByteArray("{\\field{\\*\\fldinst HYPERLINK \"") + c.argument + "\"}{\\fldrslt {";
    EXPECT_TRUE(inOrder(rtf, {" see }", field, "\\ul here}{", "\\b\\ul  now}}}{", " .}\\par"}));
    EXPECT_EQ(rtf.count("\\field"), 1) << "adjacent runs of one link are one field";
    // The word, a blank and the opening quote are 11 characters. The next quote found must lie
    // exactly behind the expected argument, which shows that none inside it ends the argument
    // early.
    const qsizetype argument = rtf.indexOf("HYPERLINK \"") + 11;
    EXPECT_EQ(rtf.indexOf('"', argument), argument + qstrlen(c.argument));
  }
}

TEST(RtfWriter, NeighbouringLinksAndAnchorsWithoutTarget) {
  QTextDocument document;
  QTextCursor cursor(&document);
  QTextCharFormat first;
  first.setAnchor(true);
  first.setAnchorHref(QStringLiteral("http://a/"));
  QTextCharFormat second = first;
  second.setAnchorHref(QStringLiteral("http://b/"));
  // An anchor with a name but no target; its text is expected as an ordinary run without a field.
  QTextCharFormat named;
  named.setAnchor(true);
  named.setAnchorNames({QStringLiteral("mark")});
  cursor.insertText(QStringLiteral("A"), first);
  cursor.insertText(QStringLiteral("B"), second);
  cursor.insertText(QStringLiteral("C"), named);
  // "D" has the target of "B" but stands in another paragraph, and a field does not reach across
  // paragraphs. Together with "A" that makes three fields.
  cursor.insertBlock();
  cursor.insertText(QStringLiteral("D"), second);
  const QByteArray rtf = writeRtf(document);
  EXPECT_TRUE(inOrder(rtf, {"HYPERLINK \"http://a/\"}{\\fldrslt {", " A}}}{\\field", "HYPERLINK \"http://b/\"}{\\fldrslt {",
                            " B}}}{", " C}\\par\r\n", "HYPERLINK \"http://b/\"}{\\fldrslt {", " D}}}\\par"}));
  EXPECT_EQ(rtf.count("\\field"), 3);
}

TEST(RtfWriter, SuperscriptAndSubscript) {
  // \super and \sub are expected between the character style words and \cf. Other vertical
  // alignments write nothing, so the last two cases give the same run.
  const std::pair<QTextCharFormat::VerticalAlignment, const char*> cases[] = {
      {QTextCharFormat::AlignSuperScript, "{\\f1\\fs24\\b\\super\\cf1 x}"},
      {QTextCharFormat::AlignSubScript, "{\\f1\\fs24\\b\\sub\\cf1 x}"},
      {QTextCharFormat::AlignNormal, "{\\f1\\fs24\\b\\cf1 x}"},
      {QTextCharFormat::AlignMiddle, "{\\f1\\fs24\\b\\cf1 x}"},
  };
  for (const auto& [alignment, run] : cases) {
    SCOPED_TRACE(run);
    QTextDocument document;
    QTextCharFormat format = charFormat(QStringLiteral("Arial"), 12);
    format.setFontWeight(QFont::Bold);
    format.setForeground(QColor(Qt::red));
    format.setVerticalAlignment(alignment);
    QTextCursor(&document).insertText(QStringLiteral("x"), format);
    EXPECT_TRUE(writeRtf(document).contains(run)) << writeRtf(document).constData();
  }
}

// A document of "before", a 2x2 table with "r<row>c<column>" cells, the
// second cell holding a nested 1x2 table, and "after".
struct TableDocument {
  QTextDocument document;
  QTextTable* table = nullptr;
  QTextTable* nested = nullptr;
  TableDocument() {
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("before"));
    table = filledTable(cursor, 2, 2);
    QTextCursor inCell = table->cellAt(0, 1).lastCursorPosition();
    nested = filledTable(inCell, 1, 2);
    // The nested cells are filled with the same texts as the outer ones. The suffix makes this
    // cell findable, because a search for "r0c0" or "r0c1" stops at the outer cell, which comes
    // first.
    nested->cellAt(0, 0).lastCursorPosition().insertText(QStringLiteral("-inner"));
    textAfter(table, QStringLiteral("after"));
  }
  // The position of `text`'s first character plus `offset`.
  int at(const QString& text, int offset = 0) const { return document.find(text).selectionStart() + offset; }
};

TEST(RtfWriter, SelectionsWithTables) {
  struct Case {
    const char* name;
    // The anchor and the position, as a user drags: the cursor widens a
    // drag across cells to whole cells.
    std::function<std::pair<int, int>(const TableDocument&)> drag;
    int rows;        // \row
    int nestedRows;  // \nestrow
    std::vector<QByteArray> present;
    std::vector<QByteArray> absent;
  };
  // A selection within one cell is written without that cell's table, and a table nested there
  // moves up to the first level with \cell and \row. Once a drag reaches a second cell, whole
  // cells are written, and places outside the selection stay as empty cells: one column of two
  // rows still gives two cells a row. A drag from text into the table takes all its rows, even
  // though it ends in the first.
  const Case cases[] = {
      {"inside_one_cell",
       [](const TableDocument& d) { return std::pair(d.at("r1c0", 1), d.at("r1c0", 3)); },
       0, 0, {"\\pard\\plain\\ql{", " 1c}}"}, {"\\trowd", "\\intbl", "\\cell", "\\par\r\n"}},
      {"inside_one_nested_cell",
       [](const TableDocument& d) { return std::pair(d.at("r0c0-inner", 2), d.at("r0c0-inner", 8)); },
       0, 0, {" c0-inn}}"}, {"\\trowd", "\\intbl", "\\cell"}},
      {"cell_with_its_nested_table_is_a_table_of_its_own",
       [](const TableDocument& d) {
         return std::pair(d.table->cellAt(0, 1).firstPosition(), d.table->cellAt(0, 1).lastPosition());
       },
       1, 0, {" r0c1}\\par\r\n\\trowd", "\\pard\\intbl\\plain\\ql{", " r0c0-inner}\\cell", " r0c1}\\cell\r\n\\row"},
       {"\\itap", "\\nest", "before", "r1c0"}},
      {"across_two_cells_writes_them_whole",
       [](const TableDocument& d) { return std::pair(d.at("r1c0", 2), d.at("r1c1", 2)); },
       1, 0, {"\\trowd", "\\pard\\intbl\\plain\\ql{", " r1c0}\\cell\r\n", " r1c1}\\cell\r\n\\row\r\n"},
       {"r0c", "before", "after", "\\nest"}},
      {"one_column_of_two_rows",
       [](const TableDocument& d) { return std::pair(d.at("r0c1", 1), d.at("r1c1", 1)); },
       2, 1, {" r0c1}\\par\r\n", "\\itap2", " r0c0-inner}\\nestcell", "\\nestrow}", "\\row\r\n\\trowd",
              "\\pard\\intbl\\plain\\ql\\cell\r\n", " r1c1}\\cell\r\n\\row\r\n"},
       {"r0c0}", "r1c0", "before", "after"}},
      {"from_text_into_the_table_takes_the_table",
       [](const TableDocument& d) { return std::pair(d.at("before", 3), d.at("r0c1", 2)); },
       2, 1, {" ore}\\par\r\n\\trowd", " r0c0}\\cell", " r0c1}\\par\r\n", "\\pard\\intbl\\itap2", "\\nestrow}",
              "\\cell\r\n\\row\r\n", " r1c1}\\cell\r\n\\row\r\n}"},
       {"after"}},
      {"whole_table_and_text",
       [](const TableDocument& d) { return std::pair(d.at("before", 2), d.at("after", 2)); },
       2, 1, {" fore}\\par", "\\trowd", " r0c0}\\cell", "-inner}\\nestcell", " r1c1}\\cell\r\n\\row\r\n", " af}"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableDocument d;
    const auto [anchor, position] = c.drag(d);
    QTextCursor selection(&d.document);
    selection.setPosition(anchor);
    selection.setPosition(position, QTextCursor::KeepAnchor);
    const QByteArray rtf = writeRtfSelection(selection);
    // This counts rows of the first level; rows of a nested table end with \nestrow and are
    // counted on the next line.
    EXPECT_EQ(rtf.count("\\row\r\n"), c.rows) << rtf.constData();
    EXPECT_EQ(rtf.count("\\nestrow"), c.nestedRows) << rtf.constData();
    EXPECT_TRUE(inOrder(rtf, c.present));
    for (const QByteArray& word : c.absent)
      EXPECT_FALSE(rtf.contains(word)) << word.constData() << "\n" << rtf.constData();
    // Every row has a \cell for each place of its grid.
    EXPECT_EQ(rtf.count("\\cell\r\n"), 2 * c.rows) << rtf.constData();
  }
}

TEST(RtfWriter, StructuredDocumentIsSevenBitWithBalancedBraces) {
  TableDocument d;
  QTextCursor cursor(&d.document);
  // Moves behind the table to the end of "after", so the list item is added at the top level.
  cursor.movePosition(QTextCursor::End);
  cursor.insertBlock();
  cursor.createList(QTextListFormat::ListDecimal);
  QTextCharFormat link;
  link.setAnchor(true);
  // The target has braces, a quote, a backslash and a letter outside ASCII, so its escaping takes
  // part in the brace count.
  link.setAnchorHref(QStringLiteral("http://x/{}\"\\ж"));
  cursor.insertText(QStringLiteral("{ж}"), link);
  QImage image(3, 3, QImage::Format_RGB32);
  image.fill(Qt::green);
  cursor.insertImage(rtfpictures::addPicture(d.document, pngOf(image), image, QStringLiteral("pngblip"), QSize(3, 3),
                                             QSize(3, 3)));
  QTextCursor all(&d.document);
  all.select(QTextCursor::Document);
  // Both ways of writing are checked on the same content: table, nested table, list, link and
  // picture.
  for (const QByteArray& rtf : {writeRtf(d.document), writeRtfSelection(all)})
    EXPECT_TRUE(sevenBitAndBalanced(rtf));
}

// The empty block the toolkit keeps before a table that starts a cell is
// not written; an empty paragraph that was read there, or that ends a cell
// after a nested table, is, and reads back with its mark's format (the
// fuzzer found both read back plain).
TEST(RtfWriterTable, EmptyParagraphReadBeforeANestedTableKeepsItsFormat) {
  // In the first input an empty bold 16 point paragraph precedes the nested table, the second has
  // none there, and in the third an empty italic 20 point paragraph follows it.
  for (const char* rtf :
       {"{\\rtf1\\trowd\\cellx2000\\pard\\intbl\\b\\fs32\\par\\pard\\intbl\\itap2 n\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1\\cell\\row}",
        "{\\rtf1\\trowd\\cellx2000\\pard\\intbl\\itap2 n\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1\\cell\\row}",
        // The empty paragraph that ends a cell after a nested table.
        "{\\rtf1\\trowd\\cellx2000\\pard\\intbl\\itap2 n\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1\\i\\fs40\\par\\cell\\row}"}) {
    SCOPED_TRACE(rtf);
    QTextDocument first;
    readRtf(rtf, first);
    const QByteArray saved = writeRtf(first);
    QTextDocument second;
    readRtf(saved, second);
    // The second document must match the first in its description, and writing it again must give
    // the same bytes, so a format lost or a paragraph added on the way through the file shows up
    // in one of the two.
    EXPECT_EQ(describe(second), describe(first));
    EXPECT_EQ(writeRtf(second), saved);
  }
}

}  // namespace
