/*
 * Builds the benchmark RTF as one byte string on the first call, numbering each paragraph's plain
 * run, and returns that same string afterwards.
 */
#include "generatedrtf.h"

namespace {

void appendCyrillic(QByteArray& out, const char16_t* text) {
  for (const char16_t* c = text; *c; ++c) {
    if (*c < 0x80) {
      out += static_cast<char>(*c);
    } else {
      // The windows-1251 letters а..я are 0xE0.., А..Я 0xC0..
      const int fallback = *c >= u'а' && *c <= u'я' ? 0xE0 + (*c - u'а') : 0xC0 + (*c - u'А');
      out += "\\u" + QByteArray::number(int(*c)) + "\\'" + QByteArray::number(fallback, 16);
    }
  }
}

}  // namespace

const QByteArray& generatedRtf() {
  static const QByteArray rtf = [] {
    QByteArray out;
    // About 131 bytes times 100000 paragraphs fits within these 14 MiB, so appending never
    // reallocates.
    out.reserve(14 << 20);
    out += "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\\uc1\r\n"
           "{\\fonttbl{\\f0\\fnil\\fcharset204 Times New Roman;}{\\f1\\fnil\\fcharset204 Arial;}}\r\n"
           "{\\colortbl ;\\red255\\green0\\blue0;}\r\n";
    for (int i = 0; i < kGeneratedParagraphs; ++i) {
      out += "\\pard\\plain\\ql{\\f0\\fs24\\b ";
      appendCyrillic(out, u"Жи");
      out += " bold}{\\f1\\fs28\\i\\cf1 ";
      appendCyrillic(out, u"ку");
      // The first space after \fs24 only ends the control word; the second is text.
      out += " italic}{\\f0\\fs24  plain, line ";
      out += QByteArray::number(i);
      out += "}\\par\r\n";
    }
    out += "}";
    return out;
  }();
  return rtf;
}
