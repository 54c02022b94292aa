"""The MTConnect servers under load, against the real terminal on the X display in $DISPLAY.

The harness holds the controller's end of a pseudo-terminal and sends a status frame every
50 ms, switching between two screens every 100 ms (as view_load.py does), so the screen's items
change about ten times a second. The terminal's agent and SHDR adapter listen on loopback.

--check (the end-to-end test): ten clients stream /sample?interval=100, one SHDR client reads,
and twenty SHDR clients never read (each with a small receive buffer), every client from a
loopback address of its own (the servers cap streams per address). Meanwhile F1 is pressed and
released through XTest and the time until its message is on the line is measured: the median
must stay within one pass (1/60 s). Every stream and the reading SHDR client must have kept
receiving, and the agent must still answer. How many of the clients that never read were
closed by then is printed: each is closed once the kernel's buffers on both sides are full (some
seconds of lines) and a write has waited for the stream lag.

--cpu SECONDS: the CPU of the terminal's threads (from /proc/PID/task/*/stat) with the agent on
and no client, then with ten clients streaming /sample?interval=100; prints the MTConnect
thread's share of a core and the main thread's, and checks that the ten streams cost at most
2 % of a core.

usage: mtconnect_load.py PROGRAM (--check | --cpu SECONDS)
"""
import http.client
import socket
import sys
import threading
import time

from q47harness.checks import check
from q47harness.line import switching_line
from q47harness.measure import DISPLAY_FRAME_S, load_tool_arguments, measure_keys, report
from q47harness.net import connect, free_port
from q47harness.proc import HZ
from q47harness.programs import WindowedTerminal
from q47harness.x11 import Display

PASS_S = DISPLAY_FRAME_S
STREAM_LIMIT_PERCENT = 2.0
RUN_S = 8


class Terminal(WindowedTerminal):
    """The terminal with its agent and SHDR adapter on free ports of loopback."""

    def __init__(self, program, line):
        self.agent, self.shdr = free_port(), free_port()
        super().__init__(program, line.path, Q47_NAME="last", Q47_MTCONNECT=f"127.0.0.1:{self.agent}",
                         Q47_SHDR=f"127.0.0.1:{self.shdr}")


class Reader(threading.Thread):
    """A client that reads everything a connection sends after `request`: a /sample stream, or
    an SHDR connection. Counts its stream's parts (or SHDR lines) and the time of the last."""

    def __init__(self, port, source, request, marker, stop):
        super().__init__(daemon=True)
        self.port, self.source, self.request, self.marker, self.stop = port, source, request, marker, stop
        self.count, self.last, self.error = 0, 0.0, None

    def run(self):
        try:
            s = connect(self.port, self.source, timeout=15)
            s.sendall(self.request)
            while not self.stop.is_set():
                chunk = s.recv(65536)
                if not chunk:
                    raise ConnectionError("the server ended the connection")
                if self.marker in chunk:
                    self.count += chunk.count(self.marker)
                    self.last = time.monotonic()
            s.close()
        except OSError as error:
            if not self.stop.is_set():
                self.error = repr(error)


def streams(terminal, stop, count=10):
    readers = [Reader(terminal.agent, f"127.0.1.{k + 1}",
                      b"GET /sample?interval=100 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", b"Content-length: ", stop)
               for k in range(count)]
    for reader in readers:
        reader.start()
    return readers


def idle_shdr_clients(port, count):
    return [connect(port, f"127.0.2.{k + 1}", receive_buffer=2048) for k in range(count)]


def closed_by_server(s):
    """Whether the server has closed the connection: its end arrives, within a second, after
    what it had sent."""
    s.settimeout(0.2)
    deadline = time.monotonic() + 1.0
    try:
        while s.recv(65536):
            if time.monotonic() > deadline:
                return False
    except socket.timeout:
        return False
    except OSError:
        pass
    return True


