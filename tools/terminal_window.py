"""The terminal's window on the X display in $DISPLAY, found as the harnesses need it.

A window of the process is not always the terminal's own, complete window: SDL replaces a
window that does not suit the renderer it sets up, and a harness that took the first one would
read, focus and type into a window that is gone a moment later. The terminal's window is known
by its title, which names the line ("q47term · /dev/..."): the terminal sets it only once its
window is complete and shown.
"""
import subprocess
import time

# Only a guard against a terminal that never shows its window: ample on a loaded machine.
WINDOW_TIMEOUT_S = 30


def xdo(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def window_title(window):
    """The window's UTF-8 title (_NET_WM_NAME), as window managers show it; "" when it has none
    or is gone."""
    out = subprocess.run(["xprop", "-id", str(window), "_NET_WM_NAME"], capture_output=True).stdout.decode()
    return out.split(" = ", 1)[1].strip().strip('"') if " = " in out else ""


def find_window(process, timeout=WINDOW_TIMEOUT_S):
    """The id of the terminal's window (as text), given its subprocess.Popen; None when the
    process ends first or shows no such window within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and process.poll() is None:
        for window in xdo("search", "--pid", str(process.pid)):
            if "q47term · " in window_title(window):
                return window
        time.sleep(0.05)
    return None

