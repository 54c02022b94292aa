"""The terminal's window on the X display in $DISPLAY: finding it, its title, size and picture,
and the few Xlib calls the harness needs (a pixel, XTest keys, a close request, the pointer).

A window of the process is not always the terminal's own, complete window: SDL replaces a
window that does not suit the renderer it sets up, and a harness that took the first one would
read, focus and type into a window that is gone a moment later. The terminal's window is known
by its title, which names the line ("q47term · /dev/..."): the terminal sets it only once its
window is complete and shown.
"""
import ctypes
import struct
import subprocess
import time
import typing

from q47harness.checks import TIMEOUT_S, wait_for

# Only a guard against a terminal that never shows its window: ample on a loaded machine.
WINDOW_TIMEOUT_S = 30


def xdo(*args):
    """xdotool's answer, split into words."""
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def window_title(window):
    """The window's UTF-8 title (_NET_WM_NAME), as window managers show it; "" when it has none
    or is gone."""
    out = subprocess.run(["xprop", "-id", str(window), "_NET_WM_NAME"], capture_output=True).stdout.decode()
    return out.split(" = ", 1)[1].strip().strip('"') if " = " in out else ""


def wait_for_title(window, condition, timeout=TIMEOUT_S):
    """Waits until the window's title meets the condition; returns the last title seen."""
    titles = []
    wait_for(lambda: condition(titles.append(window_title(window)) or titles[-1]), timeout)
    return titles[-1]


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


def focused_window(process, timeout=WINDOW_TIMEOUT_S):
    """find_window's window of the process, given the input focus; None when there is none."""
    window = find_window(process, timeout)
    if window is not None:
        xdo("windowfocus", "--sync", window)
    return window


def window_size(window):
    """The window's width and height, from the X server; (0, 0) when it is gone."""
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)],
                           capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in shell.split())
    return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))


class Frame(typing.NamedTuple):
    """Where a window and the frame a window manager drew around it lie on the screen."""
    left: int    # the window's inside
    top: int
    width: int
    height: int
    borders: tuple  # the frame's left, right, top and bottom sides (_NET_FRAME_EXTENTS)

    def outside(self):
        """The frame's outer edges: left, top, right, bottom (the last two exclusive)."""
        left, right, top, bottom = self.borders
        return self.left - left, self.top - top, self.left + self.width + right, self.top + self.height + bottom


def window_frame(window):
    """The window's Frame, from the X server; None when it is gone or has no frame (yet)."""
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    values = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
    extents = subprocess.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"],
                             capture_output=True, text=True).stdout
    if " = " not in extents or "Width" not in values:
        return None
    borders = tuple(int(v) for v in extents.split(" = ", 1)[1].split(","))
    return Frame(int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                 int(values["Width"]), int(values["Height"]), borders)


class Picture(typing.NamedTuple):
    """A window's pixels: `rows` of 3 * width bytes, red, green and blue for each pixel."""
    width: int
    height: int
    rows: list

    def pixel(self, x, y):
        return tuple(self.rows[y][3 * x:3 * x + 3])


def window_picture(window):
    """The window's Picture as the X server shows it, read from an xwd dump (ZPixmap, 32 bits)."""
    # While a window manager maps, resizes or moves the window (full screen), xwd may find it
    # gone for a moment and write nothing: ask again until a whole dump comes.
    dump = wait_for(lambda: (lambda d: d if len(d) >= 100 else b"")(
        subprocess.run(["xwd", "-silent", "-id", str(window)], capture_output=True).stdout))
    if len(dump) < 100:
        raise RuntimeError("xwd could not read window %s" % window)
    header = struct.unpack(">25I", dump[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = header[7], header[11], header[12], header[19]
    if bits_per_pixel != 32:
        raise RuntimeError("the X display needs 24-bit colour (32 bits a pixel), not %d" % bits_per_pixel)
    start = header_size + 12 * ncolors
    red, green, blue = (2, 1, 0) if byte_order == 0 else (1, 2, 3)  # LSBFirst: B, G, R, pad
    rows = []
    for y in range(height):
        line = dump[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
        rgb = bytearray(3 * width)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[red::4], line[green::4], line[blue::4]
        rows.append(bytes(rgb))
    return Picture(width, height, rows)


class XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong))]


class Display:
    """A connection to the X display in $DISPLAY, for what xdotool and xwd do too slowly or not
    at all. Windows are given by id (a number or its text)."""
    ZPIXMAP = 2
    ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)
    CLIENT_MESSAGE = 33

    def __init__(self):
        self.xlib = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.xfixes = ctypes.CDLL("libXfixes.so.3")
        x, void = self.xlib, ctypes.c_void_p
        x.XOpenDisplay.restype = void
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [void, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XGetPixel.restype = ctypes.c_ulong
        x.XGetPixel.argtypes = [ctypes.POINTER(XImage), ctypes.c_int, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [void, ctypes.c_ulong]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [void, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [void, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, void]
        x.XFlush.argtypes = [void]
        x.XFree.argtypes = [void]
        self.xtst.XTestFakeKeyEvent.argtypes = [void, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xfixes.XFixesQueryExtension.argtypes = [void, void, void]
        self.xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
        self.xfixes.XFixesGetCursorImage.argtypes = [void]
        self.display = x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")
        base, error = ctypes.c_int(), ctypes.c_int()
        self.xfixes.XFixesQueryExtension(self.display, ctypes.byref(base), ctypes.byref(error))

    def pixels(self, window, width, height):
        """The window's pixels from its top-left corner, 0xRRGGBB each, row after row."""
        img = self.xlib.XGetImage(self.display, int(window), 0, 0, width, height, self.ALL_PLANES,
                                  self.ZPIXMAP)
        if not img:
            raise RuntimeError("cannot read the window's pixels")
        if img.contents.bits_per_pixel != 32:
            raise RuntimeError("the X display needs 24-bit colour (32 bits a pixel)")
        line = img.contents.bytes_per_line
        data = ctypes.string_at(img.contents.data, line * height)
        self.xlib.XDestroyImage(img)
        return [int.from_bytes(data[j * line + 4 * i:j * line + 4 * i + 4], "little") & 0xFFFFFF
                for j in range(height) for i in range(width)]

    def pixel(self, window, x, y):
        """One pixel of the window, 0xRRGGBB; None when it cannot be read."""
        img = self.xlib.XGetImage(self.display, int(window), x, y, 1, 1, self.ALL_PLANES,
                                  self.ZPIXMAP)
        if not img:
            return None
        value = self.xlib.XGetPixel(img, 0, 0) & 0xFFFFFF
        self.xlib.XDestroyImage(img)
        return value

    def key(self, name, down):
        """Presses or releases a key by its keysym name ("F1") through XTest, as a keyboard does."""
        code = self.xlib.XKeysymToKeycode(self.display, self.xlib.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.xlib.XFlush(self.display)

    def close_request(self, window):
        """What a window manager does when the operator closes the window: WM_DELETE_WINDOW."""
        event = ClientMessage()
        event.type = self.CLIENT_MESSAGE
        event.window = int(window)
        event.message_type = self.xlib.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = self.xlib.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        self.xlib.XSendEvent(self.display, int(window), 0, 0, ctypes.byref(event))
        self.xlib.XFlush(self.display)

    def pointer_visible(self):
        """Whether the X server shows a pointer with any visible pixel (XFixes cursor image)."""
        found = self.xfixes.XFixesGetCursorImage(self.display)
        image = found.contents
        visible = any(image.pixels[i] >> 24 for i in range(image.width * image.height))
        self.xlib.XFree(found)
        return visible
