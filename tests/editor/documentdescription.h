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

// Only the text, blocks joined by "\n" (line separators stay U+2028).
QString blockText(const QTextDocument& document);

// Reads RTF bytes into a fresh document and describes it.
QString describeRtf(const QByteArray& rtf);
QString textOfRtf(const QByteArray& rtf);
