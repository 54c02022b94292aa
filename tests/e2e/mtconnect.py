"""The MTConnect agent and the SHDR adapter end to end, on the X display in $DISPLAY.

A simulator plays mtconnect.q47s (screens of the tour, an error, a warning, then the link lost
and back) to a terminal with both servers on loopback. Checks: /current and an SHDR connection
show each screen's values in turn; PING is answered; /sample's sequence is whole, and `from`,
`count` and `at` are refused just beyond the buffer's edges; a /sample stream stays up through
the lost link and shows it going and coming back; an SHDR client that never reads holds
nothing up; every kind of document served, and the output of --mtconnect-devices, passes
xmllint against the MTConnect schemas (skipped, and said, where they are absent).

usage: mtconnect.py BUILD ROOT WORK
"""
import http.client
import os
import re
import signal
import socket
import subprocess
import sys
import threading
import time
import xml.etree.ElementTree as ET

from q47harness.checks import TIMEOUT_S, check, exit_status, wait_for
from q47harness.net import free_port
from q47harness.programs import finish, start_terminal

HERE = os.path.dirname(os.path.abspath(__file__))
STREAMS = "{urn:mtconnect.org:MTConnectStreams:2.5}"
NAME = "bruska-7"


def get(port, target):
    """(status, body as text) of one GET."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
    connection.request("GET", target)
    reply = connection.getresponse()
    body = reply.read().decode()
    connection.close()
    return reply.status, body


def values(document):
    """Each observation's name and value; a condition's value is its level (Normal, Fault...)
    and nativeCode."""
    out = {}
    root = ET.fromstring(document)
    for element in root.iter():
        name = element.get("name")
        if name is None or element.get("dataItemId") is None:
            continue
        tag = element.tag.replace(STREAMS, "")
        if tag in ("Normal", "Warning", "Fault", "Unavailable"):
            out[name] = (tag, element.get("nativeCode"))
        else:
            out[name] = (element.text or "").strip()
    return out


def header(document):
    return ET.fromstring(document).find(f"{STREAMS}Header").attrib


# What /current and the SHDR lines show on each screen, in the scenario's order.
SCREENS = [
    ("A1", {"mode": "MANUAL", "execution": "READY", "avail": "AVAILABLE"}),
    ("C", {"mode": "EDIT", "execution": "READY"}),
    ("D1", {"mode": "AUTOMATIC", "execution": "ACTIVE", "feed_ovr": "80"}),
    ("D1", {"system": ("Fault", "5")}),
    ("E1", {"mode": "MANUAL", "dressing": "ACTIVE", "system": ("Normal", None)}),
    ("J5", {"execution": "WAIT", "system": ("Warning", "103")}),
]


class ShdrClient(threading.Thread):
    """An agent's side of an SHDR connection: sends * PING at once and then every PING_S, as
    the PONG asks, and keeps every line."""

    PING_S = 5

    def __init__(self, port):
        super().__init__(daemon=True)
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT_S)
        self.text = ""
        self.start()

    def run(self):
        self.socket.settimeout(0.5)
        pinged = None
        while True:
            try:
                if pinged is None or time.monotonic() - pinged >= self.PING_S:
                    self.socket.sendall(b"* PING\n")
                    pinged = time.monotonic()
                chunk = self.socket.recv(65536)
            except socket.timeout:
                continue
            except OSError:
                return
            if not chunk:
                return
            self.text += chunk.decode()

    def latest(self):
        """Each key's last value: plain values from every line, conditions as (LEVEL, code)."""
        out = {}
        for line in self.text.splitlines():
            fields = line.split("|")[1:]
            if fields and fields[0] in ("system", "comms"):
                out[fields[0]] = (fields[1], fields[2] or None)
            else:
                out.update(zip(fields[0::2], fields[1::2]))
        return out


SHDR_LEVEL = {"Normal": "NORMAL", "Warning": "WARNING", "Fault": "FAULT"}


def shdr_form(expected):
    return {key: (SHDR_LEVEL[value[0]], value[1]) if isinstance(value, tuple) else value
            for key, value in expected.items()}


def check_screens(port, shdr):
    for screen, expected in SCREENS:
        def shown():
            current = values(get(port, "/current")[1])
            return current.get("screen") == screen and all(current.get(k) == v for k, v in expected.items())
        check(wait_for(shown, 8), f"/current on {screen}: {expected}")
        wanted = shdr_form(expected)
        check(wait_for(lambda: shdr.latest().get("screen") == screen and
                       all(shdr.latest().get(k) == v for k, v in wanted.items()), 3),
              f"SHDR on {screen}: {wanted}")
    check("* PONG 10000" in shdr.text, "SHDR: * PING answered with * PONG 10000")


