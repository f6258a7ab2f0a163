#pragma once

// The RTF reader: bytes -> QTextDocument.
//
// It keeps what the editor can show (font family, size, bold, italic,
// underline, strike-out, super- and subscript, text colour, paragraph
// alignment, line breaks, tabs and any Unicode text, whether written as \uN
// or in a Windows, Macintosh, DOS or East Asian double-byte code page) and
// the document's structure as the toolkit's own: tables (QTextTable, merged
// and nested cells included), lists (QTextList), pictures (image characters,
// see rtfpictures.h), links (anchors) and the text of text boxes. What it
// cannot show it skips. It never gives up: damaged or truncated input loads
// as far as it makes sense, and nothing is thrown; tables, pictures and
// nesting are bounded, whatever sizes the input claims.

#include <QByteArray>

class QTextDocument;

// Replaces the document's content with the RTF in `bytes`. The document is
// filled through one cursor in one edit block with undo switched off, so a
// document that no editor shows yet (or a detached one) loads fastest.
void readRtf(const QByteArray& bytes, QTextDocument& document);
