"""The remote view end to end, in headless chromium, on the X display in $DISPLAY.

Two terminals fed by two simulators (a still program screen, and the password entry with a
number dialled), each with its view on loopback with a token (the fleet page reads views of other
origins, which needs one). Checks: the view page shows the X window's picture pixel for pixel
inside the band at scale 1 and 2; the password's number is covered in the remote picture only;
the fleet page (served, and the static file) shows both terminals and an unreachable third; a
silent line changes the strip each second but not the view's picture; stopping a simulator
changes the link state on the open pages. Then the token rule: a view on a
non-loopback address without a token stays off (one stderr line, the terminal runs on), and with
a token a request without it is refused. Last, other origins: a loopback view without a token is
read by its own page, but not by a page of another origin nor under another name (DNS
rebinding), while a view with a token is read from the other origin.

usage: view.py BUILD ROOT WORK
"""
import http.client
import json
import os
import signal
import socket
import subprocess
import sys
import typing
import time
import urllib.error
import urllib.request

from q47harness.browser import Browser
from q47harness.checks import TIMEOUT_S, check, exit_status, wait_for
from q47harness.net import free_port
from q47harness.page import geometry
from q47harness.programs import finish, start_terminal
from q47harness.x11 import find_window, window_picture, xdo

HERE = os.path.dirname(os.path.abspath(__file__))
COVER = bytes([194, 194, 194])  # the light grey the remote picture covers the number with
TOKEN = "e2e-token-0123456789"


def http_get(url):
    """(status, body) of a GET; status 0 when nothing answers."""
    try:
        with urllib.request.urlopen(url, timeout=5) as reply:
            return reply.status, reply.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()
    except (urllib.error.URLError, ConnectionError, socket.timeout):
        return 0, b""


def status(port):
    code, body = http_get(f"http://127.0.0.1:{port}/status.json?token={TOKEN}")
    return json.loads(body) if code == 200 else None


class Folders(typing.NamedTuple):
    build: str  # the programs
    root: str   # the source tree
    work: str   # a folder of each terminal's own, the lines


class Machine:
    """A simulator playing a scenario and a terminal connected to it, with its view on loopback."""

    def __init__(self, folders, name, scenario, top):
        self.name, self.port = name, free_port()
        self.link = os.path.join(folders.work, name + ".line")
        self.sim = subprocess.Popen([os.path.join(folders.build, "q47sim"), "--link", self.link, "--scenario",
                                     os.path.join(HERE, scenario)],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.islink(self.link), TIMEOUT_S)
        self.terminal = start_view_terminal(folders, name, self.link, Q47_VIEW=f"127.0.0.1:{self.port}",
                                            Q47_VIEW_TOKEN=TOKEN)
        self.window = find_window(self.terminal)
        if self.window:
            xdo("windowmove", "--sync", self.window, "0", str(top))
        self.url = f"http://127.0.0.1:{self.port}"
        self.page = f"{self.url}/?token={TOKEN}"  # the live page, which passes the token on

    def settled(self):
        """Waits until the link is up and the picture has stopped changing."""
        last, since = None, time.monotonic()
        deadline = since + TIMEOUT_S
        while time.monotonic() < deadline:
            now = status(self.port)
            number = now and now["link"] == "connected" and now["picture"]
            if number != last:
                last, since = number, time.monotonic()
            elif number and time.monotonic() - since > 0.6:
                return True
            time.sleep(0.1)
        return False

    def stop_simulator(self):
        finish(self.sim, 5, signal.SIGTERM)

    def end(self):
        if self.sim.poll() is None:
            self.stop_simulator()
        return end_terminal(self.terminal)


def start_view_terminal(folders, name, line_path, **variables):
    """The terminal in a folder of its own, named `name`."""
    folder = os.path.join(folders.work, name)
    os.makedirs(folder, exist_ok=True)
    return start_terminal(os.path.join(folders.build, "q47term"), line_path, cwd=folder,
                          stdout=subprocess.DEVNULL, **variables)


