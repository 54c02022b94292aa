"""The hall's view end to end, in headless chromium, on the X display in $DISPLAY.

Six terminals fed by six simulators, each named (Q47_NAME) and with its view on loopback behind
a token: one at work, one in alarm (ERROD 5), one with a warning (ERROD 116), one whose
controller falls silent, one that the fleet page asks with a wrong token, and one that is
stopped during the test; the fleet page lists that one also without a token. Checks:
- the window's title starts with the machine's name;
- each machine's page: its name in the title and the heading, the screen in words, and the
  banner in the condition's colour (error red, warning amber, the lost link grey) with the code,
  the system's text and since when, checked on its pixels;
- the machine's page at a phone's width (412 px): no sideways scrolling, the state above the
  picture;
- the fleet page served by the first terminal at 1920 x 1080: 12 terminals (the six, five of them
  again under the name "localhost", and a port where nothing listens) and a mistyped entry, all
  visible without scrolling; the serving terminal first, then those that need attention; each
  tile's colour checked on its pixels; the summary; a stopped terminal keeps its picture and
  says since when it is unreachable; a click on a tile opens that machine's page;
- the fleet page without a list: only the serving terminal, and the form adds one, into the
  address.
Screenshots go to Q47_SHOTS when it is set.

usage: hall.py BUILD WORK
"""
import json
import os
import re
import signal
import subprocess
import sys
import time
import urllib.error
import urllib.request

from q47harness.browser import Browser
from q47harness.checks import TIMEOUT_S, check, exit_status, wait_for
from q47harness.net import free_port
from q47harness.programs import finish, start_terminal
from q47harness.x11 import find_window, window_title

HERE = os.path.dirname(os.path.abspath(__file__))
TOKEN = "hall-token-0123456789"
RED, AMBER, GREY, GREEN, VIOLET = (211, 47, 47), (240, 160, 0), (128, 128, 128), (46, 158, 68), (126, 87, 194)
COLOURS = {"error": RED, "warning": AMBER, "nodata": GREY, "unreachable": GREY, "running": GREEN,
           "refused": VIOLET}
SINCE = re.compile(r"since \d{4}-\d\d-\d\d \d\d:\d\d:\d\d$")


def status(port):
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/status.json?token={TOKEN}", timeout=5) as reply:
            return json.loads(reply.read())
    except (urllib.error.URLError, ConnectionError, OSError, ValueError):
        return None


class Machine:
    """A simulator playing a scenario and a named terminal connected to it, its view on loopback
    behind the token."""

    def __init__(self, build, work, name, scenario):
        self.name, self.port = name, free_port()
        self.link = os.path.join(work, f"{self.port}.line")
        self.sim = subprocess.Popen([os.path.join(build, "q47sim"), "--link", self.link, "--scenario",
                                     os.path.join(HERE, scenario)],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.islink(self.link), TIMEOUT_S)
        folder = os.path.join(work, str(self.port))
        os.makedirs(folder, exist_ok=True)
        self.terminal = start_terminal(os.path.join(build, "q47term"), self.link, cwd=folder,
                                       stdout=subprocess.DEVNULL, Q47_NAME=name,
                                       Q47_VIEW=f"127.0.0.1:{self.port}", Q47_VIEW_TOKEN=TOKEN)
        self.base = f"http://127.0.0.1:{self.port}"

    def entry(self, host="127.0.0.1", token=TOKEN):
        return f"http://{host}:{self.port}/?token={token}"

    def page_url(self, path="/"):
        return f"{self.base}{path}{'&' if '?' in path else '?'}token={TOKEN}"

    def end(self):
        if self.terminal.poll() is None:
            finish(self.terminal, 10, signal.SIGTERM)
        finish(self.sim, 5, signal.SIGTERM)


def pixel(page, x, y):
    _, _, rows = page.screenshot()
    return tuple(rows[int(y)][3 * int(x):3 * int(x) + 3])


def rect(page, expression):
    return page.js(f"(() => {{ const r = ({expression}).getBoundingClientRect();"
                   " return [r.left, r.top, r.right, r.bottom]; })()")


