#include "codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, Windows1251RoundTripsCyrillicAndMarksTheRest) {
  const CodePage* cp = CodePage::byWindowsNumber(1251);
  ASSERT_NE(cp, nullptr);
  const QString text = QStringLiteral("Привет, Ёж! €");
  const QByteArray bytes = cp->encode(text);
  EXPECT_EQ(bytes, QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2, \xa8\xe6! \x88"));
  EXPECT_EQ(cp->decode(bytes), text);
  EXPECT_EQ(cp->encode(QStringLiteral("中x")), QByteArray("?x"));
  EXPECT_EQ(cp->encode(QString::fromUcs4(U"\U0001F600")), QByteArray("?"));
}

TEST(CodePage, SingleBytePagesKnowTheirGaps) {
  const CodePage* cp = CodePage::byWindowsNumber(1251);
  ASSERT_NE(cp, nullptr);
  EXPECT_FALSE(cp->isValid(QByteArray("\x98")));  // unassigned in windows-1251
  EXPECT_TRUE(cp->isValid(QByteArray("\xc0\xff")));
  EXPECT_EQ(cp->decodeByte(0xC0), u'А');
  EXPECT_EQ(cp->encodeChar(U'я'), 0xFF);
  EXPECT_EQ(cp->encodeChar(U'中'), -1);
}

TEST(CodePage, Utf8ValidityAndLoneSurrogates) {
  const CodePage* cp = CodePage::byName("UTF-8");
  ASSERT_NE(cp, nullptr);
  EXPECT_TRUE(cp->isUtf8());
  EXPECT_TRUE(cp->isValid(QStringLiteral("Ёж").toUtf8()));
  EXPECT_FALSE(cp->isValid(QByteArray("\xcf\xf0")));
  QString lone;
  lone += QChar(0xD800);
  lone += u'a';
  EXPECT_EQ(cp->encode(lone), QByteArray("?a"));
}

TEST(CodePage, MultiByteSetsAreNotSingleBytePages) {
  // Shift-JIS decodes most single bytes (ASCII and half-width kana), but its
  // lead bytes only start characters.
  EXPECT_EQ(CodePage::byName("SHIFT_JIS"), nullptr);
  EXPECT_EQ(CodePage::byWindowsNumber(932), nullptr);
  EXPECT_NE(CodePage::byWindowsNumber(1252), nullptr);
}

TEST(CodePage, UnknownNamesGiveNothing) {
  EXPECT_EQ(CodePage::byName("NO-SUCH-CHARSET"), nullptr);
  EXPECT_EQ(CodePage::byWindowsNumber(99999), nullptr);
}

TEST(CodePage, SystemFollowsTheLocaleCharset) {
  // ctest runs the suite under C.UTF-8.
  EXPECT_TRUE(CodePage::system().isUtf8());
}

}  // namespace
