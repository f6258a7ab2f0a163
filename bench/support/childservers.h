#pragma once

// Servers that a benchmark starts for itself when the session has none: an
// X server (Xvfb) on a free display and a D-Bus session bus. Each reports
// where it listens on a pipe as it comes up; the benchmark points its
// environment there and stops the server at the end.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchservers {

// Runs args (in which every "{fd}" becomes the number of the pipe's writing
// end) with its output thrown away, and reads the first line it writes to
// the pipe into line. Gives the server's process id, or 0 when it did not
// start or said nothing.
inline pid_t startReporting(const std::vector<std::string>& args, std::string& line) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return 0;
  }
  if (pid == 0) {
    close(fds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
    }
    std::vector<std::string> filled;
    for (std::string arg : args) {
      if (const size_t at = arg.find("{fd}"); at != std::string::npos) arg.replace(at, 4, std::to_string(fds[1]));
      filled.push_back(arg);
    }
    std::vector<char*> argv;
    for (std::string& arg : filled) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  line.clear();
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
  close(fds[0]);
  if (line.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 0;
  }
  return pid;
}

inline void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = 0;
}

// Xvfb on a free display, DISPLAY pointed at it; who names the benchmark in
// the line that says so.
inline pid_t startXvfb(const char* who) {
  std::string display;
  const pid_t pid = startReporting({"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                    "-noreset"},
                                   display);
  if (pid == 0) return 0;
  setenv("DISPLAY", (":" + display).c_str(), 1);
  std::fprintf(stderr, "%s: own Xvfb on display :%s\n", who, display.c_str());
  return pid;
}

// A session bus, DBUS_SESSION_BUS_ADDRESS pointed at it.
inline pid_t startSessionBus() {
  std::string address;
  const pid_t pid = startReporting({"dbus-daemon", "--session", "--nofork", "--print-address={fd}"}, address);
  if (pid != 0) setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  return pid;
}

}  // namespace benchservers
