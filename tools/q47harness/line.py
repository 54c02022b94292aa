"""The controller's end of the serial line: a pseudo-terminal whose slave end the terminal opens
as its device. The harness writes frames into the master end and reads the terminal's two-byte
panel messages from it."""
import itertools
import os
import pty
import select
import threading
import time
import tty

from q47harness.checks import TIMEOUT_S
from q47harness.frames import status_frame

# "UNKNOWN MODE" and the start picture: two different screens.
SWITCHED_MODES = (0x07, 0xFF)


class Line:
    """`path` is the device for the terminal; `slave` stays open in the harness, for reading
    and changing the line's settings. With `raw`, the slave starts in raw mode, so that frames
    written before the terminal has set the line up are not echoed back."""

    def __init__(self, raw=False):
        self.master, self.slave = pty.openpty()
        if raw:
            tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        os.set_blocking(self.master, False)
        self.received = bytearray()
        self._reading = threading.Lock()
        self._closing = False
        self._sender = None

    def write(self, data):
        """Writes all of `data` (a full line takes a part at a time); gives up when the line is
        closed or fails."""
        while data and not self._closing:
            try:
                data = data[os.write(self.master, data):]
            except BlockingIOError:
                select.select([], [self.master], [], 0.05)
            except OSError:
                return

    def read(self, timeout=0.0):
        """Adds what the terminal has written to `received`, waiting up to `timeout` seconds for
        its first bytes."""
        with self._reading:
            while select.select([self.master], [], [], timeout)[0]:
                try:
                    chunk = os.read(self.master, 4096)
                except OSError:
                    return
                if not chunk:
                    return
                self.received += chunk
                timeout = 0.0

    def messages(self):
        """Every message received so far, two bytes each."""
        self.read()
        data = bytes(self.received)
        return [data[i:i + 2] for i in range(0, len(data) - 1, 2)]

    def wait_for(self, expected, timeout=TIMEOUT_S, after=0):
        """Waits until the messages from index `after` on contain `expected` in order, with
        periodic full-status messages (0x0F, s) allowed in between; returns the index after,
        or None."""
        deadline = time.monotonic() + timeout
        while True:
            found = find_in_order(self.messages(), expected, after)
            if found is not None or time.monotonic() > deadline:
                return found
            time.sleep(0.02)

    def send_every(self, interval_s, next_frame, once_opened=False):
        """Writes next_frame() every `interval_s` seconds on a thread of its own until `close`,
        reading what arrives meanwhile. With `once_opened`, from the terminal's first message
        on: until the terminal has set the line up, a slave in its cooked mode echoes frames."""

        def send():
            while once_opened and not self.received and not self._closing:
                self.read()
                time.sleep(0.01)
            next_at = time.monotonic()
            while not self._closing:
                self.write(next_frame())
                self.read()
                next_at += interval_s
                time.sleep(max(0.0, next_at - time.monotonic()))

        self._sender = threading.Thread(target=send, daemon=True)
        self._sender.start()

    def close(self):
        self._closing = True
        if self._sender:
            self._sender.join()
        os.close(self.master)
        os.close(self.slave)


def switching_line():
    """The controller's end of the line (raw), sending a status frame every 50 ms and switching
    between the two screens of SWITCHED_MODES every 100 ms, so that the picture changes about
    ten times a second."""
    line = Line(raw=True)
    first, second = (status_frame(mode) for mode in SWITCHED_MODES)
    frames = itertools.cycle([first, first, second, second])
    line.send_every(0.05, lambda: next(frames))
    return line


def find_in_order(messages, expected, after):
    """The index after `expected` found in order in messages[after:], where only full-status
    messages may stand between; None otherwise."""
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
