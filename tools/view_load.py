"""The remote view under load, against the real terminal on the X display in $DISPLAY.

The harness holds the controller's end of a pseudo-terminal and sends a status frame every
50 ms, switching between two screens every 100 ms, so the picture changes about ten times a
second. The terminal's view listens on loopback, with a token. Viewers open /events and fetch
/frame.png on one keep-alive connection each time a new picture is announced. Every client has a
loopback address of its own choosing (127.0.0.0/8 is all the machine's), so the view's limits per
address see them as the hosts they stand for.

--check (the end-to-end test): 50 viewers at once, each from its own address; 500 connections
opened and dropped (closed at once, after half a request, after a whole request without
reading); a client that sends its request one byte a second, which the view must cut off at its
time limit or sooner. And hostile clients: 400 connections from 127.0.0.2 and 32 from each of 12
more addresses that send "GET / HTTP/1.1\r\nHost: x\r\n" and never finish, reopened as the view closes
them (more than the view's connections in all); 300 streams with the token from 127.0.0.3 that
stop reading after the status line. Meanwhile a request with the token goes out every 100 ms and
must be answered within 1 s, a new viewer comes once the streams are up and must get events, and
F1 is pressed and released through XTest and the time until its message is on the line is
measured: the median must stay within one pass (1/60 s), as tools/latency.py asks without load.
Every viewer must have kept receiving events and valid pictures; the view must have let each
address have its share of streams only and closed the streams that stopped reading; the
terminal's memory (resident and anonymous, from /proc) must end where it began, within 8 MiB.
The same run's key latency before the load is printed beside it.

--cpu SECONDS: the CPU the terminal's threads use (from /proc/PID/task/*/stat), first with the
view off, then with the view on and 10 viewers, in one run; prints the view thread's share of a
core and the main thread's with and without viewers.

usage: view_load.py PROGRAM (--check | --cpu SECONDS)
"""
import collections
import http.client
import resource
import selectors
import socket
import sys
import threading
import time

from q47harness.checks import check
from q47harness.line import switching_line
from q47harness.measure import DISPLAY_FRAME_S, load_tool_arguments, measure_keys, report
from q47harness.net import connect, free_port
from q47harness.proc import HZ, memory_kib
from q47harness.programs import WindowedTerminal
from q47harness.x11 import Display

PASS_S = DISPLAY_FRAME_S
TOKEN = "load-token-0123456789"
BEARER = f"Authorization: Bearer {TOKEN}\r\n".encode()
STREAMS_PER_ADDRESS = 8  # the view's limit (docs/view.md)
MEMORY_GROWTH_KIB = 8 * 1024


class Terminal(WindowedTerminal):
    """The terminal with its view on `view_port` and the token (the view off when None)."""

    def __init__(self, program, line, view_port):
        super().__init__(program, line.path, Q47_VIEW=f"127.0.0.1:{view_port}" if view_port else None,
                         Q47_VIEW_TOKEN=TOKEN if view_port else None)


class Viewer(threading.Thread):
    """One browser's worth of traffic: the event stream, and the picture fetched after each
    announcement of a new one, on a keep-alive connection."""

    def __init__(self, port, stop, source="127.0.0.1"):
        super().__init__(daemon=True)
        self.port, self.stop, self.source = port, stop, source
        self.events = self.pictures = self.bad_pictures = 0
        self.last_event = 0.0
        self.error = None

    def run(self):
        try:
            stream = connect(self.port, self.source)
            stream.sendall(b"GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n" + BEARER + b"\r\n")
            frames = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10,
                                                source_address=(self.source, 0))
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
                        frames.request("GET", "/frame.png?g=" + picture.decode(),
                                       headers={"Authorization": "Bearer " + TOKEN})
                        body = frames.getresponse().read()
                        self.pictures += 1
                        self.bad_pictures += not body.startswith(b"\x89PNG\r\n\x1a\n")
            stream.close()
            frames.close()
        except (OSError, http.client.HTTPException, IndexError) as error:
            if not self.stop.is_set():  # the end of the run closes the streams
                self.error = repr(error)


def churn(port, count, results):
    """Opens and drops `count` connections from 127.0.0.6, in three ways by turns."""
    opened = 0
    for k in range(count):
        try:
            s = connect(port, "127.0.0.6", timeout=5)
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
    """Sends a request one byte a second from 127.0.0.7 until the view closes the connection."""
    request = b"GET /status.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
    s = connect(port, "127.0.0.7", timeout=30)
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


