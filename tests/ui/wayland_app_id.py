#!/usr/bin/env python3
"""The browser as a native Wayland client: started with QT_QPA_PLATFORM=wayland under Debian's
weston on its headless backend, it loads its home menu from a Gopher site on 127.0.0.1, and the
app id it gives its window is the name of its desktop entry (so that the desktop finds the
entry's name and icon). The client's own protocol log (WAYLAND_DEBUG) shows what it asked of the
compositor.

Usage: wayland_app_id.py BROWSER DESKTOP_FILE QT_PLUGIN_DIR
Exit status 77 means a tool that the test needs is missing (CTest reports the test as skipped).
"""
import os
import re
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
MENU = "iHello from the loopback site\tfake\t(NULL)\t0\r\n.\r\n"


class Site(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self):
        self.selectors = []
        super().__init__(("127.0.0.1", 0), Handler)


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        self.server.selectors.append(self.rfile.readline().decode("utf-8", "replace").rstrip("\r\n"))
        self.wfile.write(MENU.encode())


def wait_for(what, predicate, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.1)
    raise RuntimeError(f"no {what} within {timeout} s")


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def run(browser, desktop_file, plugin_dir, work):
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    socket = "tolvane-test"
    weston_log = os.path.join(work, "weston.log")
    client_log = os.path.join(work, "client.log")
    processes = []
    site = Site()
    threading.Thread(target=site.serve_forever, daemon=True).start()
    try:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["XDG_RUNTIME_DIR"] = runtime
        with open(weston_log, "w") as log:
            processes.append(subprocess.Popen(
                ["weston", "--backend=headless-backend.so", "--shell=kiosk-shell.so",
                 f"--socket={socket}", "--width=1280", "--height=1024", "--idle-time=0"],
                env=env, stdout=log, stderr=subprocess.STDOUT))
        wait_for("weston socket", lambda: os.path.exists(os.path.join(runtime, socket)) or
                 processes[0].poll() is not None, 20)
        if processes[0].poll() is not None:
            raise RuntimeError(f"weston ended with {processes[0].returncode}:\n{read(weston_log)}")
        print(f"weston {weston_version()} runs headless on {socket}")

        env.update(WAYLAND_DISPLAY=socket, QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="1")
        with open(client_log, "w") as log:
            browser_process = subprocess.Popen([browser, str(site.server_address[1])], env=env,
                                               stdout=log, stderr=subprocess.STDOUT)
        processes.append(browser_process)
        app_id_call = re.compile(r'xdg_toplevel@\d+\.set_app_id\("([^"]*)"\)')
        wait_for("home menu request", lambda: "" in site.selectors or
                 browser_process.poll() is not None, 30)
        wait_for("app id", lambda: app_id_call.search(read(client_log)) or
                 browser_process.poll() is not None, 30)
        if browser_process.poll() is not None:
            raise RuntimeError(f"the browser ended with {browser_process.returncode}:\n"
                               f"{read(client_log)[-3000:]}")
        # The window's surface got a buffer after the menu arrived: the page was drawn.
        wait_for("drawn surface", lambda: "wl_surface" in read(client_log) and
                 re.search(r"wl_surface@\d+\.attach\(wl_buffer@", read(client_log)), 30)
        log = read(client_log)
        app_ids = app_id_call.findall(log)
        expected = os.path.basename(desktop_file)[: -len(".desktop")]
        print(f"the browser asked the site for its home menu: {site.selectors!r}")
        print(f"app ids the window was given: {app_ids!r}; desktop entry: {expected}")
        if app_ids[-1] != expected:
            raise RuntimeError(f"the app id is {app_ids[-1]!r}, the desktop entry {expected!r}")
        if "wl_display@1.get_registry" not in log:
            raise RuntimeError("the browser is no Wayland client")
        print("OK")
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        site.shutdown()
        site.server_close()


def weston_version():
    out = subprocess.run(["weston", "--version"], capture_output=True, text=True, timeout=10)
    return out.stdout.strip().split()[-1] if out.stdout.strip() else "?"


def main():
    browser, desktop_file, plugin_dir = sys.argv[1:4]
    if shutil.which("weston") is None:
        print("SKIP: weston is not installed (Debian package weston)")
        return SKIP
    if not os.path.exists(os.path.join(plugin_dir, "platforms", "libqwayland-generic.so")):
        print("SKIP: Qt's Wayland platform is not installed (Debian package qt6-wayland)")
        return SKIP
    with tempfile.TemporaryDirectory() as work:
        try:
            run(browser, desktop_file, plugin_dir, work)
        except RuntimeError as error:
            print(f"FAIL: {error}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
