"""A private desktop for user-level tests of the built programs.

One `Desktop` is a virtual X server (Xvfb) with a window manager (openbox), a
private D-Bus session bus and the accessibility bus (at-spi2-core). A
`Program` is one of the suite's executables started on it as a user would
start it: Russian locale, its own HOME and working directory, the xcb
platform and its accessibility tree published on the bus.

Tests give real input (XTest through xdotool: pointer clicks at a control's
screen extents, key presses into the focused window) and read what the user
sees through the accessibility tree (pyatspi): names, roles, states, focus,
texts, window titles and places. Every wait polls against a deadline; nothing
sleeps for a fixed time.

Everything started here runs in process groups of its own and carries a
marker in its environment, so that tearing down also finds what the buses
started on their own; no process is left behind, even when a test fails.
"""

import glob
import importlib
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import uuid
import warnings

# Generous by default: the machine is shared and sometimes slow.
DEADLINE = float(os.environ.get("DESKTOP_DEADLINE", "60"))
POLL = 0.05
# A focus move after a key press is quick even on a loaded machine.
FOCUS_DEADLINE = 30.0

SCREEN_WIDTH = 1280
SCREEN_HEIGHT = 1024

AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# What the layer runs, and the Debian package that brings it.
TOOLS = {
    "Xvfb": "xvfb",
    "openbox": "openbox",
    "xdotool": "xdotool",
    "xprop": "x11-utils",
    "xwininfo": "x11-utils",
    "xev": "x11-utils",
    "import": "imagemagick",
    "identify": "imagemagick",
    "dbus-daemon": "dbus",
    "dbus-send": "dbus",
    AT_SPI_BUS_LAUNCHER: "at-spi2-core",
}

MARKER = "DESKTOP_TEST_RUN"


class TimedOut(AssertionError):
    pass


class ProgramEnded(AssertionError):
    """The program under test is gone: no wait for it can succeed."""


def _quiet_warnings():
    # gi's importer and pyatspi's own wrappers warn on every use.
    warnings.filterwarnings("ignore", category=ImportWarning)
    warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")


def missing_requirements():
    """What the layer needs and this machine lacks, as readable lines."""
    _quiet_warnings()
    lines = []
    for tool, package in TOOLS.items():
        found = os.access(tool, os.X_OK) if tool.startswith("/") else shutil.which(tool)
        if not found:
            lines.append(f"'{tool}' not found (Debian package {package})")
    try:
        importlib.import_module("gi")
        import gi

        gi.require_version("Atspi", "2.0")
        importlib.import_module("pyatspi")
    except (ImportError, ValueError) as e:
        lines.append(f"python module pyatspi not usable from {sys.executable}: {e} (Debian package python3-pyatspi)")
    if not any(name.lower().replace("-", "") == "ru_ru.utf8" for name in _locales()):
        lines.append("locale ru_RU.UTF-8 not generated (locales; scripts/deps generates it)")
    return lines


def _locales():
    try:
        return subprocess.run(["locale", "-a"], capture_output=True, text=True, timeout=30).stdout.split()
    except (OSError, subprocess.SubprocessError):
        return []


# What the Wayland session runs, and the Debian package that brings it.
WAYLAND_TOOLS = {
    "weston": "weston",
    "weston-debug": "weston",
    "weston-screenshooter": "weston",
}


def missing_wayland_requirements():
    lines = [f"'{tool}' not found (Debian package {package})"
             for tool, package in WAYLAND_TOOLS.items() if not shutil.which(tool)]
    if not glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"):
        lines.append("Qt's Wayland platform plugin not found (Debian package qt6-wayland)")
    return lines


def require_desktop_tools(wayland=False):
    lines = missing_requirements() + (missing_wayland_requirements() if wayland else [])
    if lines:
        raise AssertionError(
            "the desktop tests cannot run on this machine:\n  "
            + "\n  ".join(lines)
            + "\nscripts/deps installs everything they need."
        )


def wait_for(what, probe, deadline=None, poll=POLL):
    """Polls probe() until it returns something true; returns that value.

    Exceptions from the probe count as "not yet" (the tree changes under the
    reader while windows come and go). At the deadline a TimedOut names what
    was awaited and the last value or error seen."""
    limit = time.monotonic() + (DEADLINE if deadline is None else deadline)
    last = None
    while True:
        try:
            value = probe()
            if value:
                return value
            last = value
        except ProgramEnded:
            raise
        except Exception as e:  # noqa: BLE001 - a moving tree raises all kinds
            if app_gone(e):
                raise ProgramEnded(f"waiting for {what}, the program left the accessibility bus: {e}") from None
            last = e
        if time.monotonic() >= limit:
            seconds = DEADLINE if deadline is None else deadline
            raise TimedOut(f"timed out after {seconds:g} s waiting for {what} (last seen: {last!r})")
        time.sleep(poll)


