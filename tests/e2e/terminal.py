"""End-to-end run of the terminal over a pseudo-terminal, on the X display in $DISPLAY.

The test holds the master end of the line and feeds "U" frames every 50 ms; it drives the
window with xdotool and reads back the panel-state messages, the screenshot, the window's
picture, the window's title and the configuration file. Runs: ended by ESC, by closing the
window and by SIGTERM; one driven by the mouse on the drawn panel; in full screen without and
with a window manager; in a window framed by a window manager; the picture fitted to the
window, with the status strip below it.
With --scales (on a screen of at least 2000 x 1500): the window resized to scales 1, 2 and 3 on
each way of presenting, every pixel of it checked.
"""
import functools
import os
import signal
import struct
import subprocess
import sys
import termios
import time

from q47harness.checks import TIMEOUT_S, check, exit_status, wait_for
from q47harness.frames import status_frame
from q47harness.line import Line
from q47harness.page import geometry, nearest_colour, palette
from q47harness.programs import finish, start_terminal
from q47harness.x11 import (Display, Picture, find_window, wait_for_title, window_frame, window_picture,
                            window_size, xdo)

CONFIG = "Q47CLCD.CFG"
MODE = 0x1A
BLACK = b"\0\0\0"


def controller_line():
    """The controller's end of the line, sending a "U" frame of MODE every 50 ms once the
    terminal has opened the line."""
    line = Line()
    frame = status_frame(MODE)
    line.send_every(0.05, lambda: frame, once_opened=True)
    return line


class Terminal:
    def __init__(self, program, work, line, *args, **environment):
        self.process = start_terminal(program, line.path, *args, cwd=work, **{"Q47_STATS": "1", **environment})
        self.window = find_window(self.process)
        check(self.window is not None, "the window appears")
        if self.window is None:
            code, out, err = self.finish(0)
            print("      the terminal (status %s) said: %r" % (code, (out + err)[-2000:]))
            raise NoWindow()
        xdo("windowfocus", "--sync", self.window)
        xdo("mousemove", "--window", self.window, "20", "20")

    def key(self, *args):
        xdo(*args)
        time.sleep(0.1)

    def finish(self, timeout=TIMEOUT_S):
        return finish(self.process, timeout)


class NoWindow(Exception):
    """The terminal showed no window: the run it was started for cannot go on."""


def band_window():
    """The window on a 1280 x 1024 screen: the band at scale 2."""
    page = geometry()
    return 2 * page.width, 2 * page.band_rows


def page_colour(picture, x, y):
    wx, wy = geometry().window_pixel(picture.width, picture.height, x, y)
    return nearest_colour(picture.pixel(wx, wy))


def config_byte(work):
    with open(os.path.join(work, CONFIG), "rb") as f:
        return f.read()


def status(prep, f1=False):
    return bytes([0x0F, (prep + 1) | (0x80 if f1 else 0)])


def start_up_messages(prep):
    return [status(prep), b"L\x00", b"L\x03", b"L\x02", b"L\x01"]


def check_link_report(err, what):
    report = [l for l in err.splitlines() if l.startswith("q47term: link:")]
    check(len(report) == 1, what + ": one link report line on stderr")
    if report:
        accepted = int(report[0].split(" frames accepted")[0].split(", ")[-1])
        check(accepted > 0 and " 0 dropped by checksum" in report[0],
              what + ": frames accepted, none dropped (" + report[0] + ")")