class Unfinished(threading.Thread):
    """Keeps `count` connections from each loopback address of `sources` that send the start of
    a request and never finish it, and opens a new one for each the view closes (at most
    `rate` a second, so that the harness itself leaves the machine some time)."""

    def __init__(self, port, sources, stop, rate=400):
        super().__init__(daemon=True)
        self.port, self.sources, self.stop, self.rate = port, sources, stop, rate
        self.opened = self.closed = self.replies = 0

    def run(self):
        selector = selectors.DefaultSelector()
        waiting = collections.deque(source for source, count in self.sources for _ in range(count))
        started = time.monotonic()
        while not self.stop.is_set():
            allowed = int((time.monotonic() - started) * self.rate) - self.opened
            while waiting and allowed > 0:
                source = waiting.popleft()
                allowed -= 1
                s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                s.setblocking(False)
                try:
                    s.bind((source, 0))
                    s.connect_ex(("127.0.0.1", self.port))
                except OSError:
                    s.close()
                    waiting.append(source)
                    continue
                self.opened += 1
                selector.register(s, selectors.EVENT_WRITE, source)
            for key, events in selector.select(timeout=0.01):
                s, source = key.fileobj, key.data
                if events & selectors.EVENT_WRITE:
                    selector.modify(s, selectors.EVENT_READ, source)
                    try:
                        s.send(b"GET / HTTP/1.1\r\nHost: x\r\n")
                        continue
                    except OSError:
                        pass
                else:
                    try:
                        data = s.recv(4096)
                    except OSError:
                        data = b""
                    if data:
                        self.replies += 1
                selector.unregister(s)
                s.close()
                self.closed += 1
                waiting.append(source)
        for key in list(selector.get_map().values()):
            key.fileobj.close()


class Stalled:
    """`count` event streams with the token from `source` that read the status line and then
    nothing more, their kernel's buffer made small: the view must cap them per address and
    close the ones it serves once they fall behind."""

    def __init__(self, port, source, count):
        self.sockets, self.accepted, self.refused, self.failed = [], 0, 0, 0
        for _ in range(count):
            try:
                s = connect(port, source, receive_buffer=4096, timeout=5)
                s.sendall(b"GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n" + BEARER + b"\r\n")
                status = s.recv(12)
            except OSError:
                self.failed += 1
                continue
            if status == b"HTTP/1.1 200":
                self.accepted += 1
                self.sockets.append(s)
            else:
                self.refused += 1
                s.close()

    def still_open(self):
        """How many of the accepted streams the view has not closed: each is read to its end
        (which comes at once after what it holds, when the view has closed it)."""
        left = 0
        for s in self.sockets:
            s.settimeout(0.5)
            try:
                while s.recv(65536):
                    pass
            except socket.timeout:
                left += 1
            except OSError:
                pass
            s.close()
        return left


def probe(port, stop, results):
    """A request with the token every 100 ms on a new connection: the seconds each took, or
    None for one not answered with 200."""
    times = results.setdefault("probe", [])
    request = b"GET /status.json HTTP/1.1\r\nHost: 127.0.0.1\r\n" + BEARER + b"Connection: close\r\n\r\n"
    while not stop.is_set():
        started = time.monotonic()
        try:
            s = connect(port, "127.0.0.1", timeout=5)
            s.sendall(request)
            reply = b""
            while not reply.endswith(b"}\n"):
                chunk = s.recv(65536)
                if not chunk:
                    break
                reply += chunk
            s.close()
            times.append(time.monotonic() - started if reply.startswith(b"HTTP/1.1 200") else None)
        except OSError:
            times.append(None)
        stop.wait(max(0.0, 0.1 - (time.monotonic() - started)))


def late_viewer(port, results):
    """A viewer that comes while the streams are stalled: the seconds until its first event."""
    started = time.monotonic()
    try:
        s = connect(port, "127.0.0.5", timeout=5)
        s.sendall(b"GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n" + BEARER + b"\r\n")
        received = b""
        while b"data: " not in received:
            chunk = s.recv(65536)
            if not chunk:
                break
            received += chunk
        s.close()
        results["late"] = time.monotonic() - started if b"data: " in received else None
    except OSError:
        results["late"] = None


