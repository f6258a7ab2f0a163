/*
 * Turns a file's bytes into document content. loadDocument tests for the RTF signature and hands
 * the bytes either to the RTF reader or to decodePlainText, whose result goes through
 * setPlainDocumentText. Decoding settles the encoding first and the line ends last, so the
 * line-end step works on characters and serves every encoding alike.
 */
#include "documentformat.h"

#include "codepage.h"
#include "rtfreader.h"

#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>

// The test is on the very first bytes: a blank or a byte-order mark before the brace makes the
// file plain text.
bool looksLikeRtf(const QByteArray& bytes) {
  return bytes.startsWith("{\\rtf") || bytes.startsWith("{\\urtf");
}

namespace {

QString decodeUtf16(QByteArrayView bytes, QStringDecoder::Encoding encoding) {
  QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
  return decoder.decode(bytes);
}

// Tries the strictest choice first. Latin-1 is the last resort, used when page 1251 cannot be had,
// and gives a character for every byte.
QString decodeWithoutMark(const QByteArray& bytes, const CodePage& systemPage) {
  if (systemPage.isValid(bytes))
    return systemPage.decode(bytes);
  if (const CodePage* cyrillic = CodePage::byWindowsNumber(1251))
    return cyrillic->decode(bytes);
  return QString::fromLatin1(bytes);
}

// CR LF, lone LF and lone CR all become "\n".
QString withUnixLineEnds(const QString& text) {
  if (!text.contains(u'\r'))
    return text;
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    // A CR writes the line end at once and swallows an LF right after it, so "a\r\n\rb" becomes
    // "a\n\nb".
    if (c == u'\r') {
      out += u'\n';
      if (i + 1 < n && text[i + 1] == u'\n')
        ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

QString decodePlainText(const QByteArray& bytes) {
  return decodePlainText(bytes, CodePage::system());
}

// Each mark is cut off before decoding, so that it does not end up as a character at the start of
// the text.
QString decodePlainText(const QByteArray& bytes, const CodePage& systemPage) {
  QString text;
  const QByteArrayView view(bytes);
  if (view.startsWith("\xEF\xBB\xBF"))
    text = QString::fromUtf8(view.sliced(3));
  else if (view.startsWith("\xFF\xFE"))
    text = decodeUtf16(view.sliced(2), QStringDecoder::Utf16LE);
  else if (view.startsWith("\xFE\xFF"))
    text = decodeUtf16(view.sliced(2), QStringDecoder::Utf16BE);
  else
    text = decodeWithoutMark(bytes, systemPage);
  return withUnixLineEnds(text);
}

void setPlainDocumentText(const QString& text, QTextDocument& document) {
  // The frame markers would otherwise turn into paragraph breaks.
  QString clean = text;
  clean.replace(QChar(0xFDD0), QChar::ReplacementCharacter);
  clean.replace(QChar(0xFDD1), QChar::ReplacementCharacter);
  document.setPlainText(clean);
}

void loadDocument(const QByteArray& bytes, QTextDocument& document) {
  if (looksLikeRtf(bytes))
    readRtf(bytes, document);
  else
    setPlainDocumentText(decodePlainText(bytes), document);
}
