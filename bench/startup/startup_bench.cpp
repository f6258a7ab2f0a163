// How long each program takes from exec to its first window on the screen,
// against a bare QMainWindow program built the same way, and against the
// same window with one line of text in it (text_window.cpp): the least a
// window that shows text does, fonts and all, before it is on the screen.
//
// Each round starts every program once, in an order that turns by one place
// from round to round, so that a busy moment of the machine falls on all of
// them alike. A program is started as a user starts it: LANG=ru_RU.UTF-8
// (the toolkit's Russian translation is loaded), HOME and the working
// directory in a temporary folder, the xcb platform. The clock starts just
// before the fork and stops when the X server reports the first top-level
// window mapped (a MapNotify on the root window); the program is then killed
// and its windows gone before the next start.
//
// Without DISPLAY the benchmark starts its own Xvfb (on the first free
// display, -displayfd), without DBUS_SESSION_BUS_ADDRESS its own session
// bus, and stops them at the end. There is no window manager, so a map is
// reported as soon as the program asks for it.
//
//   startup_bench [--rounds=15] [--bare=PATH] [--text=PATH] [--program=NAME=PATH]...
//
// On a machine busy with other work the times on the clock spread over
// tens of milliseconds; run as root under `chrt -f 10`, the benchmark, its
// X server, its bus and the programs are scheduled ahead of that work (the
// policy is inherited) and the spread shrinks to a few milliseconds.
//
// --program adds a program to the rounds (another build of one of the
// programs, to compare before and after in the same run); the default set
// is the bare window, the text window, calculator, Plotvane and Quillmark
// of this build.
//
// One benchmark, Rounds, with one iteration per round (manual time: the
// round's total). Counters per program: <name>_ms, the median time to the
// first window, <name>_x, that median over the bare window's, and
// <name>_x_text, that median over the text window's. A table
// with the median, the fastest and the slowest run of each goes to stderr,
// with the median of each run's ratio to the bare window's run of the same
// round (x_round) and the median CPU time the program used (all its
// threads, to the kill): on a busy machine those move less than the time on
// the clock.

#include "childservers.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
  std::string name;
  std::string path;
  std::vector<double> seconds;     // one per round
  std::vector<double> cpuSeconds;  // the program's own CPU time, all threads, to the kill
};

std::vector<Program> programs;  // the bare window first, the text window second
int rounds = 15;
std::string homeDir;
std::string workDir;
pid_t xserverPid = 0;
pid_t sessionBusPid = 0;

// The environment a program starts with: ours, with the user's language,
// home and platform set and nothing that would override the language.
std::vector<std::string> programEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    if (key == "LANG" || key == "LANGUAGE" || key.rfind("LC_", 0) == 0 || key == "HOME" ||
        key == "QT_QPA_PLATFORM")
      continue;
    env.push_back(entry);
  }
  env.push_back("LANG=ru_RU.UTF-8");
  env.push_back("HOME=" + homeDir);
  env.push_back("QT_QPA_PLATFORM=xcb");
  return env;
}

// Watches the root window for top-level windows being mapped and destroyed.
class MapWatcher {
 public:
  bool open() {
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
      return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber; ++i)
      xcb_screen_next(&it);
    m_root = it.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    roundTrip();
    return true;
  }
  ~MapWatcher() {
    if (m_connection)
      xcb_disconnect(m_connection);
  }

  // Until a top-level window is mapped (its id) or the time is up (0).
  xcb_window_t waitForMap(Clock::time_point deadline, Clock::time_point* when) {
    xcb_window_t mapped = 0;
    waitFor(deadline, [&](const xcb_generic_event_t* event) {
      if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) return false;
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      if (map->event != m_root) return false;
      *when = Clock::now();
      mapped = map->window;
      return true;
    });
    return mapped;
  }

  // Until the window is destroyed or the time is up.
  bool waitForDestroy(xcb_window_t window, Clock::time_point deadline) {
    return waitFor(deadline, [&](const xcb_generic_event_t* event) {
      return (event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
             reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window;
    });
  }

  void drain() {
    roundTrip();
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
      std::free(event);
  }

 private:
  void roundTrip() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

  // Reads events until found says one is the awaited one (true) or the
  // time is up (false).
  template <typename Found>
  bool waitFor(Clock::time_point deadline, Found found) {
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        if (found(event))
          return true;
      }
      if (!waitReadable(deadline))
        return false;
    }
  }

  bool waitReadable(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
      return false;
    pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    return poll(&fd, 1, int(left)) > 0 && !xcb_connection_has_error(m_connection);
  }

  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_root = 0;
};