def app_gone(error):
    """Whether an error of the accessibility library says that the program
    it asked is no longer there (no wait on it can succeed then)."""
    return "application no longer exists" in str(error)


# ---------------------------------------------------------------------------
# Processes


class _Group:
    """Processes started in sessions of their own, stopped group by group."""

    def __init__(self, marker):
        self.marker = marker
        self.procs = []

    def start(self, argv, env, log_path, cwd=None, pass_fds=()):
        log = open(log_path, "ab")
        try:
            proc = subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT, start_new_session=True, pass_fds=pass_fds)
        finally:
            log.close()
        self.procs.append(proc)
        return proc

    @staticmethod
    def stop_one(proc, grace=5.0):
        # The group is signalled only while its leader lives, so that its
        # number is surely still ours; what outlives the leader is found by
        # the marker (sweep_marked).
        for sig in (signal.SIGTERM, signal.SIGKILL):
            if proc.poll() is not None:
                break
            _signal_group(proc.pid, sig)
            try:
                proc.wait(grace)
            except subprocess.TimeoutExpired:
                pass

    def stop_all(self):
        for proc in reversed(self.procs):
            self.stop_one(proc)
        self.procs.clear()
        sweep_marked(self.marker)


def _signal_group(pgid, sig):
    try:
        os.killpg(pgid, sig)
    except (ProcessLookupError, PermissionError):
        pass


def marked_pids(marker):
    """Processes whose environment carries this run's marker."""
    needle = f"{MARKER}={marker}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if needle in f.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            pass
    return found


def sweep_marked(marker, grace=5.0):
    """Ends whatever this run started that is still there (daemons that the
    buses started on their own, for one)."""
    pids = marked_pids(marker)
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for pid in pids:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        limit = time.monotonic() + grace
        while time.monotonic() < limit:
            pids = [p for p in marked_pids(marker) if not _is_zombie(p)]
            if not pids:
                return
            time.sleep(POLL)


def _is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


# Desktops that are up, so that a signal ending the test run still tears them
# down (ctest sends one on its timeout, a user presses Ctrl+C).
_LIVE = []


def _stop_live_and_exit(signum, _frame):
    for desktop in list(_LIVE):
        desktop.stop()
    os._exit(128 + signum)


def _install_signal_handlers():
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, _stop_live_and_exit)


def _start_watchdog(marker, root):
    """A detached process that sweeps this run's processes and removes its
    folder once the test process is gone, even when it was killed without a
    chance to clean up. Returns its process id."""
    r, w = os.pipe()
    try:
        starter = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--watchdog", str(os.getpid()),
                                    marker, root, str(w)], pass_fds=(w,), start_new_session=True,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        w = None
        pid = int(_read_line_from(r, "the watchdog's process id"))
        starter.wait(30)
        return pid
    finally:
        os.close(r)
        if w is not None:
            os.close(w)


def _watchdog(parent, marker, root, fd):
    # Leave the test process's tree, so that killing the tree spares this.
    if os.fork():
        os._exit(0)
    os.write(fd, f"{os.getpid()}\n".encode())
    os.close(fd)
    while True:
        try:
            os.kill(parent, 0)
        except ProcessLookupError:
            break
        time.sleep(0.5)
    sweep_marked(marker)
    shutil.rmtree(root, ignore_errors=True)


def _read_line_from(fd, what, deadline=30.0):
    limit = time.monotonic() + deadline
    data = b""
    while b"\n" not in data:
        left = limit - time.monotonic()
        if left <= 0:
            raise TimedOut(f"timed out after {deadline:g} s waiting for {what}")
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            chunk = os.read(fd, 4096)
            if not chunk:
                break
            data += chunk
    line = data.split(b"\n", 1)[0].decode().strip()
    if not line:
        raise AssertionError(f"no {what} was reported")
    return line


# ---------------------------------------------------------------------------
# The desktop