def end_terminal(terminal):
    code, _, err = finish(terminal, 10, signal.SIGTERM)
    return code, err


def window_band(window):
    """The band as the window shows it: rows of RGB bytes of each page pixel, as placed by the
    window's fit."""
    width, height, rows = window_picture(window)
    page = geometry()
    scale, left, top = page.placement(width, height)
    return [pixels_at(rows[top + y * scale], left, scale) for y in range(page.band_rows)]


def pixels_at(row, left, step, count=None):
    """`count` RGB pixels (a page's width when None) of a row from pixel `left` on, every
    `step`th."""
    count = count or geometry().width
    out = bytearray(3 * count)
    for channel in range(3):
        out[channel::3] = row[3 * left + channel::3 * step][:count]
    return bytes(out)


def shot_band(page, rect):
    """The band as the browser shows it inside `rect` (left, top, scale): every one of the
    scale x scale copies of each page pixel, or None where the copies disagree."""
    left, top, scale = rect
    _, _, rows = page.screenshot()
    band = []
    for y in range(geometry().band_rows):
        copies = {pixels_at(rows[top + y * scale + j], left + i, scale) for j in range(scale) for i in range(scale)}
        band.append(copies.pop() if len(copies) == 1 else None)
    return band


def differing(band_a, band_b, width=None):
    """Page pixels (x, y within the band, or the part of it given with its width) where the two
    differ; rows that do not scale cleanly count whole."""
    points, width = [], width or geometry().width
    for y, (a, b) in enumerate(zip(band_a, band_b)):
        if a is None or b is None:
            points.extend((x, y) for x in range(width))
        elif a != b:
            points.extend((x, y) for x in range(width) if a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3])
    return points


def image_rect(page, selector, part=None):
    """(left, top, scale) of the band's picture in the page, or of `part` of the band (left,
    top, width, height in band pixels) where the page shows only that; None where it is not
    shown at a whole scale on whole pixels."""
    r = page.js(f"(() => {{ const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();"
                " return [r.left, r.top, r.width, r.height]; })()")
    left, top, width, height = r
    _, _, part_width, part_height = part or (0, 0, geometry().width, geometry().band_rows)
    scale = int(width) // part_width
    ok = (left, top) == (int(left), int(top)) and width == part_width * scale and height == part_height * scale
    return (int(left), int(top), scale) if ok else None


def screen_part():
    """The operator's screen inside the band, as the fleet's tiles show it: left, top, width and
    height in band pixels."""
    page = geometry()
    left, top, right, bottom = page.screen
    return left, top - page.band_top, right - left + 1, bottom - top + 1


def crop(band, part):
    """Rows of RGB bytes of `part` of a band (rows None where the band's row is)."""
    left, top, width, height = part
    return [row[3 * left:3 * (left + width)] if row is not None else None for row in band[top:top + height]]


def shot_part(page, rect, part):
    """`part` of the band as the browser shows it inside `rect` (left, top, scale), as
    shot_band does for the whole band."""
    left, top, scale = rect
    _, _, rows = page.screenshot()
    _, _, width, height = part
    shown = []
    for y in range(height):
        copies = {pixels_at(rows[top + y * scale + j], left + i, scale, width) for j in range(scale) for i in range(scale)}
        shown.append(copies.pop() if len(copies) == 1 else None)
    return shown


def matches_window(page, selector, machine):
    """The number of page pixels where the picture in the page differs from the window,
    taken while the window's picture stood still; the differing pixels too."""
    rect = image_rect(page, selector)
    if rect is None:
        return None, [], None
    for _ in range(4):
        before = window_band(machine.window)
        shown = shot_band(page, rect)
        after = window_band(machine.window)
        if before == after:
            points = differing(shown, before)
            return len(points), points, rect[2]
        time.sleep(0.3)
    return None, [], rect[2]


def showing_current(page, prefix, machine):
    """Waits until the page shows the terminal's current picture."""
    number = status(machine.port)["picture"]
    return page.wait_for(f"{prefix}.dataset.picture == {number} && {prefix}.complete", TIMEOUT_S)