def check_sample_edges(port):
    current = header(get(port, "/current")[1])
    first, next_ = int(current["firstSequence"]), int(current["nextSequence"])
    size = int(current["bufferSize"])
    check(first == 1 and next_ > 20, f"the buffer holds 1 to {next_ - 1}")
    sequences, start = [], first
    while start < next_:
        status, body = get(port, f"/sample?from={start}&count=7")
        root = ET.fromstring(body)
        sequences += [int(e.get("sequence")) for e in root.iter() if e.get("sequence")]
        start = int(header(body)["nextSequence"])
        if status != 200:
            break
    check(sorted(sequences)[:next_ - first] == list(range(first, next_)),
          f"/sample chained by nextSequence gives every sequence from {first} to {next_ - 1} once")
    status, body = get(port, f"/sample?from={first}&count=1")
    check(status == 200 and header(body)["nextSequence"] == str(first + 1), "from=first, count=1: one observation")
    status, body = get(port, "/current")
    last, next_ = int(header(body)["lastSequence"]), int(header(body)["nextSequence"])
    status, body = get(port, f"/sample?from={next_}")
    later = [int(e.get("sequence")) for e in ET.fromstring(body).iter() if e.get("sequence")]
    check(status == 200 and all(seq >= next_ for seq in later), "from=nextSequence: only what came after")
    status, body = get(port, f"/current?at={last}")
    check(status == 200 and values(body).get("avail") == "AVAILABLE", "at=lastSequence: the latest values")
    for target, code in ((f"/sample?from={first - 1}", 400), (f"/sample?from=999999999", 400),
                         (f"/sample?count={size}", 200), (f"/sample?count={size + 1}", 400),
                         ("/sample?count=0", 400), (f"/current?at={first}", 200),
                         ("/current?at=999999999", 400), ("/sample?from=x", 404)):
        status, body = get(port, target)
        error = re.search(r'errorCode="([A-Z_]+)"', body)
        check(status == code, f"{target}: HTTP {status}, expected {code}"
                              f"{' (' + error.group(1) + ')' if error else ''}")
    status, body = get(port, "/sample?from=999999999")
    check('errorCode="OUT_OF_RANGE"' in body, "from beyond nextSequence: OUT_OF_RANGE")


class Stream(threading.Thread):
    """A /sample stream: the documents of its parts, as they arrive."""

    def __init__(self, port, target):
        super().__init__(daemon=True)
        self.connection = http.client.HTTPConnection("127.0.0.1", port, timeout=TIMEOUT_S)
        self.connection.request("GET", target)
        self.reply = self.connection.getresponse()
        self.parts, self.ended = [], False
        self.start()

    def run(self):
        buffer = b""
        try:
            while chunk := self.reply.read1(65536):
                buffer += chunk
                while (found := re.search(rb"Content-length: (\d+)\r\n\r\n", buffer)):
                    length, begin = int(found.group(1)), found.end()
                    if len(buffer) < begin + length:
                        break
                    self.parts.append(buffer[begin:begin + length].decode())
                    buffer = buffer[begin + length:]
        except (OSError, http.client.HTTPException):
            pass
        self.ended = True

    def seen(self, name, value):
        return any(values(part).get(name) == value for part in self.parts)


def check_stream_through_lost_link(port, stream):
    check(stream.reply.status == 200 and stream.reply.getheader("Content-Type", "").startswith("multipart/mixed"),
          "/sample?interval: 200, multipart/mixed")
    check(wait_for(lambda: stream.seen("avail", "UNAVAILABLE"), 15), "the stream shows the link lost: avail UNAVAILABLE")
    check(wait_for(lambda: stream.seen("comms", ("Fault", "NO_DATA")), 2), "the stream shows comms FAULT NO_DATA")
    lost_at = len(stream.parts)
    check(wait_for(lambda: any(values(p).get("avail") == "AVAILABLE" for p in stream.parts[lost_at:]), 15),
          "the stream shows the link back: avail AVAILABLE")
    check(not stream.ended, "the stream stayed up through the lost link")
    heartbeats = [p for p in stream.parts if not values(p)]
    check(heartbeats, f"empty heartbeat parts while nothing changed ({len(heartbeats)})")


