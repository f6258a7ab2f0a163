// Opening the generated 13 MB RTF (generatedrtf.h) in the editor's own
// windows, the way Open does it, and how long the toolkit then keeps laying
// it out in the background.
//
//   OpenRtf         the frame's Open command (N3) on the file.
//   OpenPlainFloor  the same text as plain paragraphs of one format
//                   (setPlainText) put into a new document window the way
//                   Open puts a read document there: what the toolkit needs
//                   for this much text whatever the reader does.
//   OpenRunsFloor   the same paragraphs with the same three runs each (bold;
//                   italic, red, another face; plain), put in with the
//                   toolkit's own cursor, each run's format holding only its
//                   own properties: what the toolkit needs to lay out this
//                   document's structure, however it was built.
//
// Each iteration opens the file once, from a frame whose document windows
// are all closed. The iteration's time is from the command until the layout
// is finished; the counters split it:
//   title_s       until the window's title shows the file (Open returned);
//   input_s       until the window has painted the document and a key
//                 posted right after the title has reached the editor;
//   laid_out_s    until the document's last block has its lines: the
//                 toolkit lays the document out in order, a step at a time
//                 between events, so this is when its background work ends;
//   idle_after_title_s  laid_out_s - title_s;
//   cpu_after_title_s   the main thread's CPU time over the same span;
//   max_stall_ms  the longest the event loop was away (the longest a key or
//                 a scroll waited) between input_s and laid_out_s;
//   settle_stall_ms     the same for the 200 ms after laid_out_s, to show
//                 that nothing else is left running.
//
// Without QT_QPA_PLATFORM the offscreen platform is used.
//
// On a busy machine the same build varies by a third from one process to
// the next, and the first benchmark of a process runs on a fresh heap: to
// compare OpenRtf with a floor, run each with --benchmark_filter in its own
// process, in turns, several times.

#include "generatedrtf.h"

#include "dialogs.h"
#include "documentformat.h"
#include "ewn.h"
#include "richedit.h"
#include "startup.h"
#include "wen.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

QString g_path;

// Answers the Open dialog with the generated file; nothing else is asked.
class OpenSeam : public dialogs::Seam {
 public:
  void errorBox(const QString&, const QString&) override {}
  dialogs::Answer message(dialogs::MessageKind, const QString&, const QList<dialogs::Answer>&) override {
    return dialogs::Answer::No;
  }
  void beep() override {}
  bool openFile(QWidget*, dialogs::FileDialog& dialog) override {
    dialog.fileName = g_path;
    return true;
  }
  bool saveFile(QWidget*, dialogs::FileDialog&) override { return false; }
  bool chooseColor(QWidget*, QColor&) override { return false; }
  int execModal(QDialog*) override { return 0; }
};

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Records when the editor first paints and when the posted key arrives.
class InputWatch : public QObject {
 public:
  InputWatch(RichEdit* editor, const QElapsedTimer& clock) : m_clock(clock) {
    editor->installEventFilter(this);
    editor->viewport()->installEventFilter(this);
  }
  qint64 painted = -1, keyed = -1;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && painted < 0)
      painted = m_clock.nsecsElapsed();
    if (event->type() == QEvent::KeyPress && keyed < 0)
      keyed = m_clock.nsecsElapsed();
    return false;
  }

 private:
  const QElapsedTimer& m_clock;
};

struct Timeline {
  double title = 0, input = 0, laidOut = 0, cpuAfterTitle = 0, maxStallMs = 0, settleStallMs = 0;
};

bool lastBlockLaidOut(QTextDocument* document) {
  const QTextBlock last = document->lastBlock();
  return last.isValid() && last.layout() && last.layout()->lineCount() > 0;
}

Timeline measureOpen(const std::function<void()>& open) {
  Timeline out;
  QElapsedTimer clock;
  clock.start();
  open();
  const qint64 title = clock.nsecsElapsed();
  const double cpuAtTitle = threadCpuSeconds();
  RichEdit* editor = Form4->RichEdit1;
  QTextDocument* document = editor->document();
  InputWatch watch(editor, clock);
  // Queued behind what showing the window queued; cursor movement changes
  // nothing in the document.
  QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
  QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));

  constexpr qint64 kSettleNs = 200'000'000;
  qint64 lastTick = title, laidOut = -1;
  qint64 maxStall = 0, settleStall = 0;
  double cpuAtLaidOut = 0;
  QEventLoop loop;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    const qint64 gap = now - lastTick;
    lastTick = now;
    const bool answered = watch.painted >= 0 && watch.keyed >= 0;
    if (laidOut >= 0)
      settleStall = std::max(settleStall, gap);
    else if (answered)
      maxStall = std::max(maxStall, gap);
    if (laidOut < 0 && answered && lastBlockLaidOut(document)) {
      laidOut = now;
      cpuAtLaidOut = threadCpuSeconds();
    }
    if (laidOut >= 0 && now - laidOut > kSettleNs)
      loop.quit();
  });
  tick.start();
  loop.exec();

  out.title = title / 1e9;
  out.input = std::max(watch.painted, watch.keyed) / 1e9;
  out.laidOut = laidOut / 1e9;
  out.cpuAfterTitle = cpuAtLaidOut - cpuAtTitle;
  out.maxStallMs = maxStall / 1e6;
  out.settleStallMs = settleStall / 1e6;
  return out;
}