def check_under_load(args):
    x = Display()
    line = switching_line()
    terminal = Terminal(args.program, line)
    stop = threading.Event()
    ok = True
    try:
        time.sleep(1.0)
        quiet = measure_keys(x, line, 60)
        readers = streams(terminal, stop)
        shdr = Reader(terminal.shdr, "127.0.3.1", b"* PING\n", b"\n", stop)
        shdr.start()
        idle = idle_shdr_clients(terminal.shdr, 20)
        keys = []
        started = time.monotonic()
        while time.monotonic() - started < RUN_S:
            keys += measure_keys(x, line, 20)
        time.sleep(0.5)
        now = time.monotonic()
        stop.set()
        reply = http.client.HTTPConnection("127.0.0.1", terminal.agent, timeout=5)
        reply.request("GET", "/current")
        answered = reply.getresponse().status == 200
        closed = sum(closed_by_server(s) for s in idle)
        for s in idle:
            s.close()
    finally:
        stop.set()
        code, err = terminal.end()
        line.close()
    errors = [r.error for r in readers + [shdr] if r.error]
    ok &= check(not errors, f"the streams and the reading SHDR client kept their connections ({errors[:3]})")
    ok &= check(min(r.count for r in readers) >= 40 and all(now - r.last < 1.0 for r in readers),
                f"every stream kept receiving parts (fewest {min(r.count for r in readers)})")
    ok &= check(shdr.count >= 40 and now - shdr.last < 1.0,
                f"the reading SHDR client kept receiving lines ({shdr.count}) beside 20 that never read")
    print(f"      the SHDR clients that never read: {closed} of {len(idle)} closed by the end")
    ok &= check(answered, "the agent still answers /current")
    ok &= check(code == 0 and "MTConnect" not in err, f"the terminal ended normally ({err.strip()[:200]!r})")
    report("key to line before the load", quiet, PASS_S)
    ok &= report("key to line under load", keys, PASS_S)
    return 0 if ok else 1


def measure_cpu(program, seconds, stream_count):
    line = switching_line()
    terminal = Terminal(program, line)
    stop = threading.Event()
    try:
        time.sleep(1.0)
        readers = streams(terminal, stop, stream_count)
        time.sleep(2.0)  # warm-up
        before, t0 = terminal.threads(), time.monotonic()
        parts0 = sum(r.count for r in readers)
        time.sleep(seconds)
        after, t1 = terminal.threads(), time.monotonic()
        parts1 = sum(r.count for r in readers)
    finally:
        stop.set()
        terminal.end()
        line.close()
    share = {}
    for tid, (ticks, name) in after.items():
        used = ticks - before.get(tid, (0, name))[0]
        key = "main" if tid == str(terminal.process.pid) else name if name == "q47mtc" else "other"
        share[key] = share.get(key, 0) + 100.0 * used / HZ / (t1 - t0)
    share["process"] = sum(share.values())
    return share, (parts1 - parts0) / (t1 - t0)


def cpu(args):
    idle, _ = measure_cpu(args.program, args.cpu, 0)
    busy, parts = measure_cpu(args.program, args.cpu, 10)
    cost = busy.get("q47mtc", 0) - idle.get("q47mtc", 0)
    print(f"over {args.cpu:.0f} s each, the screen's items changing about 10 times a second, shares of one core:")
    for label, share in (("agent on, no client", idle), ("10 streams, interval=100", busy)):
        print(f"  {label:25} main thread {share.get('main', 0):5.1f} %, MTConnect thread "
              f"{share.get('q47mtc', 0):5.2f} %, whole process {share['process']:5.1f} %")
    print(f"  the streams received {parts:.0f} parts a second in all; they cost {cost:.2f} % of a core")
    return 0 if check(cost <= STREAM_LIMIT_PERCENT, f"ten streams cost at most {STREAM_LIMIT_PERCENT} % of a core") else 1


def main():
    args = load_tool_arguments()
    return check_under_load(args) if args.check else cpu(args)


if __name__ == "__main__":
    sys.exit(main())
