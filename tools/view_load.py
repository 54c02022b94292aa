"""The remote view under load, against the real terminal on the X display in $DISPLAY.

The harness holds the controller's end of a pseudo-terminal and sends a status frame every
50 ms, switching between two screens every 100 ms, so the picture changes about ten times a
second. The terminal's view listens on loopback. Viewers open /events and fetch /frame.png on
one keep-alive connection each time a new picture is announced.

--check (the end-to-end test): 50 viewers at once, 500 connections opened and dropped (closed at
once, after half a request, after a whole request without reading), and a client that sends
its request one byte a second, which the view must cut off at its time limit. Meanwhile F1 is
pressed and released through XTest and the time until its message is on the line is measured:
the median must stay within one pass (1/60 s), as tools/latency.py asks without load. Every
viewer must have kept receiving events and valid pictures, and the view must still answer. The
same run's key latency before the load is printed beside it.

--cpu SECONDS: the CPU the terminal's threads use (from /proc/PID/task/*/stat), first with the
view off, then with the view on and 10 viewers, in one run; prints the view thread's share of a
core and the main thread's with and without viewers.

usage: view_load.py PROGRAM (--check | --cpu SECONDS)
"""
import argparse
import http.client
import itertools
import random
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

from q47harness.checks import check
from q47harness.frames import status_frame
from q47harness.line import Line
from q47harness.measure import DISPLAY_FRAME_S, measure_keys, report
from q47harness.net import free_port
from q47harness.proc import HZ, thread_ticks
from q47harness.programs import finish, start_terminal
from q47harness.x11 import Display, find_window, xdo

PASS_S = DISPLAY_FRAME_S
MODES = (0x07, 0xFF)  # "UNKNOWN MODE" and the start picture: two different screens


def controller_line():
    """The controller's end of the line, sending a status frame every 50 ms and switching the
    screen every 100 ms."""
    line = Line(raw=True)
    first, second = (status_frame(mode) for mode in MODES)
    frames = itertools.cycle([first, first, second, second])
    line.send_every(0.05, lambda: next(frames))
    return line


class Terminal:
    def __init__(self, program, line, view_port):
        self.work = tempfile.TemporaryDirectory()
        self.process = start_terminal(program, line.path, cwd=self.work.name,
                                      stdout=subprocess.DEVNULL,
                                      Q47_VIEW=f"127.0.0.1:{view_port}" if view_port else None)
        self.window = find_window(self.process)
        if self.window is None:
            sys.exit("the terminal's window did not appear")
        xdo("windowfocus", "--sync", self.window)

    def threads(self):
        """CPU ticks (user + system) of each thread, by thread id: (ticks, name)."""
        return thread_ticks(self.process.pid)

    def end(self):
        code, _, err = finish(self.process, 10, signal.SIGTERM)
        self.work.cleanup()
        return code, err


