"""Latency of the real terminal, measured from outside on the X display in $DISPLAY.

Frame to screen: the harness holds the controller's end of a pseudo-terminal and alternates two
status frames whose screens differ (the first two of CANDIDATE_MODES that do). It writes one
frame in a single write, then reads the window's pixels from the X server until the pixel that
tells the two pictures apart shows the new frame's colour: from the return of the write (the
last byte is in the line) to the first presented picture that shows it.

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
import ctypes
import os
import pty
import random
import select
import statistics
import subprocess
import sys
import tempfile
import time
import tty

from terminal_window import find_window, xdo

DISPLAY_FRAME_S = 1 / 60
# Modes tried in turn until two draw different screens: start picture, "UNKNOWN MODE", then
# manual mode and the two parameter lists.
CANDIDATE_MODES = (0xFF, 0x07, 0x00, 26, 27)
REZIM_OFFSET = 52 + 36       # DATA1, then DATA3 with REZIM at 36, in a "U" frame


def frame(letter, payload):
    head = bytes([0xAA, ord(letter), len(payload)]) + bytes(payload)
    return head + bytes([(-sum(head)) & 0xFF])


def status_frame(mode):
    payload = bytearray(52 + 89)
    payload[REZIM_OFFSET] = mode
    return frame("U", payload)


class XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class X:
    """The few Xlib and XTest calls the harness needs."""
    ZPIXMAP = 2
    ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)

    def __init__(self):
        self.xlib = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XGetImage.restype = ctypes.POINTER(XImage)
        self.xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.xlib.XGetPixel.restype = ctypes.c_ulong
        self.xlib.XGetPixel.argtypes = [ctypes.POINTER(XImage), ctypes.c_int, ctypes.c_int]
        self.xlib.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.xlib.XStringToKeysym.restype = ctypes.c_ulong
        self.xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xlib.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.xlib.XOpenDisplay(None)
        if not self.display:
            sys.exit("cannot open the X display")

    def picture(self, window, width, height):
        """The window's pixels, 32 bits each, rows of `width` from the top-left corner."""
        img = self.xlib.XGetImage(self.display, window, 0, 0, width, height, self.ALL_PLANES,
                                  self.ZPIXMAP)
        if not img:
            sys.exit("cannot read the window's pixels")
        if img.contents.bits_per_pixel != 32:
            sys.exit("the X display needs 24-bit colour (32 bits a pixel)")
        line = img.contents.bytes_per_line
        data = ctypes.string_at(img.contents.data, line * height)
        self.xlib.XDestroyImage(img)
        return [int.from_bytes(data[j * line + 4 * i:j * line + 4 * i + 4], "little") & 0xFFFFFF
                for j in range(height) for i in range(width)]

    def pixel(self, window, x, y):
        img = self.xlib.XGetImage(self.display, window, x, y, 1, 1, self.ALL_PLANES, self.ZPIXMAP)
        if not img:
            return None
        value = self.xlib.XGetPixel(img, 0, 0) & 0xFFFFFF
        self.xlib.XDestroyImage(img)
        return value

    def key(self, name, down):
        code = self.xlib.XKeysymToKeycode(self.display, self.xlib.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.xlib.XFlush(self.display)


class Line:
    """The controller's end of the serial line: writes frames, collects panel messages."""

    def __init__(self):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        self.received = bytearray()

    def drain(self, timeout=0.0):
        while select.select([self.master], [], [], timeout)[0]:
            chunk = os.read(self.master, 4096)
            if not chunk:
                return
            self.received += chunk
            timeout = 0.0

    def messages(self):
        data = bytes(self.received)
        return [data[i:i + 2] for i in range(0, len(data) - 1, 2)]

    def write(self, data):
        os.write(self.master, data)


def window_geometry(window):
    values = dict(line.split("=", 1) for line in
                  subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                 capture_output=True, text=True).stdout.split())
    return int(values["WIDTH"]), int(values["HEIGHT"])


