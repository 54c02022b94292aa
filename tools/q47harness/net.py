"""Ports and connections on loopback."""
import random
import socket


def free_port():
    """A TCP port that nothing uses at the moment, on any address. It lies below the range the
    kernel hands out to outgoing connections, so that the connections of tests running beside
    (a load test opens thousands) cannot take it before the program under test listens on it."""
    with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
        ephemeral_low = int(f.read().split()[0])
    below = range(10000, ephemeral_low)
    candidates = random.Random().sample(below, min(len(below), 200)) + [0]
    for port in candidates:  # 0, the kernel's choice, only when none below is free
        with socket.socket() as s:
            try:
                s.bind(("0.0.0.0", port))
            except OSError:
                continue
            return s.getsockname()[1]
    raise RuntimeError("no free TCP port")


def connect(port, source, receive_buffer=0, timeout=10):
    """A connection to 127.0.0.1:`port` from the loopback address `source` (127.0.0.0/8 is all
    the machine's, so a client may stand for a host of its own), with a receive buffer of
    `receive_buffer` bytes when given."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if receive_buffer:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s
