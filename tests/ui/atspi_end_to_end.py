#!/usr/bin/env python3
"""The real browser read and driven through AT-SPI, as a screen reader would do it.

Runs the browser on its own X server (Xvfb) and its own D-Bus session, against a Gopher site on
127.0.0.1; reads the rows and the status bar, follows rows through their actions, and checks that
the next page shows and that the site was asked for it. Prints what was heard on the way.

Usage: atspi_end_to_end.py BROWSER   (BROWSER takes the site's port as its only argument)
Exit status 77 means a tool that the test needs is missing (CTest reports the test as skipped).
"""
import ctypes
import os
import shutil
import signal
import socketserver
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
OWN_SESSION = "TOLVANE_ATSPI_OWN_SESSION"
PR_SET_CHILD_SUBREAPER = 36
LOADED = "Request loaded successfully."


def skip(why):
    print(f"SKIP: {why}")
    sys.exit(SKIP)


def menu_line(kind, *fields):
    return kind + "\t".join(fields) + "\r\n"


ROOT = (menu_line("i", "Welcome to the test hole", "", "error.host", "1")
        + menu_line("1", "Phlog", "/phlog")
        + menu_line("0", "About this hole", "/about.txt")
        + menu_line("7", "Search the hole", "/search")
        + menu_line("h", "A web page", "URL:http://127.0.0.1:9/")
        + ".\r\n")
PHLOG = (menu_line("i", "Entries, newest first")
         + menu_line("0", "Spring cleaning", "/phlog/spring.txt")
         + menu_line("9", "Photos, packed", "/phlog/photos.tgz")
         + ".\r\n")
SPRING = "Spring cleaning\r\n\r\nThe hole was swept today.\r\n.\r\n"
PAGES = {"": ROOT, "/phlog": PHLOG, "/phlog/spring.txt": SPRING}


class Site(socketserver.ThreadingTCPServer):
    """A Gopher site on 127.0.0.1 that records every selector it is asked for."""

    daemon_threads = True
    allow_reuse_address = True

    def __init__(self):
        self.selectors = []
        super().__init__(("127.0.0.1", 0), SiteHandler)


class SiteHandler(socketserver.StreamRequestHandler):
    def handle(self):
        selector = self.rfile.readline().decode("utf-8", "replace").rstrip("\r\n")
        self.server.selectors.append(selector)
        page = PAGES.get(selector)
        if page is not None:
            self.wfile.write(page.encode())