def check_view_page(browser, machine):
    for width, height, scale in ((900, 600, 1), (1500, 700, 2)):
        page = browser.page(width, height)
        page.go(machine.page)
        check(showing_current(page, "document.getElementById('picture')", machine),
              f"view page {width}x{height}: shows the current picture")
        count, _, shown_scale = matches_window(page, "#picture", machine)
        check(shown_scale == scale, f"view page {width}x{height}: whole scale {scale} (got {shown_scale})")
        check(count == 0, f"view page at scale {scale}: the picture equals the X window inside the band "
                          f"({count} pixels differ)")
        check(page.js("document.getElementById('link').textContent") == "connected", "view page: link connected")
        check(page.js("document.getElementById('port').textContent") == machine.link, "view page: the port")
        screen = page.js("document.getElementById('screen').textContent")
        check(screen == "C · Volba programu · Program selection", f"view page: the screen in words ({screen!r})")
        page.keep(f"view_scale{scale}")


def check_cover(points, band_shown, band_window, what):
    """The differing pixels form one rectangle on the information line, covered in the browser,
    with the number's dark pixels in the window."""
    if not check(points, what + ": the remote picture differs from the window"):
        return
    xs, ys = [x for x, _ in points], [y for _, y in points]
    left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)
    cover = all(band_shown[y][3 * x:3 * x + 3] == COVER for y in range(top, bottom + 1) for x in range(left, right + 1))
    check(cover, f"{what}: the field ({left}..{right}, {top}..{bottom}) is covered in light grey")
    dark = sum(band_window[y][3 * x:3 * x + 3] == b"\0\0\0" for y in range(top, bottom + 1) for x in range(left, right + 1))
    check(dark > 20, f"{what}: the window shows the number there ({dark} black pixels)")
    check(194 <= top and bottom <= 210 and right - left > 100, f"{what}: the field lies on the information line")


def check_password_cover(browser, machine):
    page = browser.page(900, 600)
    page.go(machine.page)
    check(showing_current(page, "document.getElementById('picture')", machine), "password view: shows the picture")
    rect = image_rect(page, "#picture")
    shown, window = shot_band(page, rect), window_band(machine.window)
    check_cover(differing(shown, window), shown, window, "password view")
    page.keep("view_password")


def matches_window_screen(page, selector, machine):
    """As matches_window, for a fleet tile, which shows the operator's screen alone."""
    part = screen_part()
    rect = image_rect(page, selector, part)
    if rect is None:
        return None, [], None
    for _ in range(4):
        before = window_band(machine.window)
        shown = shot_part(page, rect, part)
        after = window_band(machine.window)
        if before == after:
            points = differing(shown, crop(before, part), part[2])
            return len(points), points, rect[2]
        time.sleep(0.3)
    return None, [], rect[2]


def fleet_tiles(page, machines):
    tiles = [f"document.getElementById('terminal{i}')" for i in range(len(machines) + 1)]
    for tile, machine in zip(tiles, machines):
        check(page.wait_for(f"{tile} && {tile}.dataset.state === 'running'", TIMEOUT_S),
              f"fleet: {machine.name} is connected")
        check(showing_current(page, tile + ".querySelector('img')", machine), f"fleet: {machine.name} shows its picture")
    check(page.wait_for(f"{tiles[-1]} && {tiles[-1]}.dataset.state === 'unreachable'", TIMEOUT_S),
          "fleet: the third terminal is shown unreachable")


