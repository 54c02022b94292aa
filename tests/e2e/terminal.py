"""End-to-end run of the terminal over a pseudo-terminal, on the X display in $DISPLAY.

The test holds the master end of the line and feeds "U" frames every 50 ms; it drives the
window with xdotool and reads back the panel-state messages, the screenshot, the window's
picture, the window's title and the configuration file. Runs: ended by ESC, by closing the
window and by SIGTERM; one driven by the mouse on the drawn panel; in full screen; the picture
fitted to the window, with the status strip below it.
With --scales (on a screen of at least 2000 x 1500): the window resized to scales 1, 2 and 3 on
each way of presenting, every pixel of it checked.
"""
import ctypes
import os
import pty
import select
import signal
import struct
import subprocess
import sys
import termios
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from checks import TIMEOUT_S, check, exit_status, wait_for  # noqa: E402
from terminal_window import find_window, window_title, xdo  # noqa: E402

PROGRAM, WORK = sys.argv[1], sys.argv[2]
SCALES = sys.argv[3:4] == ["--scales"]
CONFIG = os.path.join(WORK, "Q47CLCD.CFG")
MODE = 0x1A
# The display palette (6-bit red, green, blue per colour index).
PALETTE = [(0, 0, 0), (32, 32, 32), (0, 0, 40), (0, 29, 63), (0, 40, 0), (0, 63, 0),
           (0, 40, 40), (0, 63, 63), (40, 0, 0), (63, 0, 0), (40, 0, 40), (63, 0, 63),
           (40, 40, 0), (63, 63, 0), (48, 48, 48), (63, 63, 63)]
PAGE_WIDTH = 640
BLACK = (0, 0, 0)


def frame(letter, payload):
    head = bytes([0xAA, ord(letter), len(payload)]) + bytes(payload)
    return head + bytes([(-sum(head)) & 0xFF])


def status_frame():
    data1 = bytes(52)
    data3 = bytearray(89)
    data3[36] = MODE  # REZIM
    return frame("U", data1 + bytes(data3))


class Line:
    """The controller's end of the serial line."""

    def __init__(self):
        self.master, self.slave = pty.openpty()
        self.path = os.ttyname(self.slave)
        os.set_blocking(self.master, False)
        self.received = bytearray()
        self.sending = True
        self.sender = threading.Thread(target=self._send_frames, daemon=True)
        self.sender.start()

    def _send_frames(self):
        # Until the terminal has opened the line (its first message), the slave is still in
        # its cooked mode and would echo the frames back.
        while self.sending and not self.received:
            time.sleep(0.01)
        while self.sending:
            self._write_whole(status_frame())
            time.sleep(0.05)

    def _write_whole(self, data):
        """Writes all of `data` (the master end is non-blocking, so a full line takes a part)."""
        while data and self.sending:
            try:
                data = data[os.write(self.master, data):]
            except BlockingIOError:
                select.select([], [self.master], [], 0.05)
            except OSError:
                return

    def read(self):
        while select.select([self.master], [], [], 0)[0]:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                break
            if not chunk:
                break
            self.received += chunk

    def messages(self):
        self.read()
        data = bytes(self.received)
        return [data[i:i + 2] for i in range(0, len(data) - 1, 2)]

    def wait_for(self, expected, timeout=TIMEOUT_S, after=0):
        """Waits until the messages from index `after` on contain `expected` in order, with
        periodic full-status messages (0x0F, s) allowed in between; returns the index after."""
        deadline = time.time() + timeout
        while True:
            found = find_in_order(self.messages(), expected, after)
            if found is not None or time.time() > deadline:
                return found
            time.sleep(0.02)

    def close(self):
        self.sending = False
        self.sender.join()
        os.close(self.master)
        os.close(self.slave)


def find_in_order(messages, expected, after):
    position = after
    for message in expected:
        while position < len(messages) and messages[position] != message:
            if messages[position][0] != 0x0F:
                return None  # an unexpected message that is not the periodic full status
            position += 1
        if position == len(messages):
            return None
        position += 1
    return position


