"""CPU of the real terminal in a window on the X display in $DISPLAY, in three cases:

  idle  a "U" frame every 50 ms over a pseudo-terminal, the same record each time
  tour  the controller simulator plays scenarios/tour.q47s at its normal rate
  full  the same tour with every frame sent back to back at the full line rate (--full-rate)

For each case and each program it prints the share of one core the terminal used over the
measured seconds (from /proc/PID/stat, after a warm-up), its busiest threads (from
/proc/PID/task/*/stat) and the X server's share (when $Q47_XVFB_PID names it): the server
copies what the terminal presents, so its work belongs to the same picture.

usage: cpu_load.py SIMULATOR PROGRAM... [--seconds N] [--warmup N] [--cases idle,tour,full]
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

from q47harness.frames import status_frame
from q47harness.line import Line
from q47harness.proc import HZ, cpu_ticks, thread_ticks
from q47harness.programs import finish, start_terminal

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOUR = os.path.join(ROOT, "scenarios", "tour.q47s")
BUSIEST_THREADS = 3
IDLE_MODE = 0x1A


class Idle:
    """The controller's end of a pseudo-terminal, sending the same status frame every 50 ms."""

    def __init__(self, work):
        self.line = Line()
        self.link = self.line.path
        frame = status_frame(IDLE_MODE)
        self.line.send_every(0.05, lambda: frame)

    def stop(self):
        self.line.close()


class Tour:
    """The controller simulator playing the tour on a pseudo-terminal of its own."""

    def __init__(self, work, simulator, full_rate):
        self.link = os.path.join(work, "line")
        self.log = open(os.path.join(work, "sim.log"), "w")
        args = [simulator, "--link", self.link, "--scenario", TOUR, "--no-takeover"]
        self.process = subprocess.Popen(args + (["--full-rate"] if full_rate else []),
                                        stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 5
        while not os.path.exists(self.link):
            if time.monotonic() > deadline:
                sys.exit("the simulator did not open its line")
            time.sleep(0.05)

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(10)
        self.log.close()


def measure(program, controller_link, seconds, warmup, work):
    terminal = start_terminal(program, controller_link, cwd=work, stdout=subprocess.DEVNULL)
    xvfb = int(os.environ["Q47_XVFB_PID"]) if os.environ.get("Q47_XVFB_PID") else None
    try:
        time.sleep(warmup)
        if terminal.poll() is not None:
            sys.exit("the terminal ended early: " + terminal.stderr.read().decode())
        stat = "/proc/%d/stat" % terminal.pid
        total0, threads0, t0 = cpu_ticks(stat)[0], thread_ticks(terminal.pid), time.monotonic()
        server0 = cpu_ticks("/proc/%d/stat" % xvfb)[0] if xvfb else 0
        time.sleep(seconds)
        total1, threads1, t1 = cpu_ticks(stat)[0], thread_ticks(terminal.pid), time.monotonic()
        server1 = cpu_ticks("/proc/%d/stat" % xvfb)[0] if xvfb else 0
    finally:
        finish(terminal, 10, signal.SIGTERM)

    def share(tick_count):
        return 100.0 * tick_count / HZ / (t1 - t0)

    # Threads by name, those of one pool (llvmpipe-0, llvmpipe-1 ...) together; the main
    # thread is the one whose id is the process's.
    groups = {}
    for tid, (count, name) in threads1.items():
        name = "main" if tid == str(terminal.pid) else re.sub(r"\d+$", "*", name)
        used, members = groups.get(name, (0, 0))
        groups[name] = (used + count - threads0.get(tid, (0, name))[0], members + 1)
    threads = sorted(((share(used), name if members == 1 else "%s (%d)" % (name, members))
                      for name, (used, members) in groups.items()), reverse=True)
    return share(total1 - total0), threads, share(server1 - server0) if xvfb else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("simulator")
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--warmup", type=float, default=4,
                        help="seconds before measuring (the tour's axes move from 3 s on)")
    parser.add_argument("--cases", default="idle,tour,full")
    args = parser.parse_args()
    cases = args.cases.split(",")
    for case in cases:
        if case not in ("idle", "tour", "full"):
            sys.exit("unknown case %r (idle, tour, full)" % case)

    titles = {"idle": "idle, the same frame every 50 ms", "tour": "tour at its normal rate",
              "full": "tour at the full line rate"}
    for case in cases:
        for program in args.programs:
            with tempfile.TemporaryDirectory() as work:
                controller = Idle(work) if case == "idle" else Tour(work, args.simulator,
                                                                   case == "full")
                try:
                    total, threads, server = measure(os.path.abspath(program), controller.link,
                                                     args.seconds, args.warmup, work)
                finally:
                    controller.stop()
            busiest = ", ".join("%s %.1f %%" % (name, value)
                                for value, name in threads[:BUSIEST_THREADS])
            others = threads[BUSIEST_THREADS:]
            if others:
                busiest += ", the rest %.1f %%" % sum(v for v, _ in others)
            server = "" if server is None else "; X server %.1f %%" % server
            print("%s, %s: %.1f %% of a core%s\n    threads: %s" %
                  (titles[case], program, total, server, busiest), flush=True)


if __name__ == "__main__":
    main()
