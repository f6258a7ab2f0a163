#pragma once

// The RTF writer: QTextDocument -> RTF bytes.
//
// The output is 7-bit ASCII: every character above 0x7F is written as \uN
// with one windows-1251 fallback byte, so both Unicode-aware and older
// Cyrillic readers can open it. Each paragraph starts with \pard\plain and
// its alignment and ends with \par; each run of equal formatting is a group
// of its own carrying its font, size, styles (super- and subscript too) and
// colour.
//
// The structure goes the way Word writes it, so that other word processors
// read it: tables as \trowd rows (merged cells, column widths, alignment,
// borders; tables in cells nested with \itapN), lists through a \listtable
// with each item's number before it in {\listtext ...} for readers without
// lists, links as HYPERLINK fields, and the pictures of rtfpictures.h as
// {\pict ...} with their stored bytes (PNG for one without them). Image
// characters not named by rtfpictures.h are left out.

#include <QByteArray>
#include <QColor>
#include <QFont>

class QTextCursor;
class QTextDocument;

// What text without formatting of its own is written in: the font (name and
// size) and colour the editor shows it in. A font sized in pixels counts at
// 96 dots per inch; an invalid colour is the automatic one, left to the
// reader.
struct RtfDefaults {
  QFont font;
  QColor color;
};

// The document's own default font and the automatic colour.
RtfDefaults documentDefaults(const QTextDocument& document);

// The whole document.
QByteArray writeRtf(const QTextDocument& document);
QByteArray writeRtf(const QTextDocument& document, const RtfDefaults& defaults);

// Only the cursor's selection (for the clipboard); a paragraph end is
// written only where the selection covers it, so a selection within one
// paragraph pastes inline. No selection gives a document without text.
QByteArray writeRtfSelection(const QTextCursor& selection);
QByteArray writeRtfSelection(const QTextCursor& selection, const RtfDefaults& defaults);