def run_ended_by_escape(program, work):
    line = controller_line()
    cooked = termios.tcgetattr(line.slave)
    term = Terminal(program, work, line)
    at = line.wait_for(start_up_messages(0))
    check(at is not None, "ESC run: the five start-up messages")
    if at is None:
        print("      first messages:", [m.hex() for m in line.messages()[:8]])
    term.key("keydown", "F1")
    at = line.wait_for([b"l\x00"], after=at or 0)
    check(at is not None, "F1 down sends l 0")
    term.key("keyup", "F1")
    at = line.wait_for([b"L\x00"], after=at or 0)
    check(at is not None, "F1 up sends L 0")
    term.key("key", "Right")
    at = line.wait_for([status(1)], after=at or 0)
    check(at is not None, "cursor right sends the full status 0F 02")

    width, height = window_size(term.window)
    check((width, height) == band_window(),
          "the window opens at the drawn band, twice enlarged (%dx%d)" % (width, height))
    bmp_name = os.path.join(work, "SCR_%02X.BMP" % MODE)
    term.key("key", "F5")
    wait_for(lambda: os.path.exists(bmp_name))  # written under another name, then renamed
    check_bmp(bmp_name, term.window)

    term.key("key", "Escape")
    code, out, err = term.finish()
    check(code == 0, "ESC ends with status 0")
    check(out == "", "nothing on standard output")
    check(config_byte(work) == b"\x01", "after ESC the configuration holds 01")
    check(termios.tcgetattr(line.slave) == cooked, "the line's settings are restored")
    check_link_report(err, "ESC run")
    line.close()


def check_bmp(name, window):
    """The BMP's form, and its pixels against the window's once the window shows the page of
    the last pass."""
    check(os.path.exists(name), "F5 writes " + os.path.basename(name))
    if not os.path.exists(name):
        return
    with open(name, "rb") as f:
        data = f.read()
    check(len(data) == 40790, "the BMP has 40790 bytes")
    check(data[:2] == b"BM" and struct.unpack("<IIIIiiHHI", data[2:34]) ==
          (40790, 0, 118, 40, 328, 248, 1, 4, 0), "the BMP header")
    colours = [tuple(data[54 + 4 * i:54 + 4 * i + 4]) for i in range(16)]
    check(colours == [(b * 4, g * 4, r * 4, 0) for r, g, b in palette()], "the BMP palette")
    check_bmp_pixels(data, picture_when(window, lambda picture: bmp_differs(data, picture) == 0))


def picture_when(window, condition):
    """The window's picture once it meets the condition, or the last one read in TIMEOUT_S."""
    pictures = []
    wait_for(lambda: condition(pictures.append(window_picture(window)) or pictures[-1]))
    return pictures[-1]


def bmp_pixels(data):
    """(x, y, colour) of every pixel of a screenshot, in page pixels."""
    pixels = data[118:]
    found = []
    for k in range(248):
        y = 363 - k
        for j in range(164):
            byte = pixels[k * 164 + j]
            found += [(12 + 2 * j, y, byte >> 4), (13 + 2 * j, y, byte & 0x0F)]
    return found


def bmp_differs(data, picture):
    """How many of the screenshot's pixels a window picture (width, height, rows) shows otherwise."""
    return sum(page_colour(picture, x, y) != colour for x, y, colour in bmp_pixels(data))


def check_bmp_pixels(data, picture, what=""):
    """The screenshot's pixels against a window picture (width, height, rows)."""
    differ = bmp_differs(data, picture)
    check(differ == 0, "the BMP shows what the window shows%s (%d pixels differ)" % (what, differ))
    if not what:
        check(all(colour == 0 for x, y, colour in bmp_pixels(data) if x < 16 or x > 335 or y < 120 or y > 359),
              "the BMP's 4-pixel margin is black")