def keep(page, name):
    folder = os.environ.get("Q47_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(page.png())


def check_machine_page(browser, machine, level, colour, words):
    page = browser.page(1280, 800)
    page.go(machine.page_url())
    shown = page.wait_for(f"document.getElementById('banner').dataset.level === '{level}'", TIMEOUT_S)
    check(shown, f"{machine.name}: the page shows the banner '{level}'")
    check(page.js("document.title") == f"{machine.name} · q47term view", f"{machine.name}: the name in the title")
    check(page.js("document.getElementById('name').textContent") == machine.name,
          f"{machine.name}: the name in the heading")
    banner = page.js("document.getElementById('banner').innerText")
    check(all(w in banner for w in words) and SINCE.search(banner.splitlines()[-1]) is not None,
          f"{machine.name}: the banner says {words} and since when: {banner!r}")
    left, top, _, _ = rect(page, "document.getElementById('banner')")
    got = pixel(page, left + 2, top + 2)
    check(got == colour, f"{machine.name}: the banner's colour {got} is {colour}")
    screen = page.js("document.getElementById('screen').textContent")
    check(re.match(r"[A-JX]\d* · .+ · .+", screen) is not None, f"{machine.name}: the screen in words: {screen!r}")
    clock = page.js("document.getElementById('clock').textContent")
    check(re.fullmatch(r"\d{4}-\d\d-\d\d [0-2]\d:\d\d:\d\d", clock) is not None,
          f"{machine.name}: the date and time in 24-hour form: {clock!r}")
    return page


def check_phone(browser, machine):
    page = browser.page(412, 915)
    page.go(machine.page_url())
    check(page.wait_for("Number(document.getElementById('picture').dataset.picture) > 0", TIMEOUT_S),
          "phone: the picture is shown")
    width = page.js("document.scrollingElement.scrollWidth")
    check(width <= 412, f"phone: no sideways scrolling (scroll width {width})")
    side, picture = rect(page, "document.getElementById('side')"), rect(page, "document.getElementById('picture')")
    check(side[3] <= picture[1], f"phone: the state {side} above the picture {picture}")
    check(picture[2] - picture[0] <= 412 and picture[0] >= 0, f"phone: the picture fits the width {picture}")
    keep(page, "machine_phone")


def tile_states(page):
    return page.js("[...document.querySelectorAll('.tile')].map((t) => [t.id, t.dataset.state])")


def tile_colour(page, tile_id):
    left, top, _, _ = rect(page, f"document.getElementById('{tile_id}')")
    return pixel(page, left + 2, top + 2)


def check_fleet(browser, machines, dead_port):
    running, error, warning, silent, refused, stopped = machines
    entries = [error.entry(), warning.entry(), silent.entry(), refused.entry(token="wrong-token-0123456789"),
               stopped.entry(), f"http://127.0.0.1:{dead_port}", running.entry("localhost"),
               error.entry("localhost"), warning.entry("localhost"), f"http://localhost:{refused.port}",
               stopped.entry("localhost"), "http://bad host:1"]
    expected = ["running", "error", "warning", "nodata", "refused", "running", "unreachable", "running",
                "error", "warning", "refused", "running", "mistyped"]
    page = browser.page(1920, 1080)
    page.go(running.page_url("/fleet") + "&t=" + ",".join(entries))
    ids = [f"terminal{i}" for i in range(len(expected))]
    settled = page.wait_for("JSON.stringify([...document.querySelectorAll('.tile')].map((t) => t.dataset.state))"
                            f" === {json.dumps(json.dumps(expected, separators=(',', ':')))}", TIMEOUT_S)
    check(settled, f"fleet: every tile in its state: {tile_states(page)}")
    for tile_id, kind in zip(ids, expected):
        if kind in COLOURS:
            got = tile_colour(page, tile_id)
            check(got == COLOURS[kind], f"fleet: {tile_id} ({kind}) has the colour {COLOURS[kind]} (got {got})")
    boxes = [rect(page, f"document.getElementById('{i}')") for i in ids]
    check(all(b[2] <= 1920 and b[3] <= 1080 for b in boxes)
          and page.js("document.scrollingElement.scrollHeight") <= 1080
          and page.js("document.scrollingElement.scrollWidth") <= 1920,
          f"fleet: all {len(ids)} tiles visible on 1920 x 1080 without scrolling (scale "
          f"{page.js('document.body.dataset.scale')})")
    rank = ["error", "warning", "refused", "unreachable", "nodata", "mistyped", "running"]
    placed = sorted(zip(boxes, expected), key=lambda p: (p[0][1], p[0][0]))
    check(placed[0][0] == boxes[0] and [rank.index(k) for _, k in placed[1:]] == sorted(rank.index(k) for _, k in placed[1:]),
          f"fleet: the serving terminal first, then those that need attention: {[k for _, k in placed]}")
    summary = page.js("document.getElementById('summary').textContent")
    check(summary == "8 of 12 need attention · 1 entry is not an address", f"fleet: the summary {summary!r}")
    names = page.js("[...document.querySelectorAll('.tile .name')].map((n) => n.textContent)")
    check(names[0] == running.name and names[1] == error.name and names[4] == f"127.0.0.1:{refused.port}"
          and names[12] == "http://bad host:1",
          f"fleet: the tiles are named by their machines: {names}")
    check(page.js("document.getElementById('terminal1').innerText").find("ERROR 6a: Chyba programu (wdog)") >= 0,
          "fleet: the error tile says the controller's text")
    check(page.js("document.getElementById('terminal4').innerText").find("token was refused") >= 0,
          "fleet: the refused tile says so")
    check(page.js("document.getElementById('terminal10').innerText").find("needs a token") >= 0,
          "fleet: the tile of an entry without the token says it needs one")
    dimmed = page.js("[...document.querySelectorAll('.tile')].map((t) =>"
                     " getComputedStyle(t.querySelector('img')).opacity === '1' ? 'live' : 'dim')")
    check(dimmed == ["dim" if kind in ("nodata", "unreachable", "refused", "mistyped") else "live" for kind in expected],
          f"fleet: the pictures without live data are dimmed: {dimmed}")
    keep(page, "fleet")

    # A terminal that stops keeps its last picture and says since when it is unreachable.
    finish(stopped.terminal, 10, signal.SIGTERM)
    gone = page.wait_for("document.getElementById('terminal5').dataset.state === 'unreachable'", TIMEOUT_S)
    check(gone, "fleet: the stopped terminal becomes unreachable")
    text = page.js("document.getElementById('terminal5').innerText")
    check(re.search(r"unreachable since [0-2]\d:\d\d:\d\d", text) is not None, f"fleet: since when: {text!r}")
    kept = page.js("(() => { const i = document.querySelector('#terminal5 img');"
                   " return i.complete && i.naturalWidth === 336 && Number(i.dataset.picture) > 0; })()")
    check(kept, "fleet: the unreachable terminal keeps its last picture")
    check(tile_colour(page, "terminal5") == GREY, "fleet: the unreachable terminal's tile is grey")
    check(page.wait_for("document.getElementById('summary').textContent.startsWith('10 of 12')", TIMEOUT_S),
          "fleet: the summary counts it")
    keep(page, "fleet_unreachable")

    # A click on the error tile opens that machine's page.
    left, top, right, bottom = rect(page, "document.getElementById('terminal1')")
    x, y = (left + right) / 2, (top + bottom) / 2
    for kind in ("mousePressed", "mouseReleased"):
        page.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})
    opened = page.wait_for(f"location.origin === '{error.base}' && location.pathname === '/'"
                           f" && document.getElementById('name').textContent === '{error.name}'", TIMEOUT_S)
    check(opened, f"fleet: a click on a tile opens its machine's page ({page.js('location.href')})")


