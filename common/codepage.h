#pragma once

// The system's 8-bit code page and other byte encodings.
//
// On Windows the programs write plain text in the ANSI code page; here the
// system code page is the character set of the user's locale (UTF-8 on most
// systems, windows-1251 under a ru_RU.CP1251 locale). Characters that an
// encoding cannot hold are written as "?".
//
// byName() and byWindowsNumber() give UTF-8 and single-byte pages only, so
// the system code page is never a multi-byte set. The East Asian Windows code
// pages, in which a lead byte and a trail byte make one character, come from
// doubleByte() alone, for readers of documents written in them.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class CodePage {
 public:
  // The locale's character set, read once.
  static const CodePage& system();
  // A code page by iconv name ("CP1251", "UTF-8"); nullptr if unknown.
  static const CodePage* byName(const QByteArray& name);
  // A Windows code page number (1250, 1251, 1252, 1253, 65001 ...); nullptr if unknown.
  // The Macintosh pages have their Windows numbers too (10000 Roman, 10007
  // Cyrillic, 10029 Central European).
  static const CodePage* byWindowsNumber(int number);
  // A Windows double-byte code page: 932 (Japanese Shift-JIS), 936 (Chinese
  // GBK), 949 (Korean Unified Hangul), 950 (Chinese Big5) or 1361 (Korean
  // Johab); nullptr for any other number or when the system cannot convert it.
  static const CodePage* doubleByte(int windowsNumber);

  const QByteArray& name() const { return m_name; }
  bool isUtf8() const { return m_utf8; }
  bool isSingleByte() const { return !m_utf8 && !m_doubleByte; }
  bool isDoubleByte() const { return m_doubleByte; }

  QString decode(const QByteArray& bytes) const;
  QByteArray encode(const QString& text) const;
  // True when every byte sequence is a character of this code page.
  bool isValid(const QByteArray& bytes) const;

  // Single-byte code pages: the character of one byte (U+FFFD if none) and
  // the byte of one character (-1 if none). In a double-byte page these are
  // its one-byte characters (ASCII, and half-width katakana in 932).
  char16_t decodeByte(unsigned char byte) const { return m_toUnicode[byte]; }
  int encodeChar(char32_t c) const;

  // Double-byte code pages: whether a byte starts a two-byte character, and
  // the character of a lead byte and a trail byte (U+FFFD if the two are not
  // one character; the trail byte is then a character of its own).
  bool isLeadByte(unsigned char byte) const { return m_lead[byte]; }
  char16_t decodePair(unsigned char lead, unsigned char trail) const {
    return m_pairs.empty() ? char16_t(0xFFFD) : m_pairs[lead << 8 | trail];
  }

 private:
  CodePage(QByteArray name, bool utf8);
  bool loadTable();
  bool loadPairs(const std::array<bool, 256>& lead);

  QByteArray m_name;
  bool m_utf8 = false;
  bool m_doubleByte = false;
  std::array<char16_t, 256> m_toUnicode{};
  std::array<bool, 256> m_defined{};
  QHash<char16_t, unsigned char> m_fromUnicode;
  // Double-byte pages: the lead bytes, the characters of all lead and trail
  // byte pairs (indexed lead * 256 + trail) and the pair of each character.
  std::array<bool, 256> m_lead{};
  std::vector<char16_t> m_pairs;
  QHash<char16_t, quint16> m_pairFromUnicode;
};
