"""How long the real terminal's display stands still when the line stops taking bytes.

The harness holds the controller's end of a pseudo-terminal and keeps the screen moving: every
50 ms it writes a status frame whose mode alternates between two screens that differ (the
telltale pixel of the measuring tools). It then stops the line's output (tcflow TCOOFF on its own open of
the slave, as another program holding the device can), so that no byte the terminal writes goes
out, and taps F1 eleven times, 200 ms apart, then presses ESC. Meanwhile it reads the telltale
pixel from the X server as fast as it can.

It prints, for the time from the first tap to ESC: the frames written, the changes of the
picture seen, and the longest stretch without a change; and the time from ESC to the end of the
program.

usage: frozen_line.py PROGRAM
"""
import signal
import subprocess
import sys
import tempfile
import termios
import time

from q47harness.frames import status_frame
from q47harness.line import Line
from q47harness.measure import watch_window
from q47harness.programs import finish, start_terminal
from q47harness.x11 import Display

FRAME_INTERVAL_S = 0.05
TAPS = 11
TAP_INTERVAL_S = 0.2
TAP_HOLD_S = 0.06


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    x = Display()
    line = Line(raw=True)
    work = tempfile.TemporaryDirectory()  # for the terminal's configuration file
    terminal = start_terminal(sys.argv[1], line.path, cwd=work.name, stdout=subprocess.DEVNULL,
                              Q47_STATS="1")
    try:
        window, telltale = watch_window(x, line, terminal)
        mode_a, mode_b, px, py, _, _ = telltale

        # The schedule: key events at their times after the start of the stopped line.
        events = []
        for k in range(TAPS):
            events.append((k * TAP_INTERVAL_S, "F1", True))
            events.append((k * TAP_INTERVAL_S + TAP_HOLD_S, "F1", False))
        escape_at = TAPS * TAP_INTERVAL_S
        events.append((escape_at, "Escape", True))
        events.append((escape_at + TAP_HOLD_S, "Escape", False))

        termios.tcflow(line.slave, termios.TCOOFF)
        start = time.monotonic()
        next_frame = start
        frames_written = 0
        mode = mode_a
        last_colour = x.pixel(window, px, py)
        changes = []
        ended_at = None
        while ended_at is None and time.monotonic() - start < 30:
            now = time.monotonic()
            if now >= next_frame and now - start < escape_at:
                line.write(status_frame(mode))
                mode = mode_b if mode == mode_a else mode_a
                frames_written += 1
                next_frame += FRAME_INTERVAL_S
            while events and now - start >= events[0][0]:
                _, key, down = events.pop(0)
                x.key(key, down)
            # After ESC the window goes away; reading it then would be an X error.
            colour = x.pixel(window, px, py) if now - start < escape_at else None
            if colour is not None and colour != last_colour:
                changes.append(now - start)
                last_colour = colour
            if terminal.poll() is not None:
                ended_at = time.monotonic() - start
            line.read()
    finally:
        termios.tcflow(line.slave, termios.TCOON)
        _, _, err = finish(terminal, 10, signal.SIGTERM)
        work.cleanup()
        line.close()

    during = [t for t in changes if t < escape_at]
    marks = [0.0] + during + [escape_at]
    longest = max(b - a for a, b in zip(marks, marks[1:]))
    print(f"line stopped; {TAPS} taps of F1 {TAP_INTERVAL_S * 1000:.0f} ms apart, then ESC")
    print(f"from the first tap to ESC ({escape_at:.2f} s): {frames_written} frames written, "
          f"{len(during)} picture changes seen, longest still stretch {longest * 1000:.0f} ms")
    if ended_at is None:
        print("the terminal did not end within 30 s of the first tap")
    else:
        print(f"ESC to the end of the program: {(ended_at - escape_at) * 1000:.0f} ms")
    for report in err.splitlines():
        print("terminal: " + report)


if __name__ == "__main__":
    main()
