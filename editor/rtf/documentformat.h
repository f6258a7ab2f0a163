#pragma once

// Which reader a document's bytes go to, and plain text.
//
// The choice looks at the content only, never at a file name: bytes that
// begin with the RTF signature are read as RTF (and never fall back to plain
// text however damaged they are); anything else is plain text.

#include <QByteArray>
#include <QString>

class CodePage;
class QTextDocument;

// True when the bytes begin, at byte 0, with "{\rtf" or "{\urtf".
bool looksLikeRtf(const QByteArray& bytes);

// Plain text bytes as text. A UTF-8 or UTF-16 byte-order mark decides the
// encoding; otherwise the system code page is used when every byte is valid
// in it, else windows-1251. CR LF, LF and CR all end a line; lines are
// joined with "\n".
QString decodePlainText(const QByteArray& bytes);
QString decodePlainText(const QByteArray& bytes, const CodePage& systemPage);

// Replaces the document's content with plain text in the document's own
// font: one paragraph per line, no formatting.
void setPlainDocumentText(const QString& text, QTextDocument& document);

// Replaces the document's content with the bytes, read as RTF or as plain
// text (see looksLikeRtf). Never throws on malformed content.
void loadDocument(const QByteArray& bytes, QTextDocument& document);
