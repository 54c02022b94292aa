"""Latency of the real terminal, measured from outside on the X display in $DISPLAY.

Frame to screen: the harness holds the controller's end of a pseudo-terminal and alternates two
status frames whose screens differ (the first two of q47harness.measure.CANDIDATE_MODES that
do). It writes one frame in a single write, then reads the window's pixels from the X server
until the pixel that tells the two pictures apart shows the new frame's colour: from the return
of the write (the last byte is in the line) to the first presented picture that shows it.

Key to line: it presses and releases F1 through the XTest extension (the same path a real
keyboard's events take through the X server) and reads the line until the message "l" 0 or
"L" 0 arrives.

Each sample starts at a random moment within a display frame, so the samples cover every phase
of the terminal's pass. Prints median and 99th percentile; with --check, exits 1 when the
median frame-to-screen latency exceeds two display frames or the median key-to-line latency
one pass (both 1/60 s based).

usage: latency.py PROGRAM [--samples N] [--check]
"""
import argparse
import signal
import subprocess
import sys
import tempfile
import time

from q47harness.frames import status_frame
from q47harness.line import Line
from q47harness.measure import DISPLAY_FRAME_S, measure_keys, report, wait_random_phase, watch_window
from q47harness.programs import finish, start_terminal
from q47harness.x11 import Display


def measure_frames(x, line, window, telltale, samples):
    mode_a, mode_b, px, py, colour_a, colour_b = telltale
    latencies = []
    mode, colour = mode_a, colour_a
    for _ in range(samples):
        wait_random_phase()
        line.write(status_frame(mode))
        written = time.monotonic()
        while x.pixel(window, px, py) != colour:
            if time.monotonic() - written > 2:
                sys.exit("a frame did not reach the screen within 2 s")
            line.read(0.0002)
        latencies.append(time.monotonic() - written)
        mode, colour = (mode_b, colour_b) if mode == mode_a else (mode_a, colour_a)
        line.read()
    return latencies


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--samples", type=int, default=300)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    x = Display()
    line = Line(raw=True)
    work = tempfile.TemporaryDirectory()  # for the terminal's configuration file
    terminal = start_terminal(args.program, line.path, cwd=work.name, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        window, telltale = watch_window(x, line, terminal)
        print(f"modes {telltale[0]:#04x} and {telltale[1]:#04x}, telltale pixel "
              f"({telltale[2]}, {telltale[3]}) of the window")
        frames = measure_frames(x, line, window, telltale, args.samples)
        keys = measure_keys(x, line, args.samples)
    finally:
        finish(terminal, 10, signal.SIGTERM)
        work.cleanup()
    ok = report("frame to screen", frames, 2 * DISPLAY_FRAME_S)
    ok = report("key to line", keys, DISPLAY_FRAME_S) and ok
    if args.check and not ok:
        sys.exit(1)


if __name__ == "__main__":
    main()
