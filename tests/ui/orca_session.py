"""A screen reader's session for tests: an X server with a window manager, a D-Bus session with
the accessibility bus, Debian's Orca writing what it says to a log, and a program to hear.

Everything started here is ended by close(). Run inside a D-Bus session of its own
(dbus-run-session) with XDG_RUNTIME_DIR and HOME set to folders of its own.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77


def missing_tools():
    """The tools that a session needs and that are not installed."""
    missing = [tool for tool in ("Xvfb", "openbox", "xdotool", "orca", "dbus-run-session")
               if not shutil.which(tool)]
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        import pyatspi  # noqa: F401
    except (ImportError, ValueError):
        missing.append("python3-pyatspi")
    return missing


class Session:
    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        self.speech_log = os.path.join(folder, "speech.log")
        open(self.speech_log, "w").close()
        self.heard_upto = 0
        self.display = self._start_x()
        self.env = dict(os.environ, DISPLAY=f":{self.display}", GSETTINGS_BACKEND="memory",
                        NO_AT_BRIDGE="0", GTK_MODULES="gail:atk-bridge")
        self.env.pop("WAYLAND_DISPLAY", None)
        self._start(["openbox", "--sm-disable"], "openbox.log")
        self.wait_for("the window manager", self._window_manager_ready, 20)

    def _start(self, command, log_name, env=None):
        log = open(os.path.join(self.folder, log_name), "wb")
        process = subprocess.Popen(command, env=env or self.env, stdout=log,
                                   stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def _start_x(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                                 "-nolisten", "tcp"], pass_fds=(write,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        return int(number)

    def _window_manager_ready(self):
        found = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                               capture_output=True, text=True) if shutil.which("xprop") else None
        if found is None:
            time.sleep(1)
            return True
        return "window id" in found.stdout

    def start_program(self, command, log_name="program.log", env=None):
        return self._start(command, log_name, dict(self.env, **(env or {})))

    def start_orca(self):
        prefs = os.path.join(self.folder, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        # Orca's modules belong to the system's Python.
        python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
        self.orca = self._start([python, os.path.join(HERE, "orca_speech_log.py"),
                                 self.speech_log, prefs], "orca.log")
        # Orca greets when it is ready.
        self.wait_speech("Orca's greeting", r"Screen reader on", 60)

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "120", *keys], env=self.env, check=True,
                       timeout=30)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "120", text], env=self.env, check=True,
                       timeout=60)

    def activate(self, pid, title):
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid),
                        "--name", title, "windowactivate", "--sync"], env=self.env, check=True,
                       timeout=60, stdout=subprocess.DEVNULL)

    def utterances(self):
        with open(self.speech_log, encoding="utf-8") as log:
            return re.findall(r"^SPEECH OUTPUT: '(.*)'$", log.read(), re.M)

    def new_utterances(self):
        """What Orca said since the last call."""
        said = self.utterances()
        new = said[self.heard_upto:]
        self.heard_upto = len(said)
        return new

    def wait_for(self, what, predicate, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ended = [p.args for p in self.processes if p.poll() is not None]
            if ended:
                raise AssertionError(f"ended while waiting for {what}: {ended}")
            value = predicate()
            if value:
                return value
            time.sleep(0.1)
        raise AssertionError(f"timed out after {timeout} s waiting for {what}")

    def wait_speech(self, what, pattern, timeout=30):
        """Waits until Orca says something matching `pattern` after what was already taken."""
        return self.wait_for(what, lambda: any(re.search(pattern, line) for line in
                                               self.utterances()[self.heard_upto:]), timeout)

    def settle(self, quiet=1.5, timeout=30):
        """Waits until Orca has said nothing new for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        count, since = len(self.utterances()), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = len(self.utterances())
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return
        raise AssertionError("Orca never fell quiet")

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


OWN_SESSION = "TOLVANE_ORCA_OWN_SESSION"


def in_own_session(script, arguments):
    """Runs `script` with `arguments` again inside a D-Bus session, a runtime folder and a home
    of its own, and exits with its status; returns at once when already inside."""
    if os.environ.get(OWN_SESSION) == "1":
        return
    import ctypes
    import signal
    sys.path.insert(0, HERE)
    from atspi_end_to_end import PR_SET_CHILD_SUBREAPER, end_leftovers
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    home = tempfile.mkdtemp(prefix="tolvane-orca-")
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=home,
               XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CACHE_HOME=os.path.join(home, "cache"), **{OWN_SESSION: "1"})
    for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
        env.pop(name, None)
    try:
        inner = subprocess.Popen(["dbus-run-session", "--", sys.executable,
                                  os.path.abspath(script)] + arguments, env=env)
        signal.signal(signal.SIGTERM, lambda *_: inner.terminate())
        status = inner.wait()
    finally:
        end_leftovers()
        shutil.rmtree(home, ignore_errors=True)
    sys.exit(status)
