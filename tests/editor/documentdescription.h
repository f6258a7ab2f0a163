#pragma once

// A document as one comparable string: what the editor shows of it.
//
// Blocks are separated by "\n"; a block starts with its alignment when it
// is not left ("<c>", "<r>", "<j>"); each run of equal formatting is
// "[family/size/flags/colour]text" with flags from "bius" (bold, italic,
// underline, strike-out) and the colour as #rrggbb or nothing for the
// automatic one. Families and sizes that a format leaves unset are
// resolved against the document's default font, so two documents that look
// the same describe the same. An empty block shows the format of its
// paragraph mark as "[...]" with no text.

#include <QByteArray>
#include <QString>

#include <ostream>

class QTextDocument;

// Lets gtest print QStrings as text in failure messages.
void PrintTo(const QString& text, std::ostream* out);

QString describe(const QTextDocument& document);

// The format of each paragraph's mark, as describe() writes formats, one
// line per block: what describe() shows only for empty paragraphs, and what
// a list item's number and text typed at the end of a paragraph take.
QString describeMarks(const QTextDocument& document);

// Only the text, blocks joined by "\n" (line separators stay U+2028).
QString blockText(const QTextDocument& document);

// Reads RTF bytes into a fresh document and describes it.
QString describeRtf(const QByteArray& rtf);
QString textOfRtf(const QByteArray& rtf);

// The document's structure as one comparable string, one line per paragraph
// and per table and cell, nested content indented by two spaces:
//
//   table RxC [border] [centred|right]   a QTextTable, its grid size
//     [r,c] text                         a cell with one paragraph
//     [r,c span RxC]                     a merged cell (rows x columns) ...
//       first paragraph                  ... whose content follows indented
//       table ...                        (a nested table)
//   list2 lower-alpha L2 "a)" text       a list item: its QTextList (numbered
//                                        by first appearance), style, indent,
//                                        and the item's number text with the
//                                        list's prefix and suffix
//   list3 disc L1 text                   a bulleted item
//
// Within a paragraph: <a href="...">text</a> for a link, ^{text} and _{text}
// for super- and subscript, [img KIND WxH] for a picture (its kind property
// and shown size in pixels), <tab> and <br> for tabs and line separators. An
// empty paragraph is an empty line. Fonts and alignment are left to describe().
QString describeStructure(const QTextDocument& document);
