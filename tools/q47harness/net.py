"""Ports and connections on loopback."""
import socket


def free_port():
    """A TCP port on 127.0.0.1 that nothing listens on at the moment."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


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
