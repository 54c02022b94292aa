"""What the measuring tools share: their command line, the terminal's window settled with a
telltale pixel that tells two screens apart, the latency from a key to its message on the line,
and the report of a latency's median and 99th percentile."""
import argparse
import random
import statistics
import sys
import time

from q47harness.frames import status_frame
from q47harness.x11 import focused_window, window_size

DISPLAY_FRAME_S = 1 / 60


def load_tool_arguments():
    """The command line of a load tool: the terminal's program, and either --check (the
    end-to-end test) or --cpu SECONDS (the CPU figures). Seeds the random choices, so that
    runs are alike."""
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--cpu", type=float, metavar="SECONDS")
    args = parser.parse_args()
    random.seed(47)
    return args
# Modes tried in turn until two draw different screens: start picture, "UNKNOWN MODE", then
# manual mode and the two parameter lists.
CANDIDATE_MODES = (0xFF, 0x07, 0x00, 26, 27)


def wait_random_phase():
    """Sleeps for a random part of a display frame, so that samples cover every phase of the
    terminal's pass."""
    time.sleep(random.uniform(0, DISPLAY_FRAME_S))


def settle(line, seconds):
    """Reads the line for `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        line.read(0.01)


def find_telltale(display, line, window):
    """Two modes whose screens differ, a pixel that tells them apart and its two colours:
    (mode_a, mode_b, x, y, colour_a, colour_b); None when all the modes look the same."""
    width, height = window_size(window)
    pictures = {}
    for mode in CANDIDATE_MODES:
        line.write(status_frame(mode))
        settle(line, 0.5)
        pictures[mode] = display.pixels(window, width, height)
        for other, seen in pictures.items():
            differ = [k for k, (a, b) in enumerate(zip(seen, pictures[mode])) if a != b]
            if differ:
                k = differ[len(differ) // 2]
                return other, mode, k % width, k // width, seen[k], pictures[mode][k]
    return None


def watch_window(display, line, terminal):
    """The terminal's window (as a number), focused and settled, and a telltale pixel on it;
    ends the tool when either can't be had."""
    window = focused_window(terminal)
    if window is None:
        sys.exit("the terminal's window did not appear")
    settle(line, 0.5)
    telltale = find_telltale(display, line, int(window))
    if telltale is None:
        sys.exit("all test screens look the same; nothing to measure")
    return int(window), telltale


def measure_keys(display, line, samples):
    """Presses and releases F1 by turns through XTest; the seconds from each event until its
    message ("l" 0 or "L" 0) is on the line."""
    latencies = []
    down = True
    line.read(0.05)
    for _ in range(samples):
        wait_random_phase()
        expected = b"l\x00" if down else b"L\x00"
        seen = len(line.messages())
        display.key("F1", down)
        pressed = time.monotonic()
        while expected not in line.messages()[seen:]:
            if time.monotonic() - pressed > 2:
                sys.exit("a key message did not arrive within 2 s")
            line.read(0.0005)
        latencies.append(time.monotonic() - pressed)
        down = not down
    return latencies


def report(name, latencies, limit_s):
    """Prints median, 99th percentile and maximum; whether the median is within `limit_s`."""
    ms = sorted(v * 1000 for v in latencies)
    median = statistics.median(ms)
    p99 = ms[min(len(ms) - 1, int(round(0.99 * (len(ms) - 1))))]
    print(f"{name}: median {median:.1f} ms, 99th percentile {p99:.1f} ms, max {ms[-1]:.1f} ms "
          f"over {len(ms)} samples (target: median within {limit_s * 1000:.1f} ms)")
    return median <= limit_s * 1000