void closeDocumentWindows() {
  for (TForm4* window : Form2->documentWindows()) {
    window->RichEdit1->document()->setModified(false);
    window->close();
  }
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void runOpen(benchmark::State& state, const std::function<void()>& open) {
  Timeline sum;
  for (auto _ : state) {
    state.PauseTiming();
    closeDocumentWindows();
    state.ResumeTiming();
    const Timeline t = measureOpen(open);
    state.SetIterationTime(t.laidOut);
    sum.title += t.title;
    sum.input += t.input;
    sum.laidOut += t.laidOut;
    sum.cpuAfterTitle += t.cpuAfterTitle;
    sum.maxStallMs = std::max(sum.maxStallMs, t.maxStallMs);
    sum.settleStallMs = std::max(sum.settleStallMs, t.settleStallMs);
    if (Form4->RichEdit1->document()->blockCount() != kGeneratedParagraphs)
      state.SkipWithError("wrong paragraph count");
  }
  const auto mean = benchmark::Counter::kAvgIterations;
  state.counters["title_s"] = benchmark::Counter(sum.title, mean);
  state.counters["input_s"] = benchmark::Counter(sum.input, mean);
  state.counters["laid_out_s"] = benchmark::Counter(sum.laidOut, mean);
  state.counters["idle_after_title_s"] = benchmark::Counter(sum.laidOut - sum.title, mean);
  state.counters["cpu_after_title_s"] = benchmark::Counter(sum.cpuAfterTitle, mean);
  state.counters["max_stall_ms"] = sum.maxStallMs;
  state.counters["settle_stall_ms"] = sum.settleStallMs;
}

void OpenRtf(benchmark::State& state) {
  runOpen(state, [] { Form2->menuItem(QStringLiteral("N3"))->trigger(); });
}
BENCHMARK(OpenRtf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The generated document's text, as the reader reads it.
const QString& plainText() {
  static const QString text = [] {
    QFile file(g_path);
    QTextDocument document;
    if (file.open(QIODevice::ReadOnly))
      loadDocument(file.readAll(), document);
    return document.toPlainText();
  }();
  return text;
}

// As Open fills a window, with fill in place of the reader.
void openFilled(const std::function<void(QTextDocument&)>& fill) {
  TForm4* window = Form2->createDocumentWindow();
  Form4 = window;
  auto* document = new QTextDocument(window->RichEdit1);
  document->setDefaultFont(window->RichEdit1->font());
  document->setUndoRedoEnabled(false);
  fill(*document);
  document->setUndoRedoEnabled(true);
  document->setModified(false);
  window->RichEdit1->setDocument(document);
  window->setWindowTitle(g_path);
  window->fileName = g_path;
}

void openPlain() {
  openFilled([](QTextDocument& document) { document.setPlainText(plainText()); });
}

void OpenPlainFloor(benchmark::State& state) {
  plainText();
  runOpen(state, openPlain);
}
BENCHMARK(OpenPlainFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The generated document's runs (bold, italic red in another face, plain) put
// in with a cursor, each with no more than its own properties: the same
// paragraphs and runs as the reader builds, without the reader.
void putRuns(QTextDocument& document) {
  QTextCharFormat bold;
  bold.setFontFamilies({QStringLiteral("Times New Roman")});
  bold.setFontPointSize(12);
  bold.setFontWeight(QFont::Bold);
  QTextCharFormat italic;
  italic.setFontFamilies({QStringLiteral("Arial")});
  italic.setFontPointSize(14);
  italic.setFontItalic(true);
  italic.setForeground(QColor(255, 0, 0));
  QTextCharFormat plain;
  plain.setFontFamilies({QStringLiteral("Times New Roman")});
  plain.setFontPointSize(12);
  QTextCursor cursor(&document);
  for (int i = 0; i < kGeneratedParagraphs; ++i) {
    if (i > 0)
      cursor.insertBlock();
    cursor.insertText(QStringLiteral("Жи bold"), bold);
    cursor.insertText(QStringLiteral("ку italic"), italic);
    cursor.insertText(QStringLiteral(" plain, line ") + QString::number(i), plain);
  }
}

void OpenRunsFloor(benchmark::State& state) {
  runOpen(state, [] { openFilled(putRuns); });
}
BENCHMARK(OpenRunsFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  g_path = dir.filePath(QStringLiteral("generated.rtf"));
  {
    QFile file(g_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(generatedRtf()) != generatedRtf().size())
      return 1;
  }
  OpenSeam seam;
  dialogs::setSeam(&seam);
  startQuillmark(0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shutDownQuillmark();
  dialogs::setSeam(nullptr);
  return 0;
}
