// Reading and writing a 13 MB RTF of 10^5 paragraphs, each with a bold, an
// italic and a plain run, Cyrillic included.
//
// ReadRtf is the reader as the editor uses it (bytes -> detached document,
// ready to show). CursorFloor is Qt's own cost of building the same
// document from runs already in memory: detached document, undo off, one
// cursor in one edit block, whole runs with reused formats; the reader
// cannot go below it. WriteRtf writes the document back.

#include "rtfreader.h"
#include "rtfwriter.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int kParagraphs = 100000;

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

const QByteArray& generatedRtf() {
  static const QByteArray rtf = [] {
    QByteArray out;
    out.reserve(14 << 20);
    out += "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\\uc1\r\n"
           "{\\fonttbl{\\f0\\fnil\\fcharset204 Times New Roman;}{\\f1\\fnil\\fcharset204 Arial;}}\r\n"
           "{\\colortbl ;\\red255\\green0\\blue0;}\r\n";
    for (int i = 0; i < kParagraphs; ++i) {
      out += "\\pard\\plain\\ql{\\f0\\fs24\\b ";
      appendCyrillic(out, u"Жи");
      out += " bold}{\\f1\\fs28\\i\\cf1 ";
      appendCyrillic(out, u"ку");
      out += " italic}{\\f0\\fs24  plain, line ";
      out += QByteArray::number(i);
      out += "}\\par\r\n";
    }
    out += "}";
    return out;
  }();
  return rtf;
}

double peakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void ReadRtf(benchmark::State& state) {
  const QByteArray& rtf = generatedRtf();
  for (auto _ : state) {
    QTextDocument document;
    readRtf(rtf, document);
    benchmark::DoNotOptimize(document.blockCount());
    state.PauseTiming();
    if (document.blockCount() != kParagraphs)
      state.SkipWithError("wrong paragraph count");
    state.ResumeTiming();
  }
  state.counters["input_MB"] = rtf.size() / 1e6;
  state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(ReadRtf)->Unit(benchmark::kMillisecond)->Iterations(3);

void CursorFloor(benchmark::State& state) {
  QTextCharFormat bold, italic, plain;
  bold.setFontFamilies({QStringLiteral("Times New Roman")});
  bold.setFontPointSize(12);
  bold.setFontWeight(QFont::Bold);
  italic.setFontFamilies({QStringLiteral("Arial")});
  italic.setFontPointSize(14);
  italic.setFontItalic(true);
  italic.setForeground(QColor(255, 0, 0));
  plain.setFontFamilies({QStringLiteral("Times New Roman")});
  plain.setFontPointSize(12);
  std::vector<QString> numbers;
  numbers.reserve(kParagraphs);
  for (int i = 0; i < kParagraphs; ++i)
    numbers.push_back(QStringLiteral(" plain, line %1").arg(i));
  const QString boldText = QStringLiteral("Жи bold");
  const QString italicText = QStringLiteral("ку italic");
  for (auto _ : state) {
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (int i = 0; i < kParagraphs; ++i) {
      if (i)
        cursor.insertBlock();
      cursor.insertText(boldText, bold);
      cursor.insertText(italicText, italic);
      cursor.insertText(numbers[i], plain);
    }
    cursor.endEditBlock();
    benchmark::DoNotOptimize(document.blockCount());
  }
  state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(CursorFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

void WriteRtf(benchmark::State& state) {
  QTextDocument document;
  readRtf(generatedRtf(), document);
  qsizetype size = 0;
  for (auto _ : state) {
    const QByteArray out = writeRtf(document);
    size = out.size();
    benchmark::DoNotOptimize(out.constData());
  }
  state.counters["output_MB"] = size / 1e6;
  state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(WriteRtf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