class Session:
    """The X server, the browser and the site; everything started here is ended by close()."""

    def __init__(self, browser):
        self.processes = []
        self.log = tempfile.TemporaryFile()
        self.site = Site()
        threading.Thread(target=self.site.serve_forever, daemon=True).start()
        self.display = self.start_x()
        env = dict(os.environ, DISPLAY=f":{self.display}", QT_QPA_PLATFORM="xcb",
                   QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("WAYLAND_DISPLAY", None)
        self.browser = subprocess.Popen([browser, str(self.site.server_address[1])], env=env,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.processes.append(self.browser)

    def start_x(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                                 "-nolisten", "tcp"], pass_fds=(write,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        return int(number)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.site.shutdown()
        self.site.server_close()

    def activate_browser(self):
        """Gives the browser's window the keyboard focus, as a window manager does when it opens."""
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                        str(self.browser.pid), "--name", "^Tolvane browser$", "windowfocus",
                        "--sync"], env=dict(os.environ, DISPLAY=f":{self.display}"), check=True,
                       timeout=20, stdout=subprocess.DEVNULL)

    def key(self, key):
        subprocess.run(["xdotool", "key", key], env=dict(os.environ, DISPLAY=f":{self.display}"),
                       check=True, timeout=20)

    def browser_log(self):
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")


class Reader:
    """Reads the browser's window through AT-SPI and records what a screen reader is told."""

    def __init__(self, pyatspi, glib):
        self.pyatspi = pyatspi
        self.context = glib.MainContext.default()
        self.heard = []
        pyatspi.Registry.registerEventListener(
            self.on_event, "focus:", "object:state-changed:focused",
            "object:state-changed:selected", "object:text-changed", "object:children-changed")

    def on_event(self, event):
        try:
            source = event.source
            role = source.getRoleName()
            name = source.name
        except Exception:  # the object may be gone already
            return
        if event.type.startswith("object:state-changed:") and not event.detail1:
            return
        if event.type.startswith("object:text-changed"):
            self.heard.append(f"{event.type}: {role} '{name}': '{event.any_data}'")
        elif event.type.startswith("object:children-changed"):
            child = event.any_data
            self.heard.append(f"{event.type}: {role} '{name}' + '{child.name if child else ''}'")
        else:
            self.heard.append(f"{event.type}: {role} '{name}' ({source.description})")

    def changed(self, role, text):
        """Whether `text` has been reported inserted into an object of `role`."""
        return any(line.startswith("object:text-changed:insert") and f": {role} '" in line
                   and line.endswith(f": '{text}'") for line in self.heard)

    def focused(self, name):
        """Whether the focus has been reported on an object called `name`."""
        return any(line.startswith("focus:") and f" '{name}' " in line for line in self.heard)

    def pump(self, seconds=0.0):
        end = time.monotonic() + seconds
        while True:
            while self.context.pending():
                self.context.iteration(False)
            if time.monotonic() >= end:
                return
            time.sleep(0.02)

    def wait_for(self, what, predicate, timeout=20.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.pump()
            try:
                value = predicate()
            except Exception:
                value = None
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for {what}")

    def application(self, pid):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    def find(self, root, role, name=None):
        """The first object of `role` (and `name`) under root, not looking inside lists."""
        queue = [root]
        while queue:
            node = queue.pop(0)
            if node is None:
                continue
            if node.getRole() == role and (name is None or node.name == name):
                return node
            if node.getRole() != self.pyatspi.ROLE_LIST:
                queue.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        return None


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def rows_of(rows):
    """Each row as (name, kind, actions)."""
    read = []
    for i in range(rows.childCount):
        row = rows.getChildAtIndex(i)
        action = row.queryAction()
        read.append((row.name, row.description,
                     [action.getName(k) for k in range(action.nActions)]))
    return read


def row_index(rows, name):
    for i in range(rows.childCount):
        if rows.getChildAtIndex(i).name == name:
            return i
    raise AssertionError(f"no row '{name}'")


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def run(browser):
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import GLib
        import pyatspi
    except (ImportError, ValueError) as error:
        skip(f"pyatspi is not installed ({error})")
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            skip(f"{tool} is not installed")

    reader = Reader(pyatspi, GLib)
    session = Session(browser)
    try:
        app = reader.wait_for("the browser on the AT-SPI bus",
                              lambda: reader.application(session.browser.pid), timeout=30)
        frame = reader.wait_for("the main window",
                                lambda: reader.find(app, pyatspi.ROLE_FRAME, "Tolvane browser"))
        session.activate_browser()
        rows = reader.find(frame, pyatspi.ROLE_LIST, "Page contents")
        status = reader.find(frame, pyatspi.ROLE_STATUS_BAR, "Status")
        address = reader.find(frame, pyatspi.ROLE_TEXT, "Address") or reader.find(
            frame, pyatspi.ROLE_ENTRY, "Address")
        check(rows and status and address, "the list, the status bar or the address is missing")
        for name in ("Back", "Reload", "Home", "Go"):
            check(reader.find(frame, pyatspi.ROLE_PUSH_BUTTON, name), f"no button '{name}'")

        def page_is(selector, first_row, count):
            return (selector in session.site.selectors and text_of(status) == LOADED
                    and rows.childCount == count
                    and rows.getChildAtIndex(0).name == first_row)

        # Start-up: the home menu.
        reader.wait_for("the home menu", lambda: page_is("", "Welcome to the test hole", 5))
        reader.pump(0.5)
        print("== start-up ==")
        print(f"status bar: '{text_of(status)}'; address: '{text_of(address)}'")
        home = rows_of(rows)
        for row in home:
            print(f"row: {row}")
        check([(name, kind) for name, kind, _ in home] == [
            ("Welcome to the test hole", "information"), ("Phlog", "menu"),
            ("About this hole", "text document"), ("Search the hole", "search"),
            ("A web page", "web link")], f"home rows read {home}")
        press = home[1][2][0]
        check(press.lower() == "press", f"a menu row's first action is '{press}'")
        check(home[0][2] == ["SetFocus"] and home[3][2] == ["SetFocus"],
              "rows that go nowhere offer a press")
        for line in reader.heard:
            print(f"heard: {line}")
        check(reader.changed("status bar", LOADED), "the status bar's new text was not told")

        # A menu row, followed through its action.
        reader.heard.clear()
        phlog = rows.getChildAtIndex(row_index(rows, "Phlog")).queryAction()
        check(phlog.doAction(0), "the press action was refused")
        reader.wait_for("the phlog menu", lambda: page_is("/phlog", "Entries, newest first", 3))
        reader.pump(0.5)
        print("== menu ==")
        print(f"status bar: '{text_of(status)}'; address: '{text_of(address)}'")
        for row in rows_of(rows):
            print(f"row: {row}")
        check([(name, kind) for name, kind, _ in rows_of(rows)] == [
            ("Entries, newest first", "information"), ("Spring cleaning", "text document"),
            ("Photos, packed", "binary file")], "phlog rows")
        for line in reader.heard:
            print(f"heard: {line}")
        check(any("children-changed" in line and "Entries, newest first" in line
                  for line in reader.heard), "the new page's first row was not announced")
        check(reader.changed("text", "gopher://127.0.0.1/phlog"),
              "the address field's new text was not told")

        # Into the rows, as Tab would, then a row down: each row is announced as it is reached.
        reader.heard.clear()
        check(rows.queryComponent().grabFocus(), "the list refused the focus")
        reader.wait_for("the first row announced", lambda: reader.focused("Entries, newest first"))
        session.key("Down")
        reader.wait_for("the second row announced", lambda: reader.focused("Spring cleaning"))
        check(rows.getChildAtIndex(1).getState().contains(pyatspi.STATE_FOCUSED),
              "the second row does not say it has the focus")
        for line in reader.heard:
            print(f"heard: {line}")

        # A text row, followed through its action: the text page.
        reader.heard.clear()
        spring = rows.getChildAtIndex(row_index(rows, "Spring cleaning")).queryAction()
        check(spring.doAction(0), "the press action was refused")
        reader.wait_for("the text page", lambda: page_is("/phlog/spring.txt", "Spring cleaning", 3))
        # Showing the new address puts the focus in the address field.
        reader.wait_for("the address announced", lambda: reader.focused("Address"))
        print("== text page ==")
        print(f"status bar: '{text_of(status)}'; address: '{text_of(address)}'")
        text_rows = rows_of(rows)
        for row in text_rows:
            print(f"row: {row}")
        check([(name, kind) for name, kind, _ in text_rows] == [
            ("Spring cleaning", "information"), ("", "information"),
            ("The hole was swept today.", "information")], f"text rows read {text_rows}")
        check(rows.queryComponent().grabFocus(), "the list refused the focus")
        reader.wait_for("the first line announced", lambda: reader.focused("Spring cleaning"))
        for line in reader.heard:
            print(f"heard: {line}")

        # Find in page: the field keeps the focus, and the row found is told as the selected one.
        reader.heard.clear()
        session.key("ctrl+f")
        reader.wait_for("the find field", lambda: reader.focused("Find in page"))
        for letter in "SWEPT":
            session.key(letter)
        swept = "The hole was swept today."
        reader.wait_for("the found row announced", lambda: any(
            line.startswith("object:state-changed:selected") and f" '{swept}' " in line
            for line in reader.heard))
        check(rows.getChildAtIndex(row_index(rows, swept)).getState().contains(
            pyatspi.STATE_SELECTED), "the found row does not say it is selected")
        for line in reader.heard:
            print(f"heard: {line}")

        check(session.site.selectors == ["", "/phlog", "/phlog/spring.txt"],
              f"the site was asked for {session.site.selectors}")
        check(session.browser.poll() is None, "the browser ended")
        print("PASS")
    except AssertionError:
        print(session.browser_log())
        raise
    finally:
        session.close()


def children():
    mine = str(os.getpid())
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if fields[1] == mine and fields[0] != "Z":
                found.append(int(entry))
    return found


def end_leftovers():
    """Ends the processes that the D-Bus session started and left to us, and reaps them."""
    deadline = time.monotonic() + 5
    while children() and time.monotonic() < deadline:
        time.sleep(0.1)
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for pid in children():
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        time.sleep(0.5)
    while True:
        try:
            if os.waitpid(-1, os.WNOHANG) == (0, 0):
                if not children():
                    break
                time.sleep(0.1)
        except ChildProcessError:
            break


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if os.environ.get(OWN_SESSION) == "1":
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
        run(sys.argv[1])
        return
    # A D-Bus session of its own carries the accessibility bus. The buses and the registry that it
    # starts outlive it for a moment; as their subreaper this process ends and reaps them.
    runner = shutil.which("dbus-run-session")
    if not runner:
        skip("dbus-run-session is not installed")
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    # The accessibility bus's socket lies in the runtime folder: one of its own, so that tests
    # running side by side do not meet there.
    runtime = tempfile.mkdtemp(prefix="tolvane-atspi-")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, **{OWN_SESSION: "1"})
    for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
        env.pop(name, None)
    try:
        session = subprocess.Popen([runner, "--", sys.executable, os.path.abspath(__file__)]
                                   + sys.argv[1:], env=env)
        signal.signal(signal.SIGTERM, lambda *_: session.terminate())
        status = session.wait()
    finally:
        end_leftovers()
        shutil.rmtree(runtime, ignore_errors=True)
    sys.exit(status)


if __name__ == "__main__":
    main()