def expected_window(page, width, height):
    """The window's rows for a page picture (rows of the band, RGB bytes of each page pixel)."""
    scale, left, top = geometry().placement(width, height)
    blank = BLACK * width
    rows = [blank] * top
    for page_row in page:
        enlarged = b"".join(page_row[k:k + 3] * scale for k in range(0, len(page_row), 3))
        row = BLACK * left + enlarged
        rows += [row + BLACK * (width - len(row) // 3)] * scale
    return rows + [blank] * (height - len(rows))


def pixels_differ(rows, expected):
    """How many pixels differ between two pictures' rows (RGB bytes)."""
    return sum(shown[k:k + 3] != want[k:k + 3] for shown, want in zip(rows, expected) if shown != want
               for k in range(0, min(len(shown), len(want)), 3))


def run_at_scales(program, work, present):
    """The window at scales 1, 2 and 3, with a margin round the picture: every pixel is the
    page pixel under it, enlarged into an even square, and the margin is black."""
    line = controller_line()
    term = Terminal(program, work, line, Q47_PRESENT=present)
    check(line.wait_for(start_up_messages(0)) is not None, present + ": the start-up messages")
    xdo("windowmove", "--sync", term.window, "0", "0")  # the whole window on the screen
    # The screenshot once the frames' screen is up (the title says so a second at most after).
    wait_for_title(term.window, lambda t: " · connected · " in t)
    term.key("key", "F5")
    bmp_name = os.path.join(work, "SCR_%02X.BMP" % MODE)
    wait_for(lambda: os.path.exists(bmp_name))  # written under another name, then renamed
    check(os.path.exists(bmp_name), present + ": F5 writes " + os.path.basename(bmp_name))
    if not os.path.exists(bmp_name):
        return
    with open(bmp_name, "rb") as f:
        bmp = f.read()
    os.remove(bmp_name)
    page = None
    page_width, band_rows = geometry().width, geometry().band_rows
    for scale in (1, 2, 3, 1):
        width, height = page_width * scale + 40, band_rows * scale + 30
        xdo("windowsize", "--sync", term.window, str(width), str(height))
        # Once a pass has presented the new size: the screenshot's page, enlarged as at scale 1.
        shown_width, shown_height, picture = picture_when(term.window, lambda p: p[:2] == (width, height) and (
            bmp_differs(bmp, p) == 0 if page is None else pixels_differ(p[2], expected_window(page, width, height)) == 0))
        what = "%s, scale %d (%dx%d)" % (present, scale, width, height)
        check((shown_width, shown_height) == (width, height), what + ": the window has its new size")
        if (shown_width, shown_height) != (width, height):
            continue
        if page is None:  # the page as scale 1 shows it, checked against the screenshot
            page = [row[3 * 20:3 * (20 + page_width)] for row in picture[15:15 + band_rows]]
        check_bmp_pixels(bmp, Picture(width, height, picture), " at " + what)
        wrong = pixels_differ(picture, expected_window(page, width, height))
        check(wrong == 0, what + ": every pixel is the page enlarged, margins black (%d differ)" % wrong)
    term.key("key", "Escape")
    code, _, _ = term.finish()
    check(code == 0, present + ": ESC ends with status 0")
    line.close()


def run_ended_by_closing_the_window(program, work):
    line = controller_line()
    term = Terminal(program, work, line)
    at = line.wait_for(start_up_messages(1))
    check(at is not None, "close run: the start-up status carries the stored position 1")
    term.key("key", "Right")
    check(line.wait_for([status(2)], after=at or 0) is not None, "cursor right sends 0F 03")
    Display().close_request(term.window)
    code, _, err = term.finish()
    check(code == 0, "closing the window ends with status 0")
    check(config_byte(work) == b"\x02", "after closing the configuration holds 02")
    check_link_report(err, "close run")
    line.close()


def run_ended_by_sigterm(program, work):
    line = controller_line()
    cooked = termios.tcgetattr(line.slave)
    term = Terminal(program, work, line)
    at = line.wait_for(start_up_messages(2))
    check(at is not None, "SIGTERM run: start-up status with position 2")
    term.key("type", "K")
    check(line.wait_for([status(1)], after=at or 0) is not None, "typing K sends 0F 02")
    term.process.send_signal(signal.SIGTERM)
    code, _, err = term.finish()
    check(code == 0, "SIGTERM ends with status 0")
    check(config_byte(work) == b"\x01", "after SIGTERM the configuration holds 01")
    check(termios.tcgetattr(line.slave) == cooked, "the line's settings are restored")
    check_link_report(err, "SIGTERM run")
    line.close()


KEYS_HINT = "F1–F4 panel keys · ←/→ switch · F5 screenshot · Esc quit"
F1_KEY = (392, 150)                 # page pixels: the middle of the drawn F1 key
MARK_3 = (549, 231)                 # the mark of switch position 3
KNOB, KNOB_LEFT = (528, 270), (460, 262)
INDICATOR_3 = (540, 248)            # on the knob's indicator disc when turned to position 3
MARKS_AT_30 = {0: (502, 255), 4: (554, 255)}  # towards positions 0 and 4, 30 pixels from the knob's centre


def run_with_the_mouse(program, work):
    line = controller_line()
    term = Terminal(program, work, line)
    title = wait_for_title(term.window, lambda t: KEYS_HINT in t)
    check(title.startswith("q47term · " + line.path + " · ") and title.endswith(KEYS_HINT),
          "before the first frame the title names the device and the keys (%s)" % title)
    at = line.wait_for(start_up_messages(1))
    check(at is not None, "mouse run: start-up status with position 1")
    title = wait_for_title(term.window, lambda t: " · connected · " in t)
    check(title.startswith("q47term · %s · connected · " % line.path) and "frames/s" in title
          and " dropped" in title and KEYS_HINT not in title,
          "with frames the title says connected, with the rates (%s)" % title)

    def mouse_to(page_x, page_y):
        x, y = geometry().window_pixel(*window_size(term.window), page_x, page_y)
        xdo("mousemove", "--window", term.window, str(x), str(y))

    mouse_to(*F1_KEY)
    term.key("mousedown", "1")
    at = line.wait_for([b"l\x00"], after=at or 0)
    check(at is not None, "a button press on the drawn F1 sends l 0")
    term.key("mouseup", "1")
    at = line.wait_for([b"L\x00"], after=at or 0)
    check(at is not None, "its release sends L 0")

    mouse_to(*MARK_3)
    term.key("click", "1")
    at = line.wait_for([status(3)], after=at or 0)
    check(at is not None, "a click on the mark of position 3 sends the full status 0F 04")
    check(wait_for(lambda: page_colour(window_picture(term.window), *INDICATOR_3) == 0),
          "the knob is drawn turned to position 3")

    mouse_to(*KNOB)
    term.key("mousedown", "1")
    mouse_to(*KNOB_LEFT)
    term.key("mouseup", "1")
    at = line.wait_for([status(0)], after=at or 0)
    check(at is not None, "dragging the knob to the left turns it to position 0 (0F 01)")

    def last_status():
        statuses = [m for m in line.messages() if m[0] == 0x0F]
        return statuses[-1] if statuses else None

    bmp_name = os.path.join(work, "SCR_%02X.BMP" % MODE)
    for marks in ((0, 4, 0, 4, 0, 4), (0, 4, 0, 4, 0)):
        mouse_to(*KNOB)
        term.key("mousedown", "1")
        moves = []
        for mark in marks:
            x, y = geometry().window_pixel(*window_size(term.window), *MARKS_AT_30[mark])
            moves += ["mousemove", "--window", term.window, str(x), str(y)]
        xdo(*moves, "mouseup", "1")  # one xdotool run: no pause between the moves
        if os.path.exists(bmp_name):
            os.remove(bmp_name)
        term.key("key", "F5")  # acted on after every step the drag queued
        wait_for(lambda: os.path.exists(bmp_name))
        wait_for(lambda: last_status() == status(marks[-1]))
        check(last_status() == status(marks[-1]),
              "a fast drag through the marks %s leaves the switch at %d (last status %s)"
              % (marks, marks[-1], last_status().hex() if last_status() else None))

    idle_s = 3
    display = Display()
    check(wait_for(lambda: not display.pointer_visible(), idle_s + TIMEOUT_S),
          "the pointer hides after 3 s without movement")
    moved = time.monotonic()
    mouse_to(*F1_KEY)
    check(wait_for(display.pointer_visible), "and shows again when it moves")
    hidden = wait_for(lambda: not display.pointer_visible(), idle_s + TIMEOUT_S)
    shown_s = time.monotonic() - moved
    check(hidden and shown_s >= idle_s,
          "the pointer shows while it moved less than 3 s ago (hidden after %.1f s)" % shown_s)

    term.key("key", "Escape")
    code, _, _ = term.finish()
    check(code == 0 and config_byte(work) == b"\x00", "after ESC the configuration holds 00")
    line.close()


def screen_size():
    return tuple(int(v) for v in xdo("getdisplaygeometry"))


def frame_on_screen(window):
    """Whether the window and the frame around it lie on the screen; "" when they do, else what
    was seen."""
    frame = window_frame(window)
    if frame is None or frame.borders == (0, 0, 0, 0):
        return "no frame yet (%s)" % (frame,)
    left, top, right, bottom = frame.outside()
    width, height = screen_size()
    if left < 0 or top < 0 or right > width or bottom > height:
        return "the frame spans %d..%d x %d..%d on a screen of %dx%d" % (left, right, top, bottom, width, height)
    return ""


def check_frame_on_screen(window, what):
    wait_for(lambda: frame_on_screen(window) == "")
    problem = frame_on_screen(window)
    frame = window_frame(window)
    check(problem == "", "%s: the window, frame included, lies on the screen (%s)"
          % (what, problem or "%dx%d at %d,%d with borders %s" % (frame.width, frame.height, frame.left,
                                                                 frame.top, frame.borders)))
    return frame


def start_window_manager():
    manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(wait_for(window_manager_runs), "the window manager runs")
    return manager


def stop_window_manager(manager):
    manager.terminate()
    manager.wait()


def run_framed_by_a_window_manager(program, work):
    """A window manager draws a frame around the window, and tells its size only once it has:
    the window then takes the largest scale whose frame still fits the screen."""
    manager = start_window_manager()
    line = controller_line()
    term = Terminal(program, work, line)
    frame = check_frame_on_screen(term.window, "under a window manager")
    page = geometry()
    width, height = screen_size()
    left, right, top, bottom = frame.borders
    scale = min((width - left - right) // page.width, (height - top - bottom) // page.band_rows)
    check((frame.width, frame.height) == (scale * page.width, scale * page.band_rows),
          "the window shows the band at the largest scale whose frame fits, %d (%dx%d)"
          % (scale, frame.width, frame.height))
    term.key("key", "Escape")
    code, _, _ = term.finish()
    check(code == 0, "ESC ends the run under a window manager")
    line.close()
    stop_window_manager(manager)


NAME = "Bruska 3"
STRIP_KEYS = "Left/Right or K/M: switch   F5: screenshot   F11: full screen   Esc: quit"


def fit_placement(width, height):
    """The fitted band's width, height and top-left window pixel: the window's width or height
    filled, the aspect kept (the whole multiple where the window is smaller than the band)."""
    page_width, band_rows = geometry().width, geometry().band_rows
    scale = max(1, min(width // page_width, height // band_rows))
    w, h = page_width * scale, band_rows * scale
    if w <= width and h <= height:
        if width * band_rows <= height * page_width:
            w, h = width, (width * band_rows + page_width // 2) // page_width
        else:
            w, h = (height * page_width + band_rows // 2) // band_rows, height
    return w, h, (width - w) // 2, (height - h) // 2


def fit_pixel(width, height, x, y):
    """The window pixel at the centre of page pixel (x, y) in a fitted picture."""
    page = geometry()
    w, h, left, top = fit_placement(width, height)
    return left + int((x + 0.5) * w / page.width), top + int((y - page.band_top + 0.5) * h / page.band_rows)


def expected_strip(program, width, height, lines, device):
    """The strip's place and its rows (RGB bytes) for `lines` (TONE:TEXT each) in a fitted window
    of that size, as the terminal's own drawing makes them (build/q47strip), `device` in the first
    line giving way where it is too wide."""
    strip = os.path.join(os.path.dirname(os.path.abspath(program)), "q47strip")
    out = subprocess.run([strip, str(width), str(height), "fit", *lines, device], capture_output=True).stdout
    head, _, data = out.partition(b"\n")
    x, y, w, h, scale = map(int, head.split())
    pixels = struct.unpack("<%dI" % (w * h), data)
    rows = [b"".join(struct.pack("BBB", (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)
                     for p in pixels[r * w:(r + 1) * w]) for r in range(h)]
    return (x, y, w, h, scale), rows


def strip_shows(program, picture, lines, device):
    """Whether a window picture shows the strip of those lines, every pixel of it."""
    (x, y, w, h, scale), want = expected_strip(program, picture.width, picture.height, lines, device)
    return scale > 0 and all(picture.rows[y + r][3 * x:3 * (x + w)] == want[r] for r in range(h))


class NoDevice:
    """A serial device that is not there, by a name as long as a USB adapter's under
    /dev/serial/by-id: the strip's first line is too wide for the window, so the path gives way."""

    def __init__(self, work):
        self.path = os.path.join(work, "serial", "by-id", "usb-FTDI_FT232R_USB_UART_A10KZP9X-if00-port0")


def run_with_the_status_strip(program, work, present):
    """The picture fitted to a window taller than the band, the status strip below it: the
    device's problem (its long path giving way), "connected" and the saved screenshot, each
    checked on every pixel of the strip; the keys' hint until a key is used; the pointer on the
    fitted picture's keys."""
    size = (1100, 700)  # the band 1.72 times, the strip at scale 1 below it

    def fitted(term):
        xdo("windowsize", "--sync", term.window, *map(str, size))
        xdo("windowmove", "--sync", term.window, "0", "0")

    def check_strip(term, lines, what, device):
        picture = picture_when(term.window,
                               lambda p: (p.width, p.height) == size and strip_shows(program, p, lines, device))
        shown = (picture.width, picture.height) == size and strip_shows(program, picture, lines, device)
        check(shown, present + ": the strip shows " + what)
        if not shown:
            (x, y, w, h, _), want = expected_strip(program, *size, lines, device)
            print("      strip rows that differ:",
                  [r for r in range(h) if picture.rows[y + r][3 * x:3 * (x + w)] != want[r]])
        return picture

    settings = dict(Q47_NAME=NAME, Q47_STATS="0", Q47_PRESENT=present)
    no_device = NoDevice(work)
    term = Terminal(program, work, no_device, "--scale", "fit", **settings)
    fitted(term)
    prefix, suffix = "%s · q47term · %s · " % (NAME, no_device.path), " · " + KEYS_HINT
    title = wait_for_title(term.window, lambda t: t.startswith(prefix) and t.endswith(suffix))
    problem = title[len(prefix):-len(suffix)] if title.endswith(suffix) else "?"
    check_strip(term, ["warning:%s   %s   %s" % (NAME, no_device.path, problem), "", "quiet:" + STRIP_KEYS],
                "the device's problem as the title says it (%s), the long path giving way, and the keys"
                % problem, no_device.path)
    term.key("key", "Escape")
    check(term.finish()[0] == 0, present + ", without a device: ESC ends with status 0")

    line = controller_line()
    term = Terminal(program, work, line, "--scale", "fit", **settings)
    fitted(term)
    check(wait_for(line.messages), present + ": the terminal talks on the line")
    status = "good:%s   %s   connected" % (NAME, line.path)
    check_strip(term, [status, "", "quiet:" + STRIP_KEYS], "connected, and the keys", line.path)

    at = len(line.messages())
    x, y = fit_pixel(*size, *F1_KEY)
    xdo("mousemove", "--window", term.window, str(x), str(y))
    term.key("mousedown", "1")
    at = line.wait_for([b"l\x00"], after=at)
    check(at is not None, present + ": a button press on the fitted F1 sends l 0")
    term.key("mouseup", "1")
    check(line.wait_for([b"L\x00"], after=at or 0) is not None, "its release sends L 0")
    check_strip(term, [status, "", ""], "no keys' hint once a key was used", line.path)

    bmp_name = os.path.join(work, "SCR_%02X.BMP" % MODE)
    term.key("key", "F5")
    picture = check_strip(term, [status, "plain:SCR_%02X.BMP saved" % MODE, ""], "the saved screenshot", line.path)
    wait_for(lambda: os.path.exists(bmp_name))
    if os.path.exists(bmp_name):
        with open(bmp_name, "rb") as f:
            bmp = f.read()
        os.remove(bmp_name)
        differ = sum(nearest_colour(picture.pixel(*fit_pixel(picture.width, picture.height, x, y))) != colour
                     for x, y, colour in bmp_pixels(bmp))
        check(differ == 0, present + ": the fitted picture shows the screenshot's page (%d pixels differ)" % differ)
    term.key("key", "Escape")
    check(term.finish()[0] == 0, present + ": ESC ends the fitted run with status 0")
    line.close()


def run_in_full_screen(program, work, with_manager):
    """Full screen on X is a window manager's work; without one (an X server started for the
    terminal alone) the terminal still covers the screen."""
    where = "with a window manager" if with_manager else "without a window manager"
    manager = start_window_manager() if with_manager else None
    line = controller_line()
    term = Terminal(program, work, line, "--fullscreen", "1")
    check(line.wait_for(start_up_messages(0)) is not None, "--fullscreen 1 opens port 1")
    screen = screen_size()
    wait_for(lambda: window_size(term.window) == screen)

    def band_centred(picture):
        """Whether the picture fills the screen with the band at its scale, centred on black."""
        if (picture.width, picture.height) != screen:
            return False
        page = geometry()
        scale, left, top = page.placement(picture.width, picture.height)
        return (picture.pixel(left, top) != (0, 0, 0) and picture.pixel(left, top - 1) == (0, 0, 0)
                and picture.pixel(left, top + page.band_rows * scale) == (0, 0, 0)
                and page_colour(picture, 0, page.band_top) == 14
                and page_colour(picture, 0, page.band_top + page.band_rows - 1) == 14)

    def check_full_screen(how):
        picture = picture_when(term.window, band_centred)  # once redrawn at the new size
        width, height, _ = picture
        check((width, height) == screen, "%s fills the screen %s (%dx%d of %dx%d)" % (how, where, width, height, *screen))
        check(band_centred(picture), "%s: the band at scale %d, centred on black"
              % (how, geometry().placement(width, height)[0]))

    check_full_screen("--fullscreen")
    term.key("key", "F11")
    if with_manager:
        check_frame_on_screen(term.window, "F11 leaves full screen")
    else:
        wait_for(lambda: window_size(term.window) == band_window())
        width, height = window_size(term.window)
        check((width, height) == band_window(), "F11 leaves full screen for the band's window (%dx%d)" % (width, height))
    term.key("key", "F11")
    wait_for(lambda: window_size(term.window) == screen)
    check_full_screen("F11 again")
    term.key("key", "Escape")
    code, _, _ = term.finish()
    check(code == 0, "ESC ends the full-screen run")
    line.close()
    if manager is not None:
        stop_window_manager(manager)


def window_manager_runs():
    """Whether a window manager has taken over the screen (it names itself on the root window)."""
    out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
    return "window id" in out


def main():
    program, work = sys.argv[1], sys.argv[2]
    if sys.argv[3:4] == ["--scales"]:
        runs = [functools.partial(run_at_scales, present=present) for present in ("surface", "texture")]
    else:
        runs = [run_ended_by_escape, run_ended_by_closing_the_window, run_ended_by_sigterm, run_with_the_mouse,
                functools.partial(run_in_full_screen, with_manager=False),
                functools.partial(run_in_full_screen, with_manager=True), run_framed_by_a_window_manager,
                functools.partial(run_with_the_status_strip, present="surface"),
                functools.partial(run_with_the_status_strip, present="texture")]
    for run in runs:
        try:
            run(program, work)
        except NoWindow:
            pass  # counted as a failure; the next run starts afresh
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
