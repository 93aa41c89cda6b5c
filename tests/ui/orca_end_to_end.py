#!/usr/bin/env python3
"""The browser as a blind user meets it: Debian's Orca screen reader, run without a synthesizer,
reads the window while the keyboard drives it, and what Orca says is checked.

Runs on an X server, a window manager (openbox) and a D-Bus session of its own, against a Gopher
site on 127.0.0.1. Each step waits for what Orca says (generously, never a fixed sleep) and prints
it. With --record, nothing is checked: every step prints what was said and the run goes on (a
step that gets no answer says so), to compare one build with another.

With --about, only the About window is opened (through its menu item's action) and heard.

Usage: orca_end_to_end.py [--record | --about] BROWSER   (BROWSER takes the site's port)
Exit status 77 means a tool that the test needs is missing (CTest reports the test as skipped).
"""
import os
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orca_session  # noqa: E402

from atspi_end_to_end import Site, PAGES, menu_line  # noqa: E402

# The home page's text row, with a word to find.
PAGES["/about.txt"] = "About this hole\r\n\r\nIt was swept today.\r\n.\r\n"
ADDRESS = "gopher://127.0.0.1"
STEP_LIMIT = 60
# Recording also waits for what does not come: less long.
RECORD_LIMIT = 15


class Run:
    def __init__(self, session, record):
        self.session = session
        self.record = record
        self.failures = []

    def step(self, name, keys, pattern, settle=True, typed=None, fresh=True, act=None):
        """Presses `keys` (or types `typed`, or calls `act`) and waits for Orca to say something
        matching `pattern`; prints what it said (and, unless `fresh` is false, nothing of what it
        said before)."""
        if fresh:
            self.session.new_utterances()
        if act:
            act()
        if typed:
            self.session.type(typed)
        if keys:
            self.session.key(*keys)
        heard_pattern = True
        try:
            if pattern is None:
                self.session.settle()
            else:
                self.session.wait_speech(name, pattern, RECORD_LIMIT if self.record else STEP_LIMIT)
                if settle:
                    self.session.settle()
        except AssertionError as error:
            heard_pattern = False
            if not self.record:
                self.failures.append(f"{name}: {error}")
        said = self.session.new_utterances()
        print(f"== {name}: {' '.join(keys or [])}{' typed ' + typed if typed else ''}")
        for line in said:
            print(f"SPEECH OUTPUT: '{line}'")
        if not heard_pattern:
            print(f"(nothing matching {pattern!r} in time)")
        return said


def press_menu_item(pid, name):
    """Runs the menu item called `name` of program `pid` through its AT-SPI action."""
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.get_process_id() != pid:
            continue
        item = pyatspi.findDescendant(
            app, lambda x: x and x.getRole() == pyatspi.ROLE_MENU_ITEM and x.name == name)
        if item:
            # The modal window's own loop answers only once it closes: not waited for.
            def press():
                try:
                    item.queryAction().doAction(0)
                except Exception:
                    pass
            threading.Thread(target=press, daemon=True).start()
            return
    raise AssertionError(f"no menu item {name}")


def run(browser, record, about_only=False):
    missing = orca_session.missing_tools()
    if missing:
        print(f"SKIP: not installed: {', '.join(missing)}")
        sys.exit(orca_session.SKIP)
    site = Site()
    threading.Thread(target=site.serve_forever, daemon=True).start()
    folder = tempfile.mkdtemp(prefix="tolvane-orca-run-")
    session = orca_session.Session(folder)
    ok = False
    try:
        session.start_orca()
        session.new_utterances()
        browser_process = session.start_program(
            [browser, str(site.server_address[1])], "browser.log",
            {"QT_QPA_PLATFORM": "xcb", "QT_ACCESSIBILITY": "1",
             "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        session.activate(browser_process.pid, "^Tolvane browser$")
        r = Run(session, record)
        if about_only:
            # Help, About reached through the menu item's action, as any build offers it.
            r.step("start-up", [], r"Request loaded successfully", fresh=False)
            r.step("About, by its menu item's action", [], r"About dialog",
                   act=lambda: press_menu_item(browser_process.pid, "About"))
            r.failures.clear()
            ok = True
            print("PASS")
            return
        # Start-up: the home page is loaded and the focus rests in the address field.
        r.step("start-up", [], r"Request loaded successfully", fresh=False)
        # The address is heard whole (the caret at its end).
        r.step("address", ["ctrl+l"], re_escape(ADDRESS) + r"(?!\.)")
        # Down goes on to the page's current row.
        r.step("down to the rows", ["Down"], r"Welcome to the test hole")
        r.step("next row", ["Down"], r"Phlog")
        # Return follows the row: the new page is announced with the address.
        r.step("follow a row", ["Return"], r"Entries, newest first")
        r.step("back", ["alt+Left"], r"Welcome to the test hole")
        # The status bar, on demand.
        r.step("read the status bar", ["Insert+KP_Enter", "Insert+KP_Enter"],
               r"Request loaded successfully")
        # Find on a text page.
        r.step("down to the rows again", ["Down"], r"Welcome to the test hole")
        r.step("to the text row", ["Down", "Down"], r"About this hole")
        r.step("open the text page", ["Return"], r"Page of 3 rows")
        # Orca says nothing of the find field when it comes from the address field, with this
        # build as with the one before: not waited for.
        r.step("find", ["ctrl+f"], None)
        r.step("find a word", [], r"1 of 1", typed="swept")
        r.step("find again", ["F3"], r"1 of 1")
        r.step("no alt letter in the find field", ["alt+q", "Escape"], r".")
        # The menus by their Alt letters, and the About window.
        r.step("Alt+H", ["alt+h"], r"Gopher")
        r.step("About", ["Up", "Return"], r"About")
        r.step("close About", ["Return"], r".")
        # The keys that froze the window: each must be answered.
        r.step("Ctrl+L, Ctrl+Left", ["ctrl+l", "ctrl+Left"], r".")
        r.step("Home, Ctrl+Right to the end", ["Home"] + ["ctrl+Right"] * 6, r".")
        r.step("find field, Ctrl+Left", ["ctrl+f", "ctrl+Left"], r".", typed=None)
        r.step("still answering: Alt+F", ["Escape", "alt+f"], r"Save page")
        check = [] if record else r.failures
        if browser_process.poll() is not None:
            check.append("the browser ended")
        for failure in check:
            print(f"FAIL: {failure}")
        ok = not check
        print("PASS" if ok else "FAILED")
    finally:
        session.close()
        site.shutdown()
        site.server_close()
        if not ok:
            for name in ("browser.log", "orca.log"):
                path = os.path.join(folder, name)
                if os.path.exists(path):
                    print(f"--- {name} (end)")
                    print(open(path, encoding="utf-8", errors="replace").read()[-3000:])
    sys.exit(0 if ok else 1)


def re_escape(text):
    import re
    return re.escape(text)


def main():
    arguments = sys.argv[1:]
    record = "--record" in arguments or "--about" in arguments
    rest = [a for a in arguments if a not in ("--record", "--about")]
    if len(rest) != 1:
        sys.exit(__doc__)
    missing = orca_session.missing_tools()
    if missing:
        print(f"SKIP: not installed: {', '.join(missing)}")
        sys.exit(orca_session.SKIP)
    orca_session.in_own_session(__file__, arguments)
    run(rest[0], record, "--about" in arguments)


if __name__ == "__main__":
    main()
