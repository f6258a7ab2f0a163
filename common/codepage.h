#pragma once

// The system's 8-bit code page and other byte encodings.
//
// On Windows the programs write plain text in the ANSI code page; here the
// system code page is the character set of the user's locale (UTF-8 on most
// systems, windows-1251 under a ru_RU.CP1251 locale). Characters that an
// encoding cannot hold are written as "?".

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <memory>

class CodePage {
 public:
  // The locale's character set, read once.
  static const CodePage& system();
  // A code page by iconv name ("CP1251", "UTF-8"); nullptr if unknown.
  static const CodePage* byName(const QByteArray& name);
  // A Windows code page number (1250, 1251, 1252, 1253, 65001 ...); nullptr if unknown.
  static const CodePage* byWindowsNumber(int number);

  const QByteArray& name() const { return m_name; }
  bool isUtf8() const { return m_utf8; }
  bool isSingleByte() const { return !m_utf8; }

  QString decode(const QByteArray& bytes) const;
  QByteArray encode(const QString& text) const;
  // True when every byte sequence is a character of this code page.
  bool isValid(const QByteArray& bytes) const;

  // Single-byte code pages: the character of one byte (U+FFFD if none) and
  // the byte of one character (-1 if none).
  char16_t decodeByte(unsigned char byte) const { return m_toUnicode[byte]; }
  int encodeChar(char32_t c) const;

 private:
  CodePage(QByteArray name, bool utf8);
  bool loadTable();

  QByteArray m_name;
  bool m_utf8 = false;
  std::array<char16_t, 256> m_toUnicode{};
  std::array<bool, 256> m_defined{};
  QHash<char16_t, unsigned char> m_fromUnicode;
};
