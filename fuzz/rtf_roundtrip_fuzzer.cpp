// bytes -> document -> RTF -> document -> RTF. Whatever the reader made of
// the bytes, the writer's output must be 7-bit, start with "{\rtf1", have
// balanced braces, and read back into a document that looks the same (text,
// fonts, sizes, styles, colours, alignment) and writes the same bytes.

#include "documentdescription.h"
#include "fuzzsupport.h"
#include "rtfreader.h"
#include "rtfwriter.h"

#include <QTextDocument>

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

  QTextDocument second;
  readRtf(rtf, second);
  if (describe(second) != describe(first))
    fail("the document read back differs", describe(first).toUtf8(), describe(second).toUtf8());
  const QByteArray again = writeRtf(second);
  if (again != rtf)
    fail("second write differs from the first", rtf, again);
  return 0;
}
