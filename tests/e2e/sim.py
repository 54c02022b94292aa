"""The terminal against the controller simulator: q47sim plays the tour on a pseudo-terminal,
build/q47term shows it; F5 on two screens writes their BMPs, and a panel key reaches the
simulator. Run by sim.sh on a private X display."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from checks import TIMEOUT_S, check, exit_status, failures, wait_for  # noqa: E402
from terminal_window import find_window, xdo  # noqa: E402

BUILD, ROOT, WORK = sys.argv[1], sys.argv[2], sys.argv[3]


def sim_log():
    with open(os.path.join(WORK, "sim.txt"), errors="replace") as f:
        return f.read()


def screenshot(name):
    """F5, again while the file is not there: the terminal may not have taken the mode over yet
    (the file's name tells the mode)."""
    path = os.path.join(WORK, name)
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


link = os.path.join(WORK, "line")
sim = subprocess.Popen([os.path.join(BUILD, "q47sim"), "--link", link, "--verbose", "--scenario",
                        os.path.join(ROOT, "scenarios", "tour.q47s")],
                       stdout=open(os.path.join(WORK, "sim.txt"), "w"), stderr=subprocess.STDOUT)
check(wait_for(lambda: os.path.islink(link), TIMEOUT_S), "the simulator offers its line")
env = dict(os.environ, Q47_COM1=link)
term = subprocess.Popen([os.path.join(BUILD, "q47term")], cwd=WORK, env=env,
                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
window = find_window(term)
check(window is not None, "the terminal's window appears")
window = window or "0"
xdo("windowfocus", "--sync", window)
xdo("mousemove", "--window", window, "20", "20")
check(wait_for(lambda: "J7: start picture" in sim_log(), TIMEOUT_S), "the tour starts at the terminal's first message")

start_picture = screenshot("SCR_FF.BMP")  # shown from the start, for the tour's first 3 s
check(wait_for(lambda: "A1: manual mode" in sim_log(), TIMEOUT_S), "the tour reaches manual mode")
time.sleep(1.0)  # the new screen drawn whole
manual = screenshot("SCR_00.BMP")
check(start_picture[:118] == manual[:118], "both files start with the same header and palette")
check(start_picture[118:] != manual[118:], "the two screens differ")
check(colours(start_picture)[9] > 2000, "the start picture shows the red emblem")
check(colours(manual)[7] > 1000 and colours(manual)[9] < 2000, "manual mode shows its cyan title tile")

xdo("keydown", "F1")
time.sleep(0.3)
xdo("keyup", "F1")
check(wait_for(lambda: "pressed F1" in sim_log() and "released F1" in sim_log(), TIMEOUT_S),
      "the simulator receives F1 pressed and released")

xdo("key", "Escape")
try:
    term.wait(TIMEOUT_S)
except subprocess.TimeoutExpired:
    term.kill()
check(term.returncode == 0, "ESC ends the terminal with status 0")
sim.terminate()
sim.wait(5)
if failures:
    print(sim_log()[-2000:])
sys.exit(exit_status())