class Viewer(threading.Thread):
    """One browser's worth of traffic: the event stream, and the picture fetched after each
    announcement of a new one, on a keep-alive connection."""

    def __init__(self, port, stop):
        super().__init__(daemon=True)
        self.port, self.stop = port, stop
        self.events = self.pictures = self.bad_pictures = 0
        self.last_event = 0.0
        self.error = None

    def run(self):
        try:
            stream = socket.create_connection(("127.0.0.1", self.port), timeout=10)
            stream.sendall(b"GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            frames = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
            pending, shown = b"", None
            while not self.stop.is_set():
                chunk = stream.recv(65536)
                if not chunk:
                    raise ConnectionError("the event stream ended")
                pending += chunk
                while b"\n\n" in pending:
                    event, pending = pending.split(b"\n\n", 1)
                    if b"data: " not in event:
                        continue
                    self.events += 1
                    self.last_event = time.monotonic()
                    picture = event.split(b'"picture":', 1)[1].split(b",", 1)[0]
                    if picture != shown and picture != b"0":
                        shown = picture
                        frames.request("GET", "/frame.png?g=" + picture.decode())
                        body = frames.getresponse().read()
                        self.pictures += 1
                        self.bad_pictures += not body.startswith(b"\x89PNG\r\n\x1a\n")
            stream.close()
            frames.close()
        except (OSError, http.client.HTTPException, IndexError) as error:
            if not self.stop.is_set():  # the end of the run closes the streams
                self.error = repr(error)


def churn(port, count, results):
    """Opens and drops `count` connections, in three ways by turns."""
    opened = 0
    for k in range(count):
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            opened += 1
            if k % 3 == 1:
                s.sendall(b"GET /status.json HTTP/1.1\r\nHo")
            elif k % 3 == 2:
                s.sendall(b"GET /frame.png HTTP/1.1\r\nHost: x\r\n\r\n")
            s.close()
        except OSError:
            pass
    results["churn"] = opened


def slow_client(port, results):
    """Sends a request one byte a second until the view closes the connection."""
    request = b"GET /status.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
    s = socket.create_connection(("127.0.0.1", port), timeout=30)
    started, sent, reply = time.monotonic(), 0, b""
    try:
        while sent < len(request):
            s.sendall(request[sent:sent + 1])
            sent += 1
            s.settimeout(1.0)
            try:
                data = s.recv(4096)
                if not data:
                    break
                reply += data
            except socket.timeout:
                pass
    except OSError:
        pass
    s.close()
    results["slow"] = (sent, len(request), time.monotonic() - started, reply)


def check_under_load(args):
    x = Display()
    line = controller_line()
    port = free_port()
    terminal = Terminal(args.program, line, port)
    stop = threading.Event()
    results = {}
    ok = True
    try:
        time.sleep(1.0)
        quiet = measure_keys(x, line, 60)  # the same run's figure without load
        viewers = [Viewer(port, stop) for _ in range(50)]
        for viewer in viewers:
            viewer.start()
        loaders = [threading.Thread(target=churn, args=(port, 500, results), daemon=True),
                   threading.Thread(target=slow_client, args=(port, results), daemon=True)]
        for loader in loaders:
            loader.start()
        keys = []
        started = time.monotonic()
        while time.monotonic() - started < 8 or any(loader.is_alive() for loader in loaders):
            keys += measure_keys(x, line, 20)
            if time.monotonic() - started > 60:
                break
        time.sleep(0.5)
        now = time.monotonic()
        stop.set()
        reply = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
        reply.request("GET", "/status.json")
        answered = reply.getresponse().status == 200
    finally:
        stop.set()
        code, err = terminal.end()
        line.close()

    errors = [v.error for v in viewers if v.error]
    ok &= check(not errors, f"50 viewers kept their streams ({len(errors)} lost: {errors[:3]})")
    events, pictures = [v.events for v in viewers], [v.pictures for v in viewers]
    ok &= check(min(events) >= 20 and all(now - v.last_event < 1.5 for v in viewers),
              f"every viewer kept receiving events (fewest {min(events)}, most {max(events)})")
    ok &= check(min(pictures) >= 10 and sum(v.bad_pictures for v in viewers) == 0,
              f"every viewer fetched valid pictures (fewest {min(pictures)}, most {max(pictures)})")
    ok &= check(results.get("churn") == 500, f"500 connections opened and dropped ({results.get('churn')} opened)")
    sent, total, seconds, slow_reply = results.get("slow", (0, 0, 0, b"?"))
    ok &= check(sent < total and slow_reply == b"" and 4 <= seconds <= 8,
              f"the one-byte-a-second client was cut off after {sent} of {total} bytes, {seconds:.1f} s")
    ok &= check(answered, "the view still answers")
    ok &= check(code == 0 and "view" not in err, f"the terminal ended normally ({err.strip()[:200]!r})")
    report("key to line before the load", quiet, PASS_S)
    ok &= report("key to line under load", keys, PASS_S)
    return 0 if ok else 1


def measure_cpu(program, seconds, view_on, viewer_count):
    line = controller_line()
    port = free_port() if view_on else None
    terminal = Terminal(program, line, port)
    stop = threading.Event()
    try:
        time.sleep(1.0)
        viewers = [Viewer(port, stop) for _ in range(viewer_count)]
        for viewer in viewers:
            viewer.start()
        time.sleep(2.0)  # warm-up
        before, t0 = terminal.threads(), time.monotonic()
        counts0 = sum(v.events for v in viewers), sum(v.pictures for v in viewers)
        time.sleep(seconds)
        after, t1 = terminal.threads(), time.monotonic()
        counts1 = sum(v.events for v in viewers), sum(v.pictures for v in viewers)
    finally:
        stop.set()
        terminal.end()
        line.close()
    share = {}
    for tid, (ticks, name) in after.items():
        used = ticks - before.get(tid, (0, name))[0]
        key = name if name in ("q47term", "q47view") else "other"
        if tid == str(terminal.process.pid):
            key = "main"
        share[key] = share.get(key, 0) + 100.0 * used / HZ / (t1 - t0)
    share["process"] = sum(share.values())
    return share, (counts1[0] - counts0[0]) / (t1 - t0), (counts1[1] - counts0[1]) / (t1 - t0)


def cpu(args):
    off, _, _ = measure_cpu(args.program, args.cpu, False, 0)
    on, events, pictures = measure_cpu(args.program, args.cpu, True, 10)
    print(f"over {args.cpu:.0f} s each, pictures changing about 10 times a second, shares of one core:")
    print(f"  view off:            main thread {off.get('main', 0):5.1f} %, whole process {off['process']:5.1f} %")
    print(f"  view on, 10 viewers: main thread {on.get('main', 0):5.1f} %, whole process {on['process']:5.1f} %, "
          f"view thread {on.get('q47view', 0):5.1f} %")
    print(f"  the viewers received {events:.0f} events and {pictures:.0f} pictures a second in all")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--cpu", type=float, metavar="SECONDS")
    args = parser.parse_args()
    random.seed(47)
    return check_under_load(args) if args.check else cpu(args)


if __name__ == "__main__":
    sys.exit(main())
