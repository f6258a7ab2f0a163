#include "documentdescription.h"
#include "rtfreader.h"
#include "rtfwriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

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
  const qsizetype start = rtf.indexOf("{\\f1\\fs24 ");
  const qsizetype end = rtf.lastIndexOf("}\\par");
  if (start < 0 || end < start)
    return rtf;
  return rtf.mid(start + 10, end - start - 10);
}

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
  QTextCharFormat automatic = charFormat(QStringLiteral("Times New Roman"), 14);
  QTextCharFormat black = charFormat(QStringLiteral("Arial"), 10.5);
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
  cursor.insertBlock(centred, red);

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
  QTextCursor(&document).insertText(QStringLiteral("x"));
  const QByteArray rtf = writeRtf(document);
  EXPECT_TRUE(rtf.contains("{\\f0\\fnil\\fcharset204 MS Sans Serif;}"));
  EXPECT_TRUE(rtf.contains("{\\f0\\fs16 x}"));
}

TEST(RtfWriter, FontNamesAreEscaped) {
  QTextDocument document;
  QTextCursor(&document).insertText(QStringLiteral("x"), charFormat(QStringLiteral("Шрифт;{1}"), 12));
  const QByteArray rtf = writeRtf(document);
  EXPECT_TRUE(rtf.contains("\\u1064\\'d8\\u1088\\'f0\\u1080\\'e8\\u1092\\'f4\\u1090\\'f2\\'3b\\{1\\};}"))
      << rtf.constData();
  QTextDocument back;
  readRtf(rtf, back);
  EXPECT_EQ(back.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
            QStringList{QStringLiteral("Шрифт;{1}")});
}

TEST(RtfWriter, AlignmentWords) {
  const std::pair<Qt::Alignment, const char*> cases[] = {
      {Qt::AlignLeft, "\\ql"}, {Qt::AlignHCenter, "\\qc"}, {Qt::AlignRight, "\\qr"},
      {Qt::AlignJustify, "\\qj"}, {Qt::AlignLeading, "\\ql"}, {Qt::AlignRight | Qt::AlignAbsolute, "\\qr"}};
  for (const auto& [alignment, word] : cases) {
    SCOPED_TRACE(word);
    QTextDocument document;
    QTextBlockFormat format;
    format.setAlignment(alignment);
    QTextCursor(&document).setBlockFormat(format);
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
  inside.setPosition(4, QTextCursor::KeepAnchor);
  const QByteArray inline_ = writeRtfSelection(inside);
  EXPECT_TRUE(inline_.contains(" irs}")) << inline_.constData();
  EXPECT_FALSE(inline_.contains("\\par\r\n")) << "a selection inside a paragraph pastes inline";
  EXPECT_EQ(textOfRtf(inline_), QStringLiteral("irs"));

  QTextCursor across(&document);
  across.setPosition(3);
  across.setPosition(9, QTextCursor::KeepAnchor);
  const QByteArray two = writeRtfSelection(across);
  EXPECT_EQ(two.count("\\par\r\n"), 1);
  EXPECT_EQ(textOfRtf(two), QStringLiteral("st\nsec"));

  QTextCursor withMark(&document);
  withMark.setPosition(0);
  withMark.setPosition(6, QTextCursor::KeepAnchor);
  EXPECT_EQ(textOfRtf(writeRtfSelection(withMark)), QStringLiteral("first\n"))
      << "a selected paragraph mark survives the paste";

  // Only the mark of a paragraph whose format no run uses: its font and
  // colour must still be in the tables.
  QTextDocument marked;
  QTextCursor markCursor(&marked);
  QTextCharFormat green = charFormat(QStringLiteral("Mark Font"), 9);
  green.setForeground(QColor(0, 128, 0));
  markCursor.setBlockCharFormat(green);
  markCursor.insertText(QStringLiteral("ab"), charFormat(QStringLiteral("Arial"), 12));
  markCursor.insertBlock(QTextBlockFormat(), charFormat(QStringLiteral("Arial"), 12));
  markCursor.insertText(QStringLiteral("c"));
  QTextCursor markOnly(&marked);
  markOnly.setPosition(2);
  markOnly.setPosition(3, QTextCursor::KeepAnchor);
  const QByteArray mark = writeRtfSelection(markOnly);
  EXPECT_TRUE(mark.contains("{\\f1\\fnil\\fcharset204 Mark Font;}")) << mark.constData();
  EXPECT_TRUE(mark.contains("\\red0\\green128\\blue0;")) << mark.constData();

  QTextCursor all(&document);
  all.select(QTextCursor::Document);
  EXPECT_EQ(textOfRtf(writeRtfSelection(all)), QStringLiteral("first\nsecond"));

  EXPECT_EQ(textOfRtf(writeRtfSelection(QTextCursor(&document))), QString());
}

TEST(RtfWriter, OutputIsSevenBitWithBalancedBraces) {
  QTextDocument document;
  QTextCursor cursor(&document);
  for (char32_t c : {U'a', U'{', U'}', U'\\', U'ж', U'€', U'\U0001F600', U'\t', U'\u2028', U'\uFFFC'})
    cursor.insertText(QString::fromUcs4(&c, 1));
  const QByteArray rtf = writeRtf(document);
  int depth = 0;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(rtf[i]);
    ASSERT_LT(c, 0x80) << i;
    if (c == '\\') {
      ++i;
      continue;
    }
    depth += c == '{' ? 1 : c == '}' ? -1 : 0;
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
}

}  // namespace
