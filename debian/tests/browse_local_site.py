#!/usr/bin/env python3
"""Starts the browser under Xvfb with a Gopher site on 127.0.0.1:70 as its home server, waits
for it to fetch the home menu, then types a second address into its address field and waits for
that request too. Usage: browse_local_site.py PROGRAM HOME_HOST (run with the home host pointing
to 127.0.0.1, and as root for port 70)."""
import os
import socketserver
import subprocess
import sys
import threading
import time

PAGES = {
    "": "iWelcome to the local site\tfake\t(NULL)\t0\r\n1Second page\t/1/second\t{host}\t70\r\n.\r\n",
    "/1/second": "iThe second page\tfake\t(NULL)\t0\r\n.\r\n",
}


class Site(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, host):
        self.host = host
        self.selectors = []
        super().__init__(("127.0.0.1", 70), Handler)


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        selector = self.rfile.readline().decode("utf-8", "replace").rstrip("\r\n")
        self.server.selectors.append(selector)
        page = PAGES.get(selector)
        if page is not None:
            self.wfile.write(page.format(host=self.server.host).encode())


def wait_for(what, predicate, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.1)
    raise SystemExit(f"FAIL: no {what} within {timeout} s")


def start_x(processes):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=(write,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    processes.append(xvfb)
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
        raise SystemExit("FAIL: Xvfb did not start")
    return f":{int(number)}"


def main():
    program, host = sys.argv[1], sys.argv[2]
    site = Site(host)
    threading.Thread(target=site.serve_forever, daemon=True).start()
    processes = []
    try:
        env = dict(os.environ, DISPLAY=start_x(processes), QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        browser = subprocess.Popen([program], env=env)
        processes.append(browser)
        wait_for("request for the home menu", lambda: "" in site.selectors)
        print(f"the browser asked gopher://{host}/ for its home menu")

        def xdotool(*args):
            subprocess.run(["xdotool", *args], env=env, check=True, timeout=30,
                           stdout=subprocess.DEVNULL)

        xdotool("search", "--sync", "--onlyvisible", "--pid", str(browser.pid), "--name",
                "^Tolvane browser$", "windowfocus", "--sync")
        xdotool("key", "ctrl+l")
        xdotool("type", "--delay", "20", f"gopher://{host}/1/second")
        xdotool("key", "Return")
        wait_for("request for the typed address", lambda: "/1/second" in site.selectors)
        print(f"the browser asked for the typed address gopher://{host}/1/second")
        if browser.poll() is not None:
            raise SystemExit(f"FAIL: the browser ended with {browser.returncode}")
        print("OK")
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
        site.shutdown()
        site.server_close()


if __name__ == "__main__":
    main()
