// The editor's start-up splash against a real X server: what one pass of
// TZastForm::showPasses costs and where the time goes.
//
// Without DISPLAY the benchmark starts its own Xvfb (on the first free
// display, -displayfd) and stops it at the end; the application always uses
// the xcb platform.
//
//   Passes          whole passes (showPasses(1) per iteration); counters:
//                   passes (the window's own pass counter), us_per_pass,
//                   s_per_40000 and, with our own Xvfb, the X server's CPU
//                   per pass (xserver_cpu_us_per_pass).
//   Passes40000     the start-up's 40000 passes in one call, once.
//   Show            show() on the visible window.
//   Raise           raise() on the visible window and a round trip (passes
//                   raise only once).
//   Repaint         repaint(): paint into the backing store and flush.
//   PaintOnly       the window painted into its backing store (beginPaint,
//                   render, endPaint), nothing sent to the server.
//   FlushOnly       the backing store flushed to the window, then one round
//                   trip so the server keeps up (as the next paint waits).
//   RoundTrip       one request and its reply, nothing else.
//   ShmFloor        the least a pass can cost on this server, without Qt:
//                   the window's pixels copied into a shared-memory image,
//                   put to a window of the splash's size, one round trip
//                   (built where Xlib's MIT-SHM header is installed).
//
// CPU times are the process's (Qt's X event reader thread included), not
// the X server's.

#include "Zast1.h"
#include "childservers.h"
#ifdef SPLASH_BENCH_SHM_FLOOR
#include "shm_floor.h"
#endif

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kStartUpPasses = 40000;

pid_t xserverPid = 0;

// CPU seconds the X server has used so far (ours only; 0 otherwise).
double xserverCpuSeconds() {
  if (xserverPid <= 0)
    return 0;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", int(xserverPid));
  FILE* f = std::fopen(path, "r");
  if (!f)
    return 0;
  char buf[1024];
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = 0;
  // Fields 14 and 15 (utime, stime) follow the ")" that ends field 2.
  const char* p = std::strrchr(buf, ')');
  if (!p)
    return 0;
  unsigned long utime = 0, stime = 0;
  if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
    return 0;
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

xcb_connection_t* xcbConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

void roundTrip(xcb_connection_t* c) {
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// One splash window for all cases, shown and exposed by its first pass.
TZastForm* splashWindow = nullptr;

TZastForm& splash() {
  if (!splashWindow) {
    splashWindow = new TZastForm;
    splashWindow->showPasses(1);
  }
  return *splashWindow;
}

// Counters of a run of passes: time per pass, for the start-up's 40000, and
// the X server's CPU per pass.
void passCounters(benchmark::State& state, int passes, double seconds, double xserverCpu) {
  state.counters["passes"] = passes;
  if (passes > 0) {
    state.counters["us_per_pass"] = seconds * 1e6 / passes;
    state.counters["s_per_40000"] = seconds * kStartUpPasses / passes;
    if (xserverPid > 0)
      state.counters["xserver_cpu_us_per_pass"] = xserverCpu * 1e6 / passes;
  }
}

void Passes(benchmark::State& state) {
  TZastForm& w = splash();
  roundTrip(xcbConnection());
  const int before = w.passesShown();
  const double cpu0 = xserverCpuSeconds();
  QElapsedTimer clock;
  clock.start();
  for (auto _ : state)
    w.showPasses(1);
  roundTrip(xcbConnection());
  passCounters(state, w.passesShown() - before, clock.nsecsElapsed() * 1e-9, xserverCpuSeconds() - cpu0);
}
BENCHMARK(Passes)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void Passes40000(benchmark::State& state) {
  TZastForm& w = splash();
  roundTrip(xcbConnection());
  for (auto _ : state) {
    const int before = w.passesShown();
    const double cpu0 = xserverCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    w.showPasses(kStartUpPasses);
    roundTrip(xcbConnection());  // until the server has taken the last pass
    const double seconds = clock.nsecsElapsed() * 1e-9;
    state.SetIterationTime(seconds);
    state.counters["passes"] = w.passesShown() - before;
    state.counters["us_per_pass"] = seconds * 1e6 / kStartUpPasses;
    if (xserverPid > 0)
      state.counters["xserver_cpu_s"] = xserverCpuSeconds() - cpu0;
  }
}
BENCHMARK(Passes40000)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime()->MeasureProcessCPUTime();

void Show(benchmark::State& state) {
  TZastForm& w = splash();
  for (auto _ : state)
    w.show();
  state.counters["visible"] = w.isVisible();
}
BENCHMARK(Show)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void Raise(benchmark::State& state) {
  TZastForm& w = splash();
  xcb_connection_t* c = xcbConnection();
  for (auto _ : state) {
    w.raise();
    roundTrip(c);  // the server's part of it
  }
}
BENCHMARK(Raise)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void Repaint(benchmark::State& state) {
  TZastForm& w = splash();
  for (auto _ : state)
    w.repaint();
  roundTrip(xcbConnection());
}
BENCHMARK(Repaint)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void PaintOnly(benchmark::State& state) {
  TZastForm& w = splash();
  QBackingStore* store = w.backingStore();
  const QRect all = w.rect();
  for (auto _ : state) {
    store->beginPaint(all);
    w.render(store->paintDevice(), QPoint(), all, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    store->endPaint();
  }
  state.counters["pixels"] = all.width() * all.height();
}
BENCHMARK(PaintOnly)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void FlushOnly(benchmark::State& state) {
  TZastForm& w = splash();
  QBackingStore* store = w.backingStore();
  xcb_connection_t* c = xcbConnection();
  const QRect all = w.rect();
  for (auto _ : state) {
    store->flush(all, w.windowHandle());
    roundTrip(c);
  }
}
BENCHMARK(FlushOnly)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void RoundTrip(benchmark::State& state) {
  splash();
  xcb_connection_t* c = xcbConnection();
  for (auto _ : state)
    roundTrip(c);
}
BENCHMARK(RoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

#ifdef SPLASH_BENCH_SHM_FLOOR
void ShmFloor(benchmark::State& state) {
  const QSize size = splash().size();
  ::ShmFloor* floor = shmFloorOpen(size.width(), size.height());
  if (!floor) {
    state.SkipWithError("the X server has no MIT-SHM");
    return;
  }
  const double cpu0 = xserverCpuSeconds();
  QElapsedTimer clock;
  clock.start();
  int passes = 0;
  for (auto _ : state) {
    shmFloorPass(floor);
    ++passes;
  }
  passCounters(state, passes, clock.nsecsElapsed() * 1e-9, xserverCpuSeconds() - cpu0);
  shmFloorClose(floor);
}
BENCHMARK(ShmFloor)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
#endif

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && !(xserverPid = benchservers::startXvfb("splash_bench"))) {
    std::fprintf(stderr, "splash_bench: no DISPLAY and Xvfb could not be started\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  int status = 0;
  {
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      status = 1;
    } else {
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
    }
    delete splashWindow;
  }
  benchservers::stop(xserverPid);
  return status;
}