def check_form(browser, running, other):
    page = browser.page(1280, 800)
    page.go(running.page_url("/fleet"))
    check(page.wait_for("document.querySelectorAll('.tile').length === 1"
                        " && document.getElementById('terminal0').dataset.state === 'running'", TIMEOUT_S),
          "fleet without a list: the serving terminal alone")
    page.js(f"document.getElementById('entry').value = {json.dumps(other.entry())};"
            " document.getElementById('add').requestSubmit()")
    added = page.wait_for("document.getElementById('terminal1')"
                          " && document.getElementById('terminal1').dataset.state === 'error'", TIMEOUT_S)
    check(added, "fleet form: the added terminal is shown")
    listed = page.js("new URLSearchParams(location.search).get('t')")
    check(listed == other.entry(), f"fleet form: the list stays in the address ({listed!r})")
    check(page.js("location.search").startswith("?token="), "fleet form: the page's own token stays")
    keep(page, "fleet_form")


def main():
    build, work = sys.argv[1:3]
    started = time.monotonic()
    scenarios = [("Bruska 1", "hall_running.q47s"), ("Bruska 2", "hall_error.q47s"),
                 ("Bruska 3", "hall_warning.q47s"), ("Bruska 4", "hall_silent.q47s"),
                 ("Bruska 5", "hall_running.q47s"), ("Bruska 6", "hall_running.q47s")]
    machines = [Machine(build, work, name, scenario) for name, scenario in scenarios]
    browser = Browser()
    try:
        window = find_window(machines[0].terminal)
        check(window is not None and window_title(window).startswith("Bruska 1 · q47term · "),
              f"the window's title starts with the machine's name: {window and window_title(window)!r}")
        for machine in machines:
            check(wait_for(lambda m=machine: (s := status(m.port)) and s["name"] == m.name and s["picture"] > 0),
                  f"{machine.name}: the view serves its state")
        running, error, warning, silent = machines[:4]
        check(wait_for(lambda: (status(silent.port) or {}).get("link") == "no data"), "Bruska 4: its link has no data")
        check_machine_page(browser, error, "error", RED, ["Error (code 5)", "ERROR 6a: Chyba programu (wdog)"])
        keep(check_machine_page(browser, warning, "warning", AMBER, ["Warning (code 116)", "Q47 -> PC"]), "machine_warning")
        check_machine_page(browser, silent, "link", GREY, ["No data from the controller", "no data for"])
        keep(check_machine_page(browser, error, "error", RED, ["ERROR 6a"]), "machine_error")
        check_phone(browser, error)
        check_fleet(browser, machines, free_port())
        check_form(browser, running, error)
    finally:
        for machine in machines:
            machine.end()
        browser.close()
    print(f"took {time.monotonic() - started:.1f} s")
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