def check_under_load(args):
    x = Display()
    line = switching_line()
    port = free_port()
    terminal = Terminal(args.program, line, port)
    stop = threading.Event()
    results = {}
    ok = True
    hostile_stop = threading.Event()
    try:
        time.sleep(1.0)
        quiet = measure_keys(x, line, 60)  # the same run's figure without load
        memory_before = memory_kib(terminal.process.pid)
        viewers = [Viewer(port, stop, f"127.0.1.{k + 1}") for k in range(50)]
        for viewer in viewers:
            viewer.start()
        unfinished = Unfinished(port, [("127.0.0.2", 400)] + [(f"127.0.2.{k + 1}", 32) for k in range(12)],
                                hostile_stop)
        loaders = [threading.Thread(target=churn, args=(port, 500, results), daemon=True),
                   threading.Thread(target=slow_client, args=(port, results), daemon=True)]
        for loader in loaders + [unfinished]:
            loader.start()
        threading.Thread(target=probe, args=(port, hostile_stop, results), daemon=True).start()
        stalled = Stalled(port, "127.0.0.3", 300)
        late = threading.Thread(target=late_viewer, args=(port, results), daemon=True)
        late.start()
        keys = []
        started = time.monotonic()
        while time.monotonic() - started < 12 or any(loader.is_alive() for loader in loaders):
            keys += measure_keys(x, line, 20)
            if time.monotonic() - started > 40:
                break
        hostile_stop.set()
        unfinished.join()
        late.join(5)
        stalled_open = stalled.still_open()
        time.sleep(1.0)
        memory_after = memory_kib(terminal.process.pid)
        now = time.monotonic()
        stop.set()
        reply = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
        reply.request("GET", "/status.json", headers={"Authorization": "Bearer " + TOKEN})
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
    # Its time limit is 2 s; it may go sooner, giving way to a newer connection while the view is full.
    ok &= check(sent < total and slow_reply == b"" and seconds <= 3.5,
              f"the one-byte-a-second client was cut off after {sent} of {total} bytes, {seconds:.1f} s")
    ok &= check(unfinished.opened > 400 + 12 * 32 and unfinished.replies == 0,
                f"unfinished requests: {unfinished.opened} opened, {unfinished.closed} closed by the view, "
                f"none answered ({unfinished.replies})")
    probes = results.get("probe", [])
    answered_in_time = [t for t in probes if t is not None and t <= 1.0]
    slowest = max((t for t in probes if t is not None), default=0)
    ok &= check(len(probes) >= 50 and len(answered_in_time) == len(probes),
                f"requests with the token meanwhile: {len(answered_in_time)} of {len(probes)} served within 1 s "
                f"(slowest {slowest * 1000:.0f} ms)")
    ok &= check(stalled.accepted == STREAMS_PER_ADDRESS and stalled.refused == 300 - STREAMS_PER_ADDRESS,
                f"streams from one address: {stalled.accepted} served, {stalled.refused} refused, "
                f"{stalled.failed} failed")
    ok &= check(stalled_open == 0, f"the streams that stopped reading were closed ({stalled_open} still open)")
    late_s = results.get("late")
    ok &= check(late_s is not None and late_s <= 1.0,
                f"a new viewer meanwhile got its first event ({late_s and late_s * 1000:.0f} ms)")
    growth = [after - before for before, after in zip(memory_before, memory_after)]
    ok &= check(max(growth) <= MEMORY_GROWTH_KIB,
                f"memory flat: resident {memory_before[0] // 1024} -> {memory_after[0] // 1024} MiB, "
                f"anonymous {memory_before[1] // 1024} -> {memory_after[1] // 1024} MiB")
    ok &= check(answered, "the view still answers")
    ok &= check(code == 0 and "view" not in err, f"the terminal ended normally ({err.strip()[:200]!r})")
    report("key to line before the load", quiet, PASS_S)
    ok &= report("key to line under load", keys, PASS_S)
    return 0 if ok else 1


def measure_cpu(program, seconds, view_on, viewer_count):
    line = switching_line()
    port = free_port() if view_on else None
    terminal = Terminal(program, line, port)
    stop = threading.Event()
    try:
        time.sleep(1.0)
        viewers = [Viewer(port, stop, f"127.0.1.{k + 1}") for k in range(viewer_count)]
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
    args = load_tool_arguments()
    limit = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
    resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))  # a thousand sockets and more
    return check_under_load(args) if args.check else cpu(args)


if __name__ == "__main__":
    sys.exit(main())
