"""Debian's chromium, headless, driven over the DevTools protocol on a pipe (fds 3 and 4 of the
browser), with nothing beyond Python's standard library; and PNG decoding through libpng.

Browser().page(width, height) opens a tab of that viewport size; a Page navigates, evaluates
JavaScript and takes screenshots (decoded to rows of RGB bytes).
"""
import base64
import ctypes
import ctypes.util
import json
import os
import select
import shutil
import subprocess
import tempfile
import time


class Browser:
    def __init__(self):
        program = os.environ.get("Q47_CHROMIUM") or shutil.which("chromium")
        if not program:
            raise RuntimeError("no chromium on PATH (tools/install-deps.sh installs it)")
        self.profile = tempfile.mkdtemp(prefix="q47chromium")
        commands, self._to_browser = os.pipe()
        self._from_browser, replies = os.pipe()
        # The browser takes its commands on fd 3 and answers on fd 4.
        os.dup2(commands, 100)
        os.dup2(replies, 101)
        flags = ["--headless", "--remote-debugging-pipe", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-quic", "--hide-scrollbars", "--force-color-profile=srgb",
                 "--user-data-dir=" + self.profile]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")  # chromium refuses to start as root otherwise
        self.process = subprocess.Popen(
            ["bash", "-c", 'exec 3<&100 4>&101 100<&- 101>&-; exec "$@"', "bash", program, *flags, "about:blank"],
            pass_fds=(100, 101), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for fd in (commands, replies, 100, 101):
            os.close(fd)
        self._next_id = 0
        self._buffer = b""

    def call(self, method, params=None, session=None, timeout=20):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            while b"\0" in self._buffer:
                raw, self._buffer = self._buffer.split(b"\0", 1)
                reply = json.loads(raw)
                if reply.get("id") == self._next_id:
                    if "error" in reply:
                        raise RuntimeError(f"{method}: {reply['error']}")
                    return reply.get("result", {})
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._from_browser], [], [], left)[0]:
                raise RuntimeError(f"{method}: no answer from the browser")
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser ended")
            self._buffer += chunk

    def page(self, width, height):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session)
        page.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        return page

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
        except RuntimeError:
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, browser, session):
        self.browser, self.session = browser, session

    def call(self, method, params=None):
        return self.browser.call(method, params, self.session)

    def go(self, url):
        self.call("Page.navigate", {"url": url})

    def js(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=10):
        """Waits until the expression is true in the page; returns whether it became so."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                if self.js(expression):
                    return True
            except RuntimeError:
                pass  # the page is still loading
            time.sleep(0.05)
        return False

    def screenshot(self):
        """The viewport as (width, height, rows of RGB bytes)."""
        return decode_png(self.png())

    def png(self):
        return base64.b64decode(self.call("Page.captureScreenshot", {"format": "png"})["data"])

    def keep(self, name):
        """With Q47_SHOTS set to a folder, writes the viewport there as NAME.png, for looking at."""
        folder = os.environ.get("Q47_SHOTS")
        if folder:
            with open(os.path.join(folder, name + ".png"), "wb") as f:
                f.write(self.png())


class _PngImage(ctypes.Structure):
    _fields_ = [("opaque", ctypes.c_void_p), ("version", ctypes.c_uint32), ("width", ctypes.c_uint32),
                ("height", ctypes.c_uint32), ("format", ctypes.c_uint32), ("flags", ctypes.c_uint32),
                ("colormap_entries", ctypes.c_uint32), ("warning_or_error", ctypes.c_uint32),
                ("message", ctypes.c_char * 64)]


_libpng = ctypes.CDLL(ctypes.util.find_library("png16") or "libpng16.so.16")
_libpng.png_image_begin_read_from_memory.argtypes = [ctypes.POINTER(_PngImage), ctypes.c_void_p, ctypes.c_size_t]
_libpng.png_image_finish_read.argtypes = [ctypes.POINTER(_PngImage), ctypes.c_void_p, ctypes.c_void_p,
                                          ctypes.c_int32, ctypes.c_void_p]
PNG_IMAGE_VERSION, PNG_FORMAT_RGB = 1, 2


def decode_png(data):
    """A PNG as (width, height, rows of RGB bytes), through libpng's simplified interface."""
    image = _PngImage(version=PNG_IMAGE_VERSION)
    if not _libpng.png_image_begin_read_from_memory(ctypes.byref(image), data, len(data)):
        raise RuntimeError("not a PNG: " + image.message.decode())
    image.format = PNG_FORMAT_RGB
    pixels = ctypes.create_string_buffer(image.width * image.height * 3)
    if not _libpng.png_image_finish_read(ctypes.byref(image), None, pixels, 0, None):
        raise RuntimeError("cannot read the PNG: " + image.message.decode())
    raw = pixels.raw
    row = image.width * 3
    return image.width, image.height, [raw[y * row:(y + 1) * row] for y in range(image.height)]
