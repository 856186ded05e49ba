"""The real app on a desktop of its own: Xvfb, a window manager, a session
bus with the accessibility bus, and the app started against a private root.
Keys come from outside (xdotool, through the X server, as a keyboard's do);
what the app says is read over AT-SPI, as a screen reader reads it.

Every wait here polls what the X server or the accessibility tree says, up
to a generous deadline, so that a loaded machine only makes it slower.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

# A loaded machine (CI builds beside it) may take long; a hung app still
# fails in finite time.
DEADLINE = float(os.environ.get("PELORA_DESKTOP_DEADLINE", "60"))

TOOLS = ("Xvfb", "openbox", "xdotool", "dbus-daemon")
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def missing_tools():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if not os.access(BUS_LAUNCHER, os.X_OK):
        missing.append(BUS_LAUNCHER)
    return missing


class Timeout(AssertionError):
    pass


def wait_for(what, condition, deadline=DEADLINE, pause=0.02):
    """condition() until it gives something true; that is returned."""
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise Timeout("waited %.0f s for %s" % (deadline, what))
        time.sleep(pause)


def _read_line_from(fd, deadline):
    """One line a child writes to the pipe fd (its display, its address)."""
    end = time.monotonic() + deadline
    data = b""
    os.set_blocking(fd, False)
    while not data.endswith(b"\n"):
        try:
            chunk = os.read(fd, 4096)
            if not chunk:
                break
            data += chunk
        except BlockingIOError:
            if time.monotonic() > end:
                break
            time.sleep(0.01)
    os.close(fd)
    return data.decode().strip()


class DesktopSession:
    """Starts the processes and stops every one of them, by its own id."""

    def __init__(self, work):
        self.work = work
        self.children = []
        self.env = None
        self.app = None

    def _spawn(self, args, env, **kwargs):
        # Each child leads a process group of its own: what it starts in turn
        # (the accessibility bus's daemon and registry) goes with it.
        child = subprocess.Popen(args, env=env, start_new_session=True, **kwargs)
        self.children.append(child)
        return child

    def start(self):
        runtime = os.path.join(self.work, "runtime")
        home = os.path.join(self.work, "home")
        for folder in (runtime, home):
            os.makedirs(folder, mode=0o700, exist_ok=True)
        base = {
            key: value
            for key, value in os.environ.items()
            if key in ("PATH", "LANG", "LC_ALL", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
        }
        base.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                    XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"))

        read_fd, write_fd = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     "-noreset"], base, pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        display = _read_line_from(read_fd, DEADLINE)
        if not display:
            raise Timeout("Xvfb gave no display")
        base["DISPLAY"] = ":" + display

        read_fd, write_fd = os.pipe()
        self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=%d" % write_fd], base,
                    pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        address = _read_line_from(read_fd, DEADLINE)
        if not address:
            raise Timeout("the session bus gave no address")
        base["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env = base

        # The accessibility bus and its registry, as a desktop session starts them.
        self._spawn([BUS_LAUNCHER, "--launch-immediately"], base, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        self._spawn(["openbox", "--sm-disable"], base, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The window manager is up once it answers for the desktops.
        wait_for("the window manager", lambda: self.xdotool("get_num_desktops", check=False).returncode == 0)
        # The reading side talks to the same buses.
        os.environ.update({key: base[key] for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})

    def start_listener(self, log_path):
        """A screen reader's ear on the accessibility bus: what it hears goes
        to log_path, one JSON line per event (atspi_listener.py)."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_listener.py")
        self._spawn(["/usr/bin/python3", "-B", script, log_path], self.env, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        wait_for("the listener on the accessibility bus", lambda: os.path.exists(log_path) and
                 os.path.getsize(log_path) > 0)

    def start_app(self, binary, root, log_path):
        env = dict(self.env)
        env.update(QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_LOGGING_RULES="qt.qpa.*=false", PELORAFORMS_UNSAFE_NO_SYNC="1", OMP_THREAD_LIMIT="1")
        log = open(log_path, "wb")
        self.app = self._spawn([binary, "--root", root], env, stdout=log, stderr=subprocess.STDOUT)
        return self.app

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise AssertionError("xdotool %s: %s" % (" ".join(args), result.stderr.strip()))
        return result

    def key(self, *keys):
        """Keys as a keyboard sends them: through the X server to the window
        with the keyboard focus."""
        self.xdotool("key", "--delay", "20", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)

    def visible_windows(self):
        """The app's windows in view (its own, its dialogs', its popups')."""
        result = self.xdotool("search", "--onlyvisible", "--pid", str(self.app.pid), check=False)
        return result.stdout.split()

    def app_window(self):
        def find():
            result = self.xdotool("search", "--onlyvisible", "--pid", str(self.app.pid), check=False)
            ids = result.stdout.split()
            return ids[0] if ids else None

        return wait_for("the app's window", find)

    def resize(self, window, width, height):
        self.xdotool("windowsize", window, str(width), str(height))

        def done():
            result = self.xdotool("getwindowgeometry", window, check=False)
            return ("Geometry: %dx%d" % (width, height)) in result.stdout

        wait_for("the window at %dx%d" % (width, height), done)

    def screenshot(self, path):
        if shutil.which("import"):
            subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True)

    def stop(self):
        for child in reversed(self.children):
            if child.poll() is None:
                try:
                    os.killpg(child.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for child in reversed(self.children):
            try:
                child.wait(timeout=10)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(child.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                child.wait()


def temporary_folder():
    return tempfile.mkdtemp(prefix="pelora-desktop-")
