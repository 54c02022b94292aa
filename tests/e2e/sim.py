"""The terminal against the controller simulator: q47sim plays the tour on a pseudo-terminal,
build/q47term shows it; F5 on two screens writes their BMPs, and a panel key reaches the
simulator. Run by sim.sh on a private X display."""
import os
import signal
import subprocess
import sys
import time

from q47harness.checks import TIMEOUT_S, check, exit_status, failures, wait_for
from q47harness.programs import finish, start_terminal
from q47harness.x11 import find_window, xdo


def read_text(path):
    with open(path, errors="replace") as f:
        return f.read()


def screenshot(work, name):
    """F5, again while the file is not there: the terminal may not have taken the mode over yet
    (the file's name tells the mode)."""
    path = os.path.join(work, name)
    deadline = time.time() + TIMEOUT_S
    while not os.path.exists(path) and time.time() < deadline:
        xdo("key", "F5")
        wait_for(lambda: os.path.exists(path), 1)
    written = os.path.exists(path) and os.path.getsize(path) == 40790
    check(written, f"F5 writes {name} of 40790 bytes")
    if not written:
        return bytes(40790)
    with open(path, "rb") as f:
        return f.read()


def colours(bmp):
    """How often each colour index stands in the pixel rows."""
    counts = [0] * 16
    for byte in bmp[118:]:
        counts[byte >> 4] += 1
        counts[byte & 15] += 1
    return counts


def main():
    build, root, work = sys.argv[1], sys.argv[2], sys.argv[3]
    link = os.path.join(work, "line")
    log = os.path.join(work, "sim.txt")
    with open(log, "w") as output:
        sim = subprocess.Popen([os.path.join(build, "q47sim"), "--link", link, "--verbose", "--scenario",
                                os.path.join(root, "scenarios", "tour.q47s")], stdout=output, stderr=subprocess.STDOUT)
    check(wait_for(lambda: os.path.islink(link), TIMEOUT_S), "the simulator offers its line")
    term = start_terminal(os.path.join(build, "q47term"), link, cwd=work)
    window = find_window(term)
    check(window is not None, "the terminal's window appears")
    window = window or "0"
    xdo("windowfocus", "--sync", window)
    xdo("mousemove", "--window", window, "20", "20")
    check(wait_for(lambda: "J7: start picture" in read_text(log), TIMEOUT_S), "the tour starts at the terminal's first message")

    start_picture = screenshot(work, "SCR_FF.BMP")  # shown from the start, for the tour's first 3 s
    check(wait_for(lambda: "A1: manual mode" in read_text(log), TIMEOUT_S), "the tour reaches manual mode")
    time.sleep(1.0)  # the new screen drawn whole
    manual = screenshot(work, "SCR_00.BMP")
    check(start_picture[:118] == manual[:118], "both files start with the same header and palette")
    check(start_picture[118:] != manual[118:], "the two screens differ")
    check(colours(start_picture)[9] > 2000, "the start picture shows the red emblem")
    check(colours(manual)[7] > 1000 and colours(manual)[9] < 2000, "manual mode shows its cyan title tile")

    xdo("keydown", "F1")
    time.sleep(0.3)
    xdo("keyup", "F1")
    check(wait_for(lambda: "pressed F1" in read_text(log) and "released F1" in read_text(log), TIMEOUT_S),
          "the simulator receives F1 pressed and released")

    xdo("key", "Escape")
    code, _, _ = finish(term)
    check(code == 0, "ESC ends the terminal with status 0")
    finish(sim, 5, signal.SIGTERM)
    if failures:
        print(read_text(log)[-2000:])
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