def check_fleet(browser, root, steady, password, dead_port):
    targets = ",".join([steady.page, password.page, f"http://127.0.0.1:{dead_port}"])
    served = browser.page(1400, 700)
    served.go(f"{steady.url}/fleet?t={targets}&token={TOKEN}")
    fleet_tiles(served, [steady, password])
    count, _, scale = matches_window_screen(served, "#terminal0 img", steady)
    check(count == 0, f"fleet (served): the first terminal's tile equals its window's operator screen "
                      f"at scale {scale} ({count} pixels differ)")
    part = screen_part()
    rect = image_rect(served, "#terminal1 img", part)
    shown, window = shot_part(served, rect, part), crop(window_band(password.window), part)
    # The cover's place on the band: the part's points moved by its offset.
    points = [(x + part[0], y + part[1]) for x, y in differing(shown, window, part[2])]
    full = [None] * part[1] + [bytes(3 * part[0]) + row for row in shown]
    full_window = [None] * part[1] + [bytes(3 * part[0]) + row for row in window]
    check_cover(points, full, full_window, "fleet (served): the second terminal")

    static = browser.page(1400, 700)
    static.go("file://" + os.path.join(root, "share", "fleet.html") + "?t=" + targets)
    fleet_tiles(static, [steady, password])
    count, _, _ = matches_window_screen(static, "#terminal0 img", steady)
    check(count == 0, f"fleet (static file): the first terminal's tile equals its window's operator screen "
                      f"({count} pixels differ)")
    static.keep("fleet")
    return static


def check_silence_keeps_the_picture(machine):
    """While the line is silent the strip's "no data for N s" changes each second; the page does
    not, so neither do the view's picture number nor its rate."""
    def silent_s():
        return (status(machine.port) or {}).get("silent_s") or 0

    machine.sim.send_signal(signal.SIGSTOP)
    try:
        wait_for(lambda: silent_s() >= 1, TIMEOUT_S)
        before = status(machine.port) or {}
        time.sleep(2.5)
        after = status(machine.port) or {}
    finally:
        machine.sim.send_signal(signal.SIGCONT)
    check(before.get("link") == "no data" and after.get("silent_s", 0) >= before.get("silent_s", 0) + 2,
          f"a stopped simulator: the link says no data, and for longer ({before.get('silent_s')} s, "
          f"then {after.get('silent_s')} s)")
    check("picture" in before and after.get("picture") == before["picture"] and after.get("pictures_per_s") == 0,
          f"while the line is silent the view's picture stays (picture {before.get('picture')}, then "
          f"{after.get('picture')} at {after.get('pictures_per_s')} pictures/s)")
    check(machine.settled(), "the simulator going on: connected again, the picture still")


def check_link_lost(browser, steady, password, fleet):
    view = browser.page(900, 600)
    view.go(steady.page)
    check(view.wait_for("document.getElementById('link').textContent === 'connected'", TIMEOUT_S), "before: link connected")
    steady.stop_simulator()
    started = time.monotonic()
    lost = view.wait_for("document.getElementById('link').className === 'bad'", TIMEOUT_S)
    shown = view.js("document.getElementById('link').textContent")
    check(lost, f"after the simulator stops, the view page shows the link lost ({shown!r} after "
                f"{time.monotonic() - started:.1f} s)")
    check(fleet.wait_for("document.getElementById('terminal0').dataset.state === 'nodata'", TIMEOUT_S),
          "the fleet page shows the first terminal's link lost: "
          + fleet.js("document.getElementById('terminal0').dataset.state"))
    check(fleet.js("document.getElementById('terminal1').dataset.state") == "running",
          "the fleet page still shows the second terminal connected")
    view.keep("view_link_lost")
    fleet.keep("fleet_link_lost")


def check_token_rule(browser, folders):
    absent = os.path.join(folders.work, "absent")
    port = free_port()
    off = start_view_terminal(folders, "open", absent, Q47_VIEW=f"0.0.0.0:{port}")
    check(find_window(off) is not None, "no token on 0.0.0.0: the terminal runs")
    time.sleep(0.5)
    check(http_get(f"http://127.0.0.1:{port}/status.json")[0] == 0, "no token on 0.0.0.0: nothing listens")
    code, err = end_terminal(off)
    refusals = [line for line in err.splitlines() if "needs Q47_VIEW_TOKEN" in line]
    check(code == 0 and len(refusals) == 1, f"no token on 0.0.0.0: one stderr line, normal end ({refusals})")

    port = free_port()
    guarded = start_view_terminal(folders, "guarded", absent, Q47_VIEW=f"0.0.0.0:{port}", Q47_VIEW_TOKEN=TOKEN)
    find_window(guarded)
    wait_for(lambda: http_get(f"http://127.0.0.1:{port}/status.json")[0] != 0, TIMEOUT_S)
    base = f"http://127.0.0.1:{port}"
    check(http_get(base + "/status.json")[0] == 401, "with a token: a request without it is refused (401)")
    check(http_get(base + "/frame.png?token=" + TOKEN[:-1] + "x")[0] == 401, "with a token: a wrong one is refused")
    check(http_get(base + "/status.json?token=" + TOKEN)[0] == 200, "with a token: a request with it is served")
    page = browser.page(900, 600)
    page.go(base + "/?token=" + TOKEN)
    check(page.wait_for("Number(document.getElementById('picture').dataset.picture) > 0", TIMEOUT_S),
          "with a token: the view page passes it on and shows the picture")
    end_terminal(guarded)