MapWatcher* watcher = nullptr;

// Starts the program, waits for its first window, kills it. Seconds from
// the fork to the map (a negative value when no window came) and the CPU
// time the program used.
struct Run {
  double seconds = -1;
  double cpuSeconds = 0;
};

Run timeToFirstWindow(const Program& program) {
  std::vector<std::string> env = programEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program.path;
  char* argv[] = {path.data(), nullptr};

  watcher->drain();
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0)
    return {};
  if (pid == 0) {
    if (chdir(workDir.c_str()) != 0)
      _exit(126);
    const int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
    }
    execve(path.c_str(), argv, envp.data());
    _exit(127);
  }
  Clock::time_point mapped;
  const xcb_window_t window = watcher->waitForMap(start + std::chrono::seconds(30), &mapped);
  kill(pid, SIGKILL);
  rusage usage{};
  wait4(pid, nullptr, 0, &usage);
  if (!window)
    return {};
  // The server drops a killed client's windows once it sees the connection
  // closed; the next program starts on a quiet server.
  watcher->waitForDestroy(window, Clock::now() + std::chrono::seconds(5));
  usleep(50 * 1000);
  const auto cpu = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return {std::chrono::duration<double>(mapped - start).count(), cpu(usage.ru_utime) + cpu(usage.ru_stime)};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Rounds(benchmark::State& state) {
  for (Program& p : programs) {
    p.seconds.clear();
    p.cpuSeconds.clear();
  }
  // One round unrecorded: the programs and libraries into the page cache,
  // font caches read once.
  for (const Program& p : programs)
    timeToFirstWindow(p);
  int round = 0;
  for (auto _ : state) {
    double total = 0;
    for (size_t k = 0; k < programs.size(); ++k) {
      Program& p = programs[(k + size_t(round)) % programs.size()];
      const Run run = timeToFirstWindow(p);
      if (run.seconds < 0) {
        state.SkipWithError(("no window from " + p.path).c_str());
        return;
      }
      p.seconds.push_back(run.seconds);
      p.cpuSeconds.push_back(run.cpuSeconds);
      total += run.seconds;
    }
    state.SetIterationTime(total);
    ++round;
  }
  const std::vector<double>& bareSeconds = programs.front().seconds;
  const double bare = median(bareSeconds);
  const double bareCpu = median(programs.front().cpuSeconds);
  const double text = median(programs[1].seconds);
  std::fprintf(stderr, "%-16s %9s %7s %9s %7s %9s %9s %11s %9s\n", "program", "median_ms", "x_bare", "x_round",
               "x_text", "min_ms", "max_ms", "cpu_med_ms", "cpu_x");
  for (size_t k = 0; k < programs.size(); ++k) {
    const Program& p = programs[k];
    const double m = median(p.seconds);
    const double cpu = median(p.cpuSeconds);
    // Each run against the bare window's run of the same round: a load
    // that comes and goes between rounds cancels out.
    std::vector<double> perRound;
    for (size_t r = 0; r < p.seconds.size(); ++r)
      perRound.push_back(p.seconds[r] / bareSeconds[r]);
    state.counters[p.name + "_ms"] = m * 1e3;
    if (k > 0)
      state.counters[p.name + "_x"] = m / bare;
    if (k > 1)  // not the two yardsticks
      state.counters[p.name + "_x_text"] = m / text;
    std::fprintf(stderr, "%-16s %9.1f %7.2f %9.2f %7.2f %9.1f %9.1f %11.1f %9.2f\n", p.name.c_str(), m * 1e3, m / bare,
                 median(perRound), m / text, *std::min_element(p.seconds.begin(), p.seconds.end()) * 1e3,
                 *std::max_element(p.seconds.begin(), p.seconds.end()) * 1e3, cpu * 1e3, cpu / bareCpu);
  }
}