class Desktop:
    """Xvfb + openbox + a private session bus + the accessibility bus."""

    # What programs started here are told about the platform to use.
    PROGRAM_ENV = {"QT_QPA_PLATFORM": "xcb"}

    def __init__(self, artifacts, screen=(SCREEN_WIDTH, SCREEN_HEIGHT)):
        self.artifacts = artifacts
        self.screen = screen
        self.root = tempfile.mkdtemp(prefix="desktop-")
        self.marker = uuid.uuid4().hex
        self.group = _Group(self.marker)
        self.display = None
        self.watchdog = None
        self.bus_address = None
        self.a11y_address = None
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)

    # The environment of everything started on this desktop.
    def base_env(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "DBUS_", "AT_SPI", "XDG_", "WAYLAND", "LC_", "LANG"))}
        env.update({
            MARKER: self.marker,
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self._runtime_dir(),
            "LANG": "C.UTF-8",
        })
        if self.display:
            env["DISPLAY"] = self.display
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    def _runtime_dir(self):
        path = os.path.join(self.root, "runtime")
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def log(self, name):
        return os.path.join(self.root, name + ".log")

    def start(self):
        _install_signal_handlers()
        _LIVE.append(self)
        self.watchdog = _start_watchdog(self.marker, self.root)
        try:
            self._start_display()
            self._start_buses()
            self._connect_reader()
        except BaseException:
            self.stop()
            raise
        return self

    def _start_display(self):
        """The screen the programs show on: an X server and its window
        manager."""
        self._start_x()
        self._start_window_manager()

    def _start_x(self):
        r, w = os.pipe()
        try:
            self.group.start(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{self.screen[0]}x{self.screen[1]}x24",
                              "-nolisten", "tcp", "-noreset", "-dpi", "96"],
                             self.base_env(), self.log("xvfb"), pass_fds=(w,))
            os.close(w)
            w = None
            self.display = ":" + _read_line_from(r, "the display number from Xvfb")
        finally:
            os.close(r)
            if w is not None:
                os.close(w)

    def _start_window_manager(self):
        self.group.start(["openbox", "--sm-disable"], self.base_env(), self.log("openbox"))

        def managed():
            out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout
            return "window id" in out

        wait_for("openbox to manage the screen", managed)

    def _start_buses(self):
        r, w = os.pipe()
        try:
            self.group.start(["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={w}",
                              f"--address=unix:path={os.path.join(self.root, 'bus')}"],
                             self.base_env(), self.log("dbus"), pass_fds=(w,))
            os.close(w)
            w = None
            self.bus_address = _read_line_from(r, "the session bus address")
        finally:
            os.close(r)
            if w is not None:
                os.close(w)
        self.group.start([AT_SPI_BUS_LAUNCHER, "--launch-immediately", "--a11y=1", "--screen-reader=1"],
                         self.base_env(), self.log("at-spi"))

        def a11y_address():
            # Asking the name's owner first: a call to the name itself would
            # have the session bus start a second launcher of its own.
            owner = self.run(["dbus-send", "--session", "--dest=org.freedesktop.DBus", "--print-reply=literal",
                              "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"])
            if "true" not in owner.stdout:
                return None
            out = self.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply=literal",
                            "/org/a11y/bus", "org.a11y.Bus.GetAddress"])
            return out.returncode == 0 and out.stdout.strip()

        self.a11y_address = wait_for("the accessibility bus", a11y_address)

    def _connect_reader(self):
        # libatspi finds its bus from the environment when first used.
        if self.display:
            os.environ["DISPLAY"] = self.display
        else:
            os.environ.pop("DISPLAY", None)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        os.environ["AT_SPI_BUS_ADDRESS"] = self.a11y_address
        _quiet_warnings()
        global pyatspi
        import pyatspi as _pyatspi

        pyatspi = _pyatspi

    def stop(self):
        self.group.stop_all()
        if self.watchdog:
            try:
                os.kill(self.watchdog, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.watchdog = None
        if self in _LIVE:
            _LIVE.remove(self)
        shutil.rmtree(self.root, ignore_errors=True)

    def run(self, argv, check=False, timeout=30):
        """Runs a desktop tool (xdotool, xprop, import) on this display."""
        return subprocess.run(argv, env=self.base_env(), capture_output=True, text=True, timeout=timeout,
                              check=check)

    # -- input -------------------------------------------------------------

    def key(self, *keys):
        """Presses keys (xdotool names: "Tab", "ctrl+s", "Return") into the
        window that has the keyboard focus."""
        self.run(["xdotool", "key", "--delay", "30", *keys], check=True)

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "30", "--", text], check=True)

    def click_at(self, x, y, button=1):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button)], check=True)

    def click(self, acc, button=1):
        """A real pointer click in the middle of the control."""
        x, y, w, h = extents(acc)
        if w <= 0 or h <= 0:
            raise AssertionError(f"{describe(acc)} has no area on the screen to click")
        self.click_at(x + w // 2, y + h // 2, button)

    def reveal(self, acc, viewport, scroll_bar, deadline=None):
        """Turns the mouse wheel over a scroll bar until the control's middle
        lies inside the viewport, as a user brings a control into view."""
        def visible():
            x, y, w, h = extents(acc)
            vx, vy, vw, vh = extents(viewport)
            middle = y + h // 2
            if vy < middle < vy + vh and vx < x + w // 2 < vx + vw:
                return True
            bx, by, bw, bh = extents(scroll_bar)
            self.run(["xdotool", "mousemove", "--sync", str(bx + bw // 2), str(by + bh // 2),
                      "click", "4" if middle <= vy else "5"], check=True)
            return False

        wait_for(f"{describe(acc)} to come into view", visible, deadline, poll=0.2)

    def close_window(self, title):
        """Closes a window as its close box does: the window manager's Close
        (Alt+F4 on the activated window)."""
        self.run(["xdotool", "windowactivate", "--sync", str(self.x_window(title))], check=True)
        self.key("alt+F4")

    def do_action(self, acc, name):
        """Runs one of the control's own accessible actions ("Press",
        "Toggle") as a screen reader does, without waiting for the answer:
        an action that opens a modal window answers only when it closes."""
        action = acc.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if name not in names:
            raise AssertionError(f"{describe(acc)} has no action {name!r}, only {names}")
        self.run(["dbus-send", f"--bus={self.a11y_address}", "--type=method_call", f"--dest={acc.app.bus_name}",
                  acc.path, "org.a11y.atspi.Action.DoAction", f"int32:{names.index(name)}"], check=True)

    # -- windows (as the window manager sees them) ---------------------------

    def x_window(self, title, deadline=None):
        """Waits for the one window with this title that X shows."""
        def probe():
            out = self.run(["xdotool", "search", "--onlyvisible", "--name", f"^{_regex_escape(title)}$"]).stdout
            wins = [int(w) for w in out.split()]
            return wins[0] if len(wins) == 1 else None

        return wait_for(f"one visible X window titled {title!r}", probe, deadline)

    def client_geometry(self, win):
        """(x, y, width, height) of an X window on the screen, or None when
        it is gone."""
        info = self.run(["xwininfo", "-id", str(win)])
        if info.returncode != 0:
            return None
        vals = {}
        for line in info.stdout.splitlines():
            key, _, value = line.strip().partition(":")
            vals[key] = value.strip()
        return (int(vals["Absolute upper-left X"]), int(vals["Absolute upper-left Y"]),
                int(vals["Width"]), int(vals["Height"]))

    def frame_geometry(self, title, deadline=None):
        """(x, y, width, height) of the window's frame on the screen: the
        client area grown by the decorations openbox reports once it
        manages the window."""
        def probe():
            win = self.x_window(title, deadline)
            ext = self.run(["xprop", "-id", str(win), "_NET_FRAME_EXTENTS"]).stdout
            geometry = self.client_geometry(win)
            if "=" not in ext or geometry is None:
                return None
            left, right, top, bottom = (int(v) for v in ext.split("=", 1)[1].split(","))
            x, y, w, h = geometry
            return x - left, y - top, w + left + right, h + top + bottom

        return wait_for(f"the frame of the window {title!r}", probe, deadline)

    def window_icon_sizes(self, title, deadline=None):
        """Waits for the window with this title to give the window manager
        its icon (_NET_WM_ICON) and returns the icon's sizes, (width,
        height) in the order the window gives them."""
        def probe():
            win = self.x_window(title, deadline)
            out = self.run(["xprop", "-len", "100000000", "-id", str(win), "_NET_WM_ICON"]).stdout
            sizes = [(int(w), int(h)) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", out)]
            return sizes or None

        return wait_for(f"the icon of the window {title!r}", probe, deadline)

    def screenshot(self, name):
        os.makedirs(self.artifacts, exist_ok=True)
        path = os.path.join(self.artifacts, name + ".png")
        result = self.run(["import", "-window", "root", path], timeout=60)
        if result.returncode != 0:
            return None
        return path


class WaylandDesktop(Desktop):
    """A Wayland session instead of X: weston with its headless back end
    (no X server at all), the same private session bus and accessibility
    bus, and programs started on Qt's Wayland platform.

    Headless weston has no seat: no pointer, no keyboard, so nothing can
    give real input and no window is ever activated. The tests act through
    the controls' own accessible actions (do_action) and read the tree as on
    X; what the compositor shows is read from its scene graph, which the
    debug protocol (--debug) lets weston-debug print."""

    # Qt 6.4's own Wayland text input dereferences the seat it expects
    # whenever a focused line edit draws its cursor, and so crashes under a
    # seatless compositor (QWaylandInputDevice::textInput). A real session
    # always has a seat; here the compose input context, the one Qt uses on
    # X, stands in for it.
    PROGRAM_ENV = {"QT_QPA_PLATFORM": "wayland", "QT_IM_MODULE": "compose"}

    def __init__(self, artifacts, screen=(SCREEN_WIDTH, SCREEN_HEIGHT)):
        super().__init__(artifacts, screen)
        self.socket = None
        self.compositor = None

    def base_env(self):
        env = super().base_env()
        if self.socket:
            env["WAYLAND_DISPLAY"] = self.socket
        return env

    def _start_display(self):
        self._start_compositor()

    def _start_compositor(self):
        socket = "wayland-test"
        self.compositor = self.group.start(
            ["weston", "--backend=headless-backend.so", f"--socket={socket}", f"--width={self.screen[0]}",
             f"--height={self.screen[1]}", "--idle-time=0", "--no-config", "--use-pixman", "--debug"],
            self.base_env(), self.log("weston"))
        path = os.path.join(self._runtime_dir(), socket)

        def listening():
            if self.compositor.poll() is not None:
                raise AssertionError(f"weston ended with code {self.compositor.returncode}:\n{self.weston_log()}")
            return os.path.exists(path)

        wait_for("weston's socket", listening)
        self.socket = socket
        wait_for("weston's output", lambda: "Output 0" in self.scene_graph())

    def weston_log(self):
        try:
            with open(self.log("weston"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def scene_graph(self):
        """What weston shows, as its own debug stream prints it."""
        return self.run(["weston-debug", "scene-graph"], timeout=30).stdout

    def views(self):
        """(role, process id, description, (x, y, width, height)) of every
        view in weston's scene graph, top layer first."""
        found = []
        for m in re.finditer(r"View \d+ \(role (\S+), PID (\d+), surface ID \d+, (.*), 0x[0-9a-f]+\):\n"
                             r"\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", self.scene_graph()):
            x1, y1, x2, y2 = (int(v) for v in m.groups()[3:])
            found.append((m.group(1), int(m.group(2)), m.group(3), (x1, y1, x2 - x1, y2 - y1)))
        return found

    def toplevels(self, pid):
        """{title: (x, y, width, height)} of the top-level windows that weston
        shows for this process (the places include the decorations that Qt
        draws itself)."""
        out = {}
        for view_role, view_pid, description, place in self.views():
            m = re.match(r"top-level window '(.*)' of ", description)
            if view_role == "xdg_toplevel" and view_pid == pid and m:
                out[m.group(1)] = place
        return out

    def screenshot(self, name):
        os.makedirs(self.artifacts, exist_ok=True)
        before = set(glob.glob(os.path.join(self.root, "wayland-screenshot-*.png")))
        result = subprocess.run(["weston-screenshooter"], env=self.base_env(), cwd=self.root, capture_output=True,
                                timeout=60)
        taken = sorted(set(glob.glob(os.path.join(self.root, "wayland-screenshot-*.png"))) - before)
        if result.returncode != 0 or not taken:
            return None
        path = os.path.join(self.artifacts, name + ".png")
        shutil.move(taken[-1], path)
        return path

    def _no_input(self, *_args, **_kwargs):
        raise AssertionError("headless weston has no seat: no key or pointer input reaches a window; "
                             "use the controls' actions (do_action)")

    key = type = click_at = click = _no_input


def _regex_escape(text):
    return "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in text)


class WindowWatch:
    """Records, as the X server reports them, the windows mapped on the
    screen and taken off it (xev on the root window), so that a window shown
    only for a moment is seen as surely as one that stays."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.path = os.path.join(desktop.root, f"xev-{uuid.uuid4().hex[:8]}.log")
        self.proc = desktop.group.start(["xev", "-root", "-event", "substructure", "-event", "property"],
                                        desktop.base_env(), self.path)
        # Listening once a change of a root property comes through.
        token = uuid.uuid4().hex[:8]

        def listening():
            desktop.run(["xprop", "-root", "-f", "_DESKTOP_TEST_WATCH", "8s", "-set", "_DESKTOP_TEST_WATCH", token])
            return "_DESKTOP_TEST_WATCH" in self._text()

        wait_for("xev to watch the screen", listening, poll=0.2)

    def stop(self):
        _Group.stop_one(self.proc)

    def _text(self):
        with open(self.path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def events(self):
        """("shown" or "hidden", (x, y, width, height)) in the order the
        server reported them, for the windows directly on the screen (the
        window manager's frames and unmanaged windows)."""
        geometry = {}
        out = []
        for block in self._text().split("\n\n"):
            kind = block.split(" ", 1)[0].strip()
            if "synthetic YES" in block:
                continue
            # The first "window" is the root, which reports; the last is the
            # window the event is about.
            windows = re.findall(r"\bwindow (0x[0-9a-f]+)", block)
            if not windows:
                continue
            win = windows[-1]
            place = re.search(r"\((-?\d+),(-?\d+)\), width (\d+), height (\d+)", block)
            if kind in ("CreateNotify", "ConfigureNotify") and place:
                geometry[win] = tuple(int(v) for v in place.groups())
            elif kind == "MapNotify" and win in geometry:
                out.append(("shown", geometry[win]))
            elif kind == "UnmapNotify" and win in geometry:
                out.append(("hidden", geometry[win]))
        return out


# ---------------------------------------------------------------------------
# Programs


class Program:
    """One of the suite's programs started on a desktop."""

    def __init__(self, desktop, path, name, env=None):
        if not path or not os.access(path, os.X_OK):
            raise AssertionError(f"the program {name!r} was not found at {path!r}; build it first")
        self.desktop = desktop
        self.path = path
        self.name = name
        base = tempfile.mkdtemp(prefix=name + "-", dir=desktop.root)
        self.home = os.path.join(base, "home")
        self.workdir = os.path.join(base, "work")
        self.documents = os.path.join(self.home, "Documents")
        for d in (self.home, self.workdir, self.documents):
            os.makedirs(d)
        self.proc = None
        self._app = None
        self.extra_env = dict(env or {})

    def env(self):
        env = self.desktop.base_env()
        env.update({
            "HOME": self.home,
            "LANG": "ru_RU.UTF-8",
            "LANGUAGE": "ru_RU:ru",
            "LC_ALL": "ru_RU.UTF-8",
            # Qt publishes its tree when the bus says a screen reader runs
            # (the launcher's --screen-reader=1) or when told so here.
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        })
        env.update(self.desktop.PROGRAM_ENV)
        env.update(self.extra_env)
        return env

    def start(self):
        self.proc = self.desktop.group.start([self.path], self.env(), self.desktop.log(self.name),
                                             cwd=self.workdir)
        return self

    def stop(self):
        if self.proc is not None:
            _Group.stop_one(self.proc)

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def leftovers(self):
        """What still runs in the program's own session (it was started as
        its leader), zombies aside: what it started and did not end."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
            except OSError:
                continue
            if fields[0] != "Z" and int(fields[3]) == self.proc.pid:
                found.append(f"{entry} {command}")
        return found

    def wait_exit(self, deadline=None):
        wait_for(f"{self.name} to end", lambda: not self.running(), deadline)
        return self.proc.returncode

    def output(self):
        try:
            with open(self.desktop.log(self.name), encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    # -- the accessibility tree ---------------------------------------------

    def app(self, deadline=None):
        """The program's accessible application (found by its process id)."""
        if self._app is not None:
            return self._app
        return wait_for(f"{self.name} on the accessibility bus", self.find_app, deadline)

    def find_app(self):
        """The program's accessible application, or None while it has not
        shown itself on the bus yet."""
        self.check_running()
        if self._app is not None:
            return self._app
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.proc.pid:
                # Read every value fresh: nothing here runs a main loop that
                # would keep a cache up to date.
                app.set_cache_mask(pyatspi.Atspi.Cache.NONE)
                self._app = app
                return app
        return None

    def check_running(self):
        if not self.running():
            raise ProgramEnded(f"{self.name} ended with code {self.proc.returncode}; its output:\n{self.output()}")

    def windows(self):
        self.check_running()
        app = self.app()
        return [app.getChildAtIndex(i) for i in range(app.childCount)]

    def find_window(self, title):
        """The showing top-level window with this title, or None."""
        app = self.find_app()
        if app is None:
            return None
        for w in children(app):
            if w is not None and w.name == title and has_state(w, "showing"):
                return w
        return None

    def window(self, title, deadline=None):
        """Waits for a showing top-level window with this title."""
        return wait_for(f"the window {title!r} of {self.name}", lambda: self.find_window(title), deadline)

    def message_box(self, text, deadline=None):
        """Waits for a showing message window that says `text`."""
        def probe():
            for w in self.windows():
                if (w is not None and has_state(w, "showing") and role(w) in ("alert", "dialog")
                        and find(w, named("label", text))):
                    return w
            return None

        return wait_for(f"a message {text!r} from {self.name}", probe, deadline)

    def screen_windows(self):
        """The program's windows that X shows, as (x, y, width, height) of
        their client areas."""
        out = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)]).stdout
        return [g for g in (self.desktop.client_geometry(int(w)) for w in out.split()) if g]

    def window_titles(self):
        return [w.name for w in self.windows() if w is not None and has_state(w, "showing")]

    def focused(self):
        """The control that has the keyboard focus, or None.

        Qt marks the containers on the way to the focused control (a document
        window, an edit field's viewport) focused too; the control is the
        first focused object that is not such a container."""
        first = None
        for w in self.windows():
            if w is None or not has_state(w, "active"):
                continue
            for acc in find_all(w, lambda a: has_state(a, "focused")):
                if role(acc) not in _CONTAINER_ROLES:
                    return acc
                first = first or acc
        return first

    def wait_focus(self, what, match, deadline=None):
        """Waits until the focused control satisfies match(acc)."""
        def probe():
            acc = self.focused()
            return acc if acc is not None and match(acc) else None

        try:
            return wait_for(f"the focus on {what}", probe, deadline)
        except TimedOut as e:
            raise TimedOut(f"{e}; the focus is on {describe(self.focused())}") from None


# ---------------------------------------------------------------------------
# Reading the tree

_CONTAINER_ROLES = {"frame", "filler", "window", "dialog", "layered pane", "panel", "scroll pane"}


def role(acc):
    return acc.getRoleName()


def has_state(acc, state):
    return acc.getState().contains(getattr(pyatspi, "STATE_" + state.upper()))


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def _walk(root, showing):
    """The accessibles below root, depth first in the tree's order; with
    showing, hidden ones are left out together with what they hold."""
    stack = list(reversed(children(root)))
    while stack:
        acc = stack.pop()
        if acc is None or (showing and not has_state(acc, "showing")):
            continue
        yield acc
        stack.extend(reversed(children(acc)))


def find_all(root, match, showing=True):
    return [acc for acc in _walk(root, showing) if match(acc)]


def find(root, match, showing=True):
    return next((acc for acc in _walk(root, showing) if match(acc)), None)


def named(role_name, name):
    """A matcher: the accessible's role name (pyatspi's, e.g. "push button",
    "text", "label", "check box") and name."""
    return lambda acc: role(acc) == role_name and acc.name == name


def control(root, role_name, name, deadline=None):
    """Waits for a showing control of this role and name below root."""
    return wait_for(f"{role_name} {name!r}", lambda: find(root, named(role_name, name)), deadline)


def text(acc):
    t = acc.queryText()
    return t.getText(0, t.characterCount)


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def describe(acc):
    if acc is None:
        return "nothing"
    try:
        return f"{role(acc)} {acc.name!r}"
    except Exception as e:  # noqa: BLE001
        return f"<gone: {e}>"


def dump(root, depth=0, out=None):
    """The tree below root as indented text (for failure messages)."""
    out = [] if out is None else out
    try:
        states = [s for s in ("showing", "focused", "enabled", "checked") if has_state(root, s)]
        out.append("  " * depth + f"{describe(root)} {states}")
        for c in children(root):
            dump(c, depth + 1, out)
    except Exception as e:  # noqa: BLE001
        out.append("  " * depth + f"<{e}>")
    return "\n".join(out) if depth == 0 else out


# ---------------------------------------------------------------------------
# Test cases


class DesktopTestCase(unittest.TestCase):
    """One desktop for the test class; each test starts its program afresh.

    A failing test leaves a screenshot of the screen beside the test output
    (its path is printed) before its program is ended."""

    desktop = None
    artifacts = os.environ.get("DESKTOP_ARTIFACTS", os.path.join(os.getcwd(), "desktop-artifacts"))
    screen = (SCREEN_WIDTH, SCREEN_HEIGHT)

    @classmethod
    def setUpClass(cls):
        cls.clear_artifacts()
        require_desktop_tools()
        cls.desktop = Desktop(cls.artifacts, cls.screen)
        cls.addClassCleanup(cls.desktop.stop)
        cls.desktop.start()

    @classmethod
    def clear_artifacts(cls):
        # What an earlier run of these tests left is no news of this one.
        if os.path.isdir(cls.artifacts):
            for entry in os.listdir(cls.artifacts):
                if entry.startswith(cls.__name__ + "."):
                    os.remove(os.path.join(cls.artifacts, entry))

    def start_program(self, path, name, env=None):
        program = Program(self.desktop, path, name, env)
        # Cleanups run last-in first-out: the screenshot is taken while the
        # program's windows are still there.
        self.addCleanup(program.stop)
        self.addCleanup(self._screenshot_on_failure, program)
        program.start()
        return program

    def follow_chain(self, keys, chain, program=None):
        """Presses keys (Tab, Shift+Tab) once per step and checks where the
        focus lands; stops at the first step that goes wrong."""
        program = program or self.program
        for step, (role_name, name) in enumerate(chain, 1):
            self.desktop.key(keys)
            try:
                program.wait_focus(f"{role_name} {name!r}", named(role_name, name), deadline=FOCUS_DEADLINE)
            except TimedOut as e:
                self.fail(f"{keys} pressed {step} times: {e}")

    def _failed(self):
        outcome = getattr(self, "_outcome", None)
        if outcome is not None and not getattr(outcome, "success", True):
            return True
        result = getattr(outcome, "result", None)
        if result is None:
            return False
        return any(test is self for test, _ in list(result.errors) + list(result.failures))

    def _screenshot_on_failure(self, program):
        if not self._failed():
            return
        name = self.id().rsplit(".", 2)[-2] + "." + self._testMethodName
        path = self.desktop.screenshot(name)
        if path:
            print(f"\nscreenshot of the failure: {path}", file=sys.stderr)
        log = os.path.join(self.desktop.artifacts, f"{name}.{program.name}.log")
        with open(log, "w", encoding="utf-8") as f:
            f.write(program.output())
        print(f"output of {program.name}: {log}", file=sys.stderr)


# ---------------------------------------------------------------------------
# The toolkit's file dialog

# What Qt 6.4's own file dialog shows under its Russian translation.
FILE_DIALOG_TITLES = {"save": "Сохранить как", "open": "Открыть"}
FILE_DIALOG_ACCEPT = {"save": "Сохранить", "open": "Открыть"}
FILE_DIALOG_CANCEL = "Отмена"
FILE_DIALOG_LABELS = ("Перейти к:", "Имя файла:", "Типы файлов:")
FILE_DIALOG_ENGLISH = ("Save As", "Open", "Save", "Cancel", "Look in:", "File name:", "Files of type:")


def _is_file_dialog(acc):
    return (acc is not None and role(acc) == "dialog" and has_state(acc, "showing")
            and any(role(c) == "split pane" for c in children(acc)))


class FileDialog:
    """The toolkit's file dialog that a program has opened (found by its
    make, not by its texts, so that a dialog in the wrong language is still
    found and reported)."""

    def __init__(self, desktop, program, mode, deadline=None):
        self.desktop = desktop
        self.program = program
        self.mode = mode
        self.window = wait_for(f"the {mode} file dialog of {program.name}", self._find, deadline)

    def _find(self):
        found = [w for w in self.program.windows() if _is_file_dialog(w)]
        return found[0] if len(found) == 1 else None

    def showing(self):
        return self._find() is not None

    def texts(self):
        """Every name in the dialog: its title and the names of its controls."""
        return {self.window.name} | {a.name for a in find_all(self.window, lambda a: bool(a.name))}

    def assert_russian(self, test):
        test.assertEqual(self.window.name, FILE_DIALOG_TITLES[self.mode], "the file dialog's title")
        for label in FILE_DIALOG_LABELS:
            control(self.window, "label", label)
        control(self.window, "push button", FILE_DIALOG_ACCEPT[self.mode])
        control(self.window, "push button", FILE_DIALOG_CANCEL)
        english = sorted(set(FILE_DIALOG_ENGLISH) & self.texts())
        test.assertEqual(english, [], "English texts left in the file dialog")

    def _combo_boxes(self):
        return [c for c in children(self.window) if role(c) == "combo box"]

    def directory(self):
        """The folder the dialog shows (the text of its first drop-down)."""
        return self._combo_boxes()[0].name

    def file_types(self):
        """The filter chosen (the text of its second drop-down)."""
        return self._combo_boxes()[1].name

    def name_field(self):
        fields = [c for c in children(self.window) if role(c) == "text"]
        if len(fields) != 1:
            raise AssertionError(f"expected one file name field:\n{dump(self.window)}")
        return fields[0]

    def file_name(self):
        return text(self.name_field())

    def choose(self, name):
        """Types a file name into the dialog and accepts it with Enter."""
        field = self.name_field()
        self.desktop.click(field)
        self.program.wait_focus("the file name field", lambda a: role(a) == "text" and a.name == field.name)
        self.desktop.key("ctrl+a")
        self.desktop.type(name)
        wait_for(f"the file name field to read {name!r}", lambda: self.file_name() == name)
        self.desktop.key("Return")
        self._wait_closed(retry_key="Return")

    def cancel(self):
        self.desktop.click(control(self.window, "push button", FILE_DIALOG_CANCEL))
        self._wait_closed()

    def _wait_closed(self, retry_key=None):
        presses = [time.monotonic()]

        def closed():
            # A dialog that ends the program (a save on exit) closes with it;
            # how the program ended is for the test to judge.
            try:
                if not self.program.running() or not self.showing():
                    return True
            except Exception as e:  # noqa: BLE001
                if app_gone(e) or isinstance(e, ProgramEnded):
                    return True
                raise
            # The name completer may have taken the first Enter.
            if retry_key and time.monotonic() - presses[-1] > 2 and self._completer_showing():
                self.desktop.key(retry_key)
                presses.append(time.monotonic())
            return False

        wait_for(f"the file dialog of {self.program.name} to close", closed)

    def _completer_showing(self):
        return any(w is not None and role(w) in ("window", "list") and has_state(w, "showing")
                   for w in self.program.windows())


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


pyatspi = None

_REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
_DEFAULT_PATHS = {
    "CALCULATOR": "build/calculator/calculator",
    "PLOTVANE": "build/chart/Plotvane",
    "QUILLMARK": "build/editor/Quillmark",
}


def program_path(variable):
    """The path of a built program: from the environment (ctest sets it),
    else where the suite's build puts it."""
    return os.environ.get(variable) or os.path.join(_REPO, _DEFAULT_PATHS[variable])


if __name__ == "__main__" and sys.argv[1:2] == ["--watchdog"]:
    _watchdog(int(sys.argv[2]), sys.argv[3], sys.argv[4], int(sys.argv[5]))