def validate(root, work, documents):
    schemas = os.path.normpath(os.path.join(root, "..", "shared", "mtconnect"))
    if not os.path.exists(os.path.join(schemas, "MTConnectStreams_2.5_1.0.xsd")):
        print(f"SKIP: no MTConnect schemas in {schemas}; the documents are not validated")
        return
    if subprocess.run(["sh", "-c", "command -v xmllint"], capture_output=True).returncode != 0:
        print("SKIP: xmllint is not installed (Debian package libxml2-utils); the documents are not validated")
        return
    for name, (kind, text) in documents.items():
        path = os.path.join(work, name + ".xml")
        with open(path, "w") as f:
            f.write(text)
        result = subprocess.run(["xmllint", "--noout", "--schema",
                                 os.path.join(schemas, f"MTConnect{kind}_2.5_1.0.xsd"), path],
                                capture_output=True, text=True)
        check(result.returncode == 0, f"{name} passes the {kind} schema {result.stderr.strip()[-300:]}")


def served_documents(port, stream, build):
    documents = {}
    for name, kind, target in (("probe", "Devices", "/probe"), ("probe_by_name", "Devices", f"/{NAME}/probe"),
                               ("current", "Streams", "/current"), ("current_at", "Streams", "/current?at=3"),
                               ("sample", "Streams", "/sample?count=50"), ("assets", "Assets", "/assets"),
                               ("out_of_range", "Error", "/sample?count=0"),
                               ("invalid_request", "Error", f"/{NAME}/nothing"),
                               ("no_device", "Error", "/other/current"),
                               ("unsupported", "Error", "/current?path=//Axes")):
        documents[name] = (kind, get(port, target)[1])
    documents["stream_part"] = ("Streams", stream.parts[-1] if stream.parts else "")
    devices = subprocess.run([os.path.join(build, "q47term"), "--mtconnect-devices", "bruska-1", "bruska-2", "3"],
                             capture_output=True, text=True)
    check(devices.returncode == 0, "--mtconnect-devices exits 0")
    ids = re.findall(r' id="([^"]+)"', devices.stdout)
    check(len(ids) == len(set(ids)) and len(re.findall(r"<Device ", devices.stdout)) == 3,
          f"--mtconnect-devices: three Devices, {len(ids)} ids, all different")
    documents["devices_file"] = ("Devices", devices.stdout)
    return documents


def main():
    build, root, work = sys.argv[1], sys.argv[2], sys.argv[3]
    link = os.path.join(work, "line")
    sim = subprocess.Popen([os.path.join(build, "q47sim"), "--link", link, "--scenario",
                            os.path.join(HERE, "mtconnect.q47s")],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(wait_for(lambda: os.path.islink(link), TIMEOUT_S), "the simulator offers its line")
    agent, adapter = free_port(), free_port()
    terminal = start_terminal(os.path.join(build, "q47term"), link, cwd=work, stdout=subprocess.DEVNULL,
                              Q47_NAME=NAME, Q47_MTCONNECT=f"127.0.0.1:{agent}", Q47_SHDR=f"127.0.0.1:{adapter}")
    check(wait_for(lambda: get_or_none(agent, "/probe"), TIMEOUT_S), "the agent answers")
    idle = socket.create_connection(("127.0.0.1", adapter))  # an SHDR client that never reads
    idle.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    shdr = ShdrClient(adapter)
    check_screens(agent, shdr)
    stream = Stream(agent, "/sample?interval=100&heartbeat=500&count=20")
    check_stream_through_lost_link(agent, stream)
    check_sample_edges(agent)
    check(values(get(agent, f"/{NAME}/current")[1]).get("avail") == "AVAILABLE", f"/{NAME}/current answers")
    check(get(agent, "/other/current")[0] == 404, "another device's name: 404")
    check("avail|UNAVAILABLE" in shdr.text and shdr.latest().get("avail") == "AVAILABLE", "SHDR: UNAVAILABLE while the link was lost, AVAILABLE again")
    validate(root, work, served_documents(agent, stream, build))
    idle.close()
    code, _, err = finish(terminal, 10, signal.SIGTERM)
    check(code == 0, f"the terminal ends normally (status {code}) {err.strip()}")
    finish(sim, 5, signal.SIGTERM)
    return exit_status()


def get_or_none(port, target):
    try:
        return get(port, target)[0] == 200
    except OSError:
        return False


if __name__ == "__main__":
    sys.exit(main())
