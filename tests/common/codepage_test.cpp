/*
 * Checks conversion between Unicode text and the bytes of Windows, Macintosh, East Asian and UTF-8
 * code pages. A page is found by name, by Windows number or through the separate double-byte
 * lookup, and an unknown page is a null pointer, so tests assert the pointer before using it.
 * Encoding puts "?" in place of a character the page lacks, while a broken double-byte sequence
 * decodes to U+FFFD. The tests pin both directions, the validity check and the boundaries between
 * single and lead bytes.
 */
#include "codepage.h"

#include <gtest/gtest.h>

namespace {

// Text that the page can hold must survive encoding and decoding unchanged, and a character it
// cannot hold must cost exactly one "?".
TEST(CodePage, Windows1251RoundTripsCyrillicAndMarksTheRest) {
  const CodePage* cp = CodePage::byWindowsNumber(1251);
  ASSERT_NE(cp, nullptr);
  const QString text = QStringLiteral("Привет, Ёж! €");
  const QByteArray bytes = cp->encode(text);
  EXPECT_EQ(bytes, QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2, \xa8\xe6! \x88"));
  EXPECT_EQ(cp->decode(bytes), text);
  EXPECT_EQ(cp->encode(QStringLiteral("中x")), QByteArray("?x"));
  // U+1F600 is a surrogate pair in a QString, yet it is one character, so a single "?" is expected
  // and not one per UTF-16 unit.
  EXPECT_EQ(cp->encode(QString::fromUcs4(U"\U0001F600")), QByteArray("?"));
}

TEST(CodePage, SingleBytePagesKnowTheirGaps) {
  const CodePage* cp = CodePage::byWindowsNumber(1251);
  ASSERT_NE(cp, nullptr);
  EXPECT_FALSE(cp->isValid(QByteArray("\x98")));  // unassigned in windows-1251
  EXPECT_TRUE(cp->isValid(QByteArray("\xc0\xff")));
  EXPECT_EQ(cp->decodeByte(0xC0), u'А');
  // Bytes fit in 0 to 255, which leaves -1 free to report a character that has no byte in the
  // page.
  EXPECT_EQ(cp->encodeChar(U'я'), 0xFF);
  EXPECT_EQ(cp->encodeChar(U'中'), -1);
}

TEST(CodePage, Utf8ValidityAndLoneSurrogates) {
  const CodePage* cp = CodePage::byName("UTF-8");
  ASSERT_NE(cp, nullptr);
  EXPECT_TRUE(cp->isUtf8());
  EXPECT_TRUE(cp->isValid(QStringLiteral("Ёж").toUtf8()));
  // 0xCF opens a two-byte UTF-8 sequence, but 0xF0 is not a continuation byte (0x80 to 0xBF), so
  // the pair is invalid although it is ordinary text in windows-1251.
  EXPECT_FALSE(cp->isValid(QByteArray("\xcf\xf0")));
  QString lone;
  lone += QChar(0xD800);
  lone += u'a';
  // The unpaired high surrogate becomes "?" and the letter after it is kept; an encoder that took
  // the next unit as the second half without looking would lose the "a".
  EXPECT_EQ(cp->encode(lone), QByteArray("?a"));
}

TEST(CodePage, MultiByteSetsAreNotSingleBytePages) {
  // Shift-JIS decodes most single bytes (ASCII and half-width kana), but its
  // lead bytes only start characters.
  EXPECT_EQ(CodePage::byName("SHIFT_JIS"), nullptr);
  EXPECT_EQ(CodePage::byWindowsNumber(932), nullptr);
  EXPECT_NE(CodePage::byWindowsNumber(1252), nullptr);
}

TEST(CodePage, MacintoshPagesHaveWindowsNumbers) {
  struct Case {
    int number;
    unsigned char byte;
    char16_t character;
  };
  // Byte 0x80 appears under both 10000 and 10007 with different results, which shows that the
  // number really selects the table.
  for (const Case& c : {Case{10000, 0xD5, u'\u2019'}, Case{10000, 0xDB, u'€'}, Case{10000, 0x80, u'Ä'},
                        Case{10007, 0x80, u'А'}, Case{10007, 0xDF, u'я'}, Case{10029, 0x81, u'Ā'}}) {
    SCOPED_TRACE(c.number);
    const CodePage* cp = CodePage::byWindowsNumber(c.number);
    ASSERT_NE(cp, nullptr);
    EXPECT_TRUE(cp->isSingleByte());
    EXPECT_EQ(cp->decodeByte(c.byte), c.character);
  }
}

// One sample in both forms. The number also names the generated test, so it must be unique in the
// table, and the text ends at its first zero unit.
struct DoubleByteCase {
  int number;
  QByteArray bytes;
  const char16_t* text;
};

class DoubleBytePages : public ::testing::TestWithParam<DoubleByteCase> {};

TEST_P(DoubleBytePages, ReadAndWritePairsAndSingleBytes) {
  const DoubleByteCase& c = GetParam();
  const CodePage* cp = CodePage::doubleByte(c.number);
  ASSERT_NE(cp, nullptr);
  EXPECT_TRUE(cp->isDoubleByte());
  EXPECT_FALSE(cp->isSingleByte());
  EXPECT_FALSE(cp->isUtf8());
  const QString text = QString::fromUtf16(c.text);
  EXPECT_EQ(cp->decode(c.bytes), text);
  EXPECT_TRUE(cp->isValid(c.bytes));
  // Encoding must give back the very bytes that were decoded, so a row may only use the byte
  // sequence the encoder chooses for a character.
  EXPECT_EQ(cp->encode(text), c.bytes);
  EXPECT_EQ(cp->encode(QString::fromUcs4(U"\U0001F600")), QByteArray("?"));
}

// Trail bytes may fall in the ASCII range: 0x5C in the 932 row, 0x40 in 950, 0x61 and 0x65 in
// 1361. Code that takes each byte below 0x80 as a character would split those pairs. In the 936
// row 0x80 is a whole character by itself, so the "x" after it stays separate.
const DoubleByteCase kDoubleByteCases[] = {
    // Shift-JIS: hiragana, a katakana whose trail byte is a backslash, kanji,
    // half-width katakana of one byte.
    {932, QByteArray("\x82\xa0\x83\x5c\x8a\xbf\x8e\x9a a\xb1"), u"あソ漢字 aｱ"},
    {936, QByteArray("\xd6\xd0\xce\xc4\x80x"), u"中文€x"},
    {949, QByteArray("\xc7\xd1\xb1\xb9\xbe\xee"), u"한국어"},
    {950, QByteArray("\xa4\xa4\xa4\xe5\xa1\x40"), u"中文\u3000"},
    {1361, QByteArray("\x88\x61\xd0\x65"), u"가한"},
};

INSTANTIATE_TEST_SUITE_P(Windows, DoubleBytePages, ::testing::ValuesIn(kDoubleByteCases),
                         [](const auto& info) { return std::to_string(info.param.number); });

TEST(CodePage, DoubleBytePagesKnowTheirLeadBytes) {
  struct Case {
    int number;
    unsigned char byte;
    bool lead;
  };
  // The rows sit on the edges of the lead ranges. For 932 there are two, 0x81 to 0x9F and 0xE0 to
  // 0xFC, with single bytes between them; 936 runs from 0x81 to 0xFE, and 1361 starts at 0x84 and
  // excludes 0xD4.
  for (const Case& c : {Case{932, 0x80, false}, Case{932, 0x81, true}, Case{932, 0x9F, true},
                        Case{932, 0xA0, false}, Case{932, 0xDF, false}, Case{932, 0xE0, true},
                        Case{932, 0xFC, true}, Case{932, 0xFD, false}, Case{936, 0x80, false},
                        Case{936, 0x81, true}, Case{936, 0xFE, true}, Case{936, 0xFF, false},
                        Case{949, 0x81, true}, Case{950, 0xA4, true}, Case{950, 0x7F, false},
                        Case{1361, 0x83, false}, Case{1361, 0x84, true}, Case{1361, 0xD4, false}}) {
    // The cast prints the byte as a number; an unsigned char would go into the trace as a raw
    // character.
    SCOPED_TRACE(testing::Message() << c.number << " " << int(c.byte));
    const CodePage* cp = CodePage::doubleByte(c.number);
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->isLeadByte(c.byte), c.lead);
    // Nothing is asserted for the other bytes, since a byte that is not a lead may be a character
    // or may be unassigned, as 0xA0 is in 932.
    if (c.lead) {
      EXPECT_EQ(cp->decodeByte(c.byte), u'\uFFFD');  // never a character by itself
    }
  }
}

TEST(CodePage, BrokenDoubleBytePairs) {
  const CodePage* cp = CodePage::doubleByte(932);
  ASSERT_NE(cp, nullptr);
  // A lead byte before a byte that cannot trail it, or at the end.
  EXPECT_EQ(cp->decodePair(0x82, 0x20), u'\uFFFD');
  EXPECT_EQ(cp->decodePair(0x82, 0x0A), u'\uFFFD');
  // A failed pair uses up only its lead byte. 0x82 gives U+FFFD, the blank and the "x" are read
  // normally, and the final 0x82 with nothing after it gives a second U+FFFD.
  EXPECT_EQ(cp->decode(QByteArray("\x82 x\x82")), QStringLiteral("\uFFFD x\uFFFD"));
  EXPECT_FALSE(cp->isValid(QByteArray("\x82")));
  EXPECT_FALSE(cp->isValid(QByteArray("\x82 ")));
  EXPECT_FALSE(cp->isValid(QByteArray("\xa0")));
}

// Double-byte pages are reachable only by asking for them through doubleByte(); the general
// lookups return null for them, and doubleByte() in turn refuses single-byte pages, UTF-8 (65001)
// and zero.
TEST(CodePage, DoubleBytePagesStayOutOfTheSystemRule) {
  for (int number : {932, 936, 949, 950, 1361}) {
    SCOPED_TRACE(number);
    ASSERT_NE(CodePage::doubleByte(number), nullptr);
    EXPECT_EQ(CodePage::byWindowsNumber(number), nullptr);
  }
  EXPECT_EQ(CodePage::byName("CP932"), nullptr);
  EXPECT_EQ(CodePage::doubleByte(1251), nullptr);
  EXPECT_EQ(CodePage::doubleByte(65001), nullptr);
  EXPECT_EQ(CodePage::doubleByte(0), nullptr);
}

TEST(CodePage, UnknownNamesGiveNothing) {
  EXPECT_EQ(CodePage::byName("NO-SUCH-CHARSET"), nullptr);
  EXPECT_EQ(CodePage::byWindowsNumber(99999), nullptr);
}

// The result depends on the environment of the run, so starting the test under a locale with
// another charset makes it fail.
TEST(CodePage, SystemFollowsTheLocaleCharset) {
  // ctest runs the suite under C.UTF-8.
  EXPECT_TRUE(CodePage::system().isUtf8());
}

}  // namespace
