// bytes -> document -> RTF -> document -> RTF. Whatever the reader made of
// the bytes, the writer's output must be 7-bit, start with "{\rtf1", have
// balanced braces, name only fonts and colours its tables hold, and read back
// into a document that looks the same (text, fonts, sizes, styles, colours,
// alignment) and writes the same bytes. A selection chosen by the first two
// bytes is written as for the clipboard and must read back as its text.

#include "documentdescription.h"
#include "fuzzsupport.h"
#include "rtfreader.h"
#include "rtfwriter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QByteArray& first, const QByteArray& second = {}) {
  std::fprintf(stderr, "round trip: %s\n--- first write ---\n%s\n--- second write ---\n%s\n", what,
               first.constData(), second.constData());
  std::abort();
}

bool touchesTable(const QTextDocument& document, const QTextCursor& selection) {
  for (QTextFrame* frame : document.rootFrame()->childFrames()) {
    if (frame->firstPosition() <= selection.selectionEnd() && frame->lastPosition() >= selection.selectionStart())
      return true;
  }
  return false;
}

void checkShape(const QByteArray& rtf) {
  if (!rtf.startsWith("{\\rtf1"))
    fail("no {\\rtf1 at the start", rtf);
  long depth = 0;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(rtf[i]);
    if (c >= 0x80)
      fail("byte above 0x7F", rtf);
    if (c == '\\') {
      ++i;  // an escaped brace or backslash is text
      continue;
    }
    if (c == '{')
      ++depth;
    else if (c == '}' && --depth < 0)
      fail("closing brace without opening", rtf);
  }
  if (depth != 0)
    fail("unbalanced braces", rtf);
}

// Every \fN and \cfN after the tables must name an entry of them.
void checkReferences(const QByteArray& rtf) {
  const qsizetype colorTable = rtf.indexOf("{\\colortbl ");
  if (colorTable < 0)
    fail("no colour table", rtf);
  const qsizetype bodyStart = rtf.indexOf('}', colorTable);
  const qsizetype fonts = rtf.left(colorTable).count("{\\f");
  const qsizetype colors = rtf.mid(colorTable, bodyStart - colorTable).count(';');
  for (qsizetype i = bodyStart; i < rtf.size(); ++i) {
    if (rtf[i] != '\\')
      continue;
    qsizetype j = i + 1;
    while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
      ++j;
    const QByteArray word = rtf.mid(i + 1, j - i - 1);
    qsizetype k = j;
    while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k])))
      ++k;
    const long number = rtf.mid(j, k - j).toLong();
    if ((word == "f" && number >= fonts) || (word == "cf" && number >= colors))
      fail("a run names an entry missing from its table", rtf);
    i = word.isEmpty() ? i + 1 : k - 1;  // a control symbol takes one character
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  startGuiApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QTextDocument first;
  readRtf(bytes, first);
  const QByteArray rtf = writeRtf(first);
  checkShape(rtf);
  checkReferences(rtf);

  QTextDocument second;
  readRtf(rtf, second);
  if (describe(second) != describe(first))
    fail("the document read back differs", describe(first).toUtf8(), describe(second).toUtf8());
  const QByteArray again = writeRtf(second);
  if (again != rtf)
    fail("second write differs from the first", rtf, again);

  if (size >= 2) {
    const int last = first.characterCount() - 1;
    QTextCursor selection(&first);
    selection.setPosition(data[0] % (last + 1));
    selection.setPosition(data[1] % (last + 1), QTextCursor::KeepAnchor);
    const QByteArray part = writeRtfSelection(selection);
    checkShape(part);
    checkReferences(part);
    QTextDocument pasted;
    readRtf(part, pasted);
    QString expected = blockText(first).mid(selection.selectionStart(),
                                            selection.selectionEnd() - selection.selectionStart());
    // A selection may cut a surrogate pair; the lone half reads back as U+FFFD.
    for (qsizetype i = 0; i < expected.size(); ++i) {
      if (expected[i].isHighSurrogate() && i + 1 < expected.size() && expected[i + 1].isLowSurrogate())
        ++i;
      else if (expected[i].isSurrogate())
        expected[i] = QChar::ReplacementCharacter;
    }
    // A selection that reaches into a table takes whole cells and rows
    // (as the editor selects them), so its text is not a slice of the
    // document's.
    if (selection.hasSelection() && !touchesTable(first, selection) && blockText(pasted) != expected)
      fail("a selection reads back as other text", part, blockText(pasted).toUtf8());
  }
  return 0;
}