def wait_random_phase():
    time.sleep(random.uniform(0, DISPLAY_FRAME_S))


def settle(line, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        line.drain(0.01)


def find_telltale(x, line, window):
    """Two modes whose screens differ, a pixel that tells them apart and its two colours."""
    width, height = window_geometry(str(window))
    pictures = {}
    for mode in CANDIDATE_MODES:
        line.write(status_frame(mode))
        settle(line, 0.5)
        pictures[mode] = x.picture(window, width, height)
        for other, seen in pictures.items():
            differ = [k for k, (a, b) in enumerate(zip(seen, pictures[mode])) if a != b]
            if differ:
                k = differ[len(differ) // 2]
                return other, mode, k % width, k // width, seen[k], pictures[mode][k]
    return None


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
            line.drain(0.0002)
        latencies.append(time.monotonic() - written)
        mode, colour = (mode_b, colour_b) if mode == mode_a else (mode_a, colour_a)
        line.drain()
    return latencies


def measure_keys(x, line, samples):
    latencies = []
    down = True
    line.drain(0.05)
    for _ in range(samples):
        wait_random_phase()
        expected = b"l\x00" if down else b"L\x00"
        seen = len(line.messages())
        x.key("F1", down)
        pressed = time.monotonic()
        while expected not in line.messages()[seen:]:
            if time.monotonic() - pressed > 2:
                sys.exit("a key message did not arrive within 2 s")
            line.drain(0.0005)
        latencies.append(time.monotonic() - pressed)
        down = not down
    return latencies


def report(name, latencies, limit_s):
    ms = sorted(v * 1000 for v in latencies)
    median = statistics.median(ms)
    p99 = ms[min(len(ms) - 1, int(round(0.99 * (len(ms) - 1))))]
    print(f"{name}: median {median:.1f} ms, 99th percentile {p99:.1f} ms, max {ms[-1]:.1f} ms "
          f"over {len(ms)} samples (target: median within {limit_s * 1000:.1f} ms)")
    return median <= limit_s * 1000


def start_terminal(program, line, stderr=subprocess.DEVNULL, **env_extra):
    """Starts the terminal on the line, in a folder of its own for its configuration file;
    returns the process and the folder."""
    work = tempfile.TemporaryDirectory()
    env = dict(os.environ, Q47_COM1=line.path, **env_extra)
    env.pop("Q47_COM2", None)
    terminal = subprocess.Popen([os.path.abspath(program)], cwd=work.name, env=env,
                                stdout=subprocess.DEVNULL, stderr=stderr)
    return terminal, work


def watch_window(x, line, terminal):
    """The terminal's window, focused and settled, and a telltale pixel on it; ends the tool
    when either can't be had."""
    window = find_window(terminal)
    if window is None:
        sys.exit("the terminal's window did not appear")
    xdo("windowfocus", "--sync", window)
    settle(line, 0.5)
    telltale = find_telltale(x, line, int(window))
    if telltale is None:
        sys.exit("all test screens look the same; nothing to measure")
    return int(window), telltale


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--samples", type=int, default=300)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    x = X()
    line = Line()
    terminal, work = start_terminal(args.program, line)
    try:
        window, telltale = watch_window(x, line, terminal)
        print(f"modes {telltale[0]:#04x} and {telltale[1]:#04x}, telltale pixel "
              f"({telltale[2]}, {telltale[3]}) of the window")
        frames = measure_frames(x, line, window, telltale, args.samples)
        keys = measure_keys(x, line, args.samples)
    finally:
        terminal.terminate()
        terminal.wait(10)
        work.cleanup()
    ok = report("frame to screen", frames, 2 * DISPLAY_FRAME_S)
    ok = report("key to line", keys, DISPLAY_FRAME_S) and ok
    if args.check and not ok:
        sys.exit(1)


if __name__ == "__main__":
    main()