// Takes our own options out of argv before the benchmark library reads it.
bool parseOptions(int& argc, char** argv) {
  std::string bare = STARTUP_BARE;
  std::string text = STARTUP_TEXT;
  std::vector<Program> extra;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--rounds=", 0) == 0) {
      rounds = std::atoi(arg.c_str() + 9);
      if (rounds < 1)
        return false;
    } else if (arg.rfind("--bare=", 0) == 0) {
      bare = arg.substr(7);
    } else if (arg.rfind("--text=", 0) == 0) {
      text = arg.substr(7);
    } else if (arg.rfind("--program=", 0) == 0) {
      const std::string value = arg.substr(10);
      const size_t eq = value.find('=');
      if (eq == std::string::npos || eq == 0)
        return false;
      extra.push_back({value.substr(0, eq), value.substr(eq + 1), {}, {}});
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  programs = {{"bare", bare, {}, {}},
              {"text", text, {}, {}},
              {"calculator", STARTUP_CALCULATOR, {}, {}},
              {"plotvane", STARTUP_PLOTVANE, {}, {}},
              {"quillmark", STARTUP_QUILLMARK, {}, {}}};
  programs.insert(programs.end(), extra.begin(), extra.end());
  for (const Program& p : programs) {
    if (access(p.path.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "startup_bench: cannot run %s\n", p.path.c_str());
      return false;
    }
  }
  return true;
}

bool makeFolders() {
  char pattern[] = "/tmp/startup_bench.XXXXXX";
  if (!mkdtemp(pattern))
    return false;
  homeDir = std::string(pattern) + "/home";
  workDir = std::string(pattern) + "/work";
  return mkdir(homeDir.c_str(), 0700) == 0 && mkdir(workDir.c_str(), 0700) == 0;
}

void removeFolders() {
  if (homeDir.empty())
    return;
  const std::filesystem::path top = std::filesystem::path(homeDir).parent_path();
  std::error_code error;
  std::filesystem::remove_all(top, error);
  if (error)
    std::fprintf(stderr, "startup_bench: could not remove %s\n", top.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (!parseOptions(argc, argv)) {
    std::fprintf(stderr, "usage: %s [--rounds=N] [--bare=PATH] [--text=PATH] [--program=NAME=PATH]... [benchmark options]\n",
                 argv[0]);
    return 2;
  }
  if (!makeFolders()) {
    std::fprintf(stderr, "startup_bench: cannot make the temporary folders\n");
    return 1;
  }
  if (std::getenv("DISPLAY") == nullptr || !*std::getenv("DISPLAY")) {
    xserverPid = benchservers::startXvfb("startup_bench");
    if (!xserverPid) {
      std::fprintf(stderr, "startup_bench: no DISPLAY and Xvfb could not be started\n");
      removeFolders();
      return 1;
    }
  }
  // A user's programs find a session bus; without one each program would
  // start dbus-launch to look for one.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr && !(sessionBusPid = benchservers::startSessionBus()))
    std::fprintf(stderr, "startup_bench: no session bus; each program looks for one\n");
  int status = 0;
  {
    MapWatcher mapWatcher;
    if (!mapWatcher.open()) {
      std::fprintf(stderr, "startup_bench: cannot connect to the X server\n");
      status = 1;
    } else {
      watcher = &mapWatcher;
      benchmark::RegisterBenchmark("Rounds", Rounds)
          ->Iterations(rounds)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
      benchmark::Initialize(&argc, argv);
      if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        status = 2;
      } else {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
      }
      watcher = nullptr;
    }
  }
  benchservers::stop(sessionBusPid);
  benchservers::stop(xserverPid);
  removeFolders();
  return status;
}