def page_reads(page, url):
    """Whether a script of the page can read the answer to a fetch of `url`."""
    page.js("window.q47read = null; fetch(" + json.dumps(url) + ").then(r => r.arrayBuffer())"
            ".then(() => { window.q47read = 'read'; }, () => { window.q47read = 'refused'; })")
    page.wait_for("window.q47read !== null", TIMEOUT_S)
    return page.js("window.q47read") == "read"


def host_status(port, host):
    """The status code of /status.json asked for under another Host."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
    connection.putrequest("GET", "/status.json", skip_host=True)
    connection.putheader("Host", host)
    connection.endheaders()
    code = connection.getresponse().status
    connection.close()
    return code


def check_other_origins(browser, folders, guarded, elsewhere):
    absent = os.path.join(folders.work, "absent")
    port = free_port()
    open_view = start_view_terminal(folders, "loopback", absent, Q47_VIEW=f"127.0.0.1:{port}")
    find_window(open_view)
    base = f"http://127.0.0.1:{port}"
    wait_for(lambda: http_get(base + "/status.json")[0] != 0, TIMEOUT_S)
    own = browser.page(900, 600)
    own.go(base + "/")
    own.wait_for("document.readyState === 'complete'", TIMEOUT_S)
    check(page_reads(own, base + "/status.json"), "no token: the view's own page reads the status")
    other = browser.page(900, 600)
    other.go(guarded.page)
    other.wait_for("document.readyState === 'complete'", TIMEOUT_S)
    for path in ("/status.json", "/frame.png", "/events"):
        check(not page_reads(other, base + path), f"no token: a page of another origin cannot read {path}")
    for host in (f"attacker.example:{port}", "attacker.example"):
        code = host_status(port, host)
        check(code == 421, f"no token: a request for Host {host} is refused ({code})")
    check(host_status(port, f"localhost:{port}") == 200, "no token: Host localhost is served")
    check(page_reads(other, f"{elsewhere.url}/status.json?token={TOKEN}"),
          "with a token: a page of another origin reads the view")
    end_terminal(open_view)


def main():
    folders = Folders(*sys.argv[1:4])
    browser = Browser()
    # The screen (view.sh) is three windows high: the terminals open theirs in the middle, and the
    # two machines' windows are moved to the top and the bottom, where none covers another and
    # the X server shows each whole.
    window_height = 2 * geometry().band_rows
    steady = Machine(folders, "steady", "view_steady.q47s", 0)
    password = Machine(folders, "password", "view_password.q47s", 2 * window_height)
    try:
        check(steady.window is not None and password.window is not None, "both terminals show their windows")
        check(steady.settled() and password.settled(), "both views report a connected link and a still picture")
        check_view_page(browser, steady)
        check_password_cover(browser, password)
        fleet = check_fleet(browser, folders.root, steady, password, free_port())
        check_silence_keeps_the_picture(steady)
        check_link_lost(browser, steady, password, fleet)
        check_token_rule(browser, folders)
        check_other_origins(browser, folders, password, steady)
    finally:
        for machine in (steady, password):
            code, err = machine.end()
            check(code == 0, f"{machine.name}: the terminal ends normally")
        browser.close()
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