def wait_for_title(window, condition, timeout=TIMEOUT_S):
    """Waits until the window's title meets the condition; returns the last title seen."""
    titles = []
    wait_for(lambda: condition(titles.append(window_title(window)) or titles[-1]), timeout)
    return titles[-1]


class Terminal:
    def __init__(self, line, *args, **environment):
        env = dict(os.environ, Q47_COM1=line.path, Q47_STATS="1")
        env.update(environment)
        env.pop("Q47_COM2", None)
        self.process = subprocess.Popen([PROGRAM, *args], cwd=WORK, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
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
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
        out, err = self.process.communicate()
        return self.process.returncode, out.decode(), err.decode()


class NoWindow(Exception):
    """The terminal showed no window: the run it was started for cannot go on."""


def window_size(window):
    """The window's width and height, from the X server."""
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                           text=True).stdout
    values = dict(line.split("=", 1) for line in shell.split())
    return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))


def window_picture(window):
    """The window's pixels as rows of (r, g, b), read from an xwd dump (ZPixmap, 32 bits)."""
    # While a window manager maps, resizes or moves the window (full screen), xwd may find it
    # gone for a moment and write nothing: ask again until a whole dump comes.
    dump = wait_for(lambda: (lambda d: d if len(d) >= 100 else b"")(
        subprocess.run(["xwd", "-silent", "-id", window], capture_output=True).stdout))
    assert len(dump) >= 100, "xwd could not read window %s" % window
    header = struct.unpack(">25I", dump[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = header[7], header[11], header[12], header[19]
    assert bits_per_pixel == 32, bits_per_pixel
    start = header_size + 12 * ncolors
    order = "<" if byte_order == 0 else ">"
    rows = []
    for y in range(height):
        line = dump[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
        values = struct.unpack(order + "%dI" % width, line)
        rows.append([((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF) for v in values])
    return width, height, rows


BAND_TOP, BAND_ROWS = 104, 272  # the rows of the page the window shows
BAND_WINDOW = (2 * PAGE_WIDTH, 2 * BAND_ROWS)  # the window on a 1280 x 1024 screen: the band at scale 2


def placement(width, height):
    """The band's scale and its top-left window pixel: the largest whole multiple, centred."""
    scale = max(1, min(width // 640, height // BAND_ROWS))
    return scale, (width - 640 * scale) // 2, (height - BAND_ROWS * scale) // 2


def window_pixel(width, height, x, y):
    """The window pixel at the centre of page pixel (x, y)."""
    scale, left, top = placement(width, height)
    return left + scale * x + scale // 2, top + scale * (y - BAND_TOP) + scale // 2


def page_colour(picture, x, y):
    width, height, rows = picture
    wx, wy = window_pixel(width, height, x, y)
    return nearest_colour(rows[wy][wx])


def nearest_colour(rgb):
    return min(range(16), key=lambda i: sum((4 * c - v) ** 2 for c, v in zip(PALETTE[i], rgb)))


def send_close_request(window):
    """What a window manager does when the operator closes the window: WM_DELETE_WINDOW."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    display = x11.XOpenDisplay(None)

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = int(window)
    event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XFlush(display)
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay(display)


def pointer_visible():
    """Whether the X server shows a pointer with any visible pixel (XFixes cursor image)."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    xfixes = ctypes.cdll.LoadLibrary("libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    display = ctypes.c_void_p(x11.XOpenDisplay(None))

    class CursorImage(ctypes.Structure):
        _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                    ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                    ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong))]

    base, error = ctypes.c_int(), ctypes.c_int()
    xfixes.XFixesQueryExtension(display, ctypes.byref(base), ctypes.byref(error))
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    image = xfixes.XFixesGetCursorImage(display).contents
    visible = any(image.pixels[i] >> 24 for i in range(image.width * image.height))
    x11.XCloseDisplay(display)
    return visible


def config_byte():
    with open(CONFIG, "rb") as f:
        return f.read()


def status(prep, f1=False):
    return bytes([0x0F, (prep + 1) | (0x80 if f1 else 0)])


def start_up_messages(prep):
    return [status(prep), b"L\x00", b"L\x03", b"L\x02", b"L\x01"]


def check_link_report(err, what):
    report = [l for l in err.splitlines() if l.startswith("q47term link:")]
    check(len(report) == 1, what + ": one link report line on stderr")
    if report:
        accepted = int(report[0].split(" frames accepted")[0].split(", ")[-1])
        check(accepted > 0 and " 0 dropped by checksum" in report[0],
              what + ": frames accepted, none dropped (" + report[0] + ")")


def run_ended_by_escape():
    line = Line()
    cooked = termios.tcgetattr(line.slave)
    term = Terminal(line)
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
    check((width, height) == BAND_WINDOW,
          "the window opens at the drawn band, twice enlarged (%dx%d)" % (width, height))
    bmp_name = os.path.join(WORK, "SCR_%02X.BMP" % MODE)
    term.key("key", "F5")
    wait_for(lambda: os.path.exists(bmp_name))  # written under another name, then renamed
    check_bmp(bmp_name, term.window)

    term.key("key", "Escape")
    code, out, err = term.finish()
    check(code == 0, "ESC ends with status 0")
    check(out == "", "nothing on standard output")
    check(config_byte() == b"\x01", "after ESC the configuration holds 01")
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
    palette = [tuple(data[54 + 4 * i:54 + 4 * i + 4]) for i in range(16)]
    check(palette == [(b * 4, g * 4, r * 4, 0) for r, g, b in PALETTE], "the BMP palette")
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
    """The window's rows for a page picture (rows of the band, PAGE_WIDTH pixels each)."""
    scale, left, top = placement(width, height)
    blank = [BLACK] * width
    rows = [blank] * top
    for page_row in page:
        row = [BLACK] * left + [p for p in page_row for _ in range(scale)]
        row += [BLACK] * (width - len(row))
        rows += [row] * scale
    return rows + [blank] * (height - len(rows))


def pixels_differ(rows, expected):
    return sum(a != b for shown, want in zip(rows, expected) for a, b in zip(shown, want))


def run_at_scales(present):
    """The window at scales 1, 2 and 3, with a margin round the picture: every pixel is the
    page pixel under it, enlarged into an even square, and the margin is black."""
    line = Line()
    term = Terminal(line, Q47_PRESENT=present)
    check(line.wait_for(start_up_messages(0)) is not None, present + ": the start-up messages")
    xdo("windowmove", "--sync", term.window, "0", "0")  # the whole window on the screen
    # The screenshot once the frames' screen is up (the title says so a second at most after).
    wait_for_title(term.window, lambda t: " · connected · " in t)
    term.key("key", "F5")
    bmp_name = os.path.join(WORK, "SCR_%02X.BMP" % MODE)
    wait_for(lambda: os.path.exists(bmp_name))  # written under another name, then renamed
    check(os.path.exists(bmp_name), present + ": F5 writes " + os.path.basename(bmp_name))
    if not os.path.exists(bmp_name):
        return
    with open(bmp_name, "rb") as f:
        bmp = f.read()
    os.remove(bmp_name)
    page = None
    for scale in (1, 2, 3, 1):
        width, height = PAGE_WIDTH * scale + 40, BAND_ROWS * scale + 30
        xdo("windowsize", "--sync", term.window, str(width), str(height))
        # Once a pass has presented the new size: the screenshot's page, enlarged as at scale 1.
        shown_width, shown_height, picture = picture_when(term.window, lambda p: p[:2] == (width, height) and (
            bmp_differs(bmp, p) == 0 if page is None else pixels_differ(p[2], expected_window(page, width, height)) == 0))
        what = "%s, scale %d (%dx%d)" % (present, scale, width, height)
        check((shown_width, shown_height) == (width, height), what + ": the window has its new size")
        if (shown_width, shown_height) != (width, height):
            continue
        if page is None:  # the page as scale 1 shows it, checked against the screenshot
            page = [row[20:20 + PAGE_WIDTH] for row in picture[15:15 + BAND_ROWS]]
        check_bmp_pixels(bmp, (width, height, picture), " at " + what)
        wrong = pixels_differ(picture, expected_window(page, width, height))
        check(wrong == 0, what + ": every pixel is the page enlarged, margins black (%d differ)" % wrong)
    term.key("key", "Escape")
    code, _, _ = term.finish()
    check(code == 0, present + ": ESC ends with status 0")
    line.close()


def run_ended_by_closing_the_window():
    line = Line()
    term = Terminal(line)
    at = line.wait_for(start_up_messages(1))
    check(at is not None, "close run: the start-up status carries the stored position 1")
    term.key("key", "Right")
    check(line.wait_for([status(2)], after=at or 0) is not None, "cursor right sends 0F 03")
    send_close_request(term.window)
    code, _, err = term.finish()
    check(code == 0, "closing the window ends with status 0")
    check(config_byte() == b"\x02", "after closing the configuration holds 02")
    check_link_report(err, "close run")
    line.close()


def run_ended_by_sigterm():
    line = Line()
    cooked = termios.tcgetattr(line.slave)
    term = Terminal(line)
    at = line.wait_for(start_up_messages(2))
    check(at is not None, "SIGTERM run: start-up status with position 2")
    term.key("type", "K")
    check(line.wait_for([status(1)], after=at or 0) is not None, "typing K sends 0F 02")
    term.process.send_signal(signal.SIGTERM)
    code, _, err = term.finish()
    check(code == 0, "SIGTERM ends with status 0")
    check(config_byte() == b"\x01", "after SIGTERM the configuration holds 01")
    check(termios.tcgetattr(line.slave) == cooked, "the line's settings are restored")
    check_link_report(err, "SIGTERM run")
    line.close()


KEYS_HINT = "F1–F4 panel keys · ←/→ switch · F5 screenshot · Esc quit"
F1_KEY = (392, 150)                 # page pixels: the middle of the drawn F1 key
MARK_3 = (549, 231)                 # the mark of switch position 3
KNOB, KNOB_LEFT = (528, 270), (460, 262)
INDICATOR_3 = (540, 248)            # on the knob's indicator disc when turned to position 3


def run_with_the_mouse():
    line = Line()
    term = Terminal(line)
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
        x, y = window_pixel(*window_size(term.window), page_x, page_y)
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

    idle_s = 3
    check(wait_for(lambda: not pointer_visible(), idle_s + TIMEOUT_S), "the pointer hides after 3 s without movement")
    moved = time.monotonic()
    mouse_to(*F1_KEY)
    check(wait_for(pointer_visible), "and shows again when it moves")
    hidden = wait_for(lambda: not pointer_visible(), idle_s + TIMEOUT_S)
    shown_s = time.monotonic() - moved
    check(hidden and shown_s >= idle_s,
          "the pointer shows while it moved less than 3 s ago (hidden after %.1f s)" % shown_s)

    term.key("key", "Escape")
    code, _, _ = term.finish()
    check(code == 0 and config_byte() == b"\x00", "after ESC the configuration holds 00")
    line.close()


NAME = "Bruska 3"
STRIP_KEYS = "Left/Right or M/K: switch   F5: screenshot   F11: full screen   Esc: quit"
STRIP = os.path.join(os.path.dirname(PROGRAM), "q47strip")


def fit_placement(width, height):
    """The fitted band's width, height and top-left window pixel: the window's width or height
    filled, the aspect kept (the whole multiple where the window is smaller than the band)."""
    scale = max(1, min(width // PAGE_WIDTH, height // BAND_ROWS))
    w, h = PAGE_WIDTH * scale, BAND_ROWS * scale
    if w <= width and h <= height:
        if width * BAND_ROWS <= height * PAGE_WIDTH:
            w, h = width, (width * BAND_ROWS + PAGE_WIDTH // 2) // PAGE_WIDTH
        else:
            w, h = (height * PAGE_WIDTH + BAND_ROWS // 2) // BAND_ROWS, height
    return w, h, (width - w) // 2, (height - h) // 2


def fit_pixel(width, height, x, y):
    """The window pixel at the centre of page pixel (x, y) in a fitted picture."""
    w, h, left, top = fit_placement(width, height)
    return left + int((x + 0.5) * w / PAGE_WIDTH), top + int((y - BAND_TOP + 0.5) * h / BAND_ROWS)


def expected_strip(width, height, lines):
    """The strip's place and rows of (r, g, b) for `lines` (TONE:TEXT each) in a fitted window
    of that size, as the terminal's own drawing makes them (build/q47strip)."""
    out = subprocess.run([STRIP, str(width), str(height), "fit", *lines], capture_output=True).stdout
    head, _, data = out.partition(b"\n")
    x, y, w, h, scale = map(int, head.split())
    pixels = struct.unpack("<%dI" % (w * h), data)
    rows = [[((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) for p in pixels[r * w:(r + 1) * w]] for r in range(h)]
    return (x, y, w, h, scale), rows


def strip_shows(picture, lines):
    """Whether a window picture shows the strip of those lines, every pixel of it."""
    width, height, rows = picture
    (x, y, w, h, scale), want = expected_strip(width, height, lines)
    return scale > 0 and all(rows[y + r][x:x + w] == want[r] for r in range(h))


class NoDevice:
    """A serial device that is not there."""
    path = os.path.join(WORK, "no-such-device")


def run_with_the_status_strip(present):
    """The picture fitted to a window taller than the band, the status strip below it: the
    device's problem, "connected" and the saved screenshot, each checked on every pixel of the
    strip; the keys' hint until a key is used; the pointer on the fitted picture's keys."""
    size = (1100, 700)  # the band 1.72 times, the strip at scale 1 below it

    def fitted(term):
        xdo("windowsize", "--sync", term.window, *map(str, size))
        xdo("windowmove", "--sync", term.window, "0", "0")

    def check_strip(term, lines, what):
        picture = picture_when(term.window, lambda p: p[:2] == size and strip_shows(p, lines))
        check(picture[:2] == size and strip_shows(picture, lines), present + ": the strip shows " + what)
        if not strip_shows(picture, lines):
            (x, y, w, h, _), want = expected_strip(*size, lines)
            print("      strip rows that differ:", [r for r in range(h) if picture[2][y + r][x:x + w] != want[r]])
        return picture

    settings = dict(Q47_NAME=NAME, Q47_STATS="0", Q47_PRESENT=present)
    term = Terminal(NoDevice, "--scale", "fit", **settings)
    fitted(term)
    prefix, suffix = "q47term · %s · " % NoDevice.path, " · " + KEYS_HINT
    title = wait_for_title(term.window, lambda t: t.startswith(prefix) and t.endswith(suffix))
    problem = title[len(prefix):-len(suffix)] if title.endswith(suffix) else "?"
    check_strip(term, ["warning:%s   %s   %s" % (NAME, NoDevice.path, problem), "", "quiet:" + STRIP_KEYS],
                "the device's problem as the title says it (%s), and the keys" % problem)
    term.key("key", "Escape")
    check(term.finish()[0] == 0, present + ", without a device: ESC ends with status 0")

    line = Line()
    term = Terminal(line, "--scale", "fit", **settings)
    fitted(term)
    check(wait_for(line.messages), present + ": the terminal talks on the line")  # frames follow
    status = "good:%s   %s   connected" % (NAME, line.path)
    check_strip(term, [status, "", "quiet:" + STRIP_KEYS], "connected, and the keys")

    at = len(line.messages())
    x, y = fit_pixel(*size, *F1_KEY)
    xdo("mousemove", "--window", term.window, str(x), str(y))
    term.key("mousedown", "1")
    at = line.wait_for([b"l\x00"], after=at)
    check(at is not None, present + ": a button press on the fitted F1 sends l 0")
    term.key("mouseup", "1")
    check(line.wait_for([b"L\x00"], after=at or 0) is not None, "its release sends L 0")
    check_strip(term, [status, "", ""], "no keys' hint once a key was used")

    bmp_name = os.path.join(WORK, "SCR_%02X.BMP" % MODE)
    term.key("key", "F5")
    picture = check_strip(term, [status, "plain:SCR_%02X.BMP saved" % MODE, ""], "the saved screenshot")
    wait_for(lambda: os.path.exists(bmp_name))
    if os.path.exists(bmp_name):
        with open(bmp_name, "rb") as f:
            bmp = f.read()
        os.remove(bmp_name)
        width, height, rows = picture
        differ = sum(nearest_colour(rows[wy][wx]) != colour for wx, wy, colour in
                     ((*fit_pixel(width, height, x, y), colour) for x, y, colour in bmp_pixels(bmp)))
        check(differ == 0, present + ": the fitted picture shows the screenshot's page (%d pixels differ)" % differ)
    term.key("key", "Escape")
    check(term.finish()[0] == 0, present + ": ESC ends the fitted run with status 0")
    line.close()


def run_in_full_screen(with_manager):
    """Full screen on X is a window manager's work; without one (an X server started for the
    terminal alone) the terminal still covers the screen."""
    where = "with a window manager" if with_manager else "without a window manager"
    manager = None
    if with_manager:
        manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check(wait_for(window_manager_runs), "the window manager runs")
    line = Line()
    term = Terminal(line, "--fullscreen", "1")
    check(line.wait_for(start_up_messages(0)) is not None, "--fullscreen 1 opens port 1")
    screen = tuple(int(v) for v in xdo("getdisplaygeometry"))
    wait_for(lambda: window_size(term.window) == screen)

    def band_centred(picture):
        """Whether the picture fills the screen with the band at its scale, centred on black."""
        width, height, rows = picture
        if (width, height) != screen:
            return False
        scale, left, top = placement(width, height)
        return (rows[top][left] != (0, 0, 0) and rows[top - 1][left] == (0, 0, 0)
                and rows[top + BAND_ROWS * scale][left] == (0, 0, 0)
                and page_colour(picture, 0, BAND_TOP) == 14
                and page_colour(picture, 0, BAND_TOP + BAND_ROWS - 1) == 14)

    def check_full_screen(how):
        picture = picture_when(term.window, band_centred)  # once redrawn at the new size
        width, height, _ = picture
        check((width, height) == screen, "%s fills the screen %s (%dx%d of %dx%d)" % (how, where, width, height, *screen))
        check(band_centred(picture), "%s: the band at scale %d, centred on black" % (how, placement(width, height)[0]))

    check_full_screen("--fullscreen")
    term.key("key", "F11")
    wait_for(lambda: window_size(term.window) == BAND_WINDOW)
    width, height = window_size(term.window)
    check((width, height) == BAND_WINDOW, "F11 leaves full screen for the band's window (%dx%d)" % (width, height))
    term.key("key", "F11")
    wait_for(lambda: window_size(term.window) == screen)
    check_full_screen("F11 again")
    term.key("key", "Escape")
    code, _, _ = term.finish()
    check(code == 0, "ESC ends the full-screen run")
    line.close()
    if manager is not None:
        manager.terminate()
        manager.wait()


def window_manager_runs():
    """Whether a window manager has taken over the screen (it names itself on the root window)."""
    out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
    return "window id" in out


if SCALES:
    runs = [lambda: run_at_scales("surface"), lambda: run_at_scales("texture")]
else:
    runs = [run_ended_by_escape, run_ended_by_closing_the_window, run_ended_by_sigterm, run_with_the_mouse,
            lambda: run_in_full_screen(with_manager=False), lambda: run_in_full_screen(with_manager=True),
            lambda: run_with_the_status_strip("surface"), lambda: run_with_the_status_strip("texture")]
for run in runs:
    try:
        run()
    except NoWindow:
        pass  # counted as a failure; the next run starts afresh
sys.exit(exit_status())
