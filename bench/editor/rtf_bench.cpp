// Reading and writing a 13 MB RTF of 10^5 paragraphs, each with a bold, an
// italic and a plain run, Cyrillic included (generatedrtf.h).
//
// ReadRtf is the reader as the editor uses it (bytes -> detached document,
// ready to show). CursorFloor is Qt's own cost of building the same
// document from runs already in memory: detached document, undo off, one
// cursor in one edit block, whole runs with reused formats; the reader
// cannot go below it. WriteRtf writes the document back.

#include "generatedrtf.h"
#include "rtfreader.h"
#include "rtfwriter.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int kParagraphs = kGeneratedParagraphs;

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
